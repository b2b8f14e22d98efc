#include "slide/coord_processer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr i32 U = c_nSlideKeyUnit;

class CoordProcesser : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pConst = t_slideConst::Instance();
    ASSERT_NE(m_pConst, nullptr);
    Layout(e_slideKey26);
  }
  void TearDown() override {
    delete m_pProc;
    t_slideConst::DestroyInstance();
  }

  // Keys 300 units apart on one row, so a pass touches one key only.
  void Layout(e_SlideInputType kind) {
    m_pConst->m_nKeyboardKind = kind;
    m_pConst->m_nKeyGate = kind == e_slideKey9 ? t_slideConst::sc_nKeyGate9 : t_slideConst::sc_nKeyGate26;
    for (int i = 0; i < 26; ++i) {
      m_centres[i][0] = 1000 + 300 * i;
      m_centres[i][1] = 1000;
    }
    Install();
  }
  void Install() {
    delete m_pProc;
    m_pProc = new t_slideInpuCoordProcesser(m_pConst);
    ASSERT_TRUE(m_pProc->IsValid());
    EXPECT_EQ(m_pProc->SetKeyCenter(m_centres), 1);
    m_pProc->reset();
  }

  // One point in key units; the nodes it releases are kept.
  int Point(double x, double y, e_SlideGdType type = e_gdPlain, float turn = c_fSlideNoAngle) {
    const t_gdDetectRes r = {static_cast<i32>(std::lround(x * U)), static_cast<i32>(std::lround(y * U)), type, turn, turn};
    m_pProc->AddCoord(r);
    return m_bHold ? 0 : Release();
  }
  int Release(int max = 1024) {
    std::vector<t_coordProcessRes> buf(1024);
    int count = -1;
    m_pProc->GetKeyNodes(buf.data(), max, count);
    m_nodes.insert(m_nodes.end(), buf.begin(), buf.begin() + count);
    return count;
  }
  // Straight line from a to b one unit a point, a excluded.
  void Line(double ax, double ay, double bx, double by) {
    const int n = static_cast<int>(std::ceil(std::hypot(bx - ax, by - ay)));
    for (int j = 1; j <= n; ++j) Point(ax + (bx - ax) * j / n, ay + (by - ay) * j / n);
  }
  std::string Keys() const {
    std::string s;
    for (const auto& n : m_nodes) s += static_cast<char>(n.m_cKey);
    return s;
  }
  double KeyX(int k) const { return m_centres[k][0]; }
  // Across key k along its row, from 100 units before to 100 after.
  void Pass(int k) { Line(KeyX(k) - 100, 1000, KeyX(k) + 100, 1000); }
  // From the end of a pass over key a to the start of one over key b, around
  // the keys between them.
  void Hop(int a, int b) {
    Line(KeyX(a) + 100, 1000, KeyX(a) + 100, 1300);
    Line(KeyX(a) + 100, 1300, KeyX(b) - 100, 1300);
    Line(KeyX(b) - 100, 1300, KeyX(b) - 100, 1000);
  }

  t_slideConst* m_pConst = nullptr;
  t_slideInpuCoordProcesser* m_pProc = nullptr;
  int m_centres[26][2] = {};
  std::vector<t_coordProcessRes> m_nodes;
  bool m_bHold = false;
};

TEST_F(CoordProcesser, AStraightPassReleasesOneNodeAsItLeavesTheGate) {
  const double a = KeyX(0);
  int releasedAt = -1;
  for (int x = -100; x <= 100; ++x) {
    if (Point(a + x, 1000) > 0 && releasedAt < 0) releasedAt = x;
  }
  EXPECT_EQ(Keys(), "a");
  EXPECT_EQ(releasedAt, 71);  // the first point beyond 70 units
  const t_coordProcessRes& n = m_nodes[0];
  EXPECT_EQ(n.m_nNearestDis, 0);
  EXPECT_EQ(n.m_bFirstKey, 0);
  EXPECT_EQ(n.m_bHasTurning, 0);
  EXPECT_EQ(n.m_nPosition, 0);
  EXPECT_EQ(n.m_nSampleCount, 71);  // from the gate to the centre
}

TEST_F(CoordProcesser, TurningBackInsideTheGateIsASecondVisit) {
  struct Row {
    int key;
    const char* nodes;
  } rows[] = {{0, "aa"}, {6, "gggg"}, {13, "nnnn"}, {1, "bb"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.nodes);
    m_nodes.clear();
    m_pProc->reset();
    const double k = KeyX(r.key);
    Line(k - 100, 1000, k, 1000);
    Line(k, 1000, k + 50, 1000);
    Line(k + 50, 1000, k + 10, 1000);  // below 95% of the farthest
    Line(k + 10, 1000, k + 100, 1000);
    EXPECT_EQ(Keys(), r.nodes);
  }
}

TEST_F(CoordProcesser, OnlyTheFirstCopyOfAFirstKeyIsMarked) {
  const double g = KeyX(6);
  Point(g, 1000);
  Line(g, 1000, g + 100, 1000);
  ASSERT_EQ(Keys(), "gg");
  EXPECT_EQ(m_nodes[0].m_bFirstKey, 1);
  EXPECT_FLOAT_EQ(m_nodes[0].m_fTurnAngle, 180.0f);
  EXPECT_FLOAT_EQ(m_nodes[0].m_fTurnNetAngle, 180.0f);
  EXPECT_EQ(m_nodes[1].m_bFirstKey, 0);
  EXPECT_FLOAT_EQ(m_nodes[1].m_fTurnAngle, c_fSlideNoAngle);
  EXPECT_EQ(m_nodes[0].m_nPosition, 0);
  EXPECT_EQ(m_nodes[1].m_nPosition, 1);
  EXPECT_EQ(m_pConst->m_aFirstPointDis[6], 0);
  EXPECT_EQ(m_pConst->m_aFirstPointDis[7], m_pConst->m_nKeyGate);
  EXPECT_EQ(m_pConst->m_aFirstKeyFlags[6], 0);  // used up by the node
}

TEST_F(CoordProcesser, NineKeyNodesAreDoubledAndKeySixTripled) {
  Layout(e_slideKey9);
  struct Row {
    int key;
    const char* nodes;
  } rows[] = {{5, "666"}, {1, "22"}, {8, "99"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.nodes);
    m_nodes.clear();
    m_pProc->reset();
    const double k = KeyX(r.key);
    Line(k - 100, 1000, k + 100, 1000);
    EXPECT_EQ(Keys(), r.nodes);
  }
}

TEST_F(CoordProcesser, NineKeyFirstKeysWaitForAKeyWithLetters) {
  Layout(e_slideKey9);
  m_bHold = true;  // a released node would use its key's flag up
  Point(KeyX(0), 1000);  // key 1 only
  EXPECT_EQ(m_pConst->m_aFirstKeyFlags[0], 1);
  Point(KeyX(1), 1000);  // key 2: the first keys are set from this point
  EXPECT_EQ(m_pConst->m_aFirstKeyFlags[0], 0);
  EXPECT_EQ(m_pConst->m_aFirstKeyFlags[1], 1);
  Point(KeyX(2), 1000);
  EXPECT_EQ(m_pConst->m_aFirstKeyFlags[1], 1);
  EXPECT_EQ(m_pConst->m_aFirstKeyFlags[2], 0);
}

TEST_F(CoordProcesser, OutputStopsAtMaxButPositionsCountEveryEntry) {
  m_bHold = true;
  Pass(13);  // n
  Hop(13, 0);
  Pass(0);  // a
  Hop(0, 1);
  Pass(1);  // b
  ASSERT_EQ(Release(3), 3);
  EXPECT_EQ(Keys(), "nna");
  EXPECT_EQ(m_nodes[0].m_nPosition, 0);
  EXPECT_EQ(m_nodes[1].m_nPosition, 1);
  EXPECT_EQ(m_nodes[2].m_nPosition, 16);
  // b did not fit but was released and counted.
  EXPECT_EQ(m_pProc->RingCount(), 0);
  m_bHold = false;
  Hop(1, 2);
  Pass(2);  // c
  EXPECT_EQ(Keys(), "nnac");
  EXPECT_EQ(m_nodes[3].m_nPosition, 48);
}

TEST_F(CoordProcesser, AProposedButUnconfirmedHeadHoldsBackConfirmedEntries) {
  m_centres[1][0] = 1100;  // b 100 units right of a
  Install();
  Line(900, 1000, 1050, 1000);    // a passed and left, b reached
  Line(1050, 1000, 1020, 1060);   // b left behind, a still within its gate
  EXPECT_EQ(m_pProc->KeyState(1), t_slideInpuCoordProcesser::e_keyOutside);
  EXPECT_EQ(Keys(), "");
  EXPECT_GE(m_pProc->RingCount(), 2);
  Line(1020, 1060, 1020, 1200);   // a left too: everything comes out in order
  EXPECT_EQ(Keys(), "aba");
}

TEST_F(CoordProcesser, ManyVisitsStayInsideTheRingAndTheOutput) {
  // g and h 40 units apart, away from the row: the finger never leaves either.
  m_centres[6][0] = 9000;
  m_centres[6][1] = 5000;
  m_centres[7][0] = 9040;
  m_centres[7][1] = 5000;
  Install();
  m_bHold = true;
  Point(8990, 5000);
  for (int i = 0; i < 300; ++i) {
    Line(8990, 5000, 9050, 5000);
    Line(9050, 5000, 8990, 5000);
  }
  EXPECT_EQ(m_pProc->RingCount(), t_slideInpuCoordProcesser::sc_nRingCapacity);
  EXPECT_EQ(Release(), 0);  // the oldest visit is never settled
  std::vector<t_coordProcessRes> out(1025);
  out[1024].m_cKey = '#';
  int count = -1;
  m_pProc->GetLastKeyNotes(out.data(), 1024, count);
  EXPECT_GT(count, 0);
  EXPECT_LE(count, 1024);
  EXPECT_EQ(out[1024].m_cKey, '#');
  for (int i = 0; i < count; ++i) {
    ASSERT_TRUE(out[i].m_cKey == 'g' || out[i].m_cKey == 'h') << i;
    if (i > 0) {
      ASSERT_GT(out[i].m_nPosition, out[i - 1].m_nPosition) << i;
    }
  }
}

TEST_F(CoordProcesser, LastNodesComeAfterTheProposedOnesByNearestDistance) {
  m_centres[1][0] = 1060;  // a, b and c within one gate of the end point
  m_centres[2][0] = 1030;
  m_centres[2][1] = 1040;
  Install();
  m_bHold = true;
  Line(900, 1000, 1000, 1000);
  Line(1000, 1000, 1040, 1010);
  std::vector<t_coordProcessRes> out(1024);
  int count = -1;
  m_pProc->GetLastKeyNotes(out.data(), 1024, count);
  std::string keys;
  for (int i = 0; i < count; ++i) keys += static_cast<char>(out[i].m_cKey);
  // a was proposed on the way; b and c still approach, b is the nearer.
  EXPECT_EQ(keys, "abc");
}

TEST_F(CoordProcesser, SampleCountSaturatesAndTheMeanStaysExact) {
  for (int i = 0; i < 70000; ++i) Point(KeyX(0) + 10, 1000);
  Line(KeyX(0) + 10, 1000, KeyX(0) + 100, 1000);
  ASSERT_EQ(Keys(), "a");
  EXPECT_EQ(m_nodes[0].m_nSampleCount, 65535);
  EXPECT_EQ(m_nodes[0].m_nMeanDis, 10 * U);
}

TEST_F(CoordProcesser, TurningPointsScoreAndMarkTheKeysNearThem) {
  Line(KeyX(0) - 100, 1000, KeyX(0) - 5, 1000);
  Point(KeyX(0), 1003, e_gdTurning, 90.0f);
  EXPECT_EQ(m_pConst->m_nGdTotalScore, 14 * 8);
  Point(KeyX(0), 1006, e_gdPlain, 20.0f);
  EXPECT_EQ(m_pConst->m_nGdTotalScore, 14 * 8);
  Line(KeyX(0), 1006, KeyX(0), 1100);
  ASSERT_EQ(Keys(), "a");
  EXPECT_EQ(m_nodes[0].m_bHasTurning, 1);
  EXPECT_EQ(m_nodes[0].m_nTurnDis, 3 * U);
  EXPECT_FLOAT_EQ(m_nodes[0].m_fTurnAngle, 90.0f);
  EXPECT_FLOAT_EQ(m_nodes[0].m_fMaxAngle, 90.0f);
}

TEST_F(CoordProcesser, EffectKeysAreTheKeysWithinTheGate) {
  m_centres[1][0] = 1060;
  Install();
  char keys[26];
  std::memset(keys, '.', sizeof keys);
  int count = -1;
  const t_screenCoord far = {0, 0};
  m_pProc->SetEffectKeys(far, keys, 26, count);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(keys[0], '.');
  const t_screenCoord near = {1030 * U, 1000 * U};
  m_pProc->SetEffectKeys(near, keys, 26, count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(std::string(keys, 2), "ab");
  m_pProc->SetEffectKeys(near, keys, 1, count);
  EXPECT_EQ(count, 1);
}

TEST_F(CoordProcesser, ACopyGoesOnExactlyAsTheOriginal) {
  m_bHold = true;
  Line(KeyX(0) - 100, 1000, KeyX(0) + 30, 1000);
  t_slideInpuCoordProcesser copy(m_pConst);
  copy.CopyFromOther(*m_pProc);
  Line(KeyX(0) + 30, 1000, KeyX(0) + 200, 1000);
  const int n = Release();
  std::vector<t_coordProcessRes> buf(16);
  for (int x = 31; x <= 200; ++x) {
    const t_gdDetectRes r = {(1000 + x) * U, 1000 * U, e_gdPlain, c_fSlideNoAngle, c_fSlideNoAngle};
    copy.AddCoord(r);
  }
  int count = -1;
  copy.GetKeyNodes(buf.data(), 16, count);
  ASSERT_EQ(count, n);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(std::memcmp(&buf[0], &m_nodes[0], sizeof buf[0]), 0);
}

}  // namespace
