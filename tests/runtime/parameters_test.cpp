#include "runtime/parameters.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/byte_writer.h"
#include "runtime/hybrid.h"

namespace {
// Every test starts from a fresh settings singleton.
struct Parameters : ::testing::Test {
  t_parameters* p = nullptr;
  void SetUp() override {
    t_parameters::DestroyInstance();
    p = t_parameters::GetInstance();
    ASSERT_NE(p, nullptr);
  }
  void TearDown() override { t_parameters::DestroyInstance(); }
};
}  // namespace

TEST_F(Parameters, DefaultsAndKeyboardDependentSwitches) {
  EXPECT_EQ(p->GetKeyboardType(), KEYBOARD_NONE);
  EXPECT_EQ(p->GetInputType(), INPUT_NONE);
  EXPECT_EQ(p->GetPageSize(), 15u);
  EXPECT_TRUE(p->IsZhengJu() && p->IsCloudHybrid() && p->IsRareWord() && p->HaveNextPage());
  EXPECT_EQ(p->GetSplitTypeFor9Key(), SPLIT_9KEY_NOT_APPLICABLE);
  EXPECT_EQ(p->GetLongWordInfimum(), 4u);
  p->SetKeyboardType(KEYBOARD_9KEY);
  p->SetKeyboardType(KEYBOARD_26KEY_SP);
  EXPECT_EQ(p->GetLastInputKeyboardType(), KEYBOARD_9KEY);
  EXPECT_TRUE(p->IsSpKeyboardType() && p->Is26KeyOr26KeySpType() && !p->Is9KeyOr9KeySpType());
  p->Set26KeyCorrect(true);
  p->Set9KeyCorrect(true);
  p->SetKeyboardType(KEYBOARD_9KEY);
  EXPECT_FALSE(p->Is26KeyCorrect());
  EXPECT_TRUE(p->Is9KeyCorrect());
  p->SetSlideAddNodeCount(63, 5);
  p->SetSlideAddNodeCount(64, 9);  // ignored
  p->SetSlideAddNodeCount(-1, 9);
  EXPECT_EQ(p->GetSlideAddNodeCount(63), 5);
  EXPECT_EQ(p->GetSlideAddNodeCount(64), 0);
  EXPECT_EQ(p->GetSlideAddNodeCount(-1), 0);
}

TEST_F(Parameters, InputStringIsRefusedBeyond63Units) {
  const std::u16string s63(63, u'a'), s64(64, u'b');
  ASSERT_EQ(p->SetInputStr(u"zhong"), 1);
  EXPECT_EQ(p->SetInputStr(s64.c_str()), 0);
  EXPECT_EQ(std::u16string(p->GetInputStr()), u"zhong");
  EXPECT_EQ(p->SetInputStr(nullptr), 0);
  ASSERT_EQ(p->SetInputStr(s63.c_str()), 1);
  EXPECT_EQ(std::u16string(p->GetInputStr()), s63);
  EXPECT_EQ(std::u16string(p->GetLastInputStr()), u"zhong");
  EXPECT_EQ(p->GetInputLength(), 63);
  EXPECT_EQ(p->GetInputChar(62), u'a');
  EXPECT_EQ(p->GetInputChar(63), 0);
  ASSERT_EQ(p->SetInputStr(u"xi'an"), 1);
  EXPECT_EQ(p->GetInputLengthWithoutSeg(), 4);
  p->SetInputType(INPUT_PINYIN);
  EXPECT_EQ(p->GetInputLength(), 0);
}

TEST_F(Parameters, NineKeySplitTypes) {
  p->SetKeyboardType(KEYBOARD_9KEY);
  p->SetInputType(INPUT_PINYIN);
  p->Set9KeySplitWordOpen(true);
  struct Row {
    const char16_t* input;
    e_9KeyInputSplitType type;
    const char16_t* stored;
  } rows[] = {
      {u"94664", SPLIT_9KEY_NO_ONE, u"94664"}, {u"9141", SPLIT_9KEY_ONE_SEPARATES, u"9'4'"},
      {u"911", SPLIT_9KEY_ONE_IS_KEY, u"911"}, {u"1946", SPLIT_9KEY_ONE_IS_KEY, u"1946"},
      {u"9401", SPLIT_9KEY_ONE_IS_KEY, u"9401"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.input, r.input + std::char_traits<char16_t>::length(r.input)));
    ASSERT_EQ(p->SetInputStr(r.input), 1);
    EXPECT_EQ(p->GetSplitTypeFor9Key(), r.type);
    EXPECT_EQ(std::u16string(p->GetInputStr()), r.stored);
  }
  // A '1' kept as typed (not input mode 0) stays a '1'.
  ASSERT_EQ(p->GetCompInfoNonConst().SetInputMode(1, 2, KEYBOARD_STATE_KEEP), 1);
  ASSERT_EQ(p->SetInputStr(u"9141"), 1);
  EXPECT_EQ(std::u16string(p->GetInputStr()), u"914'");
  p->Set9KeySplitWordOpen(false);
  EXPECT_EQ(p->Get9KeyInputSplitType(u"9141"), SPLIT_9KEY_NOT_APPLICABLE);
}

TEST_F(Parameters, PageSizeIsBoundedAndPagesMove) {
  struct Row {
    int in;
    u32 stored;
  } rows[] = {{5, 8}, {9, 9}, {-3, 8}, {32, 32}, {33, 32}, {1 << 30, 32}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.in);
    p->SetPageSize(r.in);
    EXPECT_EQ(p->GetPageSize(), r.stored);
  }
  p->SetPageSize(15);
  p->UpdatePageStartByPageDown();
  EXPECT_EQ(p->GetPageStart(), 15u);
  EXPECT_TRUE(p->IsGetNextPage());
  p->SetHaveNextPage(false);
  p->UpdatePageStartByPageDown();
  EXPECT_EQ(p->GetPageStart(), 15u);
  p->UpdatePageStartByPageUp();
  EXPECT_EQ(p->GetPageStart(), 0u);
  EXPECT_FALSE(p->IsGetNextPage());
  EXPECT_FALSE(p->HavePrevPage());
  p->UpdatePageStartByPageUp();  // nothing before the first page
  EXPECT_EQ(p->GetLastPageStart(), 15u);
  // From a start of 10 with pages of 15, page up lands on 0.
  p->SetPageSize(10);
  p->SetHaveNextPage(true);
  p->UpdatePageStartByPageDown();
  p->SetPageSize(15);
  p->UpdatePageStartByPageUp();
  EXPECT_EQ(p->GetPageStart(), 0u);
}

TEST_F(Parameters, SlideLengthsAndParseString) {
  // Positions 1 and 3 are slide segments that added 2 and 1 nodes.
  ASSERT_EQ(p->SetInputStr(u"abcd"), 1);
  t_compInfo& c = p->GetCompInfoNonConst();
  c.SetInputMode(1, 2, KEYBOARD_STATE_SLIDE);
  c.SetInputMode(3, 4, KEYBOARD_STATE_SLIDE);
  p->SetSlideAddNodeCount(0, 2);
  p->SetSlideAddNodeCount(1, 1);
  EXPECT_EQ(p->CalSlideMatchCompLen(3, true), 3);  // slide closed: unchanged
  p->SetSlideOpen(true);
  EXPECT_EQ(p->CalSlideMatchCompLen(1, true), 1);
  EXPECT_EQ(p->CalSlideMatchCompLen(3, true), 2);   // ends inside the first segment's nodes
  EXPECT_EQ(p->CalSlideMatchCompLen(3, false), 1);
  EXPECT_EQ(p->CalSlideMatchCompLen(7, true), 4);   // past both segments
  EXPECT_EQ(p->CalSlideMatchCompLen(0, true), 0);

  p->SetSlideOpen(false);
  t_SyllableFilterInfo f;
  f.m_nFirstId = 100;
  f.m_nEndId = 101;
  f.m_nStart = 0;
  f.m_nEnd = 2;
  f.m_szText[0] = 'x';
  f.m_szText[1] = 'y';
  ASSERT_EQ(c.SetSyllableFilter(f), 1);
  u16 out[64];
  p->GetParseInputStr(out);
  EXPECT_EQ(std::u16string(out), u"xycd");
  EXPECT_TRUE(p->HasPySyllableFilter());
  EXPECT_TRUE(p->AllSyllableFilterIsPy());
  EXPECT_FALSE(p->AllSyllableFilterIsEn());
}

TEST_F(Parameters, SameSymbolReadsNoFurtherThanTheShownText) {
  // Syllables 3 and 4 are the typed symbols ',' and ';'.
  ASSERT_EQ(p->SetInputStr(u"ab,;"), 1);
  const auto lstr = [](std::initializer_list<u16> values) {
    std::vector<u8> s(2 + 2 * values.size());
    StoreLe16(s.data(), static_cast<u16>(2 * values.size()));
    size_t i = 0;
    for (u16 v : values) StoreLe16(s.data() + 2 + 2 * i++, v);
    return s;
  };
  const std::vector<u8> ids = lstr({10, 20, c_nSymbolId, c_nSymbolId});
  const std::vector<u8> ends = lstr({1, 2, 3, 4});
  struct t_row {
    const char* name;
    std::u16string shown;
    bool same;
  };
  const t_row rows[] = {
      {"both symbols shown", u"ab,;", true},
      {"second symbol differs", u"ab,x", false},
      // Held in a buffer of exactly its units: the fourth syllable has no
      // unit to compare, and reading one would be past the buffer.
      {"text shorter than the syllables", u"ab,", false},
  };
  for (const t_row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<u16> out(row.shown.begin(), row.shown.end());
    EXPECT_EQ(p->GetSameSymbol(ids.data(), ends.data(), out.data(), static_cast<u32>(out.size())), row.same);
  }
}
