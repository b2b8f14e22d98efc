// Numeric helpers shared by the correction and list-filling code, and the
// engine's one process mutex.
#pragma once

#include <pthread.h>

#include "runtime/types.h"

// Score penalty of a dictionary arc whose match probability is p: 0 above 0.8,
// 99 above 0.5, 138 above 0.25, 246 above 0.125, 420 above 0.06, else 1000
// (also for NaN). The thresholds are single-precision and strictly exceeded.
int LogPrKey(float p);

// The natural logarithm, bit for bit as fdlibm's routine of the same name, so
// that correction costs do not depend on the platform's libm.
// log(+-0) = -inf, log(x < 0) = NaN, log(NaN) = NaN, log(+inf) = +inf.
class e_log {
 public:
  static double __ieee754_log(double x);
};

// Held by the core engine while it activates an input type; nothing else in
// the engine takes it. Usable from static initialisation on (constant
// initialised); destroyed at process exit.
extern pthread_mutex_t g_mutex;

// Saturating conversions for scores: values beyond the target range become
// its nearest end, NaN becomes 0.
i16 SaturateToI16(float v);
i16 SaturateToI16(double v);
i32 SaturateToI32(double v);
