#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "runtime/no_waiting_simple_lock.h"

namespace {

using t_lock = t_NoWaitingSimpleLock;

TEST(NoWaitingSimpleLockTest, HeldAndModeFollowTheHold) {
  t_lock lock;
  EXPECT_FALSE(lock.IsHeld());
  EXPECT_EQ(lock.GetMode(), t_lock::e_modeFree);
  {
    t_lock::t_hold h = lock.TryTake(t_lock::e_modeWriter);
    ASSERT_TRUE(h.IsHeld());
    EXPECT_TRUE(lock.IsHeld());
    EXPECT_EQ(lock.GetMode(), t_lock::e_modeWriter);
    EXPECT_FALSE(lock.TryTake(t_lock::e_modeReader).IsHeld()) << "taken only when free";
    EXPECT_FALSE(lock.TryTake(t_lock::e_modeWriter).IsHeld());
  }
  EXPECT_FALSE(lock.IsHeld()) << "a ticket releases its hold when it ends";
  EXPECT_FALSE(lock.TryTake(t_lock::e_modeFree).IsHeld());
  EXPECT_FALSE(lock.TryTake(static_cast<t_lock::e_mode>(3)).IsHeld());
}

TEST(NoWaitingSimpleLockTest, OnlyTheTakerReleases) {
  t_lock lock;
  t_lock::t_hold first = lock.TryTake(t_lock::e_modeReader);
  ASSERT_TRUE(first.IsHeld());
  t_lock::t_hold empty = lock.TryTake(t_lock::e_modeReader);
  EXPECT_FALSE(empty.Release()) << "a failed take releases nothing";
  EXPECT_TRUE(lock.IsHeld());
  // A ticket from before a reset cannot release the next taker's hold.
  lock.Reset();
  t_lock::t_hold second = lock.TryTake(t_lock::e_modeWriter);
  ASSERT_TRUE(second.IsHeld());
  EXPECT_FALSE(first.Release());
  EXPECT_TRUE(lock.IsHeld());
  EXPECT_EQ(lock.GetMode(), t_lock::e_modeWriter);
  // A moved ticket carries the hold; the moved-from one is empty.
  t_lock::t_hold moved = std::move(second);
  EXPECT_FALSE(second.IsHeld());
  EXPECT_TRUE(moved.Release());
  EXPECT_FALSE(lock.IsHeld());
  EXPECT_FALSE(moved.Release());
}

TEST(NoWaitingSimpleLockTest, TheFourFlagsAreIndependent) {
  t_lock::ResetAll();
  t_lock::t_hold cm = t_lock::ms_CmRWLock.TryTake(t_lock::e_modeWriter);
  t_lock::t_hold save = t_lock::ms_SaveDictRWLock.TryTake(t_lock::e_modeReader);
  ASSERT_TRUE(cm.IsHeld());
  ASSERT_TRUE(save.IsHeld());
  EXPECT_FALSE(t_lock::ms_ExRWLock.IsHeld());
  EXPECT_FALSE(t_lock::ms_ExtRWLock.IsHeld());
  t_lock::ResetAll();
  EXPECT_FALSE(t_lock::ms_CmRWLock.IsHeld());
  EXPECT_FALSE(t_lock::ms_SaveDictRWLock.IsHeld());
}

// Many threads take and release one flag: at most one holds it at a time
// (run under ThreadSanitizer by the tsan preset).
TEST(NoWaitingSimpleLockTest, OneHolderAtATimeAcrossThreads) {
  t_lock lock;
  std::atomic<int> inside{0};
  std::atomic<int> worst{0};
  int shared = 0;  // written only under the flag
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        t_lock::t_hold h = lock.TakeSpinning(t % 2 ? t_lock::e_modeWriter : t_lock::e_modeReader, 100000);
        if (!h) continue;
        const int now = ++inside;
        if (now > worst) worst = now;
        ++shared;
        --inside;
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(worst.load(), 1);
  EXPECT_GT(shared, 0);
  EXPECT_FALSE(lock.IsHeld());
}

}  // namespace
