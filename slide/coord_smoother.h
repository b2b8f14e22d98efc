// Touch points and key centres into standard slide coordinates, and the
// smoothing of the touch trace: a moving average whose window follows the
// finger's speed, with gaps filled so that later stages see points about ten
// key-distance units apart at most.
#pragma once

#include "slide/ring_buffer.h"
#include "slide/slide_const.h"

// Scales host coordinates so that the keyboard has the same size in key units
// on every screen: Q to P is 428 units across and the Q row to the Z row 158
// down on the 26-key layout; key 0 to key 2 is 214 across and key 0 to key 6
// 158 down on the nine-key layout.
class t_coordTransfer {
 public:
  // Spans and scales from the host's key centres (letter a = 0; on the
  // nine-key layout the first nine rows are the keys). False, and nothing
  // changed, for a kind other than 1 and 2 or for centres that give a span of
  // 0 (the scale would be infinite): the caller keeps its previous centres.
  [[nodiscard]] bool Init(e_SlideInputType kind, const int (&centres)[26][2]);
  // A host point in standard units (x 1024), clamped; false for NaN.
  [[nodiscard]] bool TransferCoord2Standard(float x, float y, t_screenCoord& out) const;
  // Key centres in key-distance units (no factor 1024), clamped.
  void TransferKeyCenter2Stardard(const int (&in)[26][2], int (&out)[26][2]) const;

  float ScaleX() const { return m_fScaleX; }
  float ScaleY() const { return m_fScaleY; }

 private:
  float m_f26SpanX = 0.0f;
  float m_f26SpanY = 0.0f;
  float m_f9SpanX = 0.0f;
  float m_f9SpanY = 0.0f;
  // Key-distance units per host unit; 0 until centres are installed, which
  // maps every point to the origin.
  float m_fScaleX = 0.0f;
  float m_fScaleY = 0.0f;
};

class t_coordSmoother {
 public:
  static constexpr int sc_nRawCapacity = 15;
  static constexpr int sc_nDistanceCapacity = 3;
  static constexpr int sc_nMinWindow = 2;
  static constexpr int sc_nMaxWindow = 9;
  // Gap between interpolated points: ten key-distance units.
  static constexpr float sc_fFillStep = 10240.0f;

  // Rings from arena 0 of c.
  explicit t_coordSmoother(t_slideConst* c);

  // False when a ring got no slots; every call then does nothing.
  bool IsValid() const { return m_rawPoints.IsValid() && m_distances.IsValid(); }

  [[nodiscard]] bool Init(e_SlideInputType kind, const int (&centres)[26][2]) { return m_transfer.Init(kind, centres); }
  void TransferKeyCenter2Stardard(const int (&in)[26][2], int (&out)[26][2]) const {
    m_transfer.TransferKeyCenter2Stardard(in, out);
  }
  const t_coordTransfer& Transfer() const { return m_transfer; }

  // Starts a segment; the transfer stays.
  void reset();
  // One host point: 1 when taken, 0 when dropped (NaN, or no rings).
  int AddPoint(float x, float y);
  // The points to pass on for the last host point taken, at most room of
  // them; the last is the new average itself. count is 0 when no point was
  // taken since the last call.
  void GetSmoCoords(t_screenCoord* out, int room, int& count);

  int GetWindow() const { return m_nWindow; }
  const t_screenCoord& GetAverage() const { return m_curAvg; }

 private:
  void AdjustAvgWindow();

  // The window line: target window = m x a + b for a mean step of m units.
  const float m_fSlope = -14.0f / 29.0f;
  const float m_fIntercept = 268.0f / 29.0f;
  t_coordTransfer m_transfer;
  t_slideConst* m_pConst;
  t_screenCoord m_lastRaw = {-1, -1};
  t_ringBuffer<t_screenCoord> m_rawPoints;
  t_ringBuffer<i32> m_distances;
  i32 m_nWindow = sc_nMinWindow;
  t_screenCoord m_prevOut = {-1, -1};
  t_screenCoord m_curAvg = {-1, -1};
  // A real point may lie at (-1, -1), so "none yet" is a flag of its own.
  bool m_bHasPrevOut = false;
  bool m_bFresh = false;  // a host point taken since the last GetSmoCoords
};
