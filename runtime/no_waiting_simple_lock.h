// The four process-wide flags that keep the engine's shared dictionaries from
// being read and written at once: the contacts (common) dictionary, the extra
// data learnt from the network, the extension dictionary, and the saving of
// the user dictionaries. A flag never blocks: it is taken only when free, and
// a taker that finds it held gives up (or retries a bounded number of times).
//
// Each flag records whether it is held and in which mode (1: held by a
// conversion that reads, 2: held by a writer). Calls arrive on several of the
// host's threads, so the record is one atomic word taken with a
// compare-exchange. A hold is a ticket: only the ticket that took a flag can
// release it, so a caller can never clear somebody else's hold, and a ticket
// that goes out of scope releases its own hold.
#pragma once

#include <atomic>

#include "runtime/types.h"

class t_NoWaitingSimpleLock {
 public:
  enum e_mode : u32 {
    e_modeFree = 0,
    e_modeReader = 1,  // a conversion reading the dictionary
    e_modeWriter = 2,  // learning, building or saving
  };

  // One hold of one flag. Move-only; empty when the take failed.
  class t_hold {
   public:
    t_hold() = default;
    ~t_hold() { Release(); }
    t_hold(t_hold&& o) noexcept : m_pLock(o.m_pLock), m_nToken(o.m_nToken) { o.m_pLock = nullptr; }
    t_hold& operator=(t_hold&& o) noexcept;
    t_hold(const t_hold&) = delete;
    t_hold& operator=(const t_hold&) = delete;

    bool IsHeld() const { return m_pLock != nullptr; }
    explicit operator bool() const { return IsHeld(); }
    // Gives the flag back when this ticket still holds it: true. False for
    // an empty ticket, or when the flag was reset under it (ResetAll).
    bool Release();

   private:
    friend class t_NoWaitingSimpleLock;
    t_hold(t_NoWaitingSimpleLock* lock, u32 token) : m_pLock(lock), m_nToken(token) {}
    t_NoWaitingSimpleLock* m_pLock = nullptr;
    u32 m_nToken = 0;
  };

  constexpr t_NoWaitingSimpleLock() = default;
  t_NoWaitingSimpleLock(const t_NoWaitingSimpleLock&) = delete;
  t_NoWaitingSimpleLock& operator=(const t_NoWaitingSimpleLock&) = delete;

  // Takes the flag in mode 1 or 2 when it is free; an empty ticket when it is
  // held (or for another mode). Never waits.
  [[nodiscard]] t_hold TryTake(e_mode mode);
  // As TryTake, retrying up to spins times (yielding the thread between
  // tries) while the flag is held.
  [[nodiscard]] t_hold TakeSpinning(e_mode mode, u32 spins);

  bool IsHeld() const { return Load() != 0; }
  // The mode of the current hold; e_modeFree when free.
  e_mode GetMode() const { return static_cast<e_mode>(Load() & c_nModeMask); }

  // Frees the flag whatever holds it; the holder's ticket then releases
  // nothing. Only for the core engine's creation and destruction, when no
  // taker can still be running.
  void Reset() { m_nState.store(0, std::memory_order_release); }
  // Reset of all four flags.
  static void ResetAll();

  static t_NoWaitingSimpleLock ms_CmRWLock;        // contacts (common) dictionary
  static t_NoWaitingSimpleLock ms_ExRWLock;        // extra data learnt from the network
  static t_NoWaitingSimpleLock ms_ExtRWLock;       // extension dictionary
  static t_NoWaitingSimpleLock ms_SaveDictRWLock;  // saving the user dictionaries

 private:
  // The state word: 0 when free, else the mode in the low two bits and the
  // taker's serial number above them.
  static constexpr u32 c_nModeMask = 3;
  u32 Load() const { return m_nState.load(std::memory_order_acquire); }
  bool ReleaseToken(u32 token);

  std::atomic<u32> m_nState{0};
};
