#include "runtime/no_waiting_simple_lock.h"

#include <thread>

namespace {
// Serial numbers of takes; 0 is never handed out, so a token is never 0.
std::atomic<u32> g_nNextSerial{1};

u32 NextToken(u32 mode) {
  u32 serial = g_nNextSerial.fetch_add(1, std::memory_order_relaxed) & 0x3FFFFFFFu;
  if (serial == 0) serial = 1;
  return (serial << 2) | mode;
}
}  // namespace

t_NoWaitingSimpleLock t_NoWaitingSimpleLock::ms_CmRWLock;
t_NoWaitingSimpleLock t_NoWaitingSimpleLock::ms_ExRWLock;
t_NoWaitingSimpleLock t_NoWaitingSimpleLock::ms_ExtRWLock;
t_NoWaitingSimpleLock t_NoWaitingSimpleLock::ms_SaveDictRWLock;

t_NoWaitingSimpleLock::t_hold& t_NoWaitingSimpleLock::t_hold::operator=(t_hold&& o) noexcept {
  if (this != &o) {
    Release();
    m_pLock = o.m_pLock;
    m_nToken = o.m_nToken;
    o.m_pLock = nullptr;
  }
  return *this;
}

bool t_NoWaitingSimpleLock::t_hold::Release() {
  if (!m_pLock) return false;
  const bool released = m_pLock->ReleaseToken(m_nToken);
  m_pLock = nullptr;
  return released;
}

t_NoWaitingSimpleLock::t_hold t_NoWaitingSimpleLock::TryTake(e_mode mode) {
  if (mode != e_modeReader && mode != e_modeWriter) return t_hold();
  const u32 token = NextToken(mode);
  u32 expected = 0;
  if (!m_nState.compare_exchange_strong(expected, token, std::memory_order_acq_rel, std::memory_order_acquire))
    return t_hold();
  return t_hold(this, token);
}

t_NoWaitingSimpleLock::t_hold t_NoWaitingSimpleLock::TakeSpinning(e_mode mode, u32 spins) {
  t_hold hold = TryTake(mode);
  for (u32 i = 0; !hold && i < spins; ++i) {
    std::this_thread::yield();
    hold = TryTake(mode);
  }
  return hold;
}

bool t_NoWaitingSimpleLock::ReleaseToken(u32 token) {
  u32 expected = token;
  return m_nState.compare_exchange_strong(expected, 0, std::memory_order_acq_rel, std::memory_order_acquire);
}

void t_NoWaitingSimpleLock::ResetAll() {
  ms_CmRWLock.Reset();
  ms_ExRWLock.Reset();
  ms_ExtRWLock.Reset();
  ms_SaveDictRWLock.Reset();
}
