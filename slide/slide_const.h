// The process-wide context of the slide engine: tuning constants, the angle
// score table, the geometry of two coordinates, the four arenas every slide
// object takes its memory from, the nine-key letter groups, and the values of
// the current gesture that several stages share.
//
// Coordinates are standard slide coordinates: 1024 units to a key-distance
// unit. Every point the engine takes in is clamped to +-c_nSlideCoordLimit, so
// differences, squares and sums of two coordinates stay exact in 64 bits and
// every distance fits 32 bits.
//
// The geometry is written so that it gives the same bits on every target: the
// slide folder is built without fused multiply-add, the arctangent is our own
// (no libm routine, whose last bit differs between libraries), and only
// operations IEEE 754 rounds exactly (+ - * / sqrt) are used.
#pragma once

#include "decode/slide_user_interface.h"
#include "runtime/heap.h"
#include "runtime/types.h"

struct t_screenCoord {
  i32 x;
  i32 y;
};

// The layout kinds and point states are those of the syllable network's
// seam; the slide stages name them by these constants.
constexpr e_SlideInputType e_slideKey26 = SLIDE_INPUT_26KEY;
constexpr e_SlideInputType e_slideKey9 = SLIDE_INPUT_9KEY;
constexpr e_SlideAddPointState e_slidePointFirst = SLIDE_POINT_DOWN;
constexpr e_SlideAddPointState e_slidePointLast = SLIDE_POINT_UP;
constexpr e_SlideAddPointState e_slidePointMove = SLIDE_POINT_MOVE;

// Standard coordinates are clamped to +-2^24 units (16384 key-distance units,
// four times any keyboard).
constexpr i32 c_nSlideCoordLimit = 1 << 24;
constexpr i32 c_nSlideKeyUnit = 1024;
constexpr int c_nSlideMaxKeys = 26;
// Angle value of a direction that is not defined.
constexpr float c_fSlideNoAngle = -999.0f;

using t_slideHeap = t_heapT<512, 8>;

// The result cache of the slide paths; it comes with the slide paths and lives
// in arena 2 once it exists.
class t_slideCachedResult;

// v clamped to the 32-bit range.
constexpr i32 SlideSatI32(i64 v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<i32>(v); }
// a + b without wrapping.
constexpr i32 SlideSatAdd(i32 a, i64 b) { return SlideSatI32(static_cast<i64>(a) + b); }
// A standard coordinate from a float: false for NaN (the point is dropped),
// else truncated toward zero and clamped to +-c_nSlideCoordLimit.
[[nodiscard]] bool SlideFloatToCoord(float v, i32& out);

class t_slideConst {
 public:
  // Tuning constants of the gesture search.
  static constexpr i32 ms_cnKeyDisMidScore = 31;
  static constexpr i32 ms_cnKeyDisMaxScore = 50;
  static constexpr i32 ms_cnGdDisMidFactor = 10;
  static constexpr i32 ms_cnGdDisMaxFactor = 14;
  static constexpr i32 ms_cnUltraGdScore = 8;
  static constexpr i32 ms_cnMidGdScore = 8;
  static constexpr i32 ms_cnMidAngleGate = 25;
  static constexpr i32 ms_cnUltraAngleGate = 135;
  static constexpr i32 ms_cnFinalKeyPunnishScore = 65;
  static constexpr i32 ms_cnBaseLenthForDisScore = 6;
  static constexpr i32 ms_cnLenthShrinkForDisScore = 8;
  static constexpr double ms_cdInternalScoreLangFactor = 1.3;
  static constexpr double ms_cdFinalScoreLangFactor = 1.0;
  static constexpr i32 ms_cnNormalScoreGateBase = 14;
  static constexpr i32 ms_cnNormalScoreGatePerGd = 6;
  static constexpr i32 ms_cnPathPunishFactor = 7;
  static constexpr i32 ms_cnMiddleTailJpLangScore = 90;
  static constexpr i32 ms_cnFinalTailJpLangScore = 255;
  static constexpr i32 ms_cnIllegalSpliter = 65536;
  static constexpr i32 ms_cnLowestLenDiffScore = 10;
  static constexpr i32 ms_cnLowestLenDiff = -12;
  static constexpr i32 ms_cnMidLenDiff = 12;
  static constexpr i32 ms_cnMidLenDiffScore = -60;
  static constexpr i32 ms_cnUpperLenDiff = 20;
  static constexpr i32 ms_cnUpperLenDiffScore = -100;
  static constexpr i32 ms_cnTop3badThreadhold = 60;

  // Key gates: the distance within which a key counts as touched.
  static constexpr i32 sc_nKeyGate26 = 70 * c_nSlideKeyUnit;
  static constexpr i32 sc_nKeyGate9 = 60 * c_nSlideKeyUnit;

  static constexpr int sc_nAngleScoreCount = 181;
  // Angle score of each whole degree 0 to 180.
  static i32 ms_aiGdAngleScoreTable[sc_nAngleScoreCount];

  enum e_arena {
    e_arenaRings = 0,      // slots of the stages' ring buffers
    e_arenaSegment = 1,    // per-segment memory, emptied at every new segment
    e_arenaLongLived = 2,  // path pools and the result cache
    e_arenaPathMap = 3,    // the path processor's duplicate-removal map
    e_arenaCount
  };

  // The singleton, created and initialised on first use; null only when
  // memory for it cannot be had. Check IsReady before switching slide on.
  static t_slideConst* Instance();
  // Destroys the singleton (its arenas, last one first) and clears the pointer.
  static void DestroyInstance();

  // Initialised, and no arena allocation has failed since.
  bool IsReady() const { return m_bInitDone && !m_bAllocFailed; }
  // Called by whoever gets no memory from an arena: the engine then stays off.
  void NoteAllocFailure() { m_bAllocFailed = true; }

  t_slideHeap& Heap(e_arena a) { return m_aHeaps[a]; }

  static void GenGdAngleScoreTable_S();
  // Score of a turning angle in degrees: 0 below 0, above 180 and for NaN.
  static int GetGdScoreByAngle_S(float angle, float unused = 0.0f);
  // b - a folded into [-180, 180).
  static float CalDifAngel(float a, float b);
  // Direction from one coordinate to another in degrees (-90 to 270); false,
  // angle untouched, when the two are equal.
  [[nodiscard]] static bool GetAngelOf2Coords(const t_screenCoord* from, const t_screenCoord* to, float& angle);
  // Euclidean distance truncated to an integer; saturates at INT32_MAX for
  // coordinates beyond the standard clamp.
  static int CalDistance(const t_screenCoord* a, const t_screenCoord* b);

  // Keys of the current layout: 9 on the nine-key layout, else 26.
  int KeyCount() const { return m_nKeyboardKind == e_slideKey9 ? 9 : 26; }
  bool IsNineKey() const { return m_nKeyboardKind == e_slideKey9; }

  // Nine-key letter groups: group g holds the letters of digit key g + 2.
  char m_aszNineKeyGroups[9][4] = {};
  // Per letter a to z: the digit of its nine-key key minus 1.
  u8 m_aNineKeyIndex[26] = {};

  e_SlideInputType m_nKeyboardKind = e_slideKey26;

  // Turning-point statistics of the current gesture.
  i32 m_nGdCount = 0;         // results other than plain points handed over
  i32 m_nGd30Count = 0;       // of those, turn of at least 30 degrees
  i32 m_nGd45Count = 0;       // of those, turn of at least 45 degrees
  i32 m_nGdTotalScore = 0;    // sum of the max factor x angle score of each turning point
  i32 m_nGdPolylineLen = 0;   // length of the polyline through the turning points, saturating
  float m_fTraceLen = 0.0f;   // running length of the smoothed trace

  // Distances between key centres in key-distance units (the centres it is
  // filled from are converted but not scaled by 1024); the path score scales
  // them by 1024 itself. Symmetric.
  i32 m_aKeyDis[c_nSlideMaxKeys][c_nSlideMaxKeys] = {};

  // Distance of the gesture's first usable point to each key centre, or the
  // key gate when the key is not within it, and the keys near that point that
  // have not produced their first key node yet.
  i32 m_aFirstPointDis[c_nSlideMaxKeys] = {};
  u8 m_aFirstKeyFlags[c_nSlideMaxKeys] = {};

  i32 m_nKeyGate = sc_nKeyGate26;
  i32 m_nPrevSyllableId = -1;  // -1: none
  u8 m_bStop = 0;              // a path grew too long: the rest of the gesture is ignored
  e_SlideAddPointState m_nLastState = e_slidePointFirst;
  t_screenCoord m_lastPoint = {-1, -1};

  // The shared block the result cache could live in is never in force, so the
  // cache takes its arrays from arena 2. Null until the cache exists.
  t_slideCachedResult* m_pCachedResult = nullptr;

 private:
  t_slideConst() = default;
  ~t_slideConst() = default;
  t_slideConst(const t_slideConst&) = delete;
  t_slideConst& operator=(const t_slideConst&) = delete;
  void Init();

  // Destroyed last to first with the object.
  t_slideHeap m_aHeaps[e_arenaCount];
  bool m_bInitDone = false;
  bool m_bAllocFailed = false;

  static t_slideConst* ms_pInstance;
};
