#include "slide/gd_detector.h"

#include <cmath>

#include "runtime/mono_clock.h"

namespace {

constexpr float c_fFirstAngle = 180.0f;
constexpr float c_fLastAngle = 90.0f;
constexpr float c_fMinNetTurn = 4.0f;
constexpr float c_fMinTurn = 8.0f;
// A turn this sharp counts also at either end of the graduated points.
constexpr float c_fEndTurn = 25.0f;

bool Defined(float angle) { return angle != c_fSlideNoAngle; }

t_screenCoord At(const t_gdCoord& g) { return {g.x, g.y}; }

int Dis(const t_gdCoord& a, const t_screenCoord& b) {
  const t_screenCoord pa = At(a);
  return t_slideConst::CalDistance(&pa, &b);
}

void SetTurn(t_gdCoord& e) {
  if (!Defined(e.inAngle) || !Defined(e.outAngle)) return;
  e.turn = std::fabs(t_slideConst::CalDifAngel(e.inAngle, e.outAngle));
  e.devSum = e.inDev + e.outDev;
  e.netTurn = e.turn - e.devSum;
}

}  // namespace

t_slideGDDetector2::t_slideGDDetector2(t_slideConst* c)
    : m_pConst(c),
      m_pending(c, sc_nPendingCapacity),
      m_graduated(c, sc_nGraduatedCapacity),
      m_results(c, sc_nResultCapacity),
      m_speed(c, sc_nSpeedCapacity) {}

bool t_slideGDDetector2::IsValid() const {
  return m_pConst && m_pending.IsValid() && m_graduated.IsValid() && m_results.IsValid() && m_speed.IsValid();
}

float t_slideGDDetector2::CalOutAngel(const t_screenCoord& a, const t_screenCoord& b) {
  float angle = c_fSlideNoAngle;
  if (!t_slideConst::GetAngelOf2Coords(&a, &b, angle)) return c_fSlideNoAngle;
  return angle;
}

void t_slideGDDetector2::init() {
  m_nNearRadius = sc_nNearRadius;
  m_nDecisionRadius = sc_nDecisionRadius;
  if (m_pConst) m_pConst->m_nGdPolylineLen = 0;
}

void t_slideGDDetector2::reset() {
  m_bFirstOutput = 0;
  m_bHasLastTurning = false;
  m_lastTurning = {-999, -999};
  m_pending.Clear();
  m_graduated.Clear();
  m_results.Clear();
  m_nCursor = 0;
  if (m_pConst) {
    m_pConst->m_nGdPolylineLen = 0;
    m_pConst->m_fTraceLen = 0.0f;
  }
}

int t_slideGDDetector2::AddPoint(const t_screenCoord* p) {
  if (!p || !IsValid()) return 0;
  RecordSpeed(*p);
  CreateAndSetInAngel(*p);
  SetOutAngel(*p);
  return 1;
}

void t_slideGDDetector2::RecordSpeed(const t_screenCoord& p) {
  if (m_bHasLastPoint) {
    m_speed.PushBack({MonoNowMicros(), t_slideConst::CalDistance(&m_lastPoint, &p)});
  }
  m_lastPoint = p;
  m_bHasLastPoint = true;
}

void t_slideGDDetector2::CreateAndSetInAngel(const t_screenCoord& p) {
  t_gdCoord g = {p.x, p.y, c_fSlideNoAngle, c_fSlideNoAngle, c_fSlideNoAngle, c_fSlideNoAngle,
                 c_fSlideNoAngle, c_fSlideNoAngle, c_fSlideNoAngle};
  const int n = m_pending.Size();
  if (n == 0) {
    m_pending.PushBack(g);
    return;
  }
  // The reference: the newest pending point beyond the near radius, else the oldest.
  int f = 0;
  for (int i = n - 1; i >= 0; --i) {
    if (Dis(m_pending.At(i), p) > m_nNearRadius) {
      f = i;
      break;
    }
  }
  const float in = CalOutAngel(At(m_pending.At(f)), p);
  if (!Defined(in)) return;  // p lies on its reference: it adds no direction
  float dev = 0.0f;
  for (int i = f + 1; i < n; ++i) {
    const float a = CalOutAngel(At(m_pending.At(i)), p);
    if (!Defined(a)) continue;
    const float diff = std::fabs(t_slideConst::CalDifAngel(a, in));
    if (diff > dev) dev = diff;
  }
  g.inAngle = in;
  g.inDev = dev;
  m_pending.PushBack(g);
}

void t_slideGDDetector2::CalOutMaxDisAngel(int k) {
  t_gdCoord& e = m_pending.At(k);
  const t_screenCoord pe = At(e);
  float dev = 0.0f;
  for (int i = k + 1; i < m_pending.Size(); ++i) {
    const float a = CalOutAngel(pe, At(m_pending.At(i)));
    if (!Defined(a)) continue;
    const float diff = std::fabs(t_slideConst::CalDifAngel(a, e.outAngle));
    if (diff > dev) dev = diff;
  }
  e.outDev = dev;
}

void t_slideGDDetector2::SetOutAngel(const t_screenCoord& p) {
  int k = 0;
  while (k < m_pending.Size() && Dis(m_pending.At(k), p) > m_nNearRadius) {
    t_gdCoord& e = m_pending.At(k);
    e.outAngle = CalOutAngel(At(e), p);
    CalOutMaxDisAngel(k);
    ++k;
  }
  for (int i = 0; i < k; ++i) {
    t_gdCoord e = m_pending.Front();
    m_pending.PopFront();
    SetTurn(e);
    Graduate(e);
    OutPutPoint(e, false);
  }
}

void t_slideGDDetector2::Graduate(t_gdCoord e) {
  // A full ring drops its oldest point; the cursor counts from the oldest, so
  // it moves with it and keeps pointing at the same undecided point.
  if (m_graduated.Full() && m_nCursor > 0) --m_nCursor;
  m_graduated.PushBack(e);
}

void t_slideGDDetector2::OutPutPoint(const t_gdCoord& current, bool final) {
  const int n = m_graduated.Size();
  float maxNet = c_fSlideNoAngle;
  for (int i = 0; i < n; ++i) {
    if (m_graduated.At(i).netTurn > maxNet) maxNet = m_graduated.At(i).netTurn;
  }
  const t_screenCoord cur = At(current);
  while (m_nCursor < n) {
    const int c = m_nCursor;
    t_gdCoord& b = m_graduated.At(c);
    if (final) {
      ++m_nCursor;
      StoreRes(b, e_gdPlain);
      continue;
    }
    if (Dis(b, cur) < m_nDecisionRadius) break;
    ++m_nCursor;
    if (!m_bFirstOutput) {
      m_bFirstOutput = 1;
      b.turn = c_fFirstAngle;
      b.netTurn = c_fFirstAngle;
      StoreRes(b, e_gdFirst);
      continue;
    }
    const bool farFromLast = !m_bHasLastTurning || Dis(b, m_lastTurning) >= m_nDecisionRadius;
    const bool inside = c != 0 && c != n - 1;
    const bool turning = farFromLast && b.netTurn >= c_fMinNetTurn && b.netTurn == maxNet &&
                         b.turn >= c_fMinTurn && (b.turn >= c_fEndTurn || inside);
    StoreRes(b, turning ? e_gdTurning : e_gdPlain);
  }
  if (final || m_nCursor >= n) return;
  // Points far behind the first undecided one no longer take part.
  const t_screenCoord a = At(m_graduated.At(m_nCursor));
  for (int j = m_nCursor - 1; j >= 0; --j) {
    if (Dis(m_graduated.At(j), a) >= m_nDecisionRadius) {
      m_graduated.PopFront(j + 1);
      m_nCursor -= j + 1;
      break;
    }
  }
}

void t_slideGDDetector2::StoreRes(const t_gdCoord& b, e_SlideGdType type) {
  m_results.PushBack({b.x, b.y, type, b.turn, b.netTurn});
  if (type == e_gdPlain) return;
  if (m_bHasLastTurning) m_pConst->m_nGdPolylineLen = SlideSatAdd(m_pConst->m_nGdPolylineLen, Dis(b, m_lastTurning));
  m_lastTurning = At(b);
  m_bHasLastTurning = true;
}

int t_slideGDDetector2::GetStoredRes(t_gdDetectRes* out, int max, int& count) {
  count = 0;
  if (!IsValid()) return 0;
  const int n = m_results.Size();
  if (n > 0 && (!out || max < n)) return 0;
  for (int i = 0; i < n; ++i) {
    const t_gdDetectRes& r = m_results.At(i);
    out[i] = r;
    if (r.type == e_gdPlain) continue;
    m_pConst->m_nGdCount = SlideSatAdd(m_pConst->m_nGdCount, 1);
    if (r.turn >= 30.0f) m_pConst->m_nGd30Count = SlideSatAdd(m_pConst->m_nGd30Count, 1);
    if (r.turn >= 45.0f) m_pConst->m_nGd45Count = SlideSatAdd(m_pConst->m_nGd45Count, 1);
  }
  count = n;
  m_results.Clear();
  return 1;
}

void t_slideGDDetector2::ProposeLeft() {
  if (!IsValid()) return;
  const int n = m_pending.Size();
  if (n > 0) {
    const t_screenCoord z = At(m_pending.Back());
    for (int k = 0; k < n; ++k) {
      t_gdCoord& e = m_pending.At(k);
      e.outAngle = CalOutAngel(At(e), z);
      CalOutMaxDisAngel(k);
    }
  }
  t_gdCoord last = {-999 * c_nSlideKeyUnit, -999 * c_nSlideKeyUnit, c_fSlideNoAngle, c_fSlideNoAngle,
                    c_fSlideNoAngle, c_fSlideNoAngle, c_fSlideNoAngle, c_fSlideNoAngle, c_fSlideNoAngle};
  while (!m_pending.Empty()) {
    t_gdCoord e = m_pending.Front();
    m_pending.PopFront();
    SetTurn(e);
    Graduate(e);
    OutPutPoint(e, true);
    last = e;
  }
  OutPutPoint(last, true);
  if (!m_results.Empty()) {
    t_gdDetectRes& r = m_results.Back();
    r.type = e_gdLast;
    r.turn = c_fLastAngle;
    r.netTurn = c_fLastAngle;
  }
}

float t_slideGDDetector2::CalLastSpeed2() const {
  const int n = m_speed.Size();
  if (n == 0) return 0.0f;
  const i64 now = MonoNowMicros();
  i64 sum = 0;
  for (int i = n - 1; i >= 0; --i) {
    const t_speedSample& s = m_speed.At(i);
    if (now - s.m_nTimeUs >= sc_nSpeedWindowUs) break;
    sum += s.m_nDis;
  }
  return sum == 0 ? sc_fStillTraceLen : static_cast<float>(sum);
}

void t_slideGDDetector2::CopyFromOther(const t_slideGDDetector2& other) {
  if (&other == this) return;
  m_pending.CopyFrom(other.m_pending);
  m_graduated.CopyFrom(other.m_graduated);
  m_results.CopyFrom(other.m_results);
  m_nCursor = other.m_nCursor;
  m_bHasLastTurning = other.m_bHasLastTurning;
  m_lastTurning = other.m_lastTurning;
  m_bFirstOutput = other.m_bFirstOutput;
}
