#include "engine/jni/native_context.h"

#include <mutex>

namespace vordaime_jni {

namespace {

struct t_slot {
  int handle;
  kest::IME* ime;
};

std::mutex g_facadeMutex;
t_slot g_facades[kMaxFacades];
unsigned g_uSerial = 0;

// Low 4 bits: slot + 1; above them a serial number of 27 bits, never 0.
constexpr int kSlotBits = 4;
constexpr unsigned kSerialMask = (1u << 27) - 1;
static_assert(kMaxFacades < (1 << kSlotBits), "slot numbers must fit their bits");

int SlotOf(int handle) {
  if (handle <= 0) return -1;
  const int slot = (handle & ((1 << kSlotBits) - 1)) - 1;
  return slot >= 0 && slot < kMaxFacades ? slot : -1;
}

}  // namespace

int AddFacade(kest::IME* ime) {
  if (!ime) return 0;
  std::lock_guard<std::mutex> lock(g_facadeMutex);
  for (int i = 0; i < kMaxFacades; ++i) {
    if (g_facades[i].ime) continue;
    g_uSerial = (g_uSerial + 1) & kSerialMask;
    if (g_uSerial == 0) g_uSerial = 1;
    const int handle = static_cast<int>((g_uSerial << kSlotBits) | static_cast<unsigned>(i + 1));
    g_facades[i] = {handle, ime};
    return handle;
  }
  return 0;
}

kest::IME* FindFacadeByHandle(int handle) {
  const int slot = SlotOf(handle);
  if (slot < 0) return nullptr;
  std::lock_guard<std::mutex> lock(g_facadeMutex);
  return g_facades[slot].handle == handle ? g_facades[slot].ime : nullptr;
}

kest::IME* RemoveFacade(int handle) {
  const int slot = SlotOf(handle);
  if (slot < 0) return nullptr;
  std::lock_guard<std::mutex> lock(g_facadeMutex);
  if (g_facades[slot].handle != handle) return nullptr;
  kest::IME* ime = g_facades[slot].ime;
  g_facades[slot] = {0, nullptr};
  return ime;
}

}  // namespace vordaime_jni
