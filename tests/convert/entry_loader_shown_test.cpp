#include "convert/entry_loader_shown.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cand_test_support.h"
#include "runtime/parameters.h"
#include "testsupport/cand_builder.h"

namespace {

using n_candTest::t_paramsScope;

constexpr int c_nPage = 8;

class t_shownWordsTest : public testing::Test {
 protected:
  void SetUp() override {
    t_parameters* p = t_parameters::GetInstance();
    m_nOldPageSize = static_cast<int>(p->GetPageSize());
    p->SetPageSize(c_nPage);
    p->InitPageStart();
    p->SetHaveNextPage(true);
    m_shown = std::make_unique<t_shownWords>(&m_heap);
  }
  void TearDown() override {
    t_parameters* p = t_parameters::GetInstance();
    p->SetPageSize(m_nOldPageSize);
    p->InitPageStart();
  }

  // Records a page of words (in order) as the conversion interface does
  // after writing it.
  int Show(const std::vector<std::u16string>& words, EDictType type = e_dictSys) {
    std::vector<t_candEntry*> page;
    for (const auto& w : words) page.push_back(m_builder.Make(t_candFields().Type(type).Word(w)));
    if (!m_bKeep) return m_shown->SetOffset(page.data(), static_cast<int>(page.size()));
    // As the conversion interface keeps a page: recorded when next read.
    m_shown->KeepPage(page.data(), static_cast<int>(page.size()));
    return static_cast<int>(page.size());
  }
  bool Shown(const std::u16string& w, EDictType type = e_dictSys) const {
    return m_shown->CheckAndAddWordKey(w.data(), static_cast<int>(w.size() * 2), type);
  }
  static void PageDown() { t_parameters::GetInstance()->UpdatePageStartByPageDown(); }
  static void PageUp() { t_parameters::GetInstance()->UpdatePageStartByPageUp(); }
  // A refresh of the page shown now: not a page-down request.
  static void Refresh() {
    t_parameters* p = t_parameters::GetInstance();
    const u32 start = p->GetPageStart();
    p->InitPageStart();
    while (p->GetPageStart() < start) p->UpdatePageStartByPageDown();
    p->UpdatePageStartByPageDown();
    p->UpdatePageStartByPageUp();
  }

  void PagingForwardBackAndRefresh();

  t_paramsScope m_params;
  bool m_bKeep = false;
  int m_nOldPageSize = 0;
  t_heap m_heap;
  t_candBuilder m_builder;
  std::unique_ptr<t_shownWords> m_shown;
};

std::vector<std::u16string> Numbered(const char16_t* stem, int from, int n) {
  std::vector<std::u16string> v;
  for (int i = from; i < from + n; ++i) v.push_back(stem + std::u16string(1, u'A' + i / 26) + std::u16string(1, u'a' + i % 26));
  return v;
}

void t_shownWordsTest::PagingForwardBackAndRefresh() {
  EXPECT_FALSE(Shown(u"ab"));  // nothing recorded
  ASSERT_FALSE(m_shown->CheckCandFull());
  ASSERT_EQ(Show(Numbered(u"p1", 0, c_nPage)), c_nPage);
  const std::u16string first = Numbered(u"p1", 0, 1)[0];

  PageDown();
  ASSERT_TRUE(t_parameters::GetInstance()->IsGetNextPage());
  ASSERT_FALSE(m_shown->CheckCandFull());
  EXPECT_TRUE(Shown(first)) << "page 2 must not repeat page 1";
  ASSERT_EQ(Show(Numbered(u"p2", 0, c_nPage)), c_nPage);
  EXPECT_EQ(m_shown->GetShownCount(), 2 * c_nPage);

  Refresh();  // page 2 again: page 1 stays shown, page 2 may come again
  ASSERT_FALSE(m_shown->CheckCandFull());
  EXPECT_TRUE(Shown(first));
  EXPECT_FALSE(Shown(Numbered(u"p2", 0, 1)[0]));
  ASSERT_EQ(Show(Numbered(u"p2", 0, c_nPage)), c_nPage);
  EXPECT_TRUE(Shown(Numbered(u"p2", 0, 1)[0]));

  PageUp();  // back to page 1: its words may appear again
  ASSERT_FALSE(t_parameters::GetInstance()->IsGetNextPage());
  ASSERT_FALSE(m_shown->CheckCandFull());
  EXPECT_FALSE(Shown(first));
  EXPECT_FALSE(Shown(Numbered(u"p2", 0, 1)[0]));
  ASSERT_EQ(Show(Numbered(u"p1", 0, c_nPage)), c_nPage);  // shown again at their old records
  EXPECT_EQ(m_shown->GetShownCount(), 2 * c_nPage);
  EXPECT_TRUE(Shown(first));

  Refresh();  // the same page again
  ASSERT_FALSE(m_shown->CheckCandFull());
  EXPECT_FALSE(Shown(first));

  m_shown->InitOffset();  // a new key press
  EXPECT_EQ(m_shown->GetShownCount(), 0);
  EXPECT_FALSE(Shown(first));
}

TEST_F(t_shownWordsTest, PagingForwardBackAndRefresh) { PagingForwardBackAndRefresh(); }

// A kept page is taken in before anything reads the records, so paging
// answers as with pages recorded at once; a new input forgets it unread.
TEST_F(t_shownWordsTest, KeptPagesPageAsRecordedOnesAndGoWithTheInput) {
  m_bKeep = true;
  PagingForwardBackAndRefresh();
  // Nothing reads the records between a page and the next request: the
  // request takes the page in before it marks what may come again.
  m_shown->InitOffset();
  t_parameters::GetInstance()->InitPageStart();
  ASSERT_FALSE(m_shown->CheckCandFull());
  (void)Show(Numbered(u"p1", 0, c_nPage));
  PageDown();
  ASSERT_FALSE(m_shown->CheckCandFull());
  (void)Show(Numbered(u"p2", 0, c_nPage));
  PageUp();
  ASSERT_FALSE(m_shown->CheckCandFull());
  EXPECT_FALSE(Shown(Numbered(u"p2", 0, 1)[0]));
  EXPECT_FALSE(Shown(Numbered(u"p1", 0, 1)[0]));
  (void)Show(Numbered(u"k", 0, c_nPage));
  m_shown->InitOffset();
  EXPECT_FALSE(Shown(Numbered(u"k", 0, 1)[0]));
  EXPECT_EQ(m_shown->GetShownCount(), 0);
}

TEST_F(t_shownWordsTest, EveryNewInputForgetsTheWordsOfTheLast) {
  // The index forgets by generations: past their wrap, a word of an input
  // long gone is still not taken as shown, and the newest input's are. The
  // pages hold more words than a lookup scans, so that the table is used.
  constexpr int c_nInputs = (1 << 19) + 3;
  const std::vector<std::u16string> words = Numbered(u"o", 0, 40);
  for (int i = 0; i < c_nInputs; ++i) {
    if (i % 65536 == 0 || i + 2 >= c_nInputs) {
      for (const std::u16string& w : words) ASSERT_FALSE(Shown(w)) << i;
      ASSERT_EQ(Show(words), 40) << i;
      for (const std::u16string& w : words) ASSERT_TRUE(Shown(w)) << i;
      ASSERT_FALSE(Shown(u"o")) << i;
    }
    m_shown->InitOffset();
  }
  for (const std::u16string& w : words) EXPECT_FALSE(Shown(w));
  ASSERT_EQ(Show({words[5]}), 1);
  EXPECT_TRUE(Shown(words[5]));
  EXPECT_FALSE(Shown(words[6]));
}

TEST_F(t_shownWordsTest, EmoticonNoteWordCountsAsShownAfterThePlainWord) {
  struct t_row {
    const char* name;
    std::u16string shown;
    EDictType shownType;
    std::u16string asked;
    EDictType askedType;
    bool expected;
  } rows[] = {
      {"plain word shown, note word asked", u"ab", e_dictSys, u"ab(note)", e_dictSysEmoticonA, true},
      {"plain word shown, other emoticon kind asked", u"ab", e_dictSys, u"ab(x)", e_dictSysEmoticonB, true},
      {"note word shown, plain word asked", u"ab(note)", e_dictSysEmoticonA, u"ab", e_dictSys, true},
      {"note word of a plain type is not reduced", u"ab", e_dictSys, u"ab(note)", e_dictSys, false},
      {"another word", u"ab", e_dictSys, u"ac(note)", e_dictSysEmoticonA, false},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    m_shown->InitOffset();
    ASSERT_EQ(Show({r.shown}, r.shownType), 1);
    EXPECT_EQ(Shown(r.asked, r.askedType), r.expected);
  }
}

TEST_F(t_shownWordsTest, LongWordsAreRecordedInFull) {
  const std::u16string head(80, u'x');
  ASSERT_EQ(Show({head + u"a"}), 1);
  EXPECT_TRUE(Shown(head + u"a"));
  EXPECT_FALSE(Shown(head + u"b"));
  EXPECT_FALSE(Shown(head));
}

// The page-down stop leaves room for a whole page: every shown word is
// recorded up to the stop, and past it no further page is given.
TEST_F(t_shownWordsTest, StopBeforeTheRecordsRunOut) {
  int shown = 0;
  while (t_shownWords::sc_nRecords - shown >= c_nPage) {
    PageDown();
    ASSERT_FALSE(m_shown->CheckCandFull()) << shown;
    ASSERT_EQ(Show(Numbered(u"w", shown, c_nPage)), c_nPage);
    shown += c_nPage;
    ASSERT_EQ(m_shown->GetShownCount(), shown);
  }
  PageDown();
  EXPECT_TRUE(m_shown->CheckCandFull());
  EXPECT_LT(t_shownWords::sc_nRecords - m_shown->GetShownCount(), c_nPage);
  // A larger page stops earlier: the room is measured in its words.
  EXPECT_TRUE(m_shown->CheckCandFull(c_nPage * 4));
  EXPECT_FALSE(m_shown->CheckCandFull(0));
  EXPECT_TRUE(Shown(Numbered(u"w", 0, 1)[0]));
}

TEST_F(t_shownWordsTest, RecordsRunOutWithoutLosingShownWords) {
  // Fill every record, then show a page of old and new words: the old ones
  // count as recorded, the new ones are not.
  for (int shown = 0; shown < t_shownWords::sc_nRecords; shown += 100) {
    ASSERT_EQ(Show(Numbered(u"r", shown, 100)), 100);
  }
  std::vector<std::u16string> page = Numbered(u"r", 0, 2);
  page.push_back(u"new");
  EXPECT_EQ(Show(page), 2);
  EXPECT_EQ(m_shown->GetShownCount(), t_shownWords::sc_nRecords);
  EXPECT_FALSE(Shown(u"new"));
}

}  // namespace

// A kept system word is named by the loader's id when its page is taken in:
// the id answers as the text does, marks and all; a record whose text is no
// longer the one it was built with is named by none.
TEST_F(t_shownWordsTest, KeptSystemWordsAnswerByTheirIds) {
  struct t_namer {
    const t_candEntry* e;
    const u16* text;
  };
  t_candEntry* word = m_builder.Make(t_candFields().Type(e_dictSys).Word(u"wa"));
  t_candEntry* moved = m_builder.Make(t_candFields().Type(e_dictSys).Word(u"wb"));
  const t_namer namer{word, word->m_pWord};
  m_shown->SetSysWordNamer(
      [](const void* c, const t_candEntry* e, const u16* text) -> u32 {
        const t_namer& n = *static_cast<const t_namer*>(c);
        return e == n.e && text == n.text ? 7 : e == n.e ? 0 : 9;
      },
      &namer);
  ASSERT_FALSE(m_shown->CheckCandFull());
  t_candEntry* page[] = {word, moved};
  const u16* built[] = {word->m_pWord, nullptr};
  m_shown->KeepPage(page, 2, built);
  PageDown();
  ASSERT_FALSE(m_shown->CheckCandFull());
  EXPECT_TRUE(m_shown->ShowsSysWord(7));
  EXPECT_FALSE(m_shown->ShowsSysWord(9)) << "a record kept without its built text has no id";
  EXPECT_TRUE(Shown(u"wb"));
  PageUp();
  ASSERT_FALSE(m_shown->CheckCandFull());
  EXPECT_FALSE(m_shown->ShowsSysWord(7)) << "a word that may come again is not shown";
  m_shown->InitOffset();
  EXPECT_FALSE(m_shown->ShowsSysWord(7));
}
