#include "slide/coord_smoother.h"

#include <cmath>

namespace {

// |a - b| of two host integers as a float; the difference is exact in 64 bits.
float Span(int a, int b) { return std::fabs(static_cast<float>(static_cast<i64>(a) - b)); }

i32 ScaleCentre(int v, float scale) {
  i32 out = 0;
  // The scale is finite, so only an out-of-range product is clamped here.
  (void)SlideFloatToCoord(static_cast<float>(v) * scale, out);
  return out;
}

}  // namespace

bool t_coordTransfer::Init(e_SlideInputType kind, const int (&c)[26][2]) {
  constexpr int c_nP = 15, c_nQ = 16, c_nZ = 25;
  if (kind == e_slideKey26) {
    const float sx = Span(c[c_nP][0], c[c_nQ][0]);
    const float sy = Span(c[c_nQ][1], c[c_nZ][1]);
    if (sx == 0.0f || sy == 0.0f) return false;
    m_f26SpanX = sx;
    m_f26SpanY = sy;
    m_fScaleX = 428.0f / sx;
    m_fScaleY = 158.0f / sy;
    return true;
  }
  if (kind == e_slideKey9) {
    const float sx = Span(c[2][0], c[0][0]);
    const float sy = Span(c[6][1], c[0][1]);
    if (sx == 0.0f || sy == 0.0f) return false;
    m_f9SpanX = sx;
    m_f9SpanY = sy;
    m_fScaleX = 214.0f / sx;
    m_fScaleY = 158.0f / sy;
    return true;
  }
  return false;
}

bool t_coordTransfer::TransferCoord2Standard(float x, float y, t_screenCoord& out) const {
  t_screenCoord p;
  if (!SlideFloatToCoord(x * m_fScaleX * 1024.0f, p.x) || !SlideFloatToCoord(y * m_fScaleY * 1024.0f, p.y)) {
    return false;
  }
  out = p;
  return true;
}

void t_coordTransfer::TransferKeyCenter2Stardard(const int (&in)[26][2], int (&out)[26][2]) const {
  for (int i = 0; i < 26; ++i) {
    out[i][0] = ScaleCentre(in[i][0], m_fScaleX);
    out[i][1] = ScaleCentre(in[i][1], m_fScaleY);
  }
}

t_coordSmoother::t_coordSmoother(t_slideConst* c)
    : m_pConst(c), m_rawPoints(c, sc_nRawCapacity), m_distances(c, sc_nDistanceCapacity) {}

void t_coordSmoother::reset() {
  m_lastRaw = {-1, -1};
  m_prevOut = {-1, -1};
  m_curAvg = {-1, -1};
  m_bHasPrevOut = false;
  m_bFresh = false;
  m_rawPoints.Clear();
  m_distances.Clear();
  m_nWindow = sc_nMinWindow;
}

int t_coordSmoother::AddPoint(float x, float y) {
  if (!IsValid()) return 0;
  t_screenCoord p;
  if (!m_transfer.TransferCoord2Standard(x, y, p)) return 0;
  m_rawPoints.PushBack(p);
  const int n = m_rawPoints.Size();
  const int w = m_nWindow < n ? m_nWindow : n;
  i64 sx = 0, sy = 0;
  for (int i = n - w; i < n; ++i) {
    sx += m_rawPoints.At(i).x;
    sy += m_rawPoints.At(i).y;
  }
  m_curAvg = {static_cast<i32>(sx / w), static_cast<i32>(sy / w)};
  m_bFresh = true;
  if (n == 1) {
    m_lastRaw = p;
    return 1;
  }
  const i32 d = t_slideConst::CalDistance(&m_lastRaw, &p);
  m_lastRaw = p;
  m_distances.PushBack(d);
  AdjustAvgWindow();
  return 1;
}

void t_coordSmoother::AdjustAvgWindow() {
  const int n = m_distances.Size();
  if (n == 0) return;
  i64 sum = 0;
  for (int i = 0; i < n; ++i) sum += m_distances.At(i);
  const i64 m = (sum / n) >> 10;  // mean step in key-distance units
  float t;
  if (m == 0) {
    t = static_cast<float>(sc_nMaxWindow);
  } else if (m >= 15) {
    t = static_cast<float>(sc_nMinWindow);
  } else {
    t = static_cast<float>(m) * m_fSlope + m_fIntercept;
  }
  const float w = static_cast<float>(m_nWindow);
  if (t - 1.0f >= w) {
    ++m_nWindow;
  } else if (w >= t + 1.0f) {
    --m_nWindow;
  } else {
    m_nWindow = static_cast<i32>(t);
  }
}

void t_coordSmoother::GetSmoCoords(t_screenCoord* out, int room, int& count) {
  count = 0;
  if (!out || room < 1 || !m_bFresh) return;
  m_bFresh = false;
  if (!m_bHasPrevOut) {
    out[0] = m_curAvg;
    count = 1;
  } else {
    const i32 d = t_slideConst::CalDistance(&m_prevOut, &m_curAvg);
    if (m_pConst) m_pConst->m_fTraceLen += static_cast<float>(d);
    // d fits 2^26 under the clamp, so k is a few thousand at most before the
    // room caps it; the last point written is the average either way.
    i64 k = static_cast<i64>(static_cast<float>(d) / sc_fFillStep + 1.0f);
    if (k < 1) k = 1;
    if (k > room) k = room;
    for (i64 i = 1; i <= k; ++i) {
      out[i - 1].x = static_cast<i32>((k - i) * m_prevOut.x / k + i * m_curAvg.x / k);
      out[i - 1].y = static_cast<i32>((k - i) * m_prevOut.y / k + i * m_curAvg.y / k);
    }
    count = static_cast<int>(k);
  }
  m_prevOut = m_curAvg;
  m_bHasPrevOut = true;
}
