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

// "type:start-end" per segment, "+offset" when it has one.
std::string Describe(t_splitInputString& split) {
  std::string r;
  split.ReSet();
  while (const t_SplitSegInfo* s = split.GetNextSegment()) {
    if (!r.empty()) r += ' ';
    r += std::to_string(s->type) + ":" + std::to_string(s->start) + "-" + std::to_string(s->end);
    if (s->slideOffset) r += "+" + std::to_string(s->slideOffset);
  }
  return r;
}

class InputSplit : public ::testing::Test {
 protected:
  void TearDown() override { t_parameters::DestroyInstance(); }

  // Lays the input, one mode digit per unit, and the filters into the settings.
  static void SetInput(InputType type, const std::u16string& input, const std::string& modes,
                       const std::vector<Filter>& filters) {
    t_parameters& p = *t_parameters::GetInstance();
    p.SetKeyboardType(KEYBOARD_26KEY);
    p.SetInputType(type);
    ASSERT_EQ(p.SetInputStr(input.c_str()), 1);
    t_compInfo& comp = p.GetCompInfoNonConst();
    comp.ResetAll();
    for (size_t i = 0; i < modes.size(); ++i) {
      ASSERT_EQ(comp.SetInputMode(static_cast<int>(i), static_cast<int>(i) + 1, static_cast<u32>(modes[i] - '0')), 1);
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
  const Row rows[] = {
      {"pinyin", INPUT_PINYIN, u"nihao", "00000", {}, {}, "0:0-5 5:0-5"},
      {"pinyin with an apostrophe", INPUT_PINYIN, u"xi'an", "00000", {}, {}, "0:0-5 5:0-5"},
      {"chosen syllable then pinyin", INPUT_PINYIN, u"nihao", "00000", {{250, 251, 0, 2, 0x1, 0}}, {},
       "1:0-2 0:2-5 5:0-5"},
      {"chosen digit then pinyin", INPUT_PINYIN, u"5hao", "2000", {{444, 445, 0, 1, 0x41, 0}}, {}, "1:0-1 0:1-4"},
      {"symbols inside pinyin", INPUT_PINYIN, u"ni@#hao", "0033000", {}, {}, "0:0-2 4:2-4 0:4-7"},
      {"digits kept as typed", INPUT_PINYIN, u"ni12", "0022", {}, {}, "0:0-2 3:2-4"},
      {"English in mode 0", INPUT_ENGLISH, u"abc", "000", {}, {}, "2:0-3"},
      {"English in mode 1", INPUT_ENGLISH, u"abc", "111", {}, {}, "5:0-3"},
      {"English modes 1 and 0 are one run", INPUT_ENGLISH, u"ab", "10", {}, {}, "5:0-2"},
      {"English after a chosen letter", INPUT_ENGLISH, u"ab", "11", {{413, 414, 0, 1, 0x41, 0}}, {}, "1:0-1 5:0-2"},
      {"slide code with a result", INPUT_PINYIN, u"nika", "0040", {}, {3}, "0:0-2 7:2-3 0:3-4+2"},
      {"slide code without a result on a letter key", INPUT_PINYIN, u"nika", "0040", {}, {0}, "0:0-2 0:2-3 0:3-4"},
      {"slide code without a result on a comma", INPUT_PINYIN, u"ni,a", "0040", {}, {0}, "0:0-2 4:2-3 0:3-4"},
      {"slide filters going back are skipped", INPUT_PINYIN, u"ab", "44",
       {{250, 251, 0, 1, 0x20000, 1}, {260, 261, 1, 2, 0x20000, 0}}, {2, 2}, "7:0-1 7:1-2+1"},
      {"empty input", INPUT_PINYIN, u"", "", {}, {}, ""},
      {"63 units", INPUT_PINYIN, sixtyThree, std::string(63, '0'), {}, {}, "0:0-63 5:0-63"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SetInput(r.type, r.input, r.modes, r.filters);
    t_fakeSlide slide(r.slideNodes);
    t_splitInputString split;
    const int count = split.InitSplitInfo(r.slideNodes.empty() ? nullptr : &slide);
    EXPECT_EQ(Describe(split), r.segments);
    EXPECT_EQ(static_cast<u32>(count), split.GetCount());
  }
}

TEST_F(InputSplit, ChosenSegmentCarriesTheFilter) {
  SetInput(INPUT_PINYIN, u"nihao", "00000", {{250, 251, 0, 2, 0x1041, 0}});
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
