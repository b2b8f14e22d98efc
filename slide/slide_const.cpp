#include "slide/slide_const.h"

#include <cmath>
#include <cstring>
#include <new>

#include "slide/slide_cached_result.h"

namespace {

constexpr double c_dPi = 3.14159265;  // the engine's pi, also in the degree conversion
constexpr double c_dTanPiBy8 = 0.41421356237309503;
constexpr double c_dQuarterPi = 0.78539816339744831;
constexpr double c_dHalfPi = 1.5707963267948966;

// Arctangent from + - * / only, so that it rounds alike everywhere. The
// argument is folded into [0, tan(pi/8)], where the series converges to well
// below the precision of the float degrees it feeds.
double SlideAtan(double x) {
  if (x != x) return x;
  const bool negative = x < 0.0;
  double a = negative ? -x : x;
  const bool inverted = a > 1.0;
  if (inverted) a = 1.0 / a;
  double base = 0.0;
  if (a > c_dTanPiBy8) {
    a = (a - 1.0) / (a + 1.0);
    base = c_dQuarterPi;
  }
  const double a2 = a * a;
  // Horner form of a - a^3/3 + a^5/5 - ...; 0.4142^47 / 47 is far below 2^-53.
  constexpr int c_nTerms = 23;
  double s = 0.0;
  for (int n = c_nTerms - 1; n >= 0; --n) {
    const double term = 1.0 / static_cast<double>(2 * n + 1);
    s = s * a2 + ((n & 1) ? -term : term);
  }
  double r = base + a * s;
  if (inverted) r = c_dHalfPi - r;
  return negative ? -r : r;
}

float RadiansToDegrees(double rad) { return static_cast<float>(rad * 180.0 / c_dPi); }

}  // namespace

bool SlideFloatToCoord(float v, i32& out) {
  if (v != v) return false;
  constexpr float c_fLimit = static_cast<float>(c_nSlideCoordLimit);
  if (v >= c_fLimit) {
    out = c_nSlideCoordLimit;
  } else if (v <= -c_fLimit) {
    out = -c_nSlideCoordLimit;
  } else {
    out = static_cast<i32>(v);
  }
  return true;
}

i32 t_slideConst::ms_aiGdAngleScoreTable[t_slideConst::sc_nAngleScoreCount];
t_slideConst* t_slideConst::ms_pInstance = nullptr;

t_slideConst* t_slideConst::Instance() {
  if (!ms_pInstance) {
    ms_pInstance = new (std::nothrow) t_slideConst();
    if (ms_pInstance) ms_pInstance->Init();
  }
  return ms_pInstance;
}

void t_slideConst::DestroyInstance() {
  delete ms_pInstance;
  ms_pInstance = nullptr;
}

void t_slideConst::Init() {
  // Four letters fill a group with no terminator.
  static const char c_aszGroups[9][4] = {{'a', 'b', 'c'}, {'d', 'e', 'f'}, {'g', 'h', 'i'},
                                         {'j', 'k', 'l'}, {'m', 'n', 'o'}, {'p', 'q', 'r', 's'},
                                         {'t', 'u', 'v'}, {'w', 'x', 'y', 'z'}, {}};
  std::memcpy(m_aszNineKeyGroups, c_aszGroups, sizeof m_aszNineKeyGroups);
  static const char c_szKeys[] = "22233344455566677778889999";
  for (int i = 0; i < 26; ++i) m_aNineKeyIndex[i] = static_cast<u8>(c_szKeys[i] - '1');
  m_nKeyGate = sc_nKeyGate26;
  GenGdAngleScoreTable_S();
  // The result cache lives in arena 2; without memory for it the constants
  // are not ready and slide input stays off.
  void* mem = m_aHeaps[e_arenaLongLived].Alloc(sizeof(t_slideCachedResult));
  if (mem) {
    m_pCachedResult = new (mem) t_slideCachedResult();
    if (!m_pCachedResult->Init(this)) NoteAllocFailure();
  } else {
    NoteAllocFailure();
  }
  m_bInitDone = true;
}

void t_slideConst::GenGdAngleScoreTable_S() {
  for (int i = 0; i < ms_cnMidAngleGate; ++i) ms_aiGdAngleScoreTable[i] = i * ms_cnMidGdScore / ms_cnMidAngleGate;
  for (int i = ms_cnMidAngleGate; i < ms_cnUltraAngleGate; ++i) {
    ms_aiGdAngleScoreTable[i] = ms_cnMidGdScore + (i - ms_cnMidAngleGate) * (ms_cnUltraGdScore - ms_cnMidGdScore) /
                                                      (ms_cnUltraAngleGate - ms_cnMidAngleGate);
  }
  for (int i = ms_cnUltraAngleGate; i < sc_nAngleScoreCount; ++i) ms_aiGdAngleScoreTable[i] = ms_cnUltraGdScore;
}

int t_slideConst::GetGdScoreByAngle_S(float angle, float) {
  // Also refuses NaN, which fails both comparisons.
  if (!(angle >= 0.0f && angle <= 180.0f)) return 0;
  return ms_aiGdAngleScoreTable[static_cast<int>(angle)];
}

float t_slideConst::CalDifAngel(float a, float b) {
  const float d = b - a;
  if (d < -180.0f) return d + 360.0f;
  if (d >= 180.0f) return d - 360.0f;
  return d;
}

bool t_slideConst::GetAngelOf2Coords(const t_screenCoord* from, const t_screenCoord* to, float& angle) {
  if (!from || !to) return false;
  const i64 dx = static_cast<i64>(to->x) - from->x;
  const i64 dy = static_cast<i64>(to->y) - from->y;
  if (dx == 0 && dy == 0) return false;
  double rad;
  if (dx == 0) {
    rad = dy > 0 ? static_cast<double>(1.5707964f) : static_cast<double>(4.712389f);
  } else {
    const float ratio = static_cast<float>(dy) / static_cast<float>(dx);
    rad = SlideAtan(static_cast<double>(ratio));
    if (dx < 0) rad += c_dPi;
  }
  angle = RadiansToDegrees(rad);
  return true;
}

int t_slideConst::CalDistance(const t_screenCoord* a, const t_screenCoord* b) {
  if (!a || !b) return 0;
  const float fx = static_cast<float>(static_cast<i64>(b->x) - a->x);
  const float fy = static_cast<float>(static_cast<i64>(b->y) - a->y);
  const double sum = static_cast<double>(fx) * fx + static_cast<double>(fy) * fy;
  const float root = std::sqrt(static_cast<float>(sum));
  // Only coordinates far beyond the clamp reach this.
  if (!(root < 2147483520.0f)) return INT32_MAX;
  return static_cast<int>(root);
}
