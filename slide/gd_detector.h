// Turning points of one gesture segment. Every smoothed point gets an incoming
// direction (from a point some distance back) and, once the trace has moved
// far enough on, an outgoing one; their angle less how much the trace wavered
// on either side is the point's net turn. A point whose net turn is the
// largest around it and large enough, and that lies far enough from the
// previous turning point, is a turning point. Every analysed point leaves as
// a result (plain, turning, first or last point).
//
// Distances in standard units, angles in degrees, c_fSlideNoAngle when not
// defined.
#pragma once

#include "slide/ring_buffer.h"
#include "slide/slide_const.h"

enum e_SlideGdType : i32 {
  e_gdPlain = 0,
  e_gdTurning = 1,
  e_gdFirst = 2,  // first point of the gesture
  e_gdLast = 3,   // last point of the gesture
};

// A point under analysis.
struct t_gdCoord {
  i32 x;
  i32 y;
  float inAngle;   // direction from an earlier point to this one
  float outAngle;  // direction from this point to a later one
  float inDev;     // largest difference of the in angle and the directions from the points between
  float outDev;
  float turn;      // |in - out|, 0 to 180
  float devSum;    // inDev + outDev
  float netTurn;   // turn - devSum
};

struct t_gdDetectRes {
  i32 x;
  i32 y;
  i32 type;  // e_SlideGdType
  float turn;
  float netTurn;
};

class t_slideGDDetector2 {
 public:
  static constexpr int sc_nPendingCapacity = 256;
  static constexpr int sc_nGraduatedCapacity = 256;
  static constexpr int sc_nResultCapacity = 128;
  static constexpr int sc_nSpeedCapacity = 200;
  static constexpr i32 sc_nNearRadius = 8 * c_nSlideKeyUnit;
  static constexpr i32 sc_nDecisionRadius = 18 * c_nSlideKeyUnit;
  // Window of the recent trace length, and what it reports for a finger that
  // has not moved within it.
  static constexpr i64 sc_nSpeedWindowUs = 500000;
  static constexpr float sc_fStillTraceLen = 500000.0f;

  // Rings from arena 0 of c; the turning statistics go to c too.
  explicit t_slideGDDetector2(t_slideConst* c);

  // False when a ring got no slots; every call then does nothing.
  bool IsValid() const;

  void init();
  // Starts a segment. The speed samples and the last point stay, so the first
  // point of a gesture records its distance from the last of the previous one.
  void reset();
  // One smoothed point; 1, or 0 when the detector is not valid.
  int AddPoint(const t_screenCoord* p);
  // Hands over the results held, oldest first, and counts the turning ones in
  // the slide constants. 0 with count 0, and nothing handed over, when max is
  // below the number held.
  [[nodiscard]] int GetStoredRes(t_gdDetectRes* out, int max, int& count);
  // Ends the segment: decides every point still held; the newest result
  // becomes the last point.
  void ProposeLeft();
  // Distance travelled in the last half second, from the monotonic clock.
  float GetLatestTrivalLen() const { return CalLastSpeed2(); }
  // Takes other's segment state (rings, cursor, last turning position, first
  // point flag); radii, speed samples and last point stay.
  void CopyFromOther(const t_slideGDDetector2& other);
  // Direction from a to b, or c_fSlideNoAngle when a equals b.
  static float CalOutAngel(const t_screenCoord& a, const t_screenCoord& b);

  int PendingCount() const { return m_pending.Size(); }
  int GraduatedCount() const { return m_graduated.Size(); }
  int ResultCount() const { return m_results.Size(); }

 private:
  struct t_speedSample {
    i64 m_nTimeUs;  // monotonic; only differences are used
    i32 m_nDis;
  };

  void RecordSpeed(const t_screenCoord& p);
  void CreateAndSetInAngel(const t_screenCoord& p);
  void SetOutAngel(const t_screenCoord& p);
  void CalOutMaxDisAngel(int k);
  void Graduate(t_gdCoord e);
  void OutPutPoint(const t_gdCoord& current, bool final);
  void StoreRes(const t_gdCoord& b, e_SlideGdType type);
  float CalLastSpeed2() const;

  t_slideConst* m_pConst;
  i32 m_nNearRadius = sc_nNearRadius;
  i32 m_nDecisionRadius = sc_nDecisionRadius;
  t_ringBuffer<t_gdCoord> m_pending;
  t_ringBuffer<t_gdCoord> m_graduated;
  int m_nCursor = 0;  // first undecided graduated point, from the oldest
  bool m_bHasLastTurning = false;
  t_screenCoord m_lastTurning = {-999, -999};
  t_ringBuffer<t_gdDetectRes> m_results;
  u8 m_bFirstOutput = 0;
  t_ringBuffer<t_speedSample> m_speed;
  bool m_bHasLastPoint = false;
  t_screenCoord m_lastPoint = {-1, -1};
};
