// The one seam through which the engine reads elapsed time. Production reads
// CLOCK_MONOTONIC; tests install a fake clock, as they install a file system
// through runtime/file_system.h, so that time-dependent behaviour (how far the
// finger travelled in the last half second) is repeatable.
//
// Readings are 64-bit microseconds from an arbitrary origin: only differences
// between two readings mean anything, and they never wrap.
#pragma once

#include "runtime/types.h"

class i_monoClock {
 public:
  virtual ~i_monoClock() = default;
  // Microseconds since an arbitrary fixed origin; never decreases for the
  // system clock.
  virtual i64 NowMicros() = 0;
};

i_monoClock& SystemMonoClock();
// The clock every time reading uses now.
i_monoClock& MonoClock();
// Installs clock for all later readings (null restores the system one) and
// returns the one installed before. Not synchronised: install before use.
i_monoClock* SetMonoClock(i_monoClock* clock);

// Shorthand for MonoClock().NowMicros().
i64 MonoNowMicros();

// Installs a clock for the lifetime of the scope.
class t_monoClockScope {
 public:
  explicit t_monoClockScope(i_monoClock& clock) : m_pPrev(SetMonoClock(&clock)) {}
  ~t_monoClockScope() { SetMonoClock(m_pPrev); }
  t_monoClockScope(const t_monoClockScope&) = delete;
  t_monoClockScope& operator=(const t_monoClockScope&) = delete;

 private:
  i_monoClock* m_pPrev;
};

// A clock that stands still until told to move; it may be set anywhere,
// also past 2^32 microseconds, to show that no reading is narrowed.
class t_fakeMonoClock : public i_monoClock {
 public:
  explicit t_fakeMonoClock(i64 start = 0) : m_nNow(start) {}
  i64 NowMicros() override { return m_nNow; }
  void Set(i64 us) { m_nNow = us; }
  void Advance(i64 us) { m_nNow += us; }

 private:
  i64 m_nNow;
};
