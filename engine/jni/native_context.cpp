#include "engine/jni/native_context.h"

#include <condition_variable>
#include <mutex>

namespace vordaime_jni {

namespace {

struct t_slot {
  int handle;       // 0 while free or while its facade is being removed
  kest::IME* ime;   // non-null from AddFacade until removal has drained the uses
  int uses;         // t_facadeUse objects alive for this slot
};

std::mutex g_facadeMutex;
std::condition_variable g_usesEnded;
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

t_facadeUse::~t_facadeUse() {
  if (m_nSlot < 0) return;
  std::lock_guard<std::mutex> lock(g_facadeMutex);
  if (--g_facades[m_nSlot].uses == 0) g_usesEnded.notify_all();
}

t_facadeUse::t_facadeUse(t_facadeUse&& other) noexcept : m_nSlot(other.m_nSlot), m_pIme(other.m_pIme) {
  other.m_nSlot = -1;
  other.m_pIme = nullptr;
}

int AddFacade(kest::IME* ime) {
  if (!ime) return 0;
  std::lock_guard<std::mutex> lock(g_facadeMutex);
  for (int i = 0; i < kMaxFacades; ++i) {
    // A slot still draining the uses of a removed facade is not free yet.
    if (g_facades[i].ime || g_facades[i].uses) continue;
    g_uSerial = (g_uSerial + 1) & kSerialMask;
    if (g_uSerial == 0) g_uSerial = 1;
    const int handle = static_cast<int>((g_uSerial << kSlotBits) | static_cast<unsigned>(i + 1));
    g_facades[i] = {handle, ime, 0};
    return handle;
  }
  return 0;
}

t_facadeUse UseFacadeByHandle(int handle) {
  const int slot = SlotOf(handle);
  if (slot < 0) return {};
  std::lock_guard<std::mutex> lock(g_facadeMutex);
  t_slot& s = g_facades[slot];
  if (s.handle != handle) return {};
  ++s.uses;
  return t_facadeUse(slot, s.ime);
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
  std::unique_lock<std::mutex> lock(g_facadeMutex);
  t_slot& s = g_facades[slot];
  if (s.handle != handle) return nullptr;
  s.handle = 0;  // no new use from here on
  g_usesEnded.wait(lock, [&s] { return s.uses == 0; });
  kest::IME* ime = s.ime;
  s.ime = nullptr;
  return ime;
}

int FacadeUseCount(int handle) {
  const int slot = SlotOf(handle);
  if (slot < 0) return 0;
  std::lock_guard<std::mutex> lock(g_facadeMutex);
  return g_facades[slot].handle == handle ? g_facades[slot].uses : 0;
}

}  // namespace vordaime_jni
