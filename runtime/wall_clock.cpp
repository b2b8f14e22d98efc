#include "runtime/wall_clock.h"

#include <time.h>

namespace {

class t_systemWallClock : public i_wallClock {
 public:
  bool NowLocal(i64& seconds, t_localTime& out) override {
    const time_t now = time(nullptr);
    if (now == static_cast<time_t>(-1)) return false;
    struct tm local;
    // The reentrant form: the conversion's result is ours, not a static
    // another thread may overwrite.
    if (!localtime_r(&now, &local)) return false;
    seconds = static_cast<i64>(now);
    out.year = local.tm_year + 1900;
    out.month = local.tm_mon + 1;
    out.day = local.tm_mday;
    out.hour = local.tm_hour;
    out.minute = local.tm_min;
    out.second = local.tm_sec;
    return true;
  }
};

t_systemWallClock g_systemWallClock;
i_wallClock* g_pWallClock = &g_systemWallClock;

}  // namespace

i_wallClock& SystemWallClock() { return g_systemWallClock; }

i_wallClock& WallClock() { return *g_pWallClock; }

i_wallClock* SetWallClock(i_wallClock* clock) {
  i_wallClock* prev = g_pWallClock;
  g_pWallClock = clock ? clock : &g_systemWallClock;
  return prev;
}
