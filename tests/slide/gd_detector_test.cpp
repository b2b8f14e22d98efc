#include "slide/gd_detector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/mono_clock.h"

namespace {

constexpr i32 U = c_nSlideKeyUnit;

struct t_corner {
  i32 x, y;  // key-distance units
};

class GdDetector : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pConst = t_slideConst::Instance();
    ASSERT_NE(m_pConst, nullptr);
    m_pDetector = new t_slideGDDetector2(m_pConst);
    ASSERT_TRUE(m_pDetector->IsValid());
    m_pDetector->init();
    m_pDetector->reset();
  }
  void TearDown() override {
    delete m_pDetector;
    t_slideConst::DestroyInstance();
  }

  // Feeds the polyline through the corners one key unit a point, 10 ms apart.
  void Stroke(const std::vector<t_corner>& corners) {
    for (size_t i = 0; i < corners.size(); ++i) {
      if (i == 0) {
        Point(corners[0].x * U, corners[0].y * U);
        continue;
      }
      const t_corner a = corners[i - 1], b = corners[i];
      const int n = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
      for (int j = 1; j <= n; ++j) Point((a.x + (b.x - a.x) * j / n) * U, (a.y + (b.y - a.y) * j / n) * U);
    }
  }
  void Point(i32 x, i32 y) {
    const t_screenCoord p = {x, y};
    EXPECT_EQ(m_pDetector->AddPoint(&p), 1);
    m_clock.Advance(10000);
    Take();
  }
  void Take() {
    t_gdDetectRes buf[256];
    int count = -1;
    ASSERT_EQ(m_pDetector->GetStoredRes(buf, 256, count), 1);
    m_results.insert(m_results.end(), buf, buf + count);
  }
  void End() {
    m_pDetector->ProposeLeft();
    Take();
  }
  int CountOf(e_SlideGdType type) const {
    int n = 0;
    for (const auto& r : m_results) n += r.type == type;
    return n;
  }

  t_fakeMonoClock m_clock{1000000};
  t_monoClockScope m_scope{m_clock};
  t_slideConst* m_pConst = nullptr;
  t_slideGDDetector2* m_pDetector = nullptr;
  std::vector<t_gdDetectRes> m_results;
};

TEST_F(GdDetector, ShapesGiveTheirTurningPoints) {
  struct Row {
    const char* name;
    std::vector<t_corner> corners;
    int first, turning;
  } rows[] = {
      {"a single point", {{10, 10}}, 0, 0},
      {"a straight stroke of 40 units", {{0, 0}, {40, 0}}, 1, 0},
      {"a stroke of 12 units", {{0, 0}, {12, 0}}, 0, 0},
      {"an L with legs of 40", {{0, 0}, {40, 0}, {40, 40}}, 1, 1},
      {"a zigzag of three legs", {{0, 0}, {40, 0}, {0, 30}, {40, 60}}, 1, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    m_results.clear();
    m_pDetector->reset();
    Stroke(r.corners);
    End();
    ASSERT_FALSE(m_results.empty());
    EXPECT_EQ(CountOf(e_gdFirst), r.first);
    EXPECT_EQ(CountOf(e_gdTurning), r.turning);
    EXPECT_EQ(CountOf(e_gdLast), 1);
    const t_gdDetectRes& last = m_results.back();
    EXPECT_EQ(last.type, e_gdLast);
    EXPECT_FLOAT_EQ(last.turn, 90.0f);
    EXPECT_FLOAT_EQ(last.netTurn, 90.0f);
    if (r.first) {
      EXPECT_EQ(m_results.front().type, e_gdFirst);
      EXPECT_EQ(m_results.front().x, r.corners[0].x * U);
      EXPECT_FLOAT_EQ(m_results.front().turn, 180.0f);
      EXPECT_FLOAT_EQ(m_results.front().netTurn, 180.0f);
    }
    // Every point comes out once, in order of the stroke.
    int points = 1;
    for (size_t i = 1; i < r.corners.size(); ++i) {
      points += std::max(std::abs(r.corners[i].x - r.corners[i - 1].x), std::abs(r.corners[i].y - r.corners[i - 1].y));
    }
    EXPECT_EQ(static_cast<int>(m_results.size()), points);
  }
}

TEST_F(GdDetector, TheCornerOfAnLIsATurnOfNinetyDegrees) {
  Stroke({{0, 0}, {40, 0}, {40, 40}});
  End();
  int seen = 0;
  for (const auto& r : m_results) {
    if (r.type != e_gdTurning) continue;
    ++seen;
    EXPECT_LE(std::abs(r.x - 40 * U), 2 * U);
    EXPECT_LE(std::abs(r.y), 2 * U);
    EXPECT_NEAR(r.turn, 90.0f, 10.0f);
    EXPECT_GE(r.netTurn, 4.0f);
  }
  EXPECT_EQ(seen, 1);
  // First, corner and last point are handed over; each turned at least 45 degrees.
  EXPECT_EQ(m_pConst->m_nGdCount, 3);
  EXPECT_EQ(m_pConst->m_nGd30Count, 3);
  EXPECT_EQ(m_pConst->m_nGd45Count, 3);
  // The polyline joins the first point and the turning points: first to corner.
  EXPECT_NEAR(m_pConst->m_nGdPolylineLen, 40 * U, 2 * U);
}

TEST_F(GdDetector, CornersCloserThanTheDecisionRadiusGiveOneTurningPoint) {
  Stroke({{0, 0}, {40, 0}, {40, 10}, {80, 10}});
  End();
  EXPECT_LE(CountOf(e_gdTurning), 1);
}

TEST_F(GdDetector, PolylineLengthSaturates) {
  m_pConst->m_nGdPolylineLen = INT32_MAX - 5;
  Stroke({{0, 0}, {40, 0}, {40, 40}});
  End();
  EXPECT_EQ(m_pConst->m_nGdPolylineLen, INT32_MAX);
}

TEST_F(GdDetector, TooSmallAnOutputIsRefusedWithCountZeroAndTheResultsKept) {
  // Three points in a short stroke, all still pending; ending hands them over.
  for (int i = 0; i < 3; ++i) {
    const t_screenCoord p = {i * U, 0};
    ASSERT_EQ(m_pDetector->AddPoint(&p), 1);
  }
  m_pDetector->ProposeLeft();
  ASSERT_EQ(m_pDetector->ResultCount(), 3);
  t_gdDetectRes buf[3];
  int count = -1;
  EXPECT_EQ(m_pDetector->GetStoredRes(buf, 2, count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(m_pDetector->GetStoredRes(nullptr, 3, count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(m_pDetector->ResultCount(), 3);
  EXPECT_EQ(m_pDetector->GetStoredRes(buf, 3, count), 1);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(buf[2].type, e_gdLast);
  EXPECT_EQ(m_pDetector->GetStoredRes(buf, 0, count), 1);
  EXPECT_EQ(count, 0);
}

TEST_F(GdDetector, RecentTraceLengthCoversHalfASecondAlsoPast32BitMicroseconds) {
  EXPECT_EQ(m_pDetector->GetLatestTrivalLen(), 0.0f);
  struct Row {
    const char* name;
    i64 start;
  } rows[] = {{"early", 1000000}, {"across 2^32 microseconds", (i64{1} << 32) - 300000}, {"after days", i64{1} << 40}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    t_slideGDDetector2 d(m_pConst);
    d.init();
    d.reset();
    m_clock.Set(r.start);
    // 20 points 50 ms apart, each 2 units on: the last half second holds
    // the 9 steps taken after the clock passed now - 500 ms.
    for (int i = 0; i < 20; ++i) {
      const t_screenCoord p = {i * 2 * U, 0};
      ASSERT_EQ(d.AddPoint(&p), 1);
      if (i < 19) m_clock.Advance(50000);
    }
    EXPECT_EQ(d.GetLatestTrivalLen(), 10.0f * 2 * U);
    m_clock.Advance(600000);
    EXPECT_EQ(d.GetLatestTrivalLen(), 500000.0f);  // no movement in the window
  }
}

TEST_F(GdDetector, TrialEndOnACopyLeavesTheLiveDetectorAsItWas) {
  std::vector<t_corner> first = {{0, 0}, {40, 0}, {40, 20}};
  std::vector<t_corner> rest = {{40, 20}, {40, 40}, {0, 40}};
  // Reference: the whole stroke in one go.
  Stroke(first);
  Stroke(rest);
  End();
  const std::vector<t_gdDetectRes> reference = m_results;

  m_results.clear();
  m_pDetector->reset();
  Stroke(first);
  t_slideGDDetector2 backup(m_pConst);
  backup.CopyFromOther(*m_pDetector);
  m_pDetector->ProposeLeft();
  t_gdDetectRes buf[256];
  int count = 0;
  ASSERT_EQ(m_pDetector->GetStoredRes(buf, 256, count), 1);
  EXPECT_GT(count, 0);
  m_pDetector->CopyFromOther(backup);
  Stroke(rest);
  End();
  ASSERT_EQ(m_results.size(), reference.size());
  for (size_t i = 0; i < reference.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(m_results[i].x, reference[i].x);
    EXPECT_EQ(m_results[i].y, reference[i].y);
    EXPECT_EQ(m_results[i].type, reference[i].type);
    EXPECT_EQ(m_results[i].turn, reference[i].turn);
  }
}

TEST_F(GdDetector, AFingerThatStaysPutFillsNoRingPastItsCapacity) {
  for (int i = 0; i < 1000; ++i) {
    const t_screenCoord p = {5 * U + (i % 3), 5 * U + (i % 2)};
    ASSERT_EQ(m_pDetector->AddPoint(&p), 1);
    EXPECT_LE(m_pDetector->PendingCount(), t_slideGDDetector2::sc_nPendingCapacity);
    Take();
  }
  Stroke({{5, 5}, {60, 5}});
  End();
  EXPECT_LE(m_pDetector->GraduatedCount(), t_slideGDDetector2::sc_nGraduatedCapacity);
  EXPECT_EQ(m_results.back().type, e_gdLast);
}

}  // namespace
