/*
 * Drives t_compInfo through its public setters and getters: typed positions, syllable filters,
 * half commits, backspace and CopyFrom. The tests build filters and fake candidates, feed them in,
 * then read the state back either in absolute positions (true) or counted from the parse start
 * (false), which moves on with every half commit. The fixture gives a new object per test, but
 * t_parameters and the tree-ready query are shared by the whole process and have to be cleared
 * around each one. CopyFrom is judged by comparing getters, then by applying the same further
 * calls to copy and source.
 */
#include "runtime/comp_info.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/cand_entry.h"
#include "runtime/parameters.h"

namespace {

// A candidate of n syllables and m characters, its arrays owned by the test.
struct t_fakeCand {
  // Both arrays are length-prefixed: two bytes holding the byte count, low byte first, then two
  // bytes per value. The entry points into these vectors and the word, so it is valid only while
  // this object lives and stays where it is.
  std::vector<u8> ids, ends;
  std::u16string word;
  t_candEntry entry;
  t_fakeCand(int syllables, int chars) : word(static_cast<size_t>(chars), u'\u4E2D') {
    auto lstr = [](int n, int base) {
      // The prefix counts the bytes after it, not itself: 65 syllables give 130, stored as 0x82
      // 0x00.
      std::vector<u8> l{static_cast<u8>((2 * n) & 0xFF), static_cast<u8>((2 * n) >> 8)};
      for (int i = 0; i < n; ++i) {
        l.push_back(static_cast<u8>(base + i));
        l.push_back(0);
      }
      return l;
    };
    // Ids run 10, 11, ... and segment ends 1, 2, ..., so a test can tell by value which syllable
    // it read back.
    ids = lstr(syllables, 10);
    ends = lstr(syllables, 1);
    entry.m_eDictType = e_dictSys;
    entry.m_pPyIds = ids.data();
    entry.m_pPySegments = ends.data();
    entry.m_pWord = word.data();
    // A count in bytes, not characters: a two-character word gives 4.
    entry.m_nWordBytes = 2 * chars;
  }
  // The body runs before the members are destroyed, so the entry no longer points at the test's
  // arrays when its own destruction comes.
  ~t_fakeCand() { entry.m_pPyIds = entry.m_pPySegments = nullptr, entry.m_pWord = nullptr; }
};

// The match length is given apart from the candidate, so a test can pair a valid candidate with a
// length that must be refused. The candidate is borrowed and may be null.
struct t_fakeElement final : t_compCandElement {
  const t_candEntry* cand;
  int match;
  // No test sets this, so the commits that succeed here do so with a null Pinyin().
  const u16* pinyin = nullptr;
  t_fakeElement(const t_candEntry* c, int m) : cand(c), match(m) {}
  const t_candEntry* CandEntry() const override { return cand; }
  int MatchLength() const override { return match; }
  int CalSepBeforePos(int) const override { return 1; }
  const u16* Pinyin(int) const override { return pinyin; }
};

struct t_countingEngine final : t_slideSegmentOwner {
  int drops = 0;
  void DeleteLastSlideSegment() override { ++drops; }
};

// Builds a filter over positions [start, end) with the single id firstId, written as the half-open
// id range [firstId, firstId + 1). The loop stops before the text's terminator, so the end of
// m_szText rests on the state a new t_SyllableFilterInfo has.
t_SyllableFilterInfo Filter(int start, int end, u16 firstId, const char16_t* text = u"x") {
  t_SyllableFilterInfo f;
  f.m_nFirstId = firstId;
  f.m_nEndId = static_cast<u16>(firstId + 1);
  f.m_nStart = static_cast<u8>(start);
  f.m_nEnd = static_cast<u8>(end);
  for (int i = 0; text[i]; ++i) f.m_szText[i] = text[i];
  return f;
}

struct CompInfo : ::testing::Test {
  std::unique_ptr<t_compInfo> c = std::make_unique<t_compInfo>();  // large: keep it off the stack
  // Settings such as the split type outlive a t_compInfo, so the shared instance is dropped first
  // and the next GetInstance() starts without another test's choices.
  void SetUp() override { t_parameters::DestroyInstance(); }
  void TearDown() override {
    t_parameters::DestroyInstance();
    SetSysTreeReadyQuery(nullptr);
  }
};

}  // namespace

// The range setters take half-open ranges inside the 64 positions and return 1, or 0 for a range
// or value they refuse.
TEST_F(CompInfo, PositionsSymbolRunsAndRangeChecks) {
  ASSERT_EQ(c->SetInputMode(0, 3, KEYBOARD_STATE_SYMBOL), 1);
  // Inside a run the length counts down to the run's end: a run over 0..2 reads 3, 2, 1.
  EXPECT_EQ(c->GetSymbolLength(0, true), 3u);
  EXPECT_EQ(c->GetSymbolLength(1, true), 2u);
  EXPECT_EQ(c->GetSymbolLength(2, true), 1u);
  EXPECT_EQ(c->GetSymbolLength(64, true), 1u);
  // Three refusals: an end past 64, an empty range and a negative start.
  EXPECT_EQ(c->SetInputMode(0, 65, 1), 0);
  EXPECT_EQ(c->SetInputMode(3, 3, 1), 0);
  EXPECT_EQ(c->SetInputMode(-1, 2, 1), 0);
  EXPECT_EQ(c->SetInputDevice(0, 1, 2), 0);
  ASSERT_EQ(c->SetInputDevice(5, 6, 1), 1);
  ASSERT_EQ(c->SetCaps(5, 6, true), 1);
  EXPECT_EQ(c->GetInputDevice(5, true), 1u);
  EXPECT_TRUE(c->GetCaps(5, true));
  const i16 xs[] = {10, 20}, ys[] = {-1, -2};
  // The arrays are indexed from the start of the range, so xs[1] belongs to position 63. Leaving
  // out one of the two refuses the call.
  EXPECT_EQ(c->SetCoordinate(62, 64, nullptr, ys), 0);
  ASSERT_EQ(c->SetCoordinate(62, 64, xs, ys), 1);
  EXPECT_EQ(c->GetAbscissa(63, true), 20);
  EXPECT_EQ(c->GetOrdinate(62, true), -1);
  EXPECT_EQ(c->GetAbscissa(64, true), 0);
  c->SetInputMode(10, 11, KEYBOARD_STATE_SLIDE);
  c->SetInputMode(12, 13, KEYBOARD_STATE_SLIDE);
  c->SetPointCount(12, 13, 77);
  // The count covers what lies before the given position: with slides at 10 and 12, position 12
  // sees one and 13 sees both. Positions past the end answer as 64 does.
  EXPECT_EQ(c->GetSlideSegCount(13, true), 2);
  EXPECT_EQ(c->GetSlideSegCount(12, true), 1);
  EXPECT_EQ(c->GetSlideSegCount(64, true), 2);
  EXPECT_EQ(c->GetSlideSegCount(99, true), 2);
  // This too looks at the position before the one given: 11 sees the slide at 10, while 10 and 0
  // have none behind them.
  EXPECT_TRUE(c->HasSlideSegment(11, true));
  EXPECT_FALSE(c->HasSlideSegment(10, true));
  EXPECT_FALSE(c->HasSlideSegment(0, true));
  // Slides are numbered from 0 in order of position, so index 1 is the one at 12; an index with no
  // slide gives 0.
  EXPECT_EQ(c->GetPointCountBySlideIndex(1), 77u);
  EXPECT_EQ(c->GetPointCountBySlideIndex(2), 0u);
}

TEST_F(CompInfo, FiltersAreBoundedReplacedAndRefused) {
  // Each filter starts where the last one ends, so none is refused for overlapping and the table
  // fills up.
  for (int i = 0; i < 64; ++i) ASSERT_EQ(c->SetSyllableFilter(Filter(i, i + 1, 5)), 1) << i;
  EXPECT_EQ(c->SetSyllableFilter(Filter(64, 64, 5)), 0);  // the 65th
  c->ResetAll();
  ASSERT_EQ(c->SetSyllableFilter(Filter(0, 3, 5, u"abc")), 1);
  EXPECT_EQ(c->SetSyllableFilter(Filter(1, 2, 6)), 0);  // starts inside the last one
  ASSERT_EQ(c->SetSyllableFilter(Filter(0, 2, 7, u"ab")), 1);  // same start: replaces
  EXPECT_EQ(c->GetSyllableFilterCount(true), 1);
  EXPECT_EQ(c->GetSyllableFilterInfo(0, true).m_nFirstId, 7);
  EXPECT_EQ(c->SetSyllableFilter(Filter(3, 65, 8)), 0);  // past the positions
  // Starting at 2 is possible because the replacement ends there; the filter it replaced reached
  // 3.
  ASSERT_EQ(c->SetSyllableFilter(Filter(2, 4, 8, u"cd")), 1);
  u16 out[64];
  // The texts of both filters are joined and terminated, and the result is the number of units
  // without the terminator.
  EXPECT_EQ(c->GetFilterStr(0, 64, out, false), 4);
  EXPECT_EQ(std::u16string(out), u"abcd");
  EXPECT_EQ(c->GetFilterEnd(64, false), 4);
  EXPECT_TRUE(c->CheckBreakChoosen(1));
  EXPECT_FALSE(c->CheckBreakChoosen(2));

  // Under split type 1 a filter inside the last one is appended.
  t_parameters* p = t_parameters::GetInstance();
  // The split type is read from the shared parameters, so it also changes how an object that
  // already holds filters treats the next one.
  p->SetSplitTypeFor9Key(SPLIT_9KEY_ONE_SEPARATES);
  EXPECT_EQ(c->SetSyllableFilter(Filter(3, 5, 9)), 1);
  EXPECT_EQ(c->GetSyllableFilterCount(true), 3);
}

TEST_F(CompInfo, HalfCommitsCheckTheirCountsAndShiftTheView) {
  EXPECT_EQ(c->GetHalfCommittedInfo(0).m_nMatchLen, 0);  // no record: all zero, no index -1
  EXPECT_EQ(c->RollBackLastCommit(), 0);
  // Each of the first two breaks one limit only, so a refusal can be put down to the syllable
  // count or to the character count.
  t_fakeCand big(65, 2), wide(2, 65), ok(2, 2);
  t_fakeElement eBig(&big.entry, 3), eWide(&wide.entry, 3), eLong(&ok.entry, 65), eNone(nullptr, 1);
  EXPECT_EQ(c->SetHalfCommitted(&eBig), 0);
  EXPECT_EQ(c->SetHalfCommitted(&eWide), 0);
  EXPECT_EQ(c->SetHalfCommitted(&eLong), 0);  // would carry the parse start past 64
  EXPECT_EQ(c->SetHalfCommitted(&eNone), 0);
  EXPECT_EQ(c->SetHalfCommitted(nullptr), 0);

  // The two filters meet at 3, exactly where the commit below puts the parse start, so the first
  // falls behind it and the second stays in view.
  ASSERT_EQ(c->SetSyllableFilter(Filter(0, 3, 5)), 1);
  ASSERT_EQ(c->SetSyllableFilter(Filter(3, 5, 6)), 1);
  t_fakeElement e(&ok.entry, 3);
  ASSERT_EQ(c->SetHalfCommitted(&e), 1);
  EXPECT_EQ(c->GetParseStart(), 3);
  const t_compInfo::t_committedCand rec = c->GetHalfCommittedInfo(7);  // clamped to the last
  EXPECT_EQ(rec.m_nSyllableCount, 2);
  EXPECT_EQ(rec.m_nCharCount, 2);
  EXPECT_EQ(rec.m_aPyIds[1], 11);
  EXPECT_EQ(rec.m_szWord[1], u'\u4E2D');
  // The view starts with the filter at the parse start, positions relative.
  EXPECT_EQ(c->GetSyllableFilterCount(false), 1);
  const t_SyllableFilterInfo f = c->GetSyllableFilterInfo(0, false);
  EXPECT_EQ(f.m_nFirstId, 6);
  // Positions are given less the parse start: 3..5 becomes 0..2.
  EXPECT_EQ(f.m_nStart, 0);
  EXPECT_EQ(f.m_nEnd, 2);
  EXPECT_EQ(c->GetInputMode(0, false), c->GetInputMode(3, true));
  // With the commit above, these 19 make 20 of three positions each, which puts the parse start at
  // 60.
  for (int i = 1; i < 20; ++i) {
    t_fakeElement one(&ok.entry, 3);
    ASSERT_EQ(c->SetHalfCommitted(&one), 1) << i;
  }
  t_fakeElement one(&ok.entry, 3);
  EXPECT_EQ(c->SetHalfCommitted(&one), 1);  // parse start 63
  EXPECT_EQ(c->SetHalfCommitted(&one), 0);  // 66 would not fit
  // A rollback returns the match length it gives back, here taking the parse start from 63 to 60.
  EXPECT_EQ(c->RollBackLastCommit(), 3);
  EXPECT_EQ(c->GetParseStart(), 60);
}

TEST_F(CompInfo, NumberAndSymbolFilters) {
  t_parameters* p = t_parameters::GetInstance();
  (void)p;
  // With the tree reported ready, "5" becomes a number filter with id 444; the same kind of input
  // further down, without it, gets 449 like a symbol.
  SetSysTreeReadyQuery([] { return true; });
  EXPECT_EQ(c->SetNumberSyllableFilter(u"5"), 1);
  t_SyllableFilterInfo f = c->GetSyllableFilterInfo(0, true);
  EXPECT_EQ(f.m_nFirstId, 444);
  EXPECT_EQ(f.m_uFlags, 0x41u);
  EXPECT_EQ(c->SetNumberSyllableFilter(u"5"), 0);  // nothing after the filters
  c->ResetAll();
  // A symbol run whose recorded length runs past the input takes only what is there.
  c->SetInputMode(0, 5, KEYBOARD_STATE_SYMBOL);
  EXPECT_EQ(c->SetNumberSyllableFilter(u"@#"), 2);
  f = c->GetSyllableFilterInfo(0, true);
  EXPECT_EQ(f.m_nFirstId, 449);
  EXPECT_EQ(f.m_uFlags, 0x1001u);
  EXPECT_EQ(std::u16string(f.m_szText), u"@#");
  c->ResetAll();
  // Without a ready syllable tree a digit is a symbol filter.
  SetSysTreeReadyQuery(nullptr);
  // Each digit gets its own filter, hence the look at index 1. As symbol filters they do not count
  // as continuous number filters.
  EXPECT_EQ(c->SetContinuousNumberSyllableFilter(2, u"12"), 1);
  EXPECT_EQ(c->GetSyllableFilterInfo(1, true).m_nFirstId, 449);
  EXPECT_EQ(c->GetContinuousNumFilterCount(true), 0);
  // Both digits are covered by now, so asking for one more fails, while asking for none succeeds.
  EXPECT_EQ(c->SetContinuousNumberSyllableFilter(1, u"12"), 0);
  EXPECT_EQ(c->SetContinuousNumberSyllableFilter(0, u"12"), 1);
}

// Two overloads are covered. One picks the kind itself, returns it and updates the length in
// place; the other is told the kind and the current length and returns the change in length.
TEST_F(CompInfo, BackspaceKinds) {
  t_countingEngine engine;
  unsigned len = 0;
  ASSERT_EQ(c->SetSyllableFilter(Filter(0, 1, 5)), 1);
  // The length is 0, so there is no code to remove and the open filter is dropped instead.
  EXPECT_EQ(c->HandleBackSpace(len, &engine), BACKSPACE_RESET);
  EXPECT_EQ(c->GetSyllableFilterCount(true), 0);

  // A three-unit symbol run goes at once; a slide position tells the engine.
  c->SetInputMode(0, 1, KEYBOARD_STATE_SLIDE);
  c->SetInputMode(1, 4, KEYBOARD_STATE_SYMBOL);
  len = 4;
  // The run covers 1..3, so one backspace takes the length from 4 to 1 and clears those modes. The
  // engine hears nothing until the slide at 0 goes.
  EXPECT_EQ(c->HandleBackSpace(len, &engine), BACKSPACE_CODES);
  EXPECT_EQ(len, 1u);
  EXPECT_EQ(engine.drops, 0);
  EXPECT_EQ(c->GetInputMode(1, true), 0u);
  EXPECT_EQ(c->HandleBackSpace(len, &engine), BACKSPACE_CODES);
  EXPECT_EQ(len, 0u);
  EXPECT_EQ(engine.drops, 1);

  // Nothing open but a commit: the commit comes back.
  t_fakeCand ok(2, 2);
  t_fakeElement e(&ok.entry, 3);
  ASSERT_EQ(c->SetHalfCommitted(&e), 1);
  len = 0;
  EXPECT_EQ(c->HandleBackSpace(len, &engine), BACKSPACE_COMMIT);
  // The length comes back as the match length of the commit that was undone.
  EXPECT_EQ(len, 3u);
  EXPECT_EQ(c->GetCommittedCount(), 0u);

  // The explicit kinds; removing with nothing open changes nothing.
  EXPECT_EQ(c->HandleBackSpace(BACKSPACE_CODES, 0, &engine), 0);
  c->SetInputMode(0, 2, KEYBOARD_STATE_SYMBOL);
  EXPECT_EQ(c->HandleBackSpace(BACKSPACE_CODES, 2, &engine), -2);
  EXPECT_EQ(c->HandleBackSpace(BACKSPACE_SLIDE, 1, nullptr), -1);
  EXPECT_EQ(c->HandleBackSpace(BACKSPACE_CODES, 65, nullptr), 0);
  ASSERT_EQ(c->SetSyllableFilter(Filter(0, 1, 5)), 1);
  // Removing a filter leaves the codes in place, so the change in length is 0 although the filter
  // is gone.
  EXPECT_EQ(c->HandleBackSpace(BACKSPACE_FILTER, 1, nullptr), 0);
  EXPECT_EQ(c->GetSyllableFilterCount(true), 0);
  len = 2;
  ASSERT_EQ(c->SetSyllableFilter(Filter(0, 2, 5)), 1);
  EXPECT_EQ(c->HandleBackSpace(len, nullptr), BACKSPACE_FILTER);  // filters reach the end
  len = 65;
  EXPECT_EQ(c->HandleBackSpace(len, nullptr), BACKSPACE_NONE);
}

TEST_F(CompInfo, ModeCheckAgainstTheInputAndTime) {
  t_parameters* p = t_parameters::GetInstance();
  p->SetKeyboardType(KEYBOARD_26KEY);
  p->SetInputType(INPUT_PINYIN);
  // Six units: separator 0, letters 1 and 2, comma 3, digit 4, separator 5.
  ASSERT_EQ(p->SetInputStr(u"'ni,3'"), 1);
  c->SetInputMode(4, 5, KEYBOARD_STATE_KEEP);
  // The result is 0 when modes had to be corrected. The corrections are in the instance's own
  // copy, which the rows below read; passing that copy back gives 1.
  EXPECT_EQ(p->CopyCompinfo(*c), 0);  // ',' had to become a symbol
  const t_compInfo& got = p->GetCompInfo();
  struct Row {
    int pos;
    u32 mode;
  } rows[] = {{0, 3},   // a separator right after the filters' end
              {1, 0}, {2, 0},
              {3, 3},   // not a letter
              {4, 2},   // a digit kept as typed
              {5, 0}};  // a later separator is left alone
  for (const Row& r : rows) EXPECT_EQ(got.GetInputMode(r.pos, true), r.mode) << r.pos;
  EXPECT_EQ(p->CopyCompinfo(got), 1);  // nothing left to change

  c->SetTime("130945");
  EXPECT_EQ(c->GetTime(), 9);
  c->SetTime("13394");
  // A string it does not take, by length or by value, leaves 0xFFFF.
  EXPECT_EQ(c->GetTime(), 0xFFFF);
  c->SetTime("133945");
  EXPECT_EQ(c->GetTime(), 0xFFFF);
  // The cast selects the overload for a single character, which keeps the value as it is instead
  // of parsing digits.
  c->SetTime(static_cast<char>(17));
  EXPECT_EQ(c->GetTime(), 17);
}

namespace {

// Every view of the state a getter gives, the records of each count.
void ExpectSameState(const t_compInfo& a, const t_compInfo& b) {
  // The counts are asserted, not just expected, because the loops below index both objects by the
  // count of one.
  ASSERT_EQ(a.GetCommittedCount(), b.GetCommittedCount());
  EXPECT_EQ(a.GetParseStart(), b.GetParseStart());
  for (u32 i = 0; i < a.GetCommittedCount(); ++i) {
    const t_compInfo::t_committedCand x = a.GetHalfCommittedInfo(i), y = b.GetHalfCommittedInfo(i);
    EXPECT_EQ(x.m_nSyllableCount, y.m_nSyllableCount);
    EXPECT_EQ(x.m_nMatchLen, y.m_nMatchLen);
    // Only the counted units are compared; what lies in the arrays beyond the count may differ
    // between equal states.
    EXPECT_EQ(std::u16string(x.m_szWord, x.m_szWord + x.m_nCharCount),
              std::u16string(y.m_szWord, y.m_szWord + y.m_nCharCount));
    EXPECT_EQ(std::vector<u16>(x.m_aPyIds, x.m_aPyIds + x.m_nSyllableCount),
              std::vector<u16>(y.m_aPyIds, y.m_aPyIds + y.m_nSyllableCount));
  }
  ASSERT_EQ(a.GetSyllableFilterCount(true), b.GetSyllableFilterCount(true));
  for (int i = 0; i < a.GetSyllableFilterCount(true); ++i) {
    const t_SyllableFilterInfo x = a.GetSyllableFilterInfo(static_cast<u32>(i), true);
    const t_SyllableFilterInfo y = b.GetSyllableFilterInfo(static_cast<u32>(i), true);
    EXPECT_EQ(x.m_nFirstId, y.m_nFirstId);
    EXPECT_EQ(x.m_nStart, y.m_nStart);
    EXPECT_EQ(x.m_nEnd, y.m_nEnd);
    EXPECT_EQ(std::u16string(x.m_szText), std::u16string(y.m_szText));
  }
  for (int p = 0; p < c_nCompMaxPositions; ++p) {
    EXPECT_EQ(a.GetInputMode(p, true), b.GetInputMode(p, true)) << p;
    EXPECT_EQ(a.GetCaps(p, true), b.GetCaps(p, true)) << p;
    EXPECT_EQ(a.GetAbscissa(p, true), b.GetAbscissa(p, true)) << p;
    EXPECT_EQ(a.GetSymbolLength(p, true), b.GetSymbolLength(p, true)) << p;
  }
  EXPECT_EQ(a.IsCalcular(), b.IsCalcular());
  EXPECT_EQ(a.GetTime(), b.GetTime());
}

// What the session marks as an expression: digits and operators only on
// the pinyin board, the calculator's words too on its own board.
TEST(CompInfoExpression, TypedTextReadsAsAnExpression) {
  // A plain number is not an expression, and neither is a lone sign before one: "+1" fails, while
  // "-2*3=" passes through its later operator. Letters rule a text out unless words are allowed,
  // and even then "pi" alone is not enough.
  const struct {
    const char16_t* text;
    bool withWords;
    bool expression;
  } rows[] = {
      {u"1+2*3", false, true},   {u"(1+2)*3", false, true}, {u"-2*3=", false, true},  {u"12.5/4", false, true},
      {u"1+", false, true},      {u"123", false, false},    {u"1.5", false, false},   {u"+1", false, false},
      {u"1+a", false, false},    {u"ni1+2", false, false},  {u"1", false, false},     {u"sqrt(2)", false, false},
      {u"sqrt(2)", true, true},  {u"pi", true, false},      {u"2", true, false},
  };
  for (const auto& r : rows) {
    const std::u16string t = r.text;
    SCOPED_TRACE(std::string(t.begin(), t.end()));
    EXPECT_EQ(t_compInfo::ReadsAsExpression(reinterpret_cast<const u16*>(t.c_str()), static_cast<int>(t.size()),
                                            r.withWords),
              r.expression);
  }
  // A null text is refused even when a length comes with it.
  EXPECT_FALSE(t_compInfo::ReadsAsExpression(nullptr, 3, true));
}

}  // namespace

TEST_F(CompInfo, CopyFromGivesTheSameStateOverALargerOrSmallerOne) {
  t_fakeCand two(2, 2), three(3, 3);
  t_fakeElement e2(&two.entry, 2), e3(&three.entry, 3);
  auto large = std::make_unique<t_compInfo>();
  ASSERT_EQ(large->SetInputMode(0, 12, KEYBOARD_STATE_SYMBOL), 1);
  const i16 xs[] = {7, 8}, ys[] = {1, 2};
  ASSERT_EQ(large->SetCoordinate(3, 5, xs, ys), 1);
  // The match lengths 2, 3 and 2 put the parse start at 7, where the filters below begin.
  for (t_fakeElement* e : {&e2, &e3, &e2}) ASSERT_EQ(large->SetHalfCommitted(e), 1);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(large->SetSyllableFilter(Filter(7 + i, 8 + i, 20 + i, u"ab")), 1);
  large->SetCalcular(true);
  large->SetTime('\x05');
  auto small = std::make_unique<t_compInfo>();
  ASSERT_EQ(small->SetCaps(1, 2, true), 1);
  ASSERT_EQ(small->SetHalfCommitted(&e3), 1);
  ASSERT_EQ(small->SetSyllableFilter(Filter(4, 6, 9, u"c")), 1);

  // Copying the smaller state over the larger shows up leftovers of the old one; the other way
  // round shows up anything not copied.
  struct t_row {
    const char* name;
    const t_compInfo* from;
    const t_compInfo* over;
  } rows[] = {{"small over large", small.get(), large.get()},
              {"large over small", large.get(), small.get()},
              {"small over empty", small.get(), c.get()},
              {"empty over large", c.get(), large.get()}};
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    // The target is a copy of r.over, so the objects that later rows use stay unchanged.
    auto dst = std::make_unique<t_compInfo>(*r.over);
    dst->CopyFrom(*r.from);
    ExpectSameState(*dst, *r.from);
    // What follows the copy builds on it as on the original.
    auto whole = std::make_unique<t_compInfo>(*r.from);
    // The results are compared with each other, not with fixed values. The first rollback undoes
    // the commit just made, the second reaches the copied records, or finds none when the source
    // was empty.
    ASSERT_EQ(dst->SetHalfCommitted(&e2), whole->SetHalfCommitted(&e2));
    ASSERT_EQ(dst->SetSyllableFilter(Filter(30, 31, 40)), whole->SetSyllableFilter(Filter(30, 31, 40)));
    EXPECT_EQ(dst->RollBackLastCommit(), whole->RollBackLastCommit());
    EXPECT_EQ(dst->RollBackLastCommit(), whole->RollBackLastCommit());
    ExpectSameState(*dst, *whole);
  }
}
