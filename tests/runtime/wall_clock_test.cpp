#include "runtime/wall_clock.h"

#include <gtest/gtest.h>

namespace {

TEST(WallClock, SystemClockReadsAPlausibleLocalTime) {
  i64 seconds = 0;
  t_localTime t;
  ASSERT_TRUE(SystemWallClock().NowLocal(seconds, t));
  EXPECT_GT(seconds, 0);
  EXPECT_GE(t.month, 1);
  EXPECT_LE(t.month, 12);
  EXPECT_GE(t.day, 1);
  EXPECT_LE(t.hour, 23);
  EXPECT_LE(t.minute, 59);
}

TEST(WallClock, AnInstalledClockIsReadUntilItsScopeEnds) {
  t_localTime fixed;
  fixed.month = 12;
  fixed.day = 31;
  fixed.hour = 23;
  fixed.minute = 59;
  t_fakeWallClock fake(fixed);
  fake.SetSeconds(42);
  {
    t_wallClockScope scope(fake);
    i64 seconds = 0;
    t_localTime t;
    ASSERT_TRUE(WallClock().NowLocal(seconds, t));
    EXPECT_EQ(seconds, 42);
    EXPECT_EQ(t.day, 31);
    EXPECT_EQ(t.minute, 59);
  }
  EXPECT_EQ(&WallClock(), &SystemWallClock());
  EXPECT_EQ(SetWallClock(nullptr), &SystemWallClock());
}

}  // namespace
