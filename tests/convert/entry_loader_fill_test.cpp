/*
 * Checks how the candidate loader fills a page, using hand-made matches and records in place of
 * dictionaries. Small tests cover the count limits, path offsets, show strings and first-page
 * ranking; the fixture covers routing to side arrays and their quotas. A match picks a side array,
 * records are offered to it, and mixing moves as many as the quota allows into the trunk. One
 * loader is kept over several pages because it carries the quotas, while the page position lives
 * in the shared parameters. Those parameters must therefore be destroyed after each test that
 * changes them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "convert/entry_loader.h"
#include "convert/py_ct_interface.h"
#include "decode/py_arc.h"
#include "dict/py_tree.h"
#include "runtime/parameters.h"

namespace {

class t_fillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t_parameters* p = t_parameters::GetInstance();
    p->SetInputType(INPUT_PINYIN);
    p->SetKeyboardType(KEYBOARD_26KEY);
    p->SetPageSize(8);
    p->InitPageStart();
    p->SetHaveNextPage(true);
    m_pageHeap = std::make_unique<t_heap>();
    // Room for the largest trunk used here, the 30 places of MixPage; a larger trunk needs a
    // larger buffer.
    m_out.assign(32, nullptr);
    m_trunk = std::make_unique<t_arrayWord>(m_out.data(), 0, 10, m_pageHeap.get());
    m_loader = std::make_unique<t_entryLoader>(&m_loaderHeap);
    m_loader->SetPageHeap(m_pageHeap.get());
    m_loader->SetTrunk(m_trunk.get());
  }
  void TearDown() override {
    // The side arrays were made with the page heap, so they are released while that heap still
    // exists.
    m_loader->ReleaseArrayWords();
    t_parameters::DestroyInstance();
  }

  // Offers n records of distinct one-unit words to array.
  int Offer(t_arrayWord* array, int n, u16 first) {
    // Counts only the records the array accepted, which can be fewer than n: the loop ends early
    // when the pool has no record left, and a refused record goes back to the pool.
    int placed = 0;
    for (int i = 0; i < n; ++i) {
      t_candEntry* e = array->GetObject();
      if (!e) break;
      // The entry only points at its word, so the units are kept here for the life of the test.
      // Each word has its own allocation, so growing the vector does not move the units already
      // pointed to.
      m_words.push_back(std::make_unique<u16[]>(2));
      m_words.back()[0] = static_cast<u16>(first + i);
      m_words.back()[1] = 0;
      e->m_pWord = m_words.back().get();
      e->m_nWordBytes = 2;
      e->m_eDictType = e_dictSys;
      e->m_fScore = 1.0f;
      // Scores rise with i, so the records are offered in cost order: 100, 101, 102 and so on.
      e->m_sSortScore = static_cast<i16>(100 + i);
      if (array->AddFreqWord(e)) {
        ++placed;
      } else {
        (void)array->GiveBack(e);
      }
    }
    return placed;
  }
  // One page: the side arrays made, filled with n records each, mixed.
  int MixPage(int k, int n) {
    // The trunk is new for each page but the loader is not. The loader holds a plain pointer to
    // the trunk, so SetTrunk has to follow before anything else uses it.
    m_trunk = std::make_unique<t_arrayWord>(m_out.data(), 0, 30, m_pageHeap.get());
    m_loader->SetTrunk(m_trunk.get());
    m_loader->CreateArrayWord(m_pageHeap.get(), m_out.data(), false);
    t_pysArc arc{};
    // The side array is reached through a match of a fitting kind, as in real filling. Any k other
    // than the mail side gives the picture side.
    arc.kind = k == t_entryLoader::e_sideMail ? e_pysMail : e_pysSysEmoticon;
    t_arrayWord* side = m_loader->GetTargetArrayWord(&arc);
    // Each page starts 64 code units further on, 0x4E40 for the first and 0x4E80 for the second,
    // so words of different pages stay distinct as long as n is at most 64.
    if (side) (void)Offer(side, n, static_cast<u16>(0x4E00 + 64 * ++m_nPage));
    const int got = m_loader->MixFreqCandFromArrayWords();
    // Dropping the arrays lets the next page make new ones. The quota and entered counts stay with
    // the loader, and the tests read them after this call.
    m_loader->ReleaseArrayWords();
    return got;
  }

  t_heap m_loaderHeap;
  std::unique_ptr<t_heap> m_pageHeap;
  std::vector<t_candEntry*> m_out;
  std::unique_ptr<t_arrayWord> m_trunk;
  std::unique_ptr<t_entryLoader> m_loader;
  std::vector<std::unique_ptr<u16[]>> m_words;
  int m_nPage = 0;
};

// The pairs sit on both sides of a limit: 1899 is under and 1900 is not, so the limit itself is
// already refused. Single words pass at 5000 only while rare words are off; with them on, 1900 is
// refused.
TEST(t_fillWalkTest, ArcGatesPerKind) {
  const struct {
    u32 kind;
    bool rare;
    int count;
    bool under;
  } rows[] = {
      {e_pysSys, false, 1899, true},        {e_pysSys, false, 1900, false},
      {e_pysUsr, false, 1979, true},        {e_pysUsr, false, 1980, false},
      {e_pysSingleWord, false, 5000, true}, {e_pysSingleWord, true, 1900, false},
      {e_pysSysEmoticon, false, 1900, false}, {e_pysUrl, false, 100000, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "kind " << r.kind << " count " << r.count);
    // Set for every row, since the value would otherwise stay from the row before.
    t_parameters::GetInstance()->SetRareWord(r.rare);
    EXPECT_EQ(t_entryLoader::IsArcCountUnderLimit(r.count, r.kind), r.under);
  }
  t_parameters::DestroyInstance();
}

TEST(t_fillWalkTest, EarlyEndOnAWorsePathIsPushedDownAndTheScoreSaturates) {
  t_node nodes[5];
  // With everything at 1, only the few changed values decide: the full path is 0.5 * 0.5 = 0.25,
  // and a word ending at node 2 gives 0.1 * 1 = 0.1.
  for (t_node& n : nodes) n.prBack = n.prFwd = 1.0f;
  nodes[0].prBack = 0.5f;
  nodes[4].prFwd = 0.5f;  // the best full path: 0.25
  nodes[2].prBack = 0.1f;  // a word ending at node 2: 0.1, clearly worse
  nodes[3].prBack = 0.25f;  // as good as the best: no offset
  EXPECT_EQ(t_entryLoader::WalkOffset(2, 4, nodes), t_entryLoader::sc_sEarlyEndOffset);
  EXPECT_EQ(t_entryLoader::WalkOffset(3, 4, nodes), 0);
  // Node 4 is the end of the input, so a word reaching it does not end early and gets no offset.
  EXPECT_EQ(t_entryLoader::WalkOffset(4, 4, nodes), 0);
  EXPECT_EQ(t_entryLoader::SaturateArcScore(250, 100), 350);
  // 250 + 65535 is 65785, which does not fit the 16-bit score and is held at 32767.
  EXPECT_EQ(t_entryLoader::SaturateArcScore(250, 65535), 32767);
}

TEST_F(t_fillTest, MatchesAreRoutedToTheirSideArray) {
  m_loader->CreateArrayWord(m_pageHeap.get(), m_out.data(), false);
  // The longer-word bit outranks the kind: a system word and a URL or mail match that carry it
  // both go to the long-word side.
  const struct {
    u32 kind;
    u32 bits;
    int side;  // -1: the trunk; -2: none (the cloud side is not made here)
  } rows[] = {
      {e_pysSys, 0, -1},
      {e_pysSplitEmoticon, 0, -2},
      {e_pysSys, ARC_LONGER_WORD, t_entryLoader::e_sideLongWord},
      {e_pysMail, 0, t_entryLoader::e_sideMail},
      {e_pysUrlMail, ARC_LONGER_WORD, t_entryLoader::e_sideLongWord},
      {e_pysUrl, 0, -1},
      {e_pysSysEmoticon, 0, t_entryLoader::e_sidePicture},
      {e_pysUsrPicture, 0, t_entryLoader::e_sidePicture},
      {e_pysUsr, 0, -1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "kind " << r.kind << " bits " << r.bits);
    t_pysArc arc{};
    arc.kind = r.kind;
    arc.matchType = r.bits;
    // A side array is made when a match first goes to it.
    const t_arrayWord* got = m_loader->GetTargetArrayWord(&arc);
    // Read only after the routing call above; before it, a side that no match has reached yet
    // would still have a null array.
    const t_arrayWord* want = r.side == -1 ? m_trunk.get() : r.side == -2 ? nullptr : m_loader->GetSide(r.side).array;
    if (r.side >= 0) {
      EXPECT_NE(want, nullptr);
    }
    EXPECT_EQ(got, want);
  }
  EXPECT_EQ(m_loader->GetTargetArrayWord(nullptr), m_trunk.get());
}

// The e-mail side lets at most 8 into page 0; what page 0 took is not
// offered again on the way down; going back to page 0 refills the quota.
TEST_F(t_fillTest, SideQuotasOverPagesDownAndBack) {
  t_parameters* p = t_parameters::GetInstance();
  const int mail = t_entryLoader::e_sideMail;
  // Of 12 offered, 8 enter and the quota falls to 0, so the next page takes none until paging back
  // restores it.
  EXPECT_EQ(MixPage(mail, 12), 8);
  EXPECT_EQ(m_loader->GetSide(mail).quota, 0);
  p->UpdatePageStartByPageDown();
  EXPECT_EQ(MixPage(mail, 12), 0);
  p->UpdatePageStartByPageUp();
  EXPECT_EQ(MixPage(mail, 12), 8);
  const int pic = t_entryLoader::e_sidePicture;
  // The mail pages have not touched the picture side: each side keeps its own counts. From the
  // first page it then takes 2 of 5.
  EXPECT_EQ(m_loader->GetSide(pic).entered, 0);
  p->InitPageStart();
  EXPECT_EQ(MixPage(pic, 5), 2);
  EXPECT_EQ(m_loader->GetSide(pic).quota, 0);
}

TEST(t_pyCtInterfaceTest, ShowStringsOfNumberCandidates) {
  t_heap shared;
  t_pyCtInterface ct(&shared, nullptr);
  const struct {
    i16 id;
    int start, end;
    const char16_t* want;  // null: none
  } rows[] = {
      {static_cast<i16>(439 + 7), 0, 1, u"7"},
      {static_cast<i16>(439 + 7), 0, 2, nullptr},  // a digit over two positions
      {static_cast<i16>(413 + 2), 3, 4, u"c"},
      {449, 0, 1, nullptr},
      {5, 0, 2, nullptr},  // a syllable without the spelling table loaded
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "id " << r.id << " over " << r.start << "-" << r.end);
    const u16* s = ct.GetShowString(r.id, r.start, r.end, e_dictQuantifier);
    if (!r.want) {
      EXPECT_EQ(s, nullptr);
    } else {
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(s)), r.want);
    }
  }
  // The spelling table was asked for: leave no unloaded one to later tests.
  t_pyTree::DestroyInstance();
  // The ids form two runs: letters from 413 to 438 and digits from 439 to 448, so '9' is 439 + 9.
  // A character in neither run gets 449, the id that has no show string above.
  EXPECT_EQ(t_pyCtInterface::GetPyIdByChar(u'a'), 413);
  EXPECT_EQ(t_pyCtInterface::GetPyIdByChar(u'9'), 448);
  EXPECT_EQ(t_pyCtInterface::GetPyIdByChar(u'-'), 449);
}

// Letters typed among Chinese go below up to two whole-input Chinese
// candidates on the first page only.
TEST(t_candRankingTest, MoveOnFirstPageOnly) {
  t_parameters* p = t_parameters::GetInstance();
  p->SetInputType(INPUT_PINYIN);
  p->SetPageSize(8);
  p->InitPageStart();
  ASSERT_TRUE(p->SetInputStr(u"abc"));
  // A length-prefixed id string: 2 bytes follow, holding the single id 413, the letter a, low byte
  // first.
  u8 ids[] = {2, 0, 413 & 0xFF, 413 >> 8};
  t_candEntry rec[4];
  t_candEntry* page[4];
  // Each case starts from blank records because the call reorders the page and the cases edit the
  // records. A match length of 3 covers the whole input "abc".
  auto reset = [&] {
    for (int i = 0; i < 4; ++i) {
      const t_candEntry blank;
      rec[i].Copy(&blank);
      rec[i].m_eDictType = e_dictSys;
      rec[i].m_nMatchLen = 3;
      page[i] = &rec[i];
    }
    rec[0].m_uArcMatchType = ARC_EN_OR_NUM;
    rec[0].m_pPyIds = ids;
  };
  reset();
  EXPECT_EQ(n_candRanking::MoveOnFirstPage(page, 4), 1);
  // The letter entry passes two Chinese words and stops, although the fourth entry also covers the
  // whole input.
  EXPECT_EQ(page[0], &rec[1]);
  EXPECT_EQ(page[1], &rec[2]);
  EXPECT_EQ(page[2], &rec[0]);
  // The first Chinese one does not cover the input: nothing moves.
  reset();
  rec[1].m_nMatchLen = 2;
  EXPECT_EQ(n_candRanking::MoveOnFirstPage(page, 4), 0);
  EXPECT_EQ(page[0], &rec[0]);
  // Page 2 never moves anything.
  reset();
  p->SetHaveNextPage(true);
  p->UpdatePageStartByPageDown();
  // The page is the same one that was reordered in the first case, so only the page position can
  // make the difference.
  EXPECT_EQ(n_candRanking::MoveOnFirstPage(page, 4), 0);
  EXPECT_EQ(page[0], &rec[0]);
  t_parameters::DestroyInstance();
}

}  // namespace
