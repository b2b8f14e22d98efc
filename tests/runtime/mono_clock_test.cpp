#include "runtime/mono_clock.h"

#include <gtest/gtest.h>

namespace {

TEST(MonoClock, SystemClockNeverGoesBack) {
  i64 prev = SystemMonoClock().NowMicros();
  EXPECT_GT(prev, 0);
  for (int i = 0; i < 1000; ++i) {
    const i64 now = MonoNowMicros();
    EXPECT_GE(now, prev);
    prev = now;
  }
}

TEST(MonoClock, FakeClockIsInstalledForAScopeAndReadsPast32Bits) {
  const i64 past32 = (i64{1} << 32) + 5;
  t_fakeMonoClock fake(past32);
  {
    t_monoClockScope scope(fake);
    EXPECT_EQ(&MonoClock(), &fake);
    EXPECT_EQ(MonoNowMicros(), past32);
    fake.Advance(1000);
    EXPECT_EQ(MonoNowMicros(), past32 + 1000);
  }
  EXPECT_EQ(&MonoClock(), &SystemMonoClock());
  // Null puts the system clock back.
  i_monoClock* prev = SetMonoClock(&fake);
  EXPECT_EQ(prev, &SystemMonoClock());
  EXPECT_EQ(SetMonoClock(nullptr), &fake);
  EXPECT_EQ(&MonoClock(), &SystemMonoClock());
}

}  // namespace
