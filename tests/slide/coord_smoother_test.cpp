#include "slide/coord_smoother.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Host centres whose spans are 428 across and 158 down: one host unit is one
// key-distance unit, 1024 standard units.
void UnitCentres(int (&c)[26][2]) {
  for (int i = 0; i < 26; ++i) c[i][0] = c[i][1] = 0;
  c[16][0] = 0;    // Q
  c[15][0] = 428;  // P
  c[16][1] = 0;
  c[25][1] = 158;  // Z
}

class CoordSmoother : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pConst = t_slideConst::Instance();
    ASSERT_NE(m_pConst, nullptr);
    m_pSmoother = new t_coordSmoother(m_pConst);
    ASSERT_TRUE(m_pSmoother->IsValid());
    int c[26][2];
    UnitCentres(c);
    ASSERT_TRUE(m_pSmoother->Init(e_slideKey26, c));
    m_pSmoother->reset();
  }
  void TearDown() override {
    delete m_pSmoother;
    t_slideConst::DestroyInstance();
  }

  std::vector<t_screenCoord> Add(float x, float y, int room = 128) {
    std::vector<t_screenCoord> out(static_cast<size_t>(room) + 1, t_screenCoord{-7, -7});
    int count = -1;
    (void)m_pSmoother->AddPoint(x, y);
    m_pSmoother->GetSmoCoords(out.data(), room, count);
    EXPECT_GE(count, 0);
    EXPECT_LE(count, room);
    EXPECT_EQ(out[static_cast<size_t>(room)].x, -7) << "written past the room";
    out.resize(static_cast<size_t>(count));
    return out;
  }

  t_slideConst* m_pConst = nullptr;
  t_coordSmoother* m_pSmoother = nullptr;
};

TEST_F(CoordSmoother, FirstPointPassesOnItsOwnStandardCoordinates) {
  const auto out = Add(3.5f, 2.0f);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].x, 3584);
  EXPECT_EQ(out[0].y, 2048);
  EXPECT_EQ(m_pSmoother->GetWindow(), 2);
  // Nothing new was taken: nothing more to pass on.
  int count = -1;
  t_screenCoord buf[4];
  m_pSmoother->GetSmoCoords(buf, 4, count);
  EXPECT_EQ(count, 0);
}

TEST_F(CoordSmoother, GapsAreFilledEveryTenKeyUnitsEndingAtTheAverage) {
  (void)Add(0.0f, 0.0f);
  // With window 2 the new average is the mean of both raw points: 25,000 units on.
  const auto out = Add(48.828125f, 0.0f);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].x, 8333);
  EXPECT_EQ(out[1].x, 16666);
  EXPECT_EQ(out[2].x, 25000);
  EXPECT_EQ(out[2].x, m_pSmoother->GetAverage().x);
  EXPECT_FLOAT_EQ(m_pConst->m_fTraceLen, 25000.0f);
}

TEST_F(CoordSmoother, AJumpOf2000KeyUnitsFitsTheRoomGiven) {
  (void)Add(0.0f, 0.0f);
  for (int room : {128, 5, 1}) {
    SCOPED_TRACE(room);
    m_pSmoother->reset();
    (void)Add(0.0f, 0.0f);
    const auto out = Add(4000.0f, 0.0f, room);  // the average moves 2000 key units
    ASSERT_EQ(out.size(), static_cast<size_t>(room));
    EXPECT_EQ(out.back().x, 2000 * 1024);
    EXPECT_EQ(out.back().y, 0);
    for (size_t i = 1; i < out.size(); ++i) EXPECT_GT(out[i].x, out[i - 1].x);
  }
  int count = -1;
  t_screenCoord one;
  (void)m_pSmoother->AddPoint(1.0f, 1.0f);
  m_pSmoother->GetSmoCoords(&one, 0, count);
  EXPECT_EQ(count, 0);
}

TEST_F(CoordSmoother, WindowFollowsTheSpeedOneStepAPoint) {
  std::vector<int> windows;
  for (int i = 0; i < 9; ++i) {
    (void)Add(100.0f, 100.0f);
    windows.push_back(m_pSmoother->GetWindow());
  }
  EXPECT_EQ(windows, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 9}));
  // Steps of 20 key units: the window falls by at most one a point, to 2.
  int prev = m_pSmoother->GetWindow();
  float x = 100.0f;
  for (int i = 0; i < 12; ++i) {
    x += 20.0f;
    (void)Add(x, 100.0f);
    EXPECT_GE(m_pSmoother->GetWindow(), prev - 1);
    EXPECT_LE(m_pSmoother->GetWindow(), prev);
    prev = m_pSmoother->GetWindow();
  }
  EXPECT_EQ(m_pSmoother->GetWindow(), 2);
}

TEST_F(CoordSmoother, AverageTakesTheNewestWindowPoints) {
  for (int i = 0; i < 9; ++i) (void)Add(0.0f, 0.0f);
  ASSERT_EQ(m_pSmoother->GetWindow(), 9);
  (void)Add(90.0f, 0.0f);  // one in nine of the averaged points moved
  EXPECT_EQ(m_pSmoother->GetAverage().x, 90 * 1024 / 9);
}

TEST_F(CoordSmoother, UndefinedPointsAreDroppedAndHugeOnesClamped) {
  const float inf = std::numeric_limits<float>::infinity();
  (void)Add(1.0f, 1.0f);
  EXPECT_EQ(m_pSmoother->AddPoint(std::nanf(""), 1.0f), 0);
  EXPECT_EQ(m_pSmoother->AddPoint(1.0f, -std::nanf("")), 0);
  int count = -1;
  t_screenCoord buf[128];
  m_pSmoother->GetSmoCoords(buf, 128, count);
  EXPECT_EQ(count, 0);

  struct Row {
    const char* name;
    float x, y;
    i32 sx, sy;
  } rows[] = {{"infinity", inf, -inf, c_nSlideCoordLimit, -c_nSlideCoordLimit},
              {"huge", 1e30f, -1e30f, c_nSlideCoordLimit, -c_nSlideCoordLimit},
              {"just inside", 16383.0f, -16383.0f, 16383 * 1024, -16383 * 1024}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    t_screenCoord p;
    ASSERT_TRUE(m_pSmoother->Transfer().TransferCoord2Standard(r.x, r.y, p));
    EXPECT_EQ(p.x, r.sx);
    EXPECT_EQ(p.y, r.sy);
  }
  // The smoother takes them and keeps its sums exact.
  (void)Add(inf, inf);
  const auto out = Add(-inf, -inf);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back().x, m_pSmoother->GetAverage().x);
}

TEST(CoordTransfer, ScalesFromTheReferenceKeys) {
  int c[26][2] = {};
  c[16][0] = 54;    // Q
  c[15][0] = 1026;  // P
  c[16][1] = 100;
  c[25][1] = 416;   // Z
  t_coordTransfer t;
  ASSERT_TRUE(t.Init(e_slideKey26, c));
  const float sx = 428.0f / 972.0f;
  EXPECT_FLOAT_EQ(t.ScaleX(), 0.44032922f);
  EXPECT_FLOAT_EQ(t.ScaleY(), 158.0f / 316.0f);
  t_screenCoord p;
  ASSERT_TRUE(t.TransferCoord2Standard(1026.0f, 0.0f, p));
  EXPECT_EQ(p.x, static_cast<i32>(1026.0f * sx * 1024.0f));
  int out[26][2];
  t.TransferKeyCenter2Stardard(c, out);
  EXPECT_EQ(out[15][0], static_cast<int>(1026.0f * sx));
  EXPECT_EQ(out[25][1], 208);

  // The nine-key layout measures key 0 to key 2 across and key 0 to key 6 down.
  int n[26][2] = {};
  n[0][0] = 10;
  n[2][0] = 224;
  n[0][1] = 20;
  n[6][1] = 178;
  ASSERT_TRUE(t.Init(e_slideKey9, n));
  EXPECT_FLOAT_EQ(t.ScaleX(), 1.0f);
  EXPECT_FLOAT_EQ(t.ScaleY(), 1.0f);
}

TEST(CoordTransfer, RefusedCentresKeepThePreviousTransfer) {
  int good[26][2] = {};
  good[15][0] = 428;
  good[25][1] = 158;
  t_coordTransfer t;
  ASSERT_TRUE(t.Init(e_slideKey26, good));

  int sameX[26][2] = {}, sameY[26][2] = {}, nineFlat[26][2] = {};
  sameY[15][0] = 400;  // P and Q apart, Q and Z on one row
  nineFlat[2][0] = 50;
  int extremes[26][2] = {};
  extremes[15][0] = INT32_MAX;
  extremes[16][0] = INT32_MIN;  // the span does not wrap
  extremes[25][1] = 1;
  struct Row {
    const char* name;
    e_SlideInputType kind;
    const int (*centres)[26][2];
    bool ok;
  } rows[] = {{"P on Q", e_slideKey26, &sameX, false},
              {"Z on the Q row", e_slideKey26, &sameY, false},
              {"nine-key keys 0 and 6 on one row", e_slideKey9, &nineFlat, false},
              {"kind 3", static_cast<e_SlideInputType>(3), &good, false},
              {"extreme span", e_slideKey26, &extremes, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    t_coordTransfer u;
    ASSERT_TRUE(u.Init(e_slideKey26, good));
    EXPECT_EQ(u.Init(r.kind, *r.centres), r.ok);
    EXPECT_TRUE(std::isfinite(u.ScaleX()));
    EXPECT_TRUE(std::isfinite(u.ScaleY()));
    if (!r.ok) {
      EXPECT_EQ(u.ScaleX(), 1.0f);
      EXPECT_EQ(u.ScaleY(), 1.0f);
    }
  }
}

}  // namespace
