#include "slide/slide_const.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "slide/ring_buffer.h"
#include "slide/slide_cached_result.h"
#include "slide/slide_path.h"

namespace {

class SlideConst : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pConst = t_slideConst::Instance();
    ASSERT_NE(m_pConst, nullptr);
  }
  void TearDown() override { t_slideConst::DestroyInstance(); }

  t_slideConst* m_pConst = nullptr;
};

TEST_F(SlideConst, IsReadyWithNineKeyGroupsAndTheDefaultGate) {
  EXPECT_TRUE(m_pConst->IsReady());
  EXPECT_EQ(t_slideConst::Instance(), m_pConst);
  EXPECT_EQ(m_pConst->m_nKeyGate, 71680);
  EXPECT_EQ(m_pConst->m_nPrevSyllableId, -1);
  EXPECT_EQ(m_pConst->m_lastPoint.x, -1);
  EXPECT_EQ(m_pConst->m_lastPoint.y, -1);
  // The result cache is made in arena 2 with the constants, empty.
  ASSERT_NE(m_pConst->m_pCachedResult, nullptr);
  EXPECT_EQ(m_pConst->m_pCachedResult->GetSegmentNum(), 0);
  const char* groups[9] = {"abc", "def", "ghi", "jkl", "mno", "pqrs", "tuv", "wxyz", ""};
  for (int g = 0; g < 9; ++g) {
    SCOPED_TRACE(g);
    char padded[4] = {};
    std::memcpy(padded, groups[g], std::strlen(groups[g]));
    EXPECT_EQ(std::memcmp(m_pConst->m_aszNineKeyGroups[g], padded, 4), 0);
    // Every letter of a group has the group's key index (digit minus 1).
    for (const char* c = groups[g]; *c; ++c) EXPECT_EQ(m_pConst->m_aNineKeyIndex[*c - 'a'], g + 1) << *c;
  }
  m_pConst->m_nKeyboardKind = e_slideKey9;
  EXPECT_EQ(m_pConst->KeyCount(), 9);
  m_pConst->m_nKeyboardKind = e_slideKey26;
  EXPECT_EQ(m_pConst->KeyCount(), 26);
  m_pConst->m_nKeyboardKind = static_cast<e_SlideInputType>(7);
  EXPECT_EQ(m_pConst->KeyCount(), 26);
}

TEST_F(SlideConst, AngleScoreTableRisesToEightAt25Degrees) {
  struct Row {
    int degree, score;
  } rows[] = {{0, 0}, {3, 0}, {4, 1}, {6, 1}, {7, 2}, {12, 3}, {22, 7}, {24, 7}, {25, 8}, {90, 8}, {134, 8}, {135, 8}, {180, 8}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.degree);
    EXPECT_EQ(t_slideConst::ms_aiGdAngleScoreTable[r.degree], r.score);
  }
  for (int i = 0; i < 25; ++i) EXPECT_EQ(t_slideConst::ms_aiGdAngleScoreTable[i], i * 8 / 25) << i;
}

TEST_F(SlideConst, AngleScoreLookupTruncatesAndRefusesOutsideTheTable) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Row {
    const char* name;
    float angle;
    int score;
  } rows[] = {{"exactly 180", 180.0f, 8},   {"just above 180", 180.01f, 0}, {"negative", -0.5f, 0},
              {"24.9 scores 24", 24.9f, 7}, {"zero", 0.0f, 0},              {"NaN", std::nanf(""), 0},
              {"infinity", inf, 0},         {"minus infinity", -inf, 0},     {"4.99 scores 4", 4.99f, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(t_slideConst::GetGdScoreByAngle_S(r.angle, 123.0f), r.score);
  }
}

TEST_F(SlideConst, KeyDistanceTablesFollowTheirFillRule) {
  t_slidePath::FillKeyDisTables();
  struct Row {
    int index, score, factor;
  } rows[] = {{0, 50, 14},  {1, 50, 14},  {2, 49, 14},  {3, 48, 14},  {4, 47, 14},  {5, 46, 14},
              {6, 46, 13},  {7, 45, 13},  {11, 41, 13}, {12, 41, 12}, {17, 36, 12}, {18, 36, 11},
              {22, 32, 11}, {23, 31, 10}, {65, 3, 1},   {66, 2, 0},   {67, 1, 0},   {68, 1, 0},
              {69, 0, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.index);
    EXPECT_EQ(t_slidePath::ms_aiKeyDisToScoreTable[r.index], r.score);
    EXPECT_EQ(t_slidePath::ms_aiGdDisFactorTable[r.index], r.factor);
    EXPECT_EQ(t_slidePath::GetKeyDisScore(r.index), r.score);
    EXPECT_EQ(t_slidePath::GetGdDisFactor(r.index), r.factor);
  }
  for (int d : {-1, 70, 1000, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(d);
    EXPECT_EQ(t_slidePath::GetKeyDisScore(d), 0);
    EXPECT_EQ(t_slidePath::GetGdDisFactor(d), 0);
  }
  // The tables never rise with distance.
  for (int i = 1; i < t_slidePath::sc_nKeyDisTableSize; ++i) {
    EXPECT_LE(t_slidePath::ms_aiKeyDisToScoreTable[i], t_slidePath::ms_aiKeyDisToScoreTable[i - 1]) << i;
    EXPECT_LE(t_slidePath::ms_aiGdDisFactorTable[i], t_slidePath::ms_aiGdDisFactorTable[i - 1]) << i;
  }
}

TEST_F(SlideConst, DirectionsBetweenTwoCoordinates) {
  struct Row {
    const char* name;
    t_screenCoord to;
    float degrees;
  } rows[] = {{"down the y axis", {0, 5}, 90.0f},   {"up the y axis", {0, -5}, 270.0f},
              {"left", {-5, 0}, 180.0f},            {"right", {5, 0}, 0.0f},
              {"right and up", {5, -5}, -45.0f},    {"left and down", {-5, 5}, 135.0f},
              {"steep", {1, 1000000}, 89.999943f}};
  const t_screenCoord origin = {0, 0};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    float angle = -1.0f;
    ASSERT_TRUE(t_slideConst::GetAngelOf2Coords(&origin, &r.to, angle));
    EXPECT_NEAR(angle, r.degrees, 1e-4);
  }
  float untouched = 12.5f;
  EXPECT_FALSE(t_slideConst::GetAngelOf2Coords(&origin, &origin, untouched));
  EXPECT_EQ(untouched, 12.5f);
}

TEST_F(SlideConst, OwnArctangentAgreesWithTheLibrary) {
  const t_screenCoord origin = {0, 0};
  const double c_dPi = 3.14159265;
  for (int y = -4000; y <= 4000; y += 37) {
    for (int x = -4000; x <= 4000; x += 41) {
      if (x == 0) continue;
      const t_screenCoord to = {x, y};
      float angle = 0.0f;
      ASSERT_TRUE(t_slideConst::GetAngelOf2Coords(&origin, &to, angle));
      double rad = std::atan(static_cast<double>(static_cast<float>(y) / static_cast<float>(x)));
      if (x < 0) rad += c_dPi;
      const float expected = static_cast<float>(rad * 180.0 / c_dPi);
      // Within a float step of the library's own result.
      ASSERT_LE(std::fabs(angle - expected), 3e-5f * std::fmax(1.0f, std::fabs(expected))) << x << "," << y;
    }
  }
}

TEST_F(SlideConst, AngleDifferencesFoldIntoMinus180To180) {
  struct Row {
    float a, b, diff;
  } rows[] = {{170, -170, 20}, {-170, 170, -20}, {0, 180, -180}, {180, 0, -180},
              {10, 20, 10},    {0, -180, -180},  {-90, 270, 0},  {269, -89, 2}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.a << " to " << r.b);
    EXPECT_FLOAT_EQ(t_slideConst::CalDifAngel(r.a, r.b), r.diff);
  }
}

TEST_F(SlideConst, DistanceTruncatesAndSaturatesBeyondTheClamp) {
  struct Row {
    const char* name;
    t_screenCoord a, b;
    int dis;
  } rows[] = {{"3-4-5", {0, 0}, {3, 4}, 5},
              {"diagonal truncates", {0, 0}, {1, 1}, 1},
              {"symmetric", {3, 4}, {0, 0}, 5},
              {"one key unit", {1024, 0}, {0, 0}, 1024},
              {"clamp corners", {-c_nSlideCoordLimit, -c_nSlideCoordLimit}, {c_nSlideCoordLimit, c_nSlideCoordLimit}, 47453132},
              {"32-bit extremes", {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, INT32_MAX}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(t_slideConst::CalDistance(&r.a, &r.b), r.dis);
  }
}

TEST_F(SlideConst, FloatsBecomeCoordinatesOnlyWhenDefined) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Row {
    const char* name;
    float v;
    bool ok;
    i32 out;
  } rows[] = {{"truncates toward zero", -2.9f, true, -2},  {"plain", 1000.5f, true, 1000},
              {"huge", 1e30f, true, c_nSlideCoordLimit},     {"infinity", inf, true, c_nSlideCoordLimit},
              {"minus infinity", -inf, true, -c_nSlideCoordLimit}, {"NaN", std::nanf(""), false, 77}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    i32 out = 77;
    EXPECT_EQ(SlideFloatToCoord(r.v, out), r.ok);
    EXPECT_EQ(out, r.out);
  }
}

TEST_F(SlideConst, RingKeepsTheNewestCapacityElements) {
  t_ringBuffer<i32> ring(m_pConst, 3);
  ASSERT_TRUE(ring.IsValid());
  EXPECT_EQ(ring.Capacity(), 3);
  for (int i = 1; i <= 5; ++i) ring.PushBack(i);
  ASSERT_EQ(ring.Size(), 3);
  EXPECT_TRUE(ring.Full());
  EXPECT_EQ(ring.At(0), 3);
  EXPECT_EQ(ring.At(2), 5);
  ring.PopFront();
  EXPECT_EQ(ring.Front(), 4);
  ring.PopFront(7);
  EXPECT_TRUE(ring.Empty());
  // Reads outside the elements never leave the ring object.
  ring.PushBack(9);
  EXPECT_EQ(&ring.At(-1), &ring.At(1));
  EXPECT_NE(&ring.At(0), &ring.At(1));

  t_ringBuffer<i32> copy(m_pConst, 3), other(m_pConst, 2);
  for (int i = 10; i < 14; ++i) ring.PushBack(i);
  copy.CopyFrom(ring);
  ASSERT_EQ(copy.Size(), 3);
  EXPECT_EQ(copy.At(0), 11);
  other.CopyFrom(ring);  // another capacity keeps the newest that fit
  ASSERT_EQ(other.Size(), 2);
  EXPECT_EQ(other.At(0), 12);
  EXPECT_EQ(other.At(1), 13);
  EXPECT_TRUE(m_pConst->IsReady());
}

TEST_F(SlideConst, RingWithoutSlotsStaysEmptyAndTurnsTheConstantsOff) {
  struct t_big {
    char bytes[1024];
  };
  t_ringBuffer<t_big> ring(m_pConst, INT32_MAX - 1);  // far more than an arena can give
  EXPECT_FALSE(ring.IsValid());
  EXPECT_EQ(ring.Capacity(), 0);
  t_big b = {};
  ring.PushBack(b);
  EXPECT_EQ(ring.Size(), 0);
  EXPECT_FALSE(m_pConst->IsReady());

  t_ringBuffer<i32> orphan(nullptr, 4);
  EXPECT_FALSE(orphan.IsValid());
}

}  // namespace
