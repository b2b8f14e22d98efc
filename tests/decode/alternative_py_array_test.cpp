#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode/alternative_py_array.h"
#include "py_network_fixture.h"
#include "slide_engine_double.h"

namespace {

using n_pyNetworkTest::Narrow;
using n_pyNetworkTest::Py;

class AlternativePyArray : public n_pyNetworkTest::t_pyNetworkFixture {
 protected:
  // The texts of the list, in its order.
  std::vector<std::string> Texts() const {
    std::vector<std::string> r;
    for (int i = 0; i < m_alt.GetAlternativePyArrayCount(); ++i) r.push_back(Narrow(m_alt.GetAlternativePyArray(i)->m_szText));
    return r;
  }
  const t_SyllableFilterInfo* Find(const std::string& text) const {
    for (int i = 0; i < m_alt.GetAlternativePyArrayCount(); ++i)
      if (Narrow(m_alt.GetAlternativePyArray(i)->m_szText) == text) return m_alt.GetAlternativePyArray(i);
    return nullptr;
  }
  // An arc of the network's arena is not needed to feed the list: a local one will do.
  static t_arcPy Arc(int start, int end, u32 flags, i16 first, i16 endId, u16* text) {
    t_arcPy a;
    a.start = start;
    a.end = end;
    a.matchType = flags;
    a.pyIdFirst = first;
    a.pyIdEnd = endId;
    a.text = text;
    return a;
  }

  t_AlternativePyArray m_alt;
};

// One expected record: its text, ids and flags (0: not checked) and its positions.
struct t_expect {
  std::string text;
  int first;
  int end;
  u32 flags;
  int start;
  int stop;
};

TEST_F(AlternativePyArray, ListsOfTheFirstOpenPosition) {
  struct t_row {
    const char* name;
    EKeyboardType kb;
    InputType type;
    std::u16string input;
    std::string modes;
    std::vector<std::string> texts;
    std::vector<t_expect> records;
  };
  const i16 t = Py("ta");  // the t-node's range starts at the first t syllable
  const std::vector<t_row> rows = {
      // A prefix before the one-letter prefix, and the typed letter only once.
      {"26-key prefix", KEYBOARD_26KEY, INPUT_PINYIN, u"zh", "", {"zh", "z"}, {}},
      // Whole syllables (flags exactly 1) before a prefix of the same length,
      // the letters of the first key, then the digit.
      {"nine-key", KEYBOARD_9KEY, INPUT_PINYIN, u"24", "", {"ai", "bi", "ci", "ch", "a", "b", "c", "2"},
       {{"ai", Py("ai"), Py("ai") + 1, ARC_WHOLE, 0, 2}, {"2", c_nDigitIdBase + 2, c_nDigitIdBase + 3, 0, 0, 1}}},
      {"nine-key 8", KEYBOARD_9KEY, INPUT_PINYIN, u"8", "", {"u", "v", "t", "8"},
       {{"u", 433, 434, ALT_LETTER_SINGLE, 0, 1}, {"v", 434, 435, ALT_LETTER_SINGLE, 0, 1}, {"t", t, 0, 0, 0, 1}}},
      {"English upper and lower case", KEYBOARD_26KEY, INPUT_ENGLISH, u"a", "1", {"a", "A"},
       {{"A", c_nLetterIdBase, c_nLetterIdBase + 1, 0, 0, 1}, {"a", c_nLetterIdBase, c_nLetterIdBase + 1, 0, 0, 1}}},
      {"a symbol run is one choice", KEYBOARD_26KEY, INPUT_PINYIN, u"@#", "33", {"@#"}, {{"@#", 0, 0, 0, 0, 2}}},
      {"kept letters offer nothing in pinyin", KEYBOARD_26KEY, INPUT_PINYIN, u"ab", "22", {}, {}},
  };
  for (const t_row& row : rows) {
    SCOPED_TRACE(row.name);
    SetInput(row.input, row.kb, 0, row.modes, row.type);
    ASSERT_EQ(Parse(&m_alt), 1);
    EXPECT_EQ(Texts(), row.texts);
    for (const t_expect& e : row.records) {
      SCOPED_TRACE(e.text);
      const t_SyllableFilterInfo* r = Find(e.text);
      ASSERT_NE(r, nullptr);
      if (e.first) {
        EXPECT_EQ(r->m_nFirstId, e.first);
      }
      if (e.end) {
        EXPECT_EQ(r->m_nEndId, e.end);
      }
      if (e.flags) {
        EXPECT_EQ(r->m_uFlags, e.flags);
      }
      EXPECT_EQ(r->m_nStart, e.start);
      EXPECT_EQ(r->m_nEnd, e.stop);
    }
  }
}

// Single letters no arc carries: by the id range of their tree node, or by
// their letter id.
TEST_F(AlternativePyArray, SingleLettersByTreeRangeOrLetterId) {
  const t_pyTree* tree = t_pyTree::GetInstance();
  auto range = [&](const char* letter) {
    const t_pyTree::Node* n = tree->Find(letter);
    return std::pair<int, int>{t_pyTree::FirstId(n), t_pyTree::EndId(n)};
  };
  struct t_row {
    const char* name;
    EKeyboardType kb;
    InputType type;
    std::u16string input;
    std::string modes;
    std::vector<t_expect> records;
  };
  const std::vector<t_row> rows = {
      {"26-key a", KEYBOARD_26KEY, INPUT_PINYIN, u"a", "",
       {{"a", range("a").first, range("a").second, ALT_LETTER_RANGE, 0, 1}}},
      {"26-key i has no syllables", KEYBOARD_26KEY, INPUT_PINYIN, u"i", "", {{"i", 421, 422, ALT_LETTER_SINGLE, 0, 1}}},
      {"over the apostrophes after it", KEYBOARD_26KEY, INPUT_PINYIN, u"a''b", "",
       {{"a", range("a").first, range("a").second, ALT_LETTER_RANGE, 0, 3}}},
      {"a kept letter", KEYBOARD_26KEY, INPUT_PINYIN, u"a", "2", {}},
      {"a symbol", KEYBOARD_26KEY, INPUT_PINYIN, u"a", "3", {}},
      {"nine-key 8", KEYBOARD_9KEY, INPUT_PINYIN, u"8", "",
       {{"t", range("t").first, range("t").second, ALT_LETTER_RANGE, 0, 1},
        {"u", 433, 434, ALT_LETTER_SINGLE, 0, 1},
        {"v", 434, 435, ALT_LETTER_SINGLE, 0, 1}}},
      {"nine-key 1", KEYBOARD_9KEY, INPUT_PINYIN, u"1", "", {}},
      {"English nine-key digit", KEYBOARD_9KEY, INPUT_ENGLISH, u"5", "", {{"5", 444, 445, ALT_LETTER_SINGLE, 0, 1}}},
      {"26-key digit", KEYBOARD_26KEY, INPUT_PINYIN, u"5", "", {}},
  };
  for (const t_row& row : rows) {
    SCOPED_TRACE(row.name);
    SetInput(row.input, row.kb, 0, row.modes, row.type);
    m_alt.ClearAlternativePyInfo();
    m_alt.AddPrefixSingleChar(0);
    ASSERT_EQ(m_alt.GetAlternativePyArrayCount(), static_cast<int>(row.records.size()));
    for (size_t i = 0; i < row.records.size(); ++i) {
      const t_expect& e = row.records[i];
      const t_SyllableFilterInfo* r = m_alt.GetAlternativePyArray(static_cast<int>(i));
      EXPECT_EQ(Narrow(r->m_szText), e.text);
      EXPECT_EQ(r->m_nFirstId, e.first) << e.text;
      EXPECT_EQ(r->m_nEndId, e.end) << e.text;
      EXPECT_EQ(r->m_uFlags, e.flags) << e.text;
      EXPECT_EQ(r->m_nStart, e.start) << e.text;
      EXPECT_EQ(r->m_nEnd, e.stop) << e.text;
    }
    // Offered twice, a letter is listed once.
    m_alt.AddPrefixSingleChar(0);
    EXPECT_EQ(m_alt.GetAlternativePyArrayCount(), static_cast<int>(row.records.size()));
  }
}

TEST_F(AlternativePyArray, FortyChoicesAtMostAndBoundedTexts) {
  SetInput(u"ab");
  std::vector<std::u16string> texts;
  for (int i = 0; i < 41; ++i) texts.push_back(std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + (i >= 26 ? u"x" : u""));
  for (std::u16string& text : texts) {
    t_arcPy a = Arc(0, 1, ARC_WHOLE, 0, 1, text.data());
    ASSERT_TRUE(m_alt.CheckAddArc(&a));
    m_alt.AddAlternativePyInfo(&a);
  }
  EXPECT_EQ(m_alt.GetAlternativePyArrayCount(), c_nMaxAlternativeChoices);
  EXPECT_EQ(m_alt.GetAlternativePyArray(c_nMaxAlternativeChoices), nullptr);
  EXPECT_EQ(m_alt.GetAlternativePyArray(-1), nullptr);
  EXPECT_EQ(m_alt.GetArrayStart(c_nMaxAlternativeChoices), 0);
  // The same text again is not a new choice.
  t_arcPy again = Arc(0, 1, ARC_WHOLE, 0, 1, texts[0].data());
  EXPECT_FALSE(m_alt.CheckAddArc(&again));
  // An arc text longer than a filter text is cut to fit, terminated.
  m_alt.ClearAlternativePyInfo();
  std::u16string longText(100, u'a');
  t_arcPy big = Arc(0, 1, ARC_WHOLE, 0, 1, longText.data());
  m_alt.AddAlternativePyInfo(&big);
  ASSERT_EQ(m_alt.GetAlternativePyArrayCount(), 1);
  EXPECT_EQ(s_strnlen16(m_alt.GetAlternativePyArray(0)->m_szText, c_nFilterTextUnits), c_nFilterTextUnits - 1);
  // Trailing apostrophes are not shown, one unit always is.
  m_alt.ClearAlternativePyInfo();
  u16 quoted[] = u"xi''";
  u16 quote[] = u"''";
  t_arcPy q = Arc(0, 1, ARC_WHOLE, 0, 1, quoted);
  t_arcPy only = Arc(0, 1, ARC_WHOLE, 0, 1, quote);
  m_alt.AddAlternativePyInfo(&q);
  m_alt.AddAlternativePyInfo(&only);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"xi", "'"}));
}

// Two slide syllables of one text make one choice: the one that ends its
// segment, else the one of the better path.
TEST_F(AlternativePyArray, SlideChoiceKeepsTheBetterPath) {
  struct t_row {
    const char* name;
    int pathA, lastA, endA;
    int pathB, lastB, endB;
    int path, end;  // what the choice holds afterwards
  };
  const std::vector<t_row> rows = {
      {"a better path replaces", 1, 0, 1, 0, 0, 2, 0, 2},
      {"a worse path does not", 0, 0, 2, 1, 0, 1, 0, 2},
      {"the segment's last syllable stays", 2, 1, 3, 0, 0, 1, 2, 3},
      {"the segment's last syllable replaces", 0, 0, 1, 3, 1, 3, 3, 3},
  };
  SetInput(u"sab");
  for (const t_row& row : rows) {
    SCOPED_TRACE(row.name);
    m_alt.ClearAlternativePyInfo();
    u16 text[] = u"ni";
    t_arcPy a = Arc(0, row.endA, ARC_SLIDE | ARC_WHOLE, Py("ni"), Py("ni") + 1, text);
    a.slideRef.m_nPathIndex = static_cast<u8>(row.pathA);
    a.slideRef.m_bLastSyllable = static_cast<u8>(row.lastA);
    t_arcPy b = a;
    b.end = row.endB;
    b.slideRef.m_nPathIndex = static_cast<u8>(row.pathB);
    b.slideRef.m_bLastSyllable = static_cast<u8>(row.lastB);
    ASSERT_TRUE(m_alt.CheckAddArc(&a));
    m_alt.AddAlternativePyInfo(&a);
    EXPECT_FALSE(m_alt.CheckAddArc(&b));
    ASSERT_EQ(m_alt.GetAlternativePyArrayCount(), 1);
    EXPECT_EQ(m_alt.GetAlternativePyArray(0)->m_slideInfo.m_nPathIndex, row.path);
    EXPECT_EQ(m_alt.GetAlternativePyArray(0)->m_nEnd, row.end);
  }
}

TEST_F(AlternativePyArray, SortOrder) {
  struct t_rec {
    const char* text;
    u32 flags;
  };
  const t_rec recs[] = {{"z", 2}, {"Z", 1}, {"5", 1}, {"@", ARC_PER_UNIT | ARC_WHOLE}, {"zh", 2},
                        {"ba", 1}, {"zi", 1}, {"a", 1}, {"b", 2}};
  std::vector<t_SyllableFilterInfo> v;
  for (const t_rec& r : recs) {
    t_SyllableFilterInfo f;
    f.m_uFlags = r.flags;
    for (int i = 0; r.text[i]; ++i) f.m_szText[i] = static_cast<u16>(r.text[i]);
    v.push_back(f);
  }
  std::qsort(v.data(), v.size(), sizeof(v[0]), t_AlternativePyArray::cmpArrayStruct);
  std::vector<std::string> got;
  for (const t_SyllableFilterInfo& f : v) got.push_back(Narrow(f.m_szText));
  EXPECT_EQ(got, (std::vector<std::string>{"ba", "zi", "zh", "a", "b", "z", "Z", "5", "@"}));
}

// The list a parse builds is in the order of the comparison, every record
// once: the records are moved to their places in pieces, only from the first
// that moves, and a record copied to the wrong place would show as a repeat.
TEST_F(AlternativePyArray, BuiltListsAreInTheComparisonOrder) {
  struct t_row {
    EKeyboardType kb;
    const char16_t* input;
  };
  const t_row rows[] = {{KEYBOARD_26KEY, u"zhongguorenmin"}, {KEYBOARD_26KEY, u"xian'gang"}, {KEYBOARD_26KEY, u"a"},
                        {KEYBOARD_26KEY, u"shangh"},         {KEYBOARD_9KEY, u"94664"},     {KEYBOARD_9KEY, u"2"},
                        {KEYBOARD_9KEY, u"7426"}};
  int records = 0;
  for (const t_row& row : rows) {
    const std::u16string input(row.input);
    for (size_t len = 1; len <= input.size(); ++len) {
      SCOPED_TRACE(Narrow(input.substr(0, len).c_str()));
      SetInput(input.substr(0, len), row.kb);
      ASSERT_EQ(Parse(&m_alt), 1);
      const int n = m_alt.GetAlternativePyArrayCount();
      for (int i = 1; i < n; ++i)
        ASSERT_LT(t_AlternativePyArray::cmpArrayStruct(m_alt.GetAlternativePyArray(i - 1), m_alt.GetAlternativePyArray(i)), 0)
            << i;
      records += n;
    }
  }
  EXPECT_GT(records, 50);
}

// When the last filter reaches the end of the input, the list of the filter
// before is built (with the filter's own alternatives, from the network's
// alternative pass), and kept by the next parse.
TEST_F(AlternativePyArray, LastFilterIsOfferedAgainThenKept) {
  SetInput(u"xian");
  AddFilter(static_cast<u16>(Py("xian")), static_cast<u16>(Py("xian") + 1), 0, 4, c_uFilterSingleId, u"xian");
  ASSERT_EQ(Parse(&m_alt), 1);
  ASSERT_NE(Find("xian"), nullptr);
  ASSERT_NE(Find("xi"), nullptr);
  EXPECT_EQ(Find("xi")->m_nEnd, 2);
  const std::vector<std::string> first = Texts();
  EXPECT_FALSE(m_alt.CheckResetLastFilter());
  EXPECT_TRUE(m_alt.CheckKeepLastFilter());
  ASSERT_EQ(Parse(&m_alt), 1);
  EXPECT_EQ(Texts(), first);
  EXPECT_EQ(m_alt.CreateAlternativePyArray(), 1);

  // A filter short of the end: the list starts after it.
  SetInput(u"xianzai");
  AddFilter(static_cast<u16>(Py("xian")), static_cast<u16>(Py("xian") + 1), 0, 4, c_uFilterSingleId, u"xian");
  ASSERT_EQ(Parse(&m_alt), 1);
  EXPECT_FALSE(m_alt.CheckResetLastFilter());
  ASSERT_NE(Find("zai"), nullptr);
  EXPECT_EQ(Find("zai")->m_nStart, 4);
  EXPECT_EQ(Find("xian"), nullptr);
  EXPECT_EQ(m_alt.GetCreateStartNode(0), 4);
  EXPECT_EQ(m_alt.GetCreateStartNode(1), 0);
}

// While '1' separates nine-key syllables, the start for the single letters
// steps back over the separators the filter took in.
TEST_F(AlternativePyArray, NineKeySplitStepsBackOverSeparators) {
  t_parameters& p = *t_parameters::GetInstance();
  p.Set9KeySplitWordOpen(true);
  SetInput(u"9416", KEYBOARD_9KEY);
  ASSERT_EQ(p.GetSplitTypeFor9Key(), SPLIT_9KEY_ONE_SEPARATES);
  ASSERT_EQ(n_pyNetworkTest::Narrow(p.GetInputStr()), "94'6");
  AddFilter(static_cast<u16>(Py("xi")), static_cast<u16>(Py("xi") + 1), 0, 3, c_uFilterSingleId, u"xi'");
  ASSERT_EQ(Parse(&m_alt), 1);
  EXPECT_EQ(m_alt.GetCreateStartNode(0), 3);
  EXPECT_EQ(m_alt.GetCreateStartNodeFor9KeySplit(0), 2);
  // The list is that of the key after the separator.
  ASSERT_NE(Find("m"), nullptr);
  EXPECT_EQ(Find("m")->m_nStart, 3);
  p.Set9KeySplitWordOpen(false);
}

class AlternativePyArraySlide : public AlternativePyArray {
 protected:
  AlternativePyArraySlide() {
    n_slideTest::RegisteredDouble() = &m_engine;
    n_slideTest::RegisterSlideDouble();
    EXPECT_EQ(m_net.SetSlideInput(true, SLIDE_INPUT_26KEY, nullptr), 1);
  }
  ~AlternativePyArraySlide() override {
    (void)m_net.SetSlideInput(false, SLIDE_INPUT_26KEY, nullptr);
    SetSlideEngineFactory(nullptr, nullptr);
    n_slideTest::RegisteredDouble() = nullptr;
  }
  n_slideTest::t_slideEngineDouble m_engine;
};

// The slide syllables of a segment in the list, the better path kept, no
// letter for the slide code; after a slide syllable is chosen the list
// continues behind it.
TEST_F(AlternativePyArraySlide, SlideChoices) {
  auto path = [](std::vector<const char*> syllables) {
    n_slideTest::t_scriptedPath p;
    u32 point = 0;
    for (const char* s : syllables) {
      p.ids.push_back(static_cast<u16>(Py(s)));
      for (const char* c = s; *c; ++c, point += 10) p.points.push_back(point);
    }
    return p;
  };
  n_slideTest::t_scriptedSegment seg;
  seg.paths = {path({"ni", "hao"}), path({"ni", "hai", "a"})};
  m_engine.segments = {seg};
  SetInput(u"s", KEYBOARD_26KEY, 0, "4");
  ASSERT_EQ(Parse(&m_alt), 1);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"ni"}));
  const t_SyllableFilterInfo* ni = Find("ni");
  ASSERT_NE(ni, nullptr);
  EXPECT_EQ(ni->m_slideInfo.m_nPathIndex, 0);
  EXPECT_TRUE(ni->m_uFlags & c_uFilterSlide);
  EXPECT_EQ(ni->m_nStart, 0);
  EXPECT_EQ(ni->m_nEnd, 0);  // inside the slide position

  // The user takes "ni": both paths begin with it, and the list moves on.
  t_SyllableFilterInfo chosen = *ni;
  ASSERT_EQ(t_parameters::GetInstance()->GetCompInfoNonConst().SetSyllableFilter(chosen), 1);
  ASSERT_EQ(Parse(&m_alt), 1);
  EXPECT_EQ(m_alt.GetCreateStartNode(0), 1);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"hai", "hao"}));
  EXPECT_EQ(Find("hao")->m_nEnd, 1);  // the segment's last syllable ends after the slide position
  // The list continues the segment the filter left unfinished: it is never
  // kept in place of a new one.
  EXPECT_TRUE(m_alt.IsDeleteHalfSlide());
  EXPECT_FALSE(m_alt.CheckKeepLastFilter());
}

}  // namespace
