#include "runtime/mono_clock.h"

#include <time.h>

namespace {

class t_systemMonoClock : public i_monoClock {
 public:
  i64 NowMicros() override {
    struct timespec ts;
    if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0) return 0;
    return static_cast<i64>(ts.tv_sec) * 1000000 + static_cast<i64>(ts.tv_nsec) / 1000;
  }
};

t_systemMonoClock g_systemMonoClock;
i_monoClock* g_pMonoClock = &g_systemMonoClock;

}  // namespace

i_monoClock& SystemMonoClock() { return g_systemMonoClock; }

i_monoClock& MonoClock() { return *g_pMonoClock; }

i_monoClock* SetMonoClock(i_monoClock* clock) {
  i_monoClock* prev = g_pMonoClock;
  g_pMonoClock = clock ? clock : &g_systemMonoClock;
  return prev;
}

i64 MonoNowMicros() { return g_pMonoClock->NowMicros(); }
