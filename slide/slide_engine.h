// The slide engine: the one implementation of the syllable network's
// t_slideUserInterface. It owns the per-point pipeline (smoother, turning-
// point detector, key-node processor, path processor), decides when the
// paths of the segment in progress are worth computing while the finger
// still moves (a trial run bracketed by a backup and a restore), and keeps
// the results per segment in the result cache of the slide constants.
//
// The engine switches itself on only when the prefix table
// lumo_prefix_table.bin is in force. RegisterSlideEngine hands the network's
// seam (decode/slide_user_interface.h) the way to make and end it; the
// syllable language model is installed separately (slide_language_model.h).
#pragma once

#include "decode/slide_user_interface.h"
#include "runtime/types.h"
#include "slide/coord_processer.h"
#include "slide/coord_smoother.h"
#include "slide/gd_detector.h"
#include "slide/slide_const.h"
#include "slide/slide_path_processer.h"
#include "slide/slide_trace.h"

class t_slideEngine final : public t_slideUserInterface {
 public:
  static constexpr int sc_nSmoothRoom = 128;
  static constexpr int sc_nResultRoom = 256;
  static constexpr int sc_nNodeRoom = 1024;
  static constexpr int sc_nEffectRoom = 28;
  // Points of one gesture the engine takes, the first included: about eight
  // seconds of a finger at 120 touch events a second, far past the longest
  // word a path can spell (30 keys). Later points are passed over, except
  // that the last one still ends the gesture and converts what was taken, so
  // the work of a gesture is bounded whatever the host sends.
  static constexpr u32 sc_nMaxGesturePoints = 1024;
  static constexpr float sc_fSlowTrace = 50000.0f;     // distance in the last 500 ms
  static constexpr float sc_fTraceSinceCalc = 30000.0f;
  static constexpr double sc_dCalcSpacing = 3.0;       // times the last calculation's duration

  // The singleton, made on first use (null without memory).
  static t_slideEngine* Instance();
  // Ends the engine, the slide constants with the result cache and the
  // syllable hash; the prefix table stays mapped.
  static void DestroyInstance();
  // The folder the host names for the debug trace (app-private). Kept for
  // the next Init; only builds with VORDAIME_SLIDE_TRACE ever write there.
  static bool SetTraceFolder(const char* folder);

  // Switches the engine on for a layout when the prefix table is in force;
  // answers whether it is on.
  int Init(e_SlideInputType kind, const int (&centres)[26][2]);
  bool IsEnabled() const { return m_bEnabled != 0; }

  void SetKeyCenter(e_SlideInputType kind, int (*centres)[2]) override;
  // Installs centres; false when they are refused (the previous ones stay).
  bool InstallKeyCenter(e_SlideInputType kind, const int (&centres)[26][2]);
  void AddPointWithState(float x, float y, e_SlideAddPointState state) override;
  void Reset() override;
  void DeleteLastSlideSegment() override;
  void RecordSlideTrace() override;
  int GetSegmentNum() override;
  const t_slideResPath* GetPathsWithFilter(int saved, int& pathCount, int filterCount,
                                           const t_SlideFilterSyllableInfo* filters) override;
  int GetENWordCount(unsigned saved) override;
  u32 GetENWordOffset(unsigned saved, unsigned i) override;
  i32 GetENWordPunish(unsigned saved, unsigned i) override;

  void CalculateResNow();
  bool ShouldCalculateNow() const;
  int CalculationCount() const { return m_nCalcCount; }
  const t_slidePathProcesser& PathProcesser() const { return m_paths; }
  const t_slideTrace& Trace() const { return m_trace; }

 private:
  explicit t_slideEngine(t_slideConst* c);
  ~t_slideEngine() override = default;
  t_slideEngine(const t_slideEngine&) = delete;
  t_slideEngine& operator=(const t_slideEngine&) = delete;

  void AddPoint(float x, float y);
  void TakeDetectorResults();
  void PassNodes(int count, bool lastIsFinal);
  void ProposeLastStuff();

  t_slideConst* m_pConst;
  u8 m_bEnabled = 0;
  t_slideInpuCoordProcesser m_coords;
  t_slidePathProcesser m_paths;
  t_coordSmoother m_smoother;
  t_slideGDDetector2 m_detector;
  t_gdDetectRes m_aResults[sc_nResultRoom];
  int m_nResultCount = 0;
  t_coordProcessRes m_aNodes[sc_nNodeRoom];
  int m_nNodeCount = 0;
  char m_aEffectKeys[sc_nEffectRoom] = {};
  int m_nEffectCount = 0;
  u8 m_bSegmentFinished = 0;
  i32 m_aRawCentres[26][2] = {};
  t_slideTrace m_trace;
  t_slideGDDetector2 m_backupDetector;
  t_slideInpuCoordProcesser m_backupCoords;
  i32 m_nCalcCount = 0;
  // Monotonic microseconds of the last calculation; m_bCalcEnded tells
  // whether one has ended in the segment.
  i64 m_nCalcStart = 0;
  i64 m_nCalcEnd = 0;
  bool m_bCalcEnded = false;
  float m_fTraceLenAtCalc = 0.0f;
  u8 m_bInterrupted = 0;
  u32 m_nPointCount = 0;  // host points of the segment in progress
  t_screenCoord m_aSmoothed[sc_nSmoothRoom];

  static t_slideEngine* ms_pInstance;
};

// Registers the engine with the syllable network's seam.
void RegisterSlideEngine();
