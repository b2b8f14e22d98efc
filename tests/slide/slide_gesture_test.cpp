// A gesture over QWERTY keys through the whole geometric pipeline. The exact
// turning points and key nodes are pinned: every build (x86-64, arm64, arm32)
// must produce these same values, so this test runs unchanged under qemu.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/mono_clock.h"
#include "testsupport/slide_stages.h"

namespace {

std::string Keys(const std::vector<t_coordProcessRes>& nodes) {
  std::string s;
  for (const auto& n : nodes) s += static_cast<char>(n.m_cKey);
  return s;
}

// Whether sub appears in s in order (not necessarily adjacent).
bool InOrder(const std::string& s, const std::string& sub) {
  size_t at = 0;
  for (char c : sub) {
    at = s.find(c, at);
    if (at == std::string::npos) return false;
    ++at;
  }
  return true;
}

// FNV-1a over 32-bit words.
struct t_digest {
  u64 h = 1469598103934665603ull;
  void Add(u32 v) {
    for (int i = 0; i < 4; ++i) {
      h ^= (v >> (8 * i)) & 0xFF;
      h *= 1099511628211ull;
    }
  }
  void Add(i32 v) { Add(static_cast<u32>(v)); }
  void Add(float f) {
    u32 bits;
    std::memcpy(&bits, &f, sizeof bits);
    Add(bits);
  }
};

u64 Digest(const std::vector<t_gdDetectRes>& results, const std::vector<t_coordProcessRes>& nodes) {
  t_digest d;
  for (const auto& r : results) {
    d.Add(r.x);
    d.Add(r.y);
    d.Add(r.type);
    d.Add(r.turn);
    d.Add(r.netTurn);
  }
  for (const auto& n : nodes) {
    d.Add(static_cast<u32>(n.m_bFirstKey));
    d.Add(static_cast<u32>(n.m_cKey));
    d.Add(static_cast<u32>(n.m_nSampleCount));
    d.Add(n.m_nMeanDis);
    d.Add(n.m_nNearestDis);
    d.Add(static_cast<u32>(n.m_bHasTurning));
    d.Add(n.m_nTurnDis);
    d.Add(n.m_nTurnX);
    d.Add(n.m_nTurnY);
    d.Add(n.m_fTurnAngle);
    d.Add(n.m_fTurnNetAngle);
    d.Add(n.m_fMaxAngle);
    d.Add(n.m_fMaxNetAngle);
    d.Add(n.m_nPosition);
  }
  return d.h;
}

// Taken from the x86-64 build and checked on arm64 and arm32 under qemu.
constexpr u64 DigestOfNihao() { return 7523622961947452267ull; }

class SlideGesture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pConst = t_slideConst::Instance();
    ASSERT_NE(m_pConst, nullptr);
    m_pRun = new t_slideStageRun(m_pConst);
    ASSERT_TRUE(m_pRun->IsValid());
    ASSERT_TRUE(m_pConst->IsReady());
    QwertyCentres(m_centres);
    ASSERT_TRUE(m_pRun->Install(e_slideKey26, m_centres));
  }
  void TearDown() override {
    delete m_pRun;
    t_slideConst::DestroyInstance();
  }

  // With trialAt >= 0 the gesture is ended on trial after that many points,
  // as the engine does to show paths while the finger moves, and then goes on.
  void Slide(const char* letters, int trialAt = -1) {
    m_pRun->Begin();
    const std::vector<t_hostPoint> points = GestureThrough(letters, m_centres, 8.0f);
    for (size_t i = 0; i < points.size(); ++i) {
      if (static_cast<int>(i) == trialAt) Trial();
      m_pRun->AddPoint(points[i].x, points[i].y);
      m_clock.Advance(8000);
    }
    m_pRun->Finish();
  }
  void Trial() {
    t_slideGDDetector2 detector(m_pConst);
    t_slideInpuCoordProcesser processor(m_pConst);
    detector.CopyFromOther(m_pRun->detector);
    processor.CopyFromOther(m_pRun->processor);
    u8 flags[c_nSlideMaxKeys];
    std::memcpy(flags, m_pConst->m_aFirstKeyFlags, sizeof flags);
    const bool record = m_pRun->record;
    m_pRun->record = false;
    m_pRun->Finish();
    m_pRun->record = record;
    std::memcpy(m_pConst->m_aFirstKeyFlags, flags, sizeof flags);
    m_pRun->processor.CopyFromOther(processor);
    m_pRun->detector.CopyFromOther(detector);
  }

  t_fakeMonoClock m_clock{i64{1} << 33};
  t_monoClockScope m_scope{m_clock};
  t_slideConst* m_pConst = nullptr;
  t_slideStageRun* m_pRun = nullptr;
  int m_centres[26][2] = {};
};

TEST_F(SlideGesture, NihaoGivesItsTurningPointsAndKeyNodes) {
  Slide("nihao");
  EXPECT_EQ(m_pRun->smoothed.size(), 222u);
  ASSERT_EQ(m_pRun->results.size(), 222u);

  struct t_turn {
    i32 type, x, y;
  };
  const t_turn c_expectedTurns[] = {{e_gdFirst, 340878, 202239},
                                    {e_gdTurning, 362268, 46764},   // i
                                    {e_gdTurning, 287774, 120009},  // h
                                    {e_gdTurning, 55357, 120613},   // a
                                    {e_gdLast, 402389, 43002}};     // towards o
  std::vector<t_gdDetectRes> turns;
  for (const auto& r : m_pRun->results) {
    if (r.type != e_gdPlain) turns.push_back(r);
  }
  ASSERT_EQ(turns.size(), std::size(c_expectedTurns));
  for (size_t i = 0; i < turns.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(turns[i].type, c_expectedTurns[i].type);
    EXPECT_EQ(turns[i].x, c_expectedTurns[i].x);
    EXPECT_EQ(turns[i].y, c_expectedTurns[i].y);
  }

  const std::string keys = Keys(m_pRun->nodes);
  EXPECT_EQ(keys, "nnbmhjkoiukjhggfdsasedrftggyhujiop");
  EXPECT_TRUE(InOrder(keys, "nnihao")) << keys;
  EXPECT_EQ(keys.substr(0, 2), "nn");
  EXPECT_EQ(m_pRun->nodes[0].m_bFirstKey, 1);
  EXPECT_EQ(m_pRun->nodes[1].m_bFirstKey, 0);
  for (size_t i = 1; i < m_pRun->nodes.size(); ++i) EXPECT_GT(m_pRun->nodes[i].m_nPosition, m_pRun->nodes[i - 1].m_nPosition);

  // Every field of every result and node, floats by their bits: one digest
  // that any difference between targets changes.
  EXPECT_EQ(Digest(m_pRun->results, m_pRun->nodes), DigestOfNihao());
}

TEST_F(SlideGesture, ATrialEndDuringTheGestureChangesNothing) {
  for (int at : {1, 40, 150}) {
    SCOPED_TRACE(at);
    Slide("nihao", at);
    EXPECT_EQ(Keys(m_pRun->nodes), "nnbmhjkoiukjhggfdsasedrftggyhujiop");
    EXPECT_EQ(Digest(m_pRun->results, m_pRun->nodes), DigestOfNihao());
  }
}

TEST_F(SlideGesture, TraceLengthsFollowTheFinger) {
  Slide("nihao");
  // The smoothed trace cuts the corners of the polyline through the centres
  // (869 key units in standard coordinates).
  EXPECT_GT(m_pConst->m_fTraceLen, 800.0f * 1024);
  EXPECT_LT(m_pConst->m_fTraceLen, 869.0f * 1024);
  // 8 ms a point: the last half second covers about 62 steps of 8 host units.
  const float recent = m_pRun->detector.GetLatestTrivalLen();
  EXPECT_GT(recent, 200.0f * 1024);
  EXPECT_LT(recent, 600.0f * 1024);
  EXPECT_GT(m_pConst->m_nGdPolylineLen, 0);
  EXPECT_EQ(m_pConst->m_nGdCount, 5);
}

}  // namespace
