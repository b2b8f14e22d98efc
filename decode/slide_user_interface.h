// The slide engine as the syllable network sees it. The engine itself (trace
// analysis, letter paths, their split into syllables, the per-segment cache)
// lives in the slide layer above decode; it implements this interface and
// registers how it is made with SetSlideEngineFactory at start-up. While
// nothing is registered slide input cannot be switched on, and no slide arc
// is ever made.
//
// Everything the engine hands back is read defensively: counts are clamped
// to the record's capacities, negative counts count as none.
#pragma once

#include "runtime/types.h"

// Layout a slide engine works on.
enum e_SlideInputType : u32 {
  SLIDE_INPUT_26KEY = 1,
  SLIDE_INPUT_9KEY = 2,
};

// State of one touch point of a slide gesture.
enum e_SlideAddPointState : u32 {
  SLIDE_POINT_DOWN = 0,  // starts a new slide segment
  SLIDE_POINT_UP = 1,    // ends it; the engine then computes the segment's paths
  SLIDE_POINT_MOVE = 2,  // continues it
};

// Capacities of the engine's records.
constexpr int c_nSlideMaxSavedSegments = 8;   // segments the engine keeps
constexpr int c_nSlidePathMaxSyllables = 10;  // syllable ids of one path
constexpr int c_nSlidePathMaxLetters = 30;    // letters of one path
constexpr int c_nSlideMaxEnWords = 3;         // English words cached per segment

// One letter path of a slide segment, already split into syllables. A path
// handed out after fixed syllables were applied starts after them, while its
// letters (and their points) still count from the segment's first letter.
struct t_slideResPath {
  i32 letterCount = 0;                       // letters of the path; at most c_nSlidePathMaxLetters are read
  i32 syllableCount = 0;                     // syllables; at most c_nSlidePathMaxSyllables are read
  u16 pyIds[c_nSlidePathMaxSyllables] = {};  // 0..412 syllables, 413..438 letters
  i32 score = 0;
  u32 letterPoints[c_nSlidePathMaxLetters] = {};  // slide point at which letter i was recognised
};

// Why a syllable of a slide segment is fixed.
enum e_slideFilterKind : u32 {
  SLIDE_FILTER_CHOSEN = 1,     // the user chose it from the pinyin bar
  SLIDE_FILTER_COMMITTED = 2,  // it belongs to a half-committed candidate
};

// A syllable the user fixed in a slide segment; the engine keeps only the
// paths that begin with the fixed syllables it is given.
struct t_SlideFilterSyllableInfo {
  u32 segment = 0;  // saved slide segment
  u16 pyId = 0;
  e_slideFilterKind kind = SLIDE_FILTER_CHOSEN;
  u32 pointCount = 0;  // slide points of the segment when the syllable was fixed
};

class t_slideUserInterface {
 public:
  virtual ~t_slideUserInterface() = default;

  // Installs new key centres (26 pairs x, y) in the running engine.
  virtual void SetKeyCenter(e_SlideInputType kind, int (*centres)[2]) = 0;
  virtual void AddPointWithState(float x, float y, e_SlideAddPointState state) = 0;
  // Forgets every segment and cached result.
  virtual void Reset() = 0;
  // Drops the newest segment and marks the segment interrupted.
  virtual void DeleteLastSlideSegment() = 0;
  virtual void RecordSlideTrace() = 0;

  // Segments the engine holds (0 when disabled).
  virtual int GetSegmentNum() = 0;
  // The paths of saved segment `saved` that begin with the filterCount fixed
  // syllables of filters (applied and cached by the engine), their number in
  // pathCount. Null with count 0 when disabled or for saved 8 and above. The
  // records stay the engine's, valid until its next call.
  virtual const t_slideResPath* GetPathsWithFilter(int saved, int& pathCount, int filterCount,
                                                   const t_SlideFilterSyllableInfo* filters) = 0;
  // The English words cached for a segment: how many (at most 3), each
  // one's system-dictionary word offset and punish value.
  virtual int GetENWordCount(unsigned saved) = 0;
  virtual u32 GetENWordOffset(unsigned saved, unsigned i) = 0;
  virtual i32 GetENWordPunish(unsigned saved, unsigned i) = 0;
};

// create(kind, centres) answers the engine prepared for that layout, or null
// when none can be had; destroy ends it (and the engine's process-wide
// companions). Passing nulls unregisters.
using t_slideEngineCreate = t_slideUserInterface* (*)(e_SlideInputType kind, int (*centres)[2]);
using t_slideEngineDestroy = void (*)(t_slideUserInterface* engine);
void SetSlideEngineFactory(t_slideEngineCreate create, t_slideEngineDestroy destroy);
