// The slide syllables the user already fixed: those of half-committed
// candidates and those chosen from the pinyin bar, in that order, each with
// its saved slide segment. The slide engine is given a segment's entries so
// that its paths begin with them; the arc inserter lays the chosen ones as
// syllables shared by every path of the segment.
#pragma once

#include "decode/slide_user_interface.h"
#include "runtime/comp_info.h"
#include "runtime/types.h"

class t_slidePathFilter {
 public:
  static constexpr int kMaxEntries = 64;

  t_slidePathFilter() { ResetCommittedAndFilteredInfo(); }

  // Rebuilds the entries from the composition state: for each half-commit
  // that carries the slide flag, each of its syllables with slide
  // information (kind committed), then each slide filter (kind chosen). At
  // most 64 entries; the rest are left out. Also the point count of every
  // slide segment 0..7.
  void SetCommittedAndFilteredInfo(const t_compInfo* comp);
  void ResetCommittedAndFilteredInfo();

  // Entries of saved segment `saved` (both kinds, the run that starts at its
  // first entry); first: index of its first chosen entry (-1 when none);
  // filtered: its chosen entries.
  int GetSegFilterSyllableCount(int saved, int& first, int& filtered) const;
  // Committed entries of the segment; first: the index of the first (-1 when none).
  int GetSegCommitedCount(int saved, int& first) const;
  // The segment's first entry; null when it has none.
  const t_SlideFilterSyllableInfo* GetSegFilterSyllableInfo(int saved) const;
  // Syllable id of entry i; -1 outside the entries.
  int GetIndexSyllablePyID(int i) const;
  // The point count recorded for slide segment `saved`; 0 beyond segment 7.
  u32 GetSlidePointLimit(unsigned saved) const;
  int GetCount() const { return static_cast<int>(m_nCount); }

 private:
  bool Add(u32 segment, u16 id, e_slideFilterKind kind, u32 points);
  // [begin, end) of the run of entries of segment `saved`; begin == end when none.
  void SegmentRun(int saved, int& begin, int& end) const;

  u32 m_nCount = 0;
  t_SlideFilterSyllableInfo m_aEntries[kMaxEntries];
  u32 m_aPointLimit[c_nSlideMaxSavedSegments] = {};
};
