#include "runtime/num_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {
// Distance in units in the last place between two finite doubles of one sign.
std::int64_t UlpDistance(double a, double b) {
  std::int64_t ia, ib;
  std::memcpy(&ia, &a, sizeof a);
  std::memcpy(&ib, &b, sizeof b);
  return ia > ib ? ia - ib : ib - ia;
}
}  // namespace

TEST(LogPrKey, SinglePrecisionThresholdsAreStrictlyExceeded) {
  struct Row {
    float p;
    int penalty;
  } rows[] = {
      {1.0f, 0},           {std::nextafter(0.8f, 1.0f), 0}, {0.8f, 99},   {0.5001f, 99}, {0.5f, 138},
      {0.26f, 138},        {0.25f, 246},  {0.13f, 246},   {0.125f, 420}, {std::nextafter(0.06f, 1.0f), 420},
      {0.06f, 1000},       {0.0f, 1000},  {-1.0f, 1000},  {std::numeric_limits<float>::quiet_NaN(), 1000},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.p);
    EXPECT_EQ(LogPrKey(r.p), r.penalty);
  }
}

TEST(IeeeLog, ExactAtOneWithinAnUlpElsewhereAndSpecialValues) {
  EXPECT_EQ(e_log::__ieee754_log(1.0), 0.0);
  EXPECT_FALSE(std::signbit(e_log::__ieee754_log(1.0)));
  EXPECT_LE(UlpDistance(e_log::__ieee754_log(2.718281828459045), 1.0), 1);
  EXPECT_EQ(e_log::__ieee754_log(0.0), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(e_log::__ieee754_log(-0.0), -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(e_log::__ieee754_log(-1.0)));
  EXPECT_TRUE(std::isnan(e_log::__ieee754_log(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_EQ(e_log::__ieee754_log(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
  // Across the normal and subnormal range, the reduction's branches, and
  // arguments near 1: within one ulp of the C library.
  const double samples[] = {std::numeric_limits<double>::denorm_min(), 1e-310, 1e-300, 1e-5, 0.0755682, 0.5,
                            0.70710678118654752, 0.99999, 1.0000001, 1.41421356237309505, 2.0, 3.0, 10.0,
                            123456.789, 1e300, std::numeric_limits<double>::max()};
  for (double x : samples) {
    SCOPED_TRACE(x);
    EXPECT_LE(UlpDistance(e_log::__ieee754_log(x), std::log(x)), 1);
  }
  for (double x = 1e-6; x < 1e6; x *= 1.0137) EXPECT_LE(UlpDistance(e_log::__ieee754_log(x), std::log(x)), 1) << x;
}

TEST(IeeeLog, RoundsEveryStepAsFdlibm) {
  // Arguments whose result changes in the last bit when a multiply and an add
  // are fused (as compilers do on targets with FMA); the expected bits are
  // fdlibm's, each operation rounded on its own.
  struct Row {
    u64 x, log;
  } rows[] = {{0x3FE578BA2CC38508ull, 0xBFD9894D1AA04A93ull},
              {0x3FF28070ABDF9049ull, 0x3FC2985E7F45E17Aull},
              {0x3FF7A2EDEF73C1FEull, 0x3FD8F90D9B746505ull},
              {0x4004A56B31803B06ull, 0x3FEE56BCEF2FDA85ull},
              // These change under the fusions g++ makes for arm64.
              {0x3FF67807A2503570ull, 0x3FD5BB0E055132C7ull},
              {0x3FE681627FA58343ull, 0xBFD686D8039E60AEull},
              {0x40074D3245E8770Aull, 0x3FF11AF1D0D6A1B4ull},
              {0x3FE4E595155F98FDull, 0xBFDB45DEEBFA402Aull}};
  for (const Row& r : rows) {
    double x, expected;
    std::memcpy(&x, &r.x, sizeof x);
    std::memcpy(&expected, &r.log, sizeof expected);
    SCOPED_TRACE(x);
    EXPECT_EQ(UlpDistance(e_log::__ieee754_log(x), expected), 0);
  }
}

TEST(Saturate, ScoresClampInsteadOfOverflowing) {
  EXPECT_EQ(SaturateToI16(1e9f), 32767);
  EXPECT_EQ(SaturateToI16(-1e9f), -32768);
  EXPECT_EQ(SaturateToI16(123.9f), 123);
  EXPECT_EQ(SaturateToI16(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(SaturateToI16(std::numeric_limits<double>::infinity()), 32767);
  EXPECT_EQ(SaturateToI32(1e12), std::numeric_limits<i32>::max());
  EXPECT_EQ(SaturateToI32(-1e12), std::numeric_limits<i32>::min());
}

TEST(GMutex, LocksAndUnlocks) {
  EXPECT_EQ(pthread_mutex_lock(&g_mutex), 0);
  EXPECT_EQ(pthread_mutex_unlock(&g_mutex), 0);
}
