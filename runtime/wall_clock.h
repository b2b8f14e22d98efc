// The one seam through which the engine reads the local date and time of day.
// Production reads the system clock and converts it with the reentrant local
// time conversion; tests install a fixed clock, as they do for the monotonic
// clock (runtime/mono_clock.h), so that texts built from the date and time
// are repeatable.
#pragma once

#include "runtime/types.h"

// A broken-down local time; month counted from 1.
struct t_localTime {
  i32 year = 1970;
  i32 month = 1;   // 1-12
  i32 day = 1;     // 1-31
  i32 hour = 0;    // 0-23
  i32 minute = 0;  // 0-59
  i32 second = 0;  // 0-60
};

class i_wallClock {
 public:
  virtual ~i_wallClock() = default;
  // Seconds since the epoch and the local time they stand for; false when the
  // clock cannot be read (out is then left as given).
  virtual bool NowLocal(i64& seconds, t_localTime& out) = 0;
};

i_wallClock& SystemWallClock();
// The clock every date and time reading uses now.
i_wallClock& WallClock();
// Installs clock for all later readings (null restores the system one) and
// returns the one installed before. Not synchronised: install before use.
i_wallClock* SetWallClock(i_wallClock* clock);

// Installs a clock for the lifetime of the scope.
class t_wallClockScope {
 public:
  explicit t_wallClockScope(i_wallClock& clock) : m_pPrev(SetWallClock(&clock)) {}
  ~t_wallClockScope() { SetWallClock(m_pPrev); }
  t_wallClockScope(const t_wallClockScope&) = delete;
  t_wallClockScope& operator=(const t_wallClockScope&) = delete;

 private:
  i_wallClock* m_pPrev;
};

// A clock that shows one fixed local time until told otherwise.
class t_fakeWallClock : public i_wallClock {
 public:
  explicit t_fakeWallClock(const t_localTime& t = t_localTime()) : m_time(t) {}
  bool NowLocal(i64& seconds, t_localTime& out) override {
    seconds = m_nSeconds;
    out = m_time;
    return true;
  }
  void Set(const t_localTime& t) { m_time = t; }
  void SetSeconds(i64 s) { m_nSeconds = s; }

 private:
  t_localTime m_time;
  i64 m_nSeconds = 0;
};
