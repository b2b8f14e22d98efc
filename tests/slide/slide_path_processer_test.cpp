// The path processor: growing, pruning and proposing letter paths, the
// English paths along a fixture tree, the filter list and storing results.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "slide/coord_processer.h"
#include "slide/slide_cached_result.h"
#include "slide/slide_path_processer.h"
#include "slide_fixture.h"

using namespace n_slideFixture;

namespace {

// Feeds hand-made key nodes straight into one path processor, without the smoothing and detection
// stages, and reads its pools after each step. The prefix table and fixture model come from the
// base set-up, which has to run first; the English tree, the constants object, the processor and a
// new cache segment are built on top of it. Tests and processor share the constants object, so a
// test sets the gesture's last point or counters there before it calls proposeUlitimate or
// storeRes. Results are read either from the processor's pools or, after storeRes, from the cache
// in that same object.
class PathProcesser : public t_slideTest {
 protected:
  void SetUp() override {
    t_slideTest::SetUp();
    // hi is a prefix of his, so the node reached by h, i is both a whole word and a step towards a
    // longer one; go gives the root a second branch.
    ASSERT_TRUE(BuildEnglishTree({{"hi", 21}, {"his", 22}, {"go", 23}}));
    c = t_slideConst::Instance();
    ASSERT_NE(c, nullptr);
    t_slidePath::FillKeyDisTables();
    proc = new t_slidePathProcesser(c);
    ASSERT_TRUE(proc->init());
    Layout(e_slideKey26);
    c->m_pCachedResult->EnterNewSlideSegment();
  }
  void TearDown() override {
    // The processor goes first, because the base TearDown destroys the constants object it was
    // built with.
    delete proc;
    t_slideTest::TearDown();
  }
  // Sets the kind and its key gate together, then places the letters in a plain grid, ten to a row
  // and 100 apart, not as QWERTY. For example n is index 13 and gets (350, 150), i is index 8 and
  // gets (850, 50).
  void Layout(e_SlideInputType kind) {
    c->m_nKeyboardKind = kind;
    c->m_nKeyGate = kind == e_slideKey9 ? t_slideConst::sc_nKeyGate9 : t_slideConst::sc_nKeyGate26;
    int centres[26][2];
    for (int i = 0; i < 26; ++i) {
      centres[i][0] = 100 * (i % 10) + 50;
      centres[i][1] = 100 * (i / 10) + 50;
    }
    proc->SetKeyCenter(centres);
  }
  t_coordProcessRes Node(char key, i32 position, bool first = false) {
    t_coordProcessRes n;
    // Zeroing first leaves the turning flag, the distances and the angles at 0; the turn point is
    // then set to -1 to mean no turn.
    std::memset(&n, 0, sizeof n);
    n.m_cKey = static_cast<u8>(key);
    n.m_nPosition = position;
    n.m_bFirstKey = first ? 1 : 0;
    n.m_nTurnX = n.m_nTurnY = -1;
    return n;
  }
  // Feeds letters, the first as a first-key node, 16 positions apart.
  void Feed(const char* letters, bool lastFinal = false) {
    // The counter runs on between calls, so positions keep growing: nihao takes 16 to 80 and a
    // following aa takes 96 and 112. The first letter of each call is a first key again and can
    // start a path beside the older ones.
    for (int i = 0; letters[i]; ++i) {
      const t_coordProcessRes n = Node(letters[i], 16 * (m_nNext++), i == 0);
      proc->addKeyInfoEntrance(&n, lastFinal && !letters[i + 1]);
    }
  }
  std::string LettersOf(const t_slidePath* p) {
    char buf[31];
    p->Letters(buf);
    return buf;
  }
  bool HasPath(const char* letters) {
    for (int i = 0; i < proc->CurrentCount(); ++i)
      if (LettersOf(proc->Path(i)) == letters) return true;
    return false;
  }

  t_slideConst* c = nullptr;
  t_slidePathProcesser* proc = nullptr;
  int m_nNext = 1;
};

TEST_F(PathProcesser, OnlyFirstKeysStartPaths) {
  const t_coordProcessRes plain = Node('n', 16);
  proc->addKeyInfoEntrance(&plain, false);
  EXPECT_EQ(proc->CurrentCount(), 0);
  const t_coordProcessRes first = Node('n', 32, true);
  proc->addKeyInfoEntrance(&first, false);
  ASSERT_EQ(proc->CurrentCount(), 1);
  EXPECT_EQ(LettersOf(proc->Path(0)), "n");
  // The node was fed with its turning flag at 0, yet the first node of a path counts as a turning
  // one.
  EXPECT_EQ(proc->Path(0)->m_aNodes[0].m_bTurning, 1);
  EXPECT_EQ(proc->CheckTable(), 0);
}

TEST_F(PathProcesser, PathsGrowSkipAndStayDistinct) {
  Feed("nihao");
  EXPECT_TRUE(HasPath("nihao"));
  EXPECT_TRUE(HasPath("nhao"));  // i skipped
  EXPECT_TRUE(HasPath("n"));
  EXPECT_FALSE(HasPath("nhq"));
  // Every letter string once.
  for (int i = 0; i < proc->CurrentCount(); ++i)
    for (int j = i + 1; j < proc->CurrentCount(); ++j) EXPECT_NE(LettersOf(proc->Path(i)), LettersOf(proc->Path(j)));
  // Two a's in a row are never taken, nor letters that lead nowhere.
  Feed("aa");
  for (int i = 0; i < proc->CurrentCount(); ++i) EXPECT_EQ(LettersOf(proc->Path(i)).find("aa"), std::string::npos);
  EXPECT_EQ(proc->CheckTable(), 0);
}

TEST_F(PathProcesser, TheTurningCopyIsMetFirst) {
  // A node with a turn can extend n both as a turning and as a plain key, and both give the
  // letters ni. Since a letter string is kept once, the copy that stays has to be the turning one.
  t_coordProcessRes n = Node('n', 16, true), i = Node('i', 32);
  i.m_bHasTurning = 1;
  i.m_nTurnX = 1000;
  i.m_nTurnY = 2000;
  proc->addKeyInfoEntrance(&n, false);
  proc->addKeyInfoEntrance(&i, false);
  int found = 0;
  for (int k = 0; k < proc->CurrentCount(); ++k) {
    const t_slidePath* p = proc->Path(k);
    if (LettersOf(p) != "ni") continue;
    ++found;
    EXPECT_EQ(p->m_aNodes[1].m_bTurning, 1);
  }
  EXPECT_EQ(found, 1);
}

TEST_F(PathProcesser, NineKeyGroupsExpandIntoLetters) {
  Layout(e_slideKey9);
  // Key 1 carries no letters, so even as a first key it adds no path, and the four counted below
  // all come from key 7.
  const t_coordProcessRes one = Node('1', 16, true);
  proc->addKeyInfoEntrance(&one, false);
  EXPECT_EQ(proc->CurrentCount(), 0);
  const t_coordProcessRes seven = Node('7', 32, true);
  proc->addKeyInfoEntrance(&seven, false);
  // p, q, r, s: four letter nodes, each starting a path.
  EXPECT_EQ(proc->CurrentCount(), 4);
  for (const char* l : {"p", "q", "r", "s"}) EXPECT_TRUE(HasPath(l)) << l;
}

TEST_F(PathProcesser, AFirstKeyWithAFullHalfStartsNothing) {
  // Fill the current half with distinct one-key-later paths.
  for (int round = 0; round < 60 && proc->CurrentCount() < t_slidePathProcesser::sc_nHalf; ++round) Feed("nihaoxiang");
  if (proc->CurrentCount() < t_slidePathProcesser::sc_nHalf) GTEST_SKIP() << "could not fill the half";
  // m does not occur in the letters fed above, so a path m could come from this node alone.
  const t_coordProcessRes first = Node('m', 16 * (m_nNext++), true);
  proc->addKeyInfoEntrance(&first, false);
  EXPECT_FALSE(HasPath("m"));  // no slot for a path of its own
  EXPECT_LE(proc->CurrentCount(), t_slidePathProcesser::sc_nHalf);
  EXPECT_EQ(proc->CheckTable(), 0);
}

TEST_F(PathProcesser, EndOfSegmentDropsUnfinishedAndPunishesFarKeys) {
  Feed("nih");
  // Last point at n's centre: a path ending in h or i is far from it.
  c->m_lastPoint = {proc->KeyCentres()['n' - 'a'][0], proc->KeyCentres()['n' - 'a'][1]};
  int before = 0;
  // The score is taken before proposeUlitimate, which lowers it in place; the count makes sure
  // that it came from a single path.
  i32 niScore = 0;
  for (int i = 0; i < proc->CurrentCount(); ++i)
    if (LettersOf(proc->Path(i)) == "ni") niScore = proc->Path(i)->m_nGeoScore, ++before;
  ASSERT_EQ(before, 1);
  const char keys[] = {'n'};
  proc->proposeUlitimate(keys, 1);
  EXPECT_FALSE(HasPath("nih"));  // ends inside a syllable
  ASSERT_TRUE(HasPath("ni"));
  for (int i = 0; i < proc->CurrentCount(); ++i) {
    const t_slidePath* p = proc->Path(i);
    if (LettersOf(p) != "ni") continue;
    const t_screenCoord centre = {proc->KeyCentres()['i' - 'a'][0], proc->KeyCentres()['i' - 'a'][1]};
    // Multiplying before the integer division leaves one rounding, at the end; another order could
    // miss the expected score by a little.
    const i32 d = t_slideConst::CalDistance(&centre, &c->m_lastPoint) * 65 / c->m_nKeyGate;
    EXPECT_GT(d, 0);
    EXPECT_EQ(p->m_nGeoScore, niScore - d);
  }
  // "n" ends on an effect key: kept as it is.
  EXPECT_TRUE(HasPath("n"));
}

TEST_F(PathProcesser, StoredResultsGainForOneSyllableAndSetThePreviousId) {
  model.unigrams = {{Syl("ma"), 1}};
  Feed("ma", true);
  c->m_lastPoint = {proc->KeyCentres()['a' - 'a'][0], proc->KeyCentres()['a' - 'a'][1]};
  const char keys[] = {'a'};
  proc->proposeUlitimate(keys, 1);
  // Read before storeRes, as the stored score is compared with this one plus 10, the gain of a
  // path with one syllable.
  i32 final = 0;
  for (int i = 0; i < proc->CurrentCount(); ++i)
    if (LettersOf(proc->Path(i)) == "ma") final = proc->Path(i)->m_nFinalScore;
  proc->storeRes();
  int n = 0;
  const t_slideResultPath* r = c->m_pCachedResult->NewestPaths(0, n);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(r[0].m_aLetters, r[0].m_nLetterCount), "Ma");  // the first key turns
  ASSERT_EQ(r[0].m_nPyIdCount, 1);
  EXPECT_EQ(r[0].m_nFinalScore, final + 10);
  EXPECT_EQ(c->m_nPrevSyllableId, Syl("ma"));
}

TEST_F(PathProcesser, FilterListAndItsOrder) {
  t_SlideFilterSyllableInfo f[10];
  for (auto& x : f) x.pyId = static_cast<u16>(Syl("ni"));
  EXPECT_TRUE(t_slidePathProcesser::SetFilter(f, 1));
  EXPECT_EQ(t_slidePathProcesser::FilterCount(), 1);
  EXPECT_FALSE(t_slidePathProcesser::SetFilter(f, 10));
  EXPECT_EQ(t_slidePathProcesser::FilterCount(), 1);
  EXPECT_TRUE(t_slidePathProcesser::SetFilter(f, 9));
  EXPECT_EQ(t_slidePathProcesser::FilterCount(), 9);
  EXPECT_TRUE(t_slidePathProcesser::SetFilter(nullptr, 0));
  EXPECT_EQ(t_slidePathProcesser::FilterCount(), 0);
  // Paths that follow the filter come first.
  model.unigrams = {{Syl("ni"), 250}, {Syl("n"), 1}};
  // The model rates ni at 250, worse than the default 200, and n at 1, so the scores speak against
  // ni and its first place below must come from the filter.
  Feed("nihao");
  EXPECT_TRUE(t_slidePathProcesser::SetFilter(f, 1));
  // The filter was set after the letters were fed, so the pool is sorted again to bring it into
  // effect.
  proc->UpdateSortPool();
  ASSERT_GT(proc->CurrentCount(), 0);
  EXPECT_TRUE(t_slidePathProcesser::IsPathFitToFilter(proc->Path(0)));
  EXPECT_GE(proc->Path(0)->m_nPyIdCount, 1);
  EXPECT_EQ(proc->Path(0)->m_aPyIds[0], Syl("ni"));
  // The filter list is reached through static calls, not through one processor, and reset empties
  // it too.
  proc->reset();
  EXPECT_EQ(t_slidePathProcesser::FilterCount(), 0);
}

TEST_F(PathProcesser, EnglishPathsFollowTheTree) {
  // Position 0 is the root. A position of all ones is handed back unchanged, while a character
  // that is no letter, or a letter without a branch, gives 0.
  EXPECT_EQ(proc->HasENWord(0xFFFFFFFFu, 'h'), 0xFFFFFFFFu);
  EXPECT_EQ(proc->HasENWord(0, '!'), 0u);
  EXPECT_EQ(proc->HasENWord(0, 'h'), EnglishNode("h"));
  EXPECT_EQ(proc->HasENWord(0, 'x'), 0u);
  Feed("his");
  ASSERT_GT(proc->EnCount(), 0);
  bool his = false;
  for (int i = 0; i < proc->EnCount(); ++i) his |= proc->EnPath(i)->m_nEnPos == EnglishNode("his");
  EXPECT_TRUE(his);
  // Ending on s: the English word his is handed to the cache.
  c->m_lastPoint = {proc->KeyCentres()['s' - 'a'][0], proc->KeyCentres()['s' - 'a'][1]};
  const char keys[] = {'s'};
  proc->proposeUlitimate(keys, 1);
  ASSERT_GT(proc->EnCount(), 0);
  EXPECT_EQ(proc->EnPath(0)->m_nEnPos, EnglishNode("his"));
}

TEST_F(PathProcesser, WithoutEffectKeysEveryEnglishPathIsDropped) {
  Feed("hi");
  ASSERT_GT(proc->EnCount(), 0);
  // hi is a whole word in the tree, but with an empty key list no English path ends on an effect
  // key, so even this one goes.
  proc->proposeUlitimate(nullptr, 0);
  EXPECT_EQ(proc->EnCount(), 0);
}

TEST_F(PathProcesser, BackupAndRecoverRestoreThePools) {
  Feed("nih");
  const int count = proc->CurrentCount(), en = proc->EnCount();
  std::vector<std::string> before;
  for (int i = 0; i < count; ++i) before.push_back(LettersOf(proc->Path(i)));
  c->m_nGdCount = 3;
  c->m_nPrevSyllableId = 7;
  proc->backup();
  // Everything up to recover disturbs the saved state: new letters change the pools, the count is
  // overwritten, and storeRes can set the previous syllable id.
  Feed("ao");
  c->m_nGdCount = 9;
  proc->proposeUlitimate(nullptr, 0);
  proc->storeRes();
  proc->recover();
  EXPECT_EQ(proc->CurrentCount(), count);
  EXPECT_EQ(proc->EnCount(), en);
  EXPECT_EQ(c->m_nGdCount, 3);
  EXPECT_EQ(c->m_nPrevSyllableId, 7);
  // Comparing by index checks that the order of the paths came back as well as their letters.
  for (int i = 0; i < count; ++i) EXPECT_EQ(LettersOf(proc->Path(i)), before[static_cast<size_t>(i)]);
  EXPECT_EQ(proc->CheckTable(), 0);
}

// No node is fed, so the threshold and storeRes both have to cope with an empty pool.
TEST_F(PathProcesser, ThresholdWithoutPaths) {
  // No current path: the best of none is the first entry's own score.
  c->m_nGdCount = 2;
  EXPECT_EQ(proc->GetnNormalScoreThreadhold(), 0);
  proc->storeRes();  // stores nothing
  int n = 0;
  c->m_pCachedResult->NewestPaths(0, n);
  EXPECT_EQ(n, 0);
}

}  // namespace
