// The result paths of each slide segment of the current input, as the last
// calculation of that segment left them, and the filtered view the syllable
// network reads: the paths that begin with the syllables the user already
// fixed, those syllables taken off. English words recognised along a gesture
// are kept apart, at most three a segment, each by its position in the system
// dictionary's English tree. Segments beyond the eighth are counted but hold
// nothing. It lives in arena 2 of the slide constants, which make it.
#pragma once

#include "decode/slide_user_interface.h"
#include "runtime/types.h"
#include "slide/slide_result_path.h"

class t_slidePath;
class t_slideConst;

class t_slideCachedResult {
 public:
  static constexpr int sc_nSegments = c_nSlideMaxSavedSegments;
  static constexpr int sc_nPaths = 15;
  static constexpr int sc_nEnPaths = c_nSlideMaxEnWords;
  static constexpr u32 sc_nNoEnOffset = 0xFFFFFFFFu;

  // Takes the arrays from arena 2 of c and resets; false when the arena
  // gives no memory (the cache then refuses everything).
  [[nodiscard]] bool Init(t_slideConst* c);
  void Reset();
  int EnterNewSlideSegment();
  int GetSegmentNum() const { return m_nSegmentCount; }
  // The filtered paths of a segment; count 0 and null outside 0 to 7.
  const t_slideResPath* GetPaths(int segment, int& count) const;
  void ClearCurSegment();
  void DeleteLastSlideSegment();
  bool AddPath2NewestArray(const t_slideResultPath* path);
  bool AddENPath2CacheArray(const t_slidePath* path);
  bool CheckAlreadyHaveENOffset(u32 position) const;
  bool AddFilterAndCacheResult(int segment, const t_SlideFilterSyllableInfo* filters, int filterCount);
  int GetENWordCount(unsigned segment) const;
  u32 GetENWordOffset(unsigned segment, unsigned i) const;
  i32 GetENWordPunish(unsigned segment, unsigned i) const;

  // The newest (unfiltered) paths of a segment, for tests and the trace.
  const t_slideResultPath* NewestPaths(int segment, int& count) const;

 private:
  int Current() const { return m_nSegmentCount - 1; }
  bool Ready() const { return m_pNewest && m_pFiltered && m_pEn; }

  t_slideResultPath* m_pNewest = nullptr;  // sc_nSegments x sc_nPaths
  i32 m_aNewestCount[sc_nSegments] = {};
  i32 m_nSegmentCount = 0;
  t_slideResPath* m_pFiltered = nullptr;   // sc_nSegments x sc_nPaths
  i32 m_aFilteredCount[sc_nSegments] = {};
  t_slideResultPath* m_pEn = nullptr;      // sc_nSegments x sc_nEnPaths
  i32 m_aEnCount[sc_nSegments] = {};
};
