// Letter paths and their result form.
#include <gtest/gtest.h>

#include <cstring>

#include "slide/coord_processer.h"
#include "slide/slide_path.h"
#include "slide/slide_result_path.h"
#include "slide_fixture.h"

using namespace n_slideFixture;

namespace {

// Builds letter paths from hand-made nodes and checks their scores, their refusals and the form a
// finished path is handed on in. SetUp takes the shared t_slideConst, fills the key distance
// tables and picks the 26-key layout; tests then plant distances and trace lengths in that object
// before adding keys, since the scores are worked out from it as keys go in. A node's position is
// its entry number times 16 plus a copy number, so 33 is the second copy in entry 2.
class SlidePath : public t_slideTest {
 protected:
  void SetUp() override {
    t_slideTest::SetUp();
    c = t_slideConst::Instance();
    ASSERT_NE(c, nullptr);
    t_slidePath::FillKeyDisTables();
    c->m_nKeyboardKind = e_slideKey26;
  }
  // Fields not set here stay zero, so a node has no turning point until Turn gives it one.
  t_coordProcessRes Node(char key, i32 position, i32 nearest = 0) {
    t_coordProcessRes n;
    std::memset(&n, 0, sizeof n);
    n.m_cKey = static_cast<u8>(key);
    n.m_nPosition = position;
    n.m_nNearestDis = nearest;
    n.m_nTurnX = n.m_nTurnY = -1;
    return n;
  }
  static void Turn(t_coordProcessRes& n, i32 x, i32 y, float angle, i32 dis) {
    n.m_bHasTurning = 1;
    n.m_nTurnX = x;
    n.m_nTurnY = y;
    n.m_fTurnAngle = n.m_fTurnNetAngle = angle;
    n.m_nTurnDis = dis;
  }
  t_slideConst* c = nullptr;
};

TEST_F(SlidePath, OneKeyScoresItsFirstPointDistance) {
  // First-point distances are held in 1/1024 of a unit while GetKeyDisScore takes whole units: 5 *
  // 1024 here is the 5 scored below.
  c->m_aFirstPointDis['q' - 'a'] = 5 * 1024;
  c->m_nGdPolylineLen = 20 * 1024;  // 20 units of trace, no letters between keys
  c->m_nGdCount = 8;
  c->m_nGdTotalScore = 0;
  t_coordProcessRes n = Node('q', 16);
  t_slidePath p;
  ASSERT_TRUE(p.addKey(&n, false, true));
  // K / n x (6 + 8 / 8) = 46 x 7; a difference of 20 units scores -60.
  EXPECT_EQ(p.m_nKeyDisScore, t_slidePath::GetKeyDisScore(5) * 7);
  EXPECT_EQ(p.m_nLenDiffScore, -60);
  EXPECT_EQ(p.m_nGdDeficit, 0);
  EXPECT_EQ(p.m_nGeoScore, p.m_nKeyDisScore - 60);
  // "q" is a prefix only: the tail costs 255 at the end.
  EXPECT_EQ(p.m_nLangScore, 255);
  // The language score is a cost, so it is taken off the geometric score.
  EXPECT_EQ(p.m_nFinalScore, p.m_nGeoScore - 255);
  EXPECT_EQ(p.m_nPyIdCount, 0);
}

TEST_F(SlidePath, LengthDifferenceBands) {
  // The rows stand on both sides of each band edge: -12 scores 10, -11 to 12 scores 0, 13 to 20
  // scores -60 and 21 scores -100.
  const struct {
    int d, score;
  } rows[] = {{-100, 10}, {-12, 10}, {-11, 0}, {12, 0}, {13, -60}, {20, -60}, {21, -100}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.d);
    EXPECT_EQ(t_slidePath::GetLenDiffScore(row.d), row.score);
  }
  // The keyboard kind is read at each call. On nine keys the difference is first divided by 5 as
  // an integer, which moves the edge between 12 and 13 to between 64 and 65.
  c->m_nKeyboardKind = e_slideKey9;
  EXPECT_EQ(t_slidePath::GetLenDiffScore(64), 0);   // 64 / 5 = 12
  EXPECT_EQ(t_slidePath::GetLenDiffScore(65), -60);  // 13
}

TEST_F(SlidePath, NineKeyCopiesOfOneEntryCountOnce) {
  c->m_nKeyboardKind = e_slideKey9;
  // Set in both directions, so the order of the two letters does not matter. The matrix holds
  // whole units, unlike the nearest distances in the nodes.
  c->m_aKeyDis['o' - 'a']['n' - 'a'] = c->m_aKeyDis['n' - 'a']['o' - 'a'] = 7;
  c->m_nGdPolylineLen = 0;
  // o and n from the first and second copy of one entry of key '6'.
  t_coordProcessRes o = Node('o', 32), n = Node('n', 33, 2 * 1024);
  t_slidePath p;
  ASSERT_TRUE(p.addKey(&o, false, false));
  const i32 one = p.m_nKeyDisScore;
  ASSERT_TRUE(p.addKey(&n, false, false));
  // Still one counted key: no distance between them, the same key part.
  EXPECT_EQ(p.m_nKeyDisScore, one);
  EXPECT_EQ(p.m_nLenDiffScore, t_slidePath::GetLenDiffScore(0));
  // From the next entry the letter counts and the matrix is read.
  t_coordProcessRes g = Node('g', 48, 2 * 1024);
  // Must be in place before g is added, because addKey reads the distance from the previous
  // letter, n, at that moment.
  c->m_aKeyDis['g' - 'a']['n' - 'a'] = c->m_aKeyDis['n' - 'a']['g' - 'a'] = 30;
  ASSERT_TRUE(p.addKey(&g, false, false));
  // A trace of 0 less 30 units between keys, shared by the two counted keys, gives -15; o and n
  // together are one of those keys.
  EXPECT_EQ(p.m_nLenDiffScore, t_slidePath::GetLenDiffScore((0 - 30 * 1024) / 1024 / 2));
}

TEST_F(SlidePath, DoubledLettersNeedTwoCopiesAndLaterNodes) {
  // Positions 64 and 65 are two copies of entry 4, which lets one place on the trace give both
  // letters of "gg".
  t_coordProcessRes g1 = Node('g', 64), g2 = Node('g', 65), e = Node('e', 48);
  t_slidePath p;
  ASSERT_TRUE(p.addKey(&e, false, false));
  ASSERT_TRUE(p.addKey(&g1, false, false));
  // A refused key must leave the path as it was, so its state is kept for comparison.
  const t_slidePath before = p;
  EXPECT_FALSE(p.addKey(&g1, false, false));  // the same copy twice
  EXPECT_EQ(p.m_nKeyCount, before.m_nKeyCount);
  EXPECT_EQ(p.m_nFinalScore, before.m_nFinalScore);
  EXPECT_TRUE(p.addKey(&g2, false, false));
  char letters[31];
  p.Letters(letters);
  EXPECT_STREQ(letters, "egg");
  // Position 10 lies before the last node taken, 65, and a path only moves forward.
  t_coordProcessRes early = Node('a', 10);
  EXPECT_FALSE(p.addKey(&early, false, false));
  EXPECT_EQ(p.m_nKeyCount, 3);
}

TEST_F(SlidePath, FullPathsRefuseKeys) {
  t_slidePath p;
  t_coordProcessRes nodes[31];
  // Each node has an entry of its own in rising order, so the last one is refused for lack of room
  // and not for its position.
  for (int i = 0; i < 31; ++i) nodes[i] = Node('a', 16 * (i + 1));
  for (int i = 0; i < 30; ++i) EXPECT_TRUE(p.addKeyForEN(&nodes[i], false, true, 5)) << i;
  EXPECT_FALSE(p.addKeyForEN(&nodes[30], false, true, 5));
  EXPECT_FALSE(p.addKey(&nodes[30], false, false));
  EXPECT_EQ(p.m_nKeyCount, 30);
}

TEST_F(SlidePath, TurningCreditMovesOnAnEnglishPath) {
  t_coordProcessRes a = Node('a', 16), s = Node('s', 32);
  // Both nodes name the same point, (500, 600), so they compete for one credit.
  Turn(a, 500, 600, 90.0f, 1024);
  Turn(s, 500, 600, 90.0f, 2048);
  t_slidePath p;
  const t_coordProcessRes plain = Node('x', 1);
  EXPECT_FALSE(p.canBeGd(&plain));  // no turning point
  EXPECT_TRUE(p.canBeGd(&a));
  ASSERT_TRUE(p.addKeyForEN(&a, false, true, 7));
  EXPECT_EQ(p.m_aNodes[0].m_bTurning, 1);
  EXPECT_FALSE(p.canBeGd(&s));  // its point is credited already
  ASSERT_TRUE(p.addKeyForEN(&s, false, true, 9));
  // One turning point credits one node: adding s takes the mark from a, although canBeGd had just
  // answered false for s.
  EXPECT_EQ(p.m_aNodes[0].m_bTurning, 0);
  EXPECT_EQ(p.m_aNodes[1].m_bTurning, 1);
  EXPECT_EQ(p.m_nEnPos, 9u);
  EXPECT_EQ(p.m_nPyIdCount, 0);
  EXPECT_EQ(p.m_nLangScore, 65536);
}

TEST_F(SlidePath, ResultFormFiltersAndSeam) {
  model.unigrams = {{Syl("ni"), 1}};
  model.bigrams = {{{Syl("ni"), Syl("hao")}, 1}};
  t_coordProcessRes n[5] = {Node('n', 16), Node('i', 32), Node('h', 48), Node('a', 64), Node('o', 80)};
  t_slidePath p;
  for (int i = 0; i < 5; ++i) {
    // Point numbers 10 to 50 differ from positions 16 to 80, so a mix-up of the two shows in the
    // checks below.
    n[i].m_nPointNumber = static_cast<u32>(10 * (i + 1));
    // The flag is true for the h alone, and that letter comes out as a capital in "niHao".
    ASSERT_TRUE(p.addKey(&n[i], i == 2, true));
  }
  t_slideResultPath r;
  r.copyFromSlidePath(p);
  EXPECT_EQ(std::string(r.m_aLetters, r.m_nLetterCount), "niHao");
  ASSERT_EQ(r.m_nPyIdCount, 2);
  EXPECT_EQ(r.m_aPositions[4], 80);
  t_SlideFilterSyllableInfo f[3];
  f[0].pyId = static_cast<u16>(Syl("ni"));
  f[1].pyId = static_cast<u16>(Syl("hao"));
  f[2].pyId = static_cast<u16>(Syl("ma"));
  // Filters are compared from the first syllable on. A count of 0 or below filters nothing, and 3
  // cannot fit a path of two syllables.
  const struct {
    int n;
    bool fits;
  } rows[] = {{0, true}, {-1, true}, {1, true}, {2, true}, {3, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.n);
    EXPECT_EQ(r.IsPathFit2Filters(f, row.n), row.fits);
  }
  t_slideResultPath a = r;
  EXPECT_TRUE(a.AdjustPathPyidsByFilterCount(0));
  EXPECT_EQ(a.m_nPyIdCount, 2);
  EXPECT_FALSE(a.AdjustPathPyidsByFilterCount(3));
  // Unlike the filter check above, trimming refuses a negative count; a refusal leaves the ids
  // untouched.
  EXPECT_FALSE(a.AdjustPathPyidsByFilterCount(-1));
  EXPECT_EQ(a.m_nPyIdCount, 2);
  EXPECT_TRUE(a.AdjustPathPyidsByFilterCount(1));
  ASSERT_EQ(a.m_nPyIdCount, 1);
  EXPECT_EQ(a.m_aPyIds[0], Syl("hao"));
  a.m_nPunish = 42;
  t_slideResPath seam;
  a.ToSeam(seam);
  EXPECT_EQ(seam.syllableCount, 1);
  EXPECT_EQ(seam.pyIds[0], Syl("hao"));
  // Trimming drops leading syllable ids only, so all five letters still reach the seam beside the
  // single id.
  EXPECT_EQ(seam.letterCount, 5);
  EXPECT_EQ(seam.score, 42);
  // The seam's letter positions are the slide point numbers, not output positions.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(seam.letterPoints[i], static_cast<u32>(10 * (i + 1))) << i;
}

}  // namespace
