/*
 * Checks how t_splitInputString cuts the typed input into typed segments such as pinyin, symbols,
 * digits, chosen syllables and slide codes. The splitter takes no text itself: SetInput lays the
 * input, a mode for each position and the chosen syllables into the t_parameters singleton, and
 * InitSplitInfo reads them from there. Segments are then walked with a cursor that ReSet rewinds,
 * and Describe turns that walk into one string to compare. The last test looks up the symbols of a
 * key, which depend on the keyboard type in the same settings.
 */
#include "decode/input_split.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/parameters.h"

namespace {

// Slide segments with a fixed number of nodes each.
class t_fakeSlide : public t_slideSegNodes {
 public:
  explicit t_fakeSlide(std::vector<int> nodes) : m_nodes(std::move(nodes)) {}
  // A slide position with three nodes takes the room of one unit, so the segments after it move by
  // 3 - 1 = 2, shown as "+2" in the rows. The value 0, also given for an unknown segment, means
  // that the slide has no result.
  int GetSegNodeEnd(int seg) const override {
    return seg >= 0 && seg < static_cast<int>(m_nodes.size()) ? m_nodes[seg] : 0;
  }

 private:
  std::vector<int> m_nodes;
};

struct Filter {
  u16 first, end;
  u8 start, stop;
  u32 flags;
  u8 slideSegment;
};

// Input modes in the rows, one letter a position.
u32 ModeOf(char c) {
  // An unknown letter fails the test but still returns a mode, so a typing slip in a row is
  // reported without stopping the run.
  switch (c) {
    case 'n': return KEYBOARD_STATE_NORMAL;
    case 'm': return KEYBOARD_STATE_MIXED;
    case 'k': return KEYBOARD_STATE_KEEP;
    case 's': return KEYBOARD_STATE_SYMBOL;
    case 'l': return KEYBOARD_STATE_SLIDE;
    default: ADD_FAILURE() << "no mode letter " << c; return KEYBOARD_STATE_NORMAL;
  }
}

const char* TypeName(e_SplitType t) {
  switch (t) {
    case SPLIT_COMMON_PY: return "py";
    case SPLIT_CHOOSEN: return "chosen";
    case SPLIT_EN_OR_NUM: return "en";
    case SPLIT_NUMBER: return "num";
    case SPLIT_SYMBOL: return "sym";
    case SPLIT_EN_IN_CN: return "en-in-cn";
    case SPLIT_ALTERNATIVE: return "alt";
    case SPLIT_SLIDE: return "slide";
  }
  return "?";
}

// "type:start-end" per segment, "+offset" when it has one.
std::string Describe(t_splitInputString& split) {
  std::string r;
  // The walk starts from the first segment wherever the cursor stood and leaves it at the end, so
  // a caller has to call ReSet before reading segments again.
  split.ReSet();
  while (const t_SplitSegInfo* s = split.GetNextSegment()) {
    if (!r.empty()) r += ' ';
    r += std::string(TypeName(s->type)) + ":" + std::to_string(s->start) + "-" + std::to_string(s->end);
    if (s->slideOffset) r += "+" + std::to_string(s->slideOffset);
  }
  return r;
}

class InputSplit : public ::testing::Test {
 protected:
  void TearDown() override { t_parameters::DestroyInstance(); }

  // Lays the input, one mode letter per unit (ModeOf), and the filters into the settings.
  static void SetInput(InputType type, const std::u16string& input, const std::string& modes,
                       const std::vector<Filter>& filters) {
    // The ASSERT lines below leave just this function when they fail; the calling test goes on
    // with settings that are half filled in.
    t_parameters& p = *t_parameters::GetInstance();
    p.SetKeyboardType(KEYBOARD_26KEY);
    p.SetInputType(type);
    ASSERT_EQ(p.SetInputStr(input.c_str()), 1);
    t_compInfo& comp = p.GetCompInfoNonConst();
    // Modes and filters of the row before would otherwise stay in force, as the singleton lives
    // until TearDown.
    comp.ResetAll();
    for (size_t i = 0; i < modes.size(); ++i) {
      ASSERT_EQ(comp.SetInputMode(static_cast<int>(i), static_cast<int>(i) + 1, ModeOf(modes[i])), 1);
    }
    for (const Filter& f : filters) {
      t_SyllableFilterInfo info;
      info.m_nFirstId = f.first;
      info.m_nEndId = f.end;
      info.m_nStart = f.start;
      info.m_nEnd = f.stop;
      info.m_uFlags = f.flags;
      info.m_szText[0] = u'x';
      info.m_slideInfo.m_nSavedSegment = f.slideSegment;
      ASSERT_EQ(comp.SetSyllableFilter(info), 1);
    }
  }
};

// In these rows pinyin input gets an extra en-in-cn segment over its whole length when each
// position is in the normal mode, even after a chosen syllable. A kept digit, a symbol or a slide
// position anywhere in the input removes it.
TEST_F(InputSplit, SegmentsOfMixedInput) {
  struct Row {
    const char* name;
    InputType type;
    std::u16string input;
    std::string modes;
    std::vector<Filter> filters;
    std::vector<int> slideNodes;  // empty: slide input off
    const char* segments;
  };
  const std::u16string sixtyThree(63, u'a');
  // A chosen letter or digit key, and the id of digit 5.
  constexpr u32 kChosenKey = c_uFilterSingleId | c_uFilterNumOrLetter;
  // Ids are half-open ranges, so a single chosen digit is the pair kDigit5 and kDigit5 + 1.
  constexpr u16 kDigit5 = c_nDigitIdBase + 5;
  const Row rows[] = {
      {"pinyin", INPUT_PINYIN, u"nihao", "nnnnn", {}, {}, "py:0-5 en-in-cn:0-5"},
      {"pinyin with an apostrophe", INPUT_PINYIN, u"xi'an", "nnnnn", {}, {}, "py:0-5 en-in-cn:0-5"},
      {"chosen syllable then pinyin", INPUT_PINYIN, u"nihao", "nnnnn", {{250, 251, 0, 2, c_uFilterSingleId, 0}}, {},
       "chosen:0-2 py:2-5 en-in-cn:0-5"},
      {"chosen digit then pinyin", INPUT_PINYIN, u"5hao", "knnn", {{kDigit5, kDigit5 + 1, 0, 1, kChosenKey, 0}}, {}, "chosen:0-1 py:1-4"},
      {"symbols inside pinyin", INPUT_PINYIN, u"ni@#hao", "nnssnnn", {}, {}, "py:0-2 sym:2-4 py:4-7"},
      {"digits kept as typed", INPUT_PINYIN, u"ni12", "nnkk", {}, {}, "py:0-2 num:2-4"},
      {"English in the normal mode", INPUT_ENGLISH, u"abc", "nnn", {}, {}, "en:0-3"},
      {"English in the mixed mode", INPUT_ENGLISH, u"abc", "mmm", {}, {}, "en-in-cn:0-3"},
      {"English mixed and normal modes are one run", INPUT_ENGLISH, u"ab", "mn", {}, {}, "en-in-cn:0-2"},
      {"English after a chosen letter", INPUT_ENGLISH, u"ab", "mm", {{c_nLetterIdBase, c_nLetterIdBase + 1, 0, 1, kChosenKey, 0}}, {}, "chosen:0-1 en-in-cn:0-2"},
      {"slide code with a result", INPUT_PINYIN, u"nika", "nnln", {}, {3}, "py:0-2 slide:2-3 py:3-4+2"},
      {"slide code without a result on a letter key", INPUT_PINYIN, u"nika", "nnln", {}, {0}, "py:0-2 py:2-3 py:3-4"},
      {"slide code without a result on a comma", INPUT_PINYIN, u"ni,a", "nnln", {}, {0}, "py:0-2 sym:2-3 py:3-4"},
      {"slide filters going back are skipped", INPUT_PINYIN, u"ab", "ll",
       {{250, 251, 0, 1, c_uFilterSlide, 1}, {260, 261, 1, 2, c_uFilterSlide, 0}}, {2, 2}, "slide:0-1 slide:1-2+1"},
      {"empty input", INPUT_PINYIN, u"", "", {}, {}, ""},
      {"63 units", INPUT_PINYIN, sixtyThree, std::string(63, 'n'), {}, {}, "py:0-63 en-in-cn:0-63"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SetInput(r.type, r.input, r.modes, r.filters);
    t_fakeSlide slide(r.slideNodes);
    t_splitInputString split;
    // A null pointer switches slide input off, whereas a list holding 0 leaves it on with a slide
    // that found nothing; the position then falls back to the key under it, a letter or a symbol.
    const int count = split.InitSplitInfo(r.slideNodes.empty() ? nullptr : &slide);
    EXPECT_EQ(Describe(split), r.segments);
    EXPECT_EQ(static_cast<u32>(count), split.GetCount());
  }
}

TEST_F(InputSplit, ChosenSegmentCarriesTheFilter) {
  // The flags are an arbitrary pattern that has to arrive unchanged, and the text expected below
  // is the 'x' that SetInput puts into each filter. The pinyin segment after it must carry neither
  // id nor text.
  SetInput(INPUT_PINYIN, u"nihao", "nnnnn", {{250, 251, 0, 2, 0x1041, 0}});
  t_splitInputString split;
  ASSERT_GE(split.InitSplitInfo(nullptr), 1);
  const t_SplitSegInfo* seg = split.GetNextSegment();
  ASSERT_NE(seg, nullptr);
  EXPECT_EQ(seg->pyIdFrom, 250);
  EXPECT_EQ(seg->pyIdTo, 251);
  EXPECT_EQ(seg->filterFlags, 0x1041u);
  EXPECT_EQ(seg->text[0], u'x');
  const t_SplitSegInfo* cut = split.GetNextSegment();
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->pyIdFrom, c_nSplitNoId);
  EXPECT_EQ(cut->text[0], 0);

  // The cursor runs out and can be rewound; the segments stay.
  while (split.GetNextSegment()) {
  }
  EXPECT_EQ(split.GetNextSegment(), nullptr);
  split.ReSet();
  EXPECT_EQ(split.GetNextSegment(), seg);
  t_SyllableFilterInfo f;
  // Index 64 is past the last segment that can be stored, so the call has to report 0.
  EXPECT_EQ(split.SetSegmentInfo(64, &f, SPLIT_CHOOSEN, 0), 0);
}

TEST_F(InputSplit, SymbolsOfAKey) {
  struct Row {
    EKeyboardType kb;
    u16 ch;
    const char* symbols;
  };
  const Row rows[] = {
      {KEYBOARD_9KEY, '1', "1@!./"}, {KEYBOARD_9KEY_SP, '1', "1@!./"}, {KEYBOARD_9KEY, '5', "5"},
      {KEYBOARD_26KEY, '1', "1"},    {KEYBOARD_26KEY_SP, ',', ","},    {KEYBOARD_HALF_QWERTY, '1', ""},
      {KEYBOARD_9KEY, 0, ""},
  };
  // Built before the first keyboard type is set and used for all rows, so the type has to be read
  // from the settings at each look-up: '1' gives five symbols on the nine-key layouts and itself
  // on the 26-key one.
  t_symbolInterface symbols;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.symbols);
    t_parameters::GetInstance()->SetKeyboardType(r.kb);
    u16 out[t_symbolInterface::kMaxSymbolsPerKey] = {};
    const u32 n = symbols.FindSymbolKeyCount(r.ch, out);
    EXPECT_EQ(std::string(r.symbols).size(), n);
    EXPECT_EQ(std::u16string(out, n), std::u16string(r.symbols, r.symbols + n));
  }
}

}  // namespace
