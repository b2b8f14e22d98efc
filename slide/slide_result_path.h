// The result form of a letter path, as the result cache keeps it: a plain
// record (no pointers) with the letters (a turning key's letter in upper
// case), the syllables, the six scores, the punish value the cache gives it
// and, per letter, both the key node's output position and the number of the
// slide point that released it.
//
// What the syllable network reads is the seam's t_slideResPath
// (decode/slide_user_interface.h), made by ToSeam: its score is the punish
// value (0 for a segment's best path, larger is worse: the network spends it
// as the arcs' penalty), and its letterPoints are the slide point numbers,
// counted from 1 within the segment, which the network compares with the
// point count it recorded when a syllable was fixed. The output positions are
// the key-node processor's own order and never leave the engine.
#pragma once

#include <type_traits>

#include "decode/slide_user_interface.h"
#include "runtime/types.h"

class t_slidePath;

struct t_slideResultPath {
  static constexpr int sc_nMaxLetters = c_nSlidePathMaxLetters;
  static constexpr int sc_nMaxIds = c_nSlidePathMaxSyllables;

  char m_aLetters[sc_nMaxLetters];
  u16 m_nLetterCount;
  u16 m_aPyIds[sc_nMaxIds];
  u16 m_nPyIdCount;
  i32 m_nKeyDisScore;
  i32 m_nGdDeficit;
  i32 m_nLangScore;
  i32 m_nGeoScore;
  i32 m_nFinalScore;
  i32 m_nLenDiffScore;
  i32 m_nPunish;
  u32 m_nEnPos;
  i32 m_aPositions[sc_nMaxLetters];
  u32 m_aPoints[sc_nMaxLetters];

  void copyFromSlidePath(const t_slidePath& path);
  // True when n < 1, or when the first n ids equal the filters' ids in order.
  bool IsPathFit2Filters(const t_SlideFilterSyllableInfo* filters, int n) const;
  // Removes the first n ids; false, unchanged, for n < 0 or n above the count.
  bool AdjustPathPyidsByFilterCount(int n);
  void ToSeam(t_slideResPath& out) const;
};

static_assert(std::is_trivially_copyable<t_slideResultPath>::value, "result paths are plain values copied into slots");
static_assert(std::is_trivially_copyable<t_slideResPath>::value, "the seam's record holds no pointers");
