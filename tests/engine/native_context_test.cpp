#include "engine/jni/native_context.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using vordaime_jni::AddFacade;
using vordaime_jni::FacadeUseCount;
using vordaime_jni::RemoveFacade;
using vordaime_jni::UseFacadeByHandle;

kest::IME* Fake(std::uintptr_t n) { return reinterpret_cast<kest::IME*>(n); }

TEST(FacadeUseTest, RemovalWaitsForEveryUseTakenBefore) {
  const int handle = AddFacade(Fake(0x3000));
  ASSERT_GT(handle, 0);
  std::atomic<bool> removed{false};
  kest::IME* taken = nullptr;
  std::thread remover;
  {
    const vordaime_jni::t_facadeUse first = UseFacadeByHandle(handle);
    const vordaime_jni::t_facadeUse second = UseFacadeByHandle(handle);
    ASSERT_EQ(first.get(), Fake(0x3000));
    EXPECT_EQ(FacadeUseCount(handle), 2);
    remover = std::thread([&] {
      taken = RemoveFacade(handle);
      removed = true;
    });
    // The remover has hidden the handle from new lookups, and waits.
    while (UseFacadeByHandle(handle).get()) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(removed);
    // Its slot is not free while it drains: a new facade takes another one.
    const int other = AddFacade(Fake(0x4000));
    EXPECT_NE(other & 15, handle & 15);
    EXPECT_EQ(RemoveFacade(other), Fake(0x4000));
    // The uses end here, with the facade still reachable through them.
    EXPECT_EQ(second.get(), Fake(0x3000));
  }
  remover.join();
  EXPECT_TRUE(removed);
  EXPECT_EQ(taken, Fake(0x3000));
  EXPECT_EQ(RemoveFacade(handle), nullptr);  // once only
}

TEST(FacadeUseTest, StaleAndMadeUpHandlesGiveEmptyUses) {
  const int handle = AddFacade(Fake(0x5000));
  ASSERT_EQ(RemoveFacade(handle), Fake(0x5000));
  for (int value : {0, -1, 1, handle, handle + 16}) {
    SCOPED_TRACE(value);
    const vordaime_jni::t_facadeUse use = UseFacadeByHandle(value);
    EXPECT_EQ(use.get(), nullptr);
    EXPECT_EQ(FacadeUseCount(value), 0);
  }
}

}  // namespace
