// Paging of the input session over a core engine with canned pages: plain
// pages, the float page cache, association pages, the first page, the
// filters and the settings that size them; and the candidate run writer.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/candidate_run_writer.h"
#include "runtime/parameters.h"
#include "tests/engine/canned_engine_shell.h"

namespace {

using Words = std::vector<std::u16string>;
using t_state = t_cannedShell::t_pageState;

Words Slice(const Words& w, size_t begin, size_t n) {
  return Words(w.begin() + static_cast<long>(begin), w.begin() + static_cast<long>(begin + n));
}

class ShellPagingTest : public ::testing::Test {
 protected:
  void TearDown() override { t_parameters::DestroyInstance(); }
  // Keys go in one at a time and only the result of the last one comes back; an empty text answers
  // 0 without a call.
  static int Type(t_cannedShell& s, const std::u16string& text) {
    int r = 0;
    for (char16_t c : text) r = s.Compose(c, c, 0);
    return r;
  }
  t_cannedShell m_shell;
};

TEST_F(ShellPagingTest, PageDownOnTheLastPageLeavesTheFlagsAsTheyAre) {
  // Five words fit on one page of 32, so there is nowhere to turn to and both calls repeat the
  // 0x67 that typing gave.
  m_shell.Words(u"ni", {u"a", u"b", u"c", u"d", u"e"});
  ASSERT_EQ(Type(m_shell, u"ni"), 0x67);
  EXPECT_EQ(m_shell.PageDown(), 0x67);
  EXPECT_EQ(m_shell.PageUp(), 0x67);
  EXPECT_EQ(m_shell.PageState(), (t_state{0, 5, 5, 5}));
  EXPECT_EQ(m_shell.Run().size(), 5u);
}

TEST_F(ShellPagingTest, FortyCandidatesOverTwoPagesWithTheCacheOnAndOff) {
  const Words words = t_cannedShell::Numbered(40);
  for (bool cache : {false, true}) {
    SCOPED_TRACE(cache ? "float page cache on" : "float page cache off");
    t_cannedShell s;
    // The setting comes before any key, since switching the cache on resets the composition.
    ASSERT_EQ(s.SetParameter(t_cannedShell::e_settingFloatPageCache, cache ? 1 : 0), 0);
    ASSERT_EQ(s.PageCache().SlotCount(), cache ? 64u : 0u);
    s.Words(u"ni", words);
    ASSERT_EQ(Type(s, u"ni"), 0x47);
    // In these states the first value is the start of the page and the second its word count. The
    // third is how far the pages have reached, and the fourth is 0 while the end has not been met:
    // 32 of 40 words are seen here.
    EXPECT_EQ(s.PageState(), (t_state{0, 32, 32, 0}));
    EXPECT_EQ(s.Run(), Slice(words, 0, 32));

    EXPECT_EQ(s.PageDown(), 0x37);
    EXPECT_EQ(s.PageState(), (t_state{32, 8, 40, 40}));
    EXPECT_EQ(s.Run(), Slice(words, 32, 8));
    EXPECT_EQ(s.View().candidateCount, 8);
    // The page before is kept for commits of its candidates.
    if (cache) {
      EXPECT_EQ(t_cannedShell::WordsOf(s.PageCache().Page(0)), Slice(words, 0, 32));
      EXPECT_EQ(s.PageCache().PageStart(0), 0u);
      // The page on show is not in the cache yet; a page goes in when a turn down leaves it.
      EXPECT_EQ(s.PageCache().Page(1), nullptr);
    } else {
      // Without the cache only the one page left last is kept.
      EXPECT_EQ(t_cannedShell::WordsOf(&s.PrevResult()), Slice(words, 0, 32));
      EXPECT_EQ(s.PrevResultStart(), 0u);
    }
    // Past the end nothing moves.
    EXPECT_EQ(s.PageDown(), 0x37);
    EXPECT_EQ(s.PageState(), (t_state{32, 8, 40, 40}));

    EXPECT_EQ(s.PageUp(), 0x57);
    // Going back does not forget the end: reach and end stay 40, where the first visit had 32 and
    // 0.
    EXPECT_EQ(s.PageState(), (t_state{0, 32, 40, 40}));
    EXPECT_EQ(s.Run(), Slice(words, 0, 32));
    EXPECT_EQ(s.PageUp(), 0x57);
  }
}

TEST_F(ShellPagingTest, ASmallerPageSizeAfterTheCacheMakesANewCache) {
  const Words words = t_cannedShell::Numbered(100);
  m_shell.Words(u"ni", words);
  ASSERT_EQ(m_shell.SetParameter(t_cannedShell::e_settingFloatPageCache, 1), 0);
  ASSERT_EQ(m_shell.PageCache().SlotCount(), 64u);
  ASSERT_EQ(m_shell.SetParameter(t_cannedShell::e_settingPageSize, 8), 0);
  EXPECT_EQ(m_shell.GetPageSize(), 8);
  // Slots times page size comes to 2048 both times: 64 pages of 32, then 256 pages of 8. The
  // smaller page therefore needs a new slot count, and the cache has to be made again.
  EXPECT_EQ(m_shell.PageCache().SlotCount(), 256u);
  ASSERT_EQ(Type(m_shell, u"ni"), 0x47);
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE("page-down " + std::to_string(i + 1));
    EXPECT_EQ(m_shell.PageDown() & 0x12, 0x12);
  }
  EXPECT_EQ(m_shell.PageState(), (t_state{72, 8, 80, 0}));
  EXPECT_EQ(m_shell.Run(), Slice(words, 72, 8));
  for (u32 page = 0; page < 9; ++page) {
    SCOPED_TRACE("cached page " + std::to_string(page));
    EXPECT_EQ(t_cannedShell::WordsOf(m_shell.PageCache().Page(page)), Slice(words, 8 * page, 8));
    EXPECT_EQ(m_shell.PageCache().PageStart(page), 8 * page);
  }
  EXPECT_EQ(m_shell.PageCache().Page(9), nullptr);
}

TEST_F(ShellPagingTest, TheCacheEndsThePages) {
  // With pages of 32 the cache holds 64: the 64th page is the last shown.
  const Words words = t_cannedShell::Numbered(3000);
  m_shell.Words(u"ni", words);
  ASSERT_EQ(m_shell.SetParameter(t_cannedShell::e_settingFloatPageCache, 1), 0);
  ASSERT_EQ(Type(m_shell, u"ni"), 0x47);
  int flags = 0;
  for (int i = 0; i < 63; ++i) flags = m_shell.PageDown();
  EXPECT_EQ(flags, 0x37);
  // 63 turns lead to page 64, which starts at word 2016. Its reach of 2048 is all the cache can
  // address, and one more turn changes nothing.
  EXPECT_EQ(m_shell.PageState().start, 63u * 32);
  EXPECT_EQ(m_shell.PageState().total, 64u * 32);
  EXPECT_EQ(m_shell.PageDown(), 0x37);
  EXPECT_EQ(m_shell.PageState().start, 63u * 32);
}

TEST_F(ShellPagingTest, ThePageSizeSettingTakesOneToThirtyTwo) {
  // 0 and 33 lie just outside the accepted range and fall back to 32. 5 lies inside it, but the
  // page becomes 8, so SetParameter answers 8 for it; 10 is kept as asked and answers 0.
  const struct {
    const char* name;
    int value;
    int pageSize;
  } rows[] = {
      {"0 would divide by zero", 0, 32},      {"negative", -4, 32},
      {"33 would pass the run", 33, 32},      {"5: the engine keeps 8", 5, 8},
      {"10", 10, 10},                         {"32", 32, 32},
  };
  const Words words = t_cannedShell::Numbered(40);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    t_cannedShell s;
    s.Words(u"ni", words);
    // 0 when the page holds what was asked, else what it holds.
    EXPECT_EQ(s.SetParameter(t_cannedShell::e_settingPageSize, row.value), row.value == row.pageSize ? 0 : row.pageSize);
    EXPECT_EQ(s.GetPageSize(), row.pageSize);
    (void)Type(s, u"ni");
    EXPECT_EQ(s.Run(), Slice(words, 0, static_cast<size_t>(row.pageSize)));
    (void)s.PageDown();
    EXPECT_EQ(s.PageState().start, static_cast<u32>(row.pageSize));
  }
}

TEST_F(ShellPagingTest, AnOversizePageMovesThePageState) {
  const Words words = t_cannedShell::Numbered(40);
  ASSERT_EQ(m_shell.SetParameter(t_cannedShell::e_settingPageSize, 8), 0);
  // These are the sizes the canned engine gives its pages in turn, so the second holds 12 words
  // against a page size of 8.
  m_shell.PageSizes() = {8, 12, 8};
  m_shell.Words(u"ni", words);
  ASSERT_EQ(Type(m_shell, u"ni"), 0x47);
  // Shown whole and as the last page, where later indexes find it.
  EXPECT_EQ(m_shell.PageDown(), 0x37);
  // The 12 words start at 8 and end at 20. The end is set to 20 although 40 words were given, so
  // paging down stops here.
  EXPECT_EQ(m_shell.PageState(), (t_state{8, 12, 20, 20}));
  EXPECT_EQ(m_shell.Run(), Slice(words, 8, 12));
  EXPECT_EQ(m_shell.View().candidateCount, 12);
  // Back up: a page larger than a page is refused going up as well.
  m_shell.PageSizes() = {12, 12};
  EXPECT_EQ(m_shell.PageUp(), 0x37);
  EXPECT_EQ(m_shell.PageState(), (t_state{8, 12, 20, 20}));
  EXPECT_EQ(m_shell.Run(), Slice(words, 8, 12));
}

TEST_F(ShellPagingTest, IrregularPagesGoBackToTheFirst) {
  const Words words = t_cannedShell::Numbered(40);
  ASSERT_EQ(m_shell.SetParameter(t_cannedShell::e_settingPageSize, 8), 0);
  m_shell.PageSizes() = {8, 5, 8};
  m_shell.Words(u"ni", words);
  ASSERT_EQ(Type(m_shell, u"ni"), 0x47);
  EXPECT_EQ(m_shell.PageDown(), 0x17);
  EXPECT_EQ(m_shell.PageDown(), 0x17);
  // The start moves by the size of the page just left, not by the page size: 8 + 5 = 13, and 13 +
  // 8 = 21 words reached.
  EXPECT_EQ(m_shell.PageState(), (t_state{13, 8, 21, 0}));
  EXPECT_EQ(m_shell.Run(), Slice(words, 13, 8));
  EXPECT_EQ(m_shell.PageUp(), 0x17);
  // Going up takes off the count of the page arrived at, 13 - 5 = 8 and then 8 - 8 = 0, so equal
  // sizes on both ways lead back to 0.
  EXPECT_EQ(m_shell.PageState(), (t_state{8, 5, 21, 0}));
  EXPECT_EQ(m_shell.PageUp(), 0x57);
  EXPECT_EQ(m_shell.PageState(), (t_state{0, 8, 21, 0}));
  EXPECT_EQ(m_shell.Run(), Slice(words, 0, 8));

  // Pages that grew on the way back would start before the first
  // candidate: that turn is refused and the page shown stays.
  (void)m_shell.PageDown();
  // New sizes while the engine is in the middle of the list: its pages now begin at other words
  // than the ones the session counted with.
  m_shell.PageSizes() = {3, 8};
  (void)m_shell.PageDown();
  (void)m_shell.PageUp();
  m_shell.PageSizes() = {8, 8};
  const t_state before = m_shell.PageState();
  EXPECT_EQ(m_shell.PageUp() & 0x40, 0);
  EXPECT_EQ(m_shell.PageState(), before);
  EXPECT_EQ(m_shell.Run(), Slice(words, 3, 8));
  // The engine is back on the page shown: the next turn down follows it.
  EXPECT_EQ(m_shell.PageDown() & 0x10, 0x10);
  // With sizes 8 and 8 the third page begins at 16. Had the refused turn left the engine one page
  // higher, this would show word 8 first.
  EXPECT_EQ(m_shell.Run(), Slice(words, 16, 8));
}

TEST_F(ShellPagingTest, AssociationPagesAreWindowsOnTheList) {
  const Words words = t_cannedShell::Numbered(20, u"a");
  ASSERT_EQ(m_shell.SetParameter(t_cannedShell::e_settingPageSize, 8), 0);
  m_shell.ShowAssociations(words);
  ASSERT_EQ(m_shell.Run(), Slice(words, 0, 8));
  EXPECT_EQ(m_shell.PageDown(), 0x1F);
  EXPECT_EQ(m_shell.Run(), Slice(words, 8, 8));
  EXPECT_EQ(m_shell.PageDown(), 0x3F);
  EXPECT_EQ(m_shell.Run(), Slice(words, 16, 4));
  EXPECT_EQ(m_shell.PageState(), (t_state{16, 4, 20, 20}));
  EXPECT_EQ(m_shell.PageDown(), 0x3F);
  EXPECT_EQ(m_shell.PageUp(), 0x1F);
  EXPECT_EQ(m_shell.Run(), Slice(words, 8, 8));
  EXPECT_EQ(m_shell.PageFirst(), 0x52);
  EXPECT_EQ(m_shell.PageState(), (t_state{0, 8, 20, 20}));
  EXPECT_EQ(m_shell.Run(), Slice(words, 0, 8));
  // Already on the first page both calls answer 0, while a turn up at the start of engine pages
  // repeats the earlier flags.
  EXPECT_EQ(m_shell.PageFirst(), 0);
  EXPECT_EQ(m_shell.PageUp(), 0);
  // A refused key leaves the association pages as they are.
  EXPECT_EQ(m_shell.Compose('\'', '\'', 0), 0);
  EXPECT_EQ(m_shell.PageDown(), 0x12);
  EXPECT_EQ(m_shell.Run(), Slice(words, 8, 8));
  // A typed key ends association mode.
  m_shell.Words(u"n", t_cannedShell::Numbered(3));
  EXPECT_EQ(Type(m_shell, u"n"), 0x67);
  EXPECT_EQ(m_shell.Run(), t_cannedShell::Numbered(3));
}

TEST_F(ShellPagingTest, PageFirstConvertsAgain) {
  const Words words = t_cannedShell::Numbered(40);
  m_shell.Words(u"ni", words);
  EXPECT_EQ(m_shell.PageFirst(), 0);  // nothing typed
  (void)Type(m_shell, u"ni");
  (void)m_shell.PageDown();
  EXPECT_EQ(m_shell.PageFirst(), 0x57);
  // Unlike a turn up, this starts the list over: reach falls from 40 to 32 and the end is open
  // again.
  EXPECT_EQ(m_shell.PageState(), (t_state{0, 32, 32, 0}));
  EXPECT_EQ(m_shell.Run(), Slice(words, 0, 32));
}

TEST_F(ShellPagingTest, FiltersShowTheirWholePage) {
  m_shell.Words(u"ni", t_cannedShell::Numbered(40));
  // 33 words of 63 units pass the run: those that do not fit are left out.
  m_shell.FilterWords() = Words(33, std::u16string(63, u'x'));
  (void)Type(m_shell, u"ni");
  (void)m_shell.PageDown();
  EXPECT_EQ(m_shell.SingleFilter(), 0x67);
  // The filter page counts all 33 words although 32 of them fill the run: each record is a length
  // unit and 63 units of text, and 32 * 64 = 2048.
  EXPECT_EQ(m_shell.PageState(), (t_state{0, 33, 33, 33}));
  EXPECT_EQ(m_shell.View().candidateCount, 33);
  EXPECT_EQ(m_shell.Run().size(), 32u);
  EXPECT_EQ(m_shell.View().candidateRunLength, 32u * 64);
  EXPECT_EQ(t_cannedShell::WordsOf(&m_shell.PrevResult()).size(), 33u);

  m_shell.FilterWords() = {u"x", u"y"};
  EXPECT_EQ(m_shell.SetStrokeFilter(2), 0x67);
  EXPECT_EQ(m_shell.Run(), (Words{u"x", u"y"}));
  // A stroke the engine refuses leaves the page as it was.
  EXPECT_EQ(m_shell.SetStrokeFilter(6), 0);
  EXPECT_EQ(m_shell.PageState(), (t_state{0, 2, 2, 2}));
  EXPECT_EQ(m_shell.Run(), (Words{u"x", u"y"}));
  // Only pinyin input filters.
  ASSERT_EQ(m_shell.SetInputType(INPUT_ENGLISH), 0);
  EXPECT_EQ(m_shell.SingleFilter(), 0);
  EXPECT_EQ(m_shell.SetStrokeFilter(1), 0);
}

TEST_F(ShellPagingTest, RefreshConvertsOrRebuildsTheComposingText) {
  m_shell.Words(u"ni", {u"a"});
  EXPECT_EQ(m_shell.Refresh(1), 0);
  (void)Type(m_shell, u"ni");
  // The low 16 bits choose what to refresh and the upper ones name an element. Element 5 does not
  // exist on a page of one word, and the composing refresh still answers 1.
  EXPECT_EQ(m_shell.Refresh(1 | 5u << 16), 1);
  EXPECT_EQ(m_shell.Refresh(71), 0x67);
  EXPECT_EQ(m_shell.Refresh(2), 0);
  EXPECT_EQ(m_shell.RefreshCandidates(), 0x67);
  // An input given no words, so that the last refresh meets an empty page.
  m_shell.Words(u"nix", {});
  (void)Type(m_shell, u"x");
  EXPECT_EQ(m_shell.Refresh(1), 0);  // no candidates to show
}

TEST_F(ShellPagingTest, SettingsTheShellKeeps) {
  // Key 12 is limited to 0 to 1024 and key 3 sets the rounds. The other three keys leave the
  // defaults, 128 and 0, as they are.
  const struct {
    const char* name;
    int key, value;
    int limit;
    int roundsMax;
  } rows[] = {
      {"association limit", 12, 10, 10, 0},
      {"association limit above 1024", 12, 5000, 1024, 0},
      {"negative association limit", 12, -3, 0, 0},
      {"association rounds", 3, 2, 128, 2},
      {"key 0 does nothing", 0, 1, 128, 0},
      {"key 28 does nothing", 28, 1, 128, 0},
      {"a negative key does nothing", -1, 1, 128, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    t_cannedShell s;
    // Even a limited value or an unknown key answers 0 here, unlike the page size, which answers
    // the size in force when it differs from the one asked for.
    EXPECT_EQ(s.SetParameter(row.key, row.value), 0);
    EXPECT_EQ(s.AssociationLimit(), row.limit);
    EXPECT_EQ(s.AssociationRoundsMax(), row.roundsMax);
    EXPECT_EQ(s.GetPageSize(), 32);
  }
  // The float page cache: on again makes a fresh one, off frees it.
  m_shell.Words(u"ni", t_cannedShell::Numbered(40));
  ASSERT_EQ(m_shell.SetParameter(13, 1), 0);
  (void)Type(m_shell, u"ni");
  (void)m_shell.PageDown();
  // Without a page in the cache at this point, the null further down would prove nothing about the
  // new cache.
  ASSERT_NE(m_shell.PageCache().Page(0), nullptr);
  ASSERT_EQ(m_shell.SetParameter(13, 1), 0);
  EXPECT_EQ(m_shell.PageCache().SlotCount(), 64u);
  EXPECT_EQ(m_shell.PageCache().Page(0), nullptr);
  EXPECT_EQ(m_shell.Codes(), u"");  // the composition was reset
  ASSERT_EQ(m_shell.SetParameter(13, 0), 0);
  EXPECT_FALSE(m_shell.PageCache().IsOn());
  // Whole-sentence conversion goes to the settings.
  ASSERT_EQ(m_shell.SetParameter(9, 0), 0);
  EXPECT_FALSE(t_parameters::GetInstance()->IsZhengJu());
  ASSERT_EQ(m_shell.SetParameter(9, 1), 0);
  EXPECT_TRUE(t_parameters::GetInstance()->IsZhengJu());
}

TEST(CandidateRunWriterTest, RecordsOfOneToSixtyThreeUnitsWithinTheRoom) {
  // A record is one length unit plus its text. In a room of 6, abc takes 4, de would need 3 and is
  // left out, and f takes the last 2: a refused record does not stop the later ones.
  const struct {
    const char* name;
    std::vector<std::u16string> texts;
    u32 room;
    std::vector<bool> added;
    u32 length;
  } rows[] = {
      {"a record of 63 units", {std::u16string(63, u'a')}, 2048, {true}, 64},
      {"64 units are left out", {std::u16string(64, u'a'), u"b"}, 2048, {false, true}, 2},
      {"an empty text is left out", {u"", u"b"}, 2048, {false, true}, 2},
      {"a record that does not fit is left out", {u"abc", u"de", u"f"}, 6, {true, false, true}, 6},
      {"no room", {u"a"}, 0, {false}, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<u16> run(row.room + 1, 0xEEEE);
    t_candidateRunWriter w(run.data(), row.room);
    for (size_t i = 0; i < row.texts.size(); ++i)
      EXPECT_EQ(w.Add(reinterpret_cast<const u16*>(row.texts[i].c_str())), row.added[i]) << i;
    EXPECT_EQ(w.Length(), row.length);
    EXPECT_EQ(run[row.room], 0xEEEE);  // never past the room
  }
  u16 run[4];
  t_candidateRunWriter w(run, 4);
  EXPECT_TRUE(w.Add(reinterpret_cast<const u16*>(u"ab"), 2));
  EXPECT_FALSE(w.Add(nullptr));
  EXPECT_EQ(run[0], 2);
  EXPECT_EQ(run[1], u'a');
  EXPECT_EQ(w.Records(), 1u);
}

}  // namespace
