#include "runtime/num_utils.h"

#include <cstring>
#include <limits>

int LogPrKey(float p) {
  if (p > 0.8f) return 0;
  if (p > 0.5f) return 99;
  if (p > 0.25f) return 138;
  if (p > 0.125f) return 246;
  if (p > 0.06f) return 420;
  return 1000;
}

// Every step of the logarithm must round as fdlibm's does. Compilers fuse a
// multiply and an add into one rounding wherever the target has the
// instruction (arm64, x86 with FMA), which changes the last bit of some results.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

namespace {

i32 HighWord(double x) {
  u64 bits;
  std::memcpy(&bits, &x, sizeof bits);
  return static_cast<i32>(static_cast<u32>(bits >> 32));
}
u32 LowWord(double x) {
  u64 bits;
  std::memcpy(&bits, &x, sizeof bits);
  return static_cast<u32>(bits);
}
double WithHighWord(double x, i32 hi) {
  u64 bits;
  std::memcpy(&bits, &x, sizeof bits);
  bits = (bits & 0xFFFFFFFFull) | (static_cast<u64>(static_cast<u32>(hi)) << 32);
  std::memcpy(&x, &bits, sizeof bits);
  return x;
}

// ln 2 split so that k * ln2_hi is exact for |k| < 2^11.
constexpr double ln2_hi = 6.93147180369123816490e-01; /* 3fe62e42 fee00000 */
constexpr double ln2_lo = 1.90821492927058770002e-10; /* 3dea39ef 35793c76 */
constexpr double two54 = 1.80143985094819840000e+16;  /* 43500000 00000000 */
constexpr double Lg1 = 6.666666666666735130e-01;      /* 3FE55555 55555593 */
constexpr double Lg2 = 3.999999999940941908e-01;      /* 3FD99999 9997FA04 */
constexpr double Lg3 = 2.857142874366239149e-01;      /* 3FD24924 94229359 */
constexpr double Lg4 = 2.222219843214978396e-01;      /* 3FCC71C5 1D8E78AF */
constexpr double Lg5 = 1.818357216161805012e-01;      /* 3FC74664 96CB03DE */
constexpr double Lg6 = 1.531383769920937332e-01;      /* 3FC39A09 D078C69F */
constexpr double Lg7 = 1.479819860511658591e-01;      /* 3FC2F112 DF3E5244 */

}  // namespace

double e_log::__ieee754_log(double x) {
  i32 hx = HighWord(x);
  const u32 lx = LowWord(x);
  int k = 0;
  if (hx < 0x00100000) {  // x < 2^-1022: zero, negative or subnormal
    if (((hx & 0x7fffffff) | static_cast<i32>(lx)) == 0) return -std::numeric_limits<double>::infinity();
    if (hx < 0) return std::numeric_limits<double>::quiet_NaN();
    k -= 54;
    x *= two54;
    hx = HighWord(x);
  }
  if (hx >= 0x7ff00000) return x + x;  // +inf or NaN
  k += (hx >> 20) - 1023;
  hx &= 0x000fffff;
  // Normalise x into [sqrt(2)/2, sqrt(2)): take x or x/2 and adjust k.
  const i32 i0 = (hx + 0x95f64) & 0x100000;
  x = WithHighWord(x, hx | (i0 ^ 0x3ff00000));
  k += i0 >> 20;
  const double f = x - 1.0;
  double dk;
  if ((0x000fffff & (2 + hx)) < 3) {  // |f| < 2^-20
    if (f == 0.0) {
      if (k == 0) return 0.0;
      dk = static_cast<double>(k);
      return dk * ln2_hi + dk * ln2_lo;
    }
    const double R = f * f * (0.5 - 0.33333333333333333 * f);
    if (k == 0) return f - R;
    dk = static_cast<double>(k);
    return dk * ln2_hi - ((R - dk * ln2_lo) - f);
  }
  const double s = f / (2.0 + f);
  dk = static_cast<double>(k);
  const double z = s * s;
  i32 i = hx - 0x6147a;
  const double w = z * z;
  const i32 j = 0x6b851 - hx;
  const double t1 = w * (Lg2 + w * (Lg4 + w * Lg6));
  const double t2 = z * (Lg1 + w * (Lg3 + w * (Lg5 + w * Lg7)));
  i |= j;
  const double R = t2 + t1;
  if (i > 0) {
    const double hfsq = 0.5 * f * f;
    if (k == 0) return f - (hfsq - s * (hfsq + R));
    return dk * ln2_hi - ((hfsq - (s * (hfsq + R) + dk * ln2_lo)) - f);
  }
  if (k == 0) return f - s * (f - R);
  return dk * ln2_hi - ((s * (f - R) - dk * ln2_lo) - f);
}

pthread_mutex_t g_mutex = PTHREAD_MUTEX_INITIALIZER;

namespace {
struct t_mutexAtExit {
  ~t_mutexAtExit() { pthread_mutex_destroy(&g_mutex); }
} g_mutexAtExit;
}  // namespace

namespace {
template <class To, class From>
To Saturate(From v) {
  if (v != v) return 0;
  if (v <= static_cast<From>(std::numeric_limits<To>::min())) return std::numeric_limits<To>::min();
  if (v >= static_cast<From>(std::numeric_limits<To>::max())) return std::numeric_limits<To>::max();
  return static_cast<To>(v);
}
}  // namespace

i16 SaturateToI16(float v) { return Saturate<i16>(v); }
i16 SaturateToI16(double v) { return Saturate<i16>(v); }
i32 SaturateToI32(double v) { return Saturate<i32>(v); }
