// The geometric stages of the slide engine wired as the engine runs them for
// every touch point (smoother, turning-point detector, key-node processor),
// with QWERTY key centres and synthetic gestures over them. Shared by the
// slide tests, the fuzz target and the benchmark.
#pragma once

#include <vector>

#include "slide/coord_processer.h"
#include "slide/coord_smoother.h"
#include "slide/gd_detector.h"
#include "slide/slide_const.h"

struct t_hostPoint {
  float x;
  float y;
};

// Host key centres of a QWERTY keyboard, keys 100 units wide and rows 150
// apart (the middle row shifted by half a key, the bottom row by one and a half).
void QwertyCentres(int (&out)[26][2]);
// Points every step host units along the straight lines through the centres
// of the letters, the centre of each letter included.
std::vector<t_hostPoint> GestureThrough(const char* letters, const int (&centres)[26][2], float step);

class t_slideStageRun {
 public:
  // Buffer sizes of the engine's per-point loop.
  static constexpr int sc_nSmoothRoom = 128;
  static constexpr int sc_nResultRoom = 256;
  static constexpr int sc_nNodeRoom = 1024;

  explicit t_slideStageRun(t_slideConst* c);

  bool IsValid() const { return smoother.IsValid() && detector.IsValid() && processor.IsValid(); }
  // Installs host centres as the engine does: kind, score tables, transfer,
  // conversion, the 0 to 4096 check, the processor's centres and the key
  // gate. False, and the previous centres kept, when they are refused.
  bool Install(e_SlideInputType kind, const int (&hostCentres)[26][2]);
  // First point of a gesture: every stage starts a segment.
  void Begin();
  void AddPoint(float x, float y);
  // Finger up: the detector's last results and the remaining key nodes.
  void Finish();

  // While set, every smoothed point, detector result and key node is kept.
  bool record = true;
  std::vector<t_screenCoord> smoothed;
  std::vector<t_gdDetectRes> results;
  std::vector<t_coordProcessRes> nodes;
  char effectKeys[28] = {};
  int effectCount = 0;

  t_slideConst* owner;
  t_coordSmoother smoother;
  t_slideGDDetector2 detector;
  t_slideInpuCoordProcesser processor;
  int standardCentres[26][2] = {};

 private:
  void TakeResults();

  std::vector<t_screenCoord> m_smoBuf;
  std::vector<t_gdDetectRes> m_resBuf;
  std::vector<t_coordProcessRes> m_nodeBuf;
};
