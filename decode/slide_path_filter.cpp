/*
 * Keeps one flat array of fixed slide syllables and answers questions about one segment at a time.
 * A rebuild clears everything, appends the committed syllables, then the chosen ones, and last
 * records the point counts of the slide segments. The segment queries all take their range from
 * SegmentRun, so their counts, indexes and pointer refer to the same run. Indexes count from the
 * start of the whole array, and they and the pointer describe those entries only until the next
 * rebuild or reset.
 */
#include "decode/slide_path_filter.h"

#include <cstring>

namespace {

// All five fields zero stand for no slide information, so a syllable at segment 0, path 0,
// syllable 0 counts only when it is marked last or has a nonzero end point.
bool HasSlideInfo(const t_SlideInfo& s) {
  return s.m_bLastSyllable || s.m_nSavedSegment || s.m_nPathIndex || s.m_nSyllableIndex || s.m_nEndPoint;
}

}  // namespace

void t_slidePathFilter::ResetCommittedAndFilteredInfo() {
  m_nCount = 0;
  for (t_SlideFilterSyllableInfo& e : m_aEntries) e = t_SlideFilterSyllableInfo{};
  std::memset(m_aPointLimit, 0, sizeof(m_aPointLimit));
}

bool t_slidePathFilter::Add(u32 segment, u16 id, e_slideFilterKind kind, u32 points) {
  if (m_nCount >= static_cast<u32>(kMaxEntries)) return false;
  t_SlideFilterSyllableInfo& e = m_aEntries[m_nCount++];
  e.segment = segment;
  e.pyId = id;
  e.kind = kind;
  e.pointCount = points;
  return true;
}

void t_slidePathFilter::SetCommittedAndFilteredInfo(const t_compInfo* comp) {
  ResetCommittedAndFilteredInfo();
  if (!comp) return;
  const u32 commits = comp->GetCommittedCount();
  for (u32 i = 0; i < commits && i < static_cast<u32>(c_nCompMaxHalfCommits); ++i) {
    const t_compInfo::t_committedCand c = comp->GetHalfCommittedInfo(i);
    if (!(c.m_uArcMatchType & c_uFilterSlide)) continue;
    // The cap matters because k indexes both the slide records and the syllable ids of the
    // candidate.
    const int n = c.m_nSyllableCount < c_nCompMaxCandUnits ? c.m_nSyllableCount : c_nCompMaxCandUnits;
    for (int k = 0; k < n; ++k) {
      const t_SlideInfo& s = c.m_aSlideInfo[k];
      if (!HasSlideInfo(s)) continue;
      (void)Add(s.m_nSavedSegment, c.m_aPyIds[k], SLIDE_FILTER_COMMITTED,
                comp->GetPointCountBySlideIndex(s.m_nSavedSegment));
    }
  }
  // Filters over committed text are already among the committed syllables.
  const int filters = comp->GetSyllableFilterCount(false);
  for (int i = 0; i < filters; ++i) {
    const t_SyllableFilterInfo f = comp->GetSyllableFilterInfo(static_cast<u32>(i), false);
    if (!(f.m_uFlags & c_uFilterSlide)) continue;
    (void)Add(f.m_slideInfo.m_nSavedSegment, f.m_nFirstId, SLIDE_FILTER_CHOSEN,
              comp->GetPointCountBySlideIndex(f.m_slideInfo.m_nSavedSegment));
  }
  for (int s = 0; s < c_nSlideMaxSavedSegments; ++s) m_aPointLimit[s] = comp->GetPointCountBySlideIndex(s);
}

// For entries of segments 0, 0, 1, 0, saved 0 gives [0, 2) and leaves out entry 3, and saved 1
// gives [2, 3). A segment without entries gives begin and end both equal to the entry count, not
// 0.
void t_slidePathFilter::SegmentRun(int saved, int& begin, int& end) const {
  begin = end = 0;
  if (saved < 0) return;
  const int n = static_cast<int>(m_nCount);
  int i = 0;
  while (i < n && m_aEntries[i].segment != static_cast<u32>(saved)) ++i;
  // The engine is handed a pointer and a count, so only the entries that
  // follow the first one without a break belong to the segment.
  int j = i;
  while (j < n && m_aEntries[j].segment == static_cast<u32>(saved)) ++j;
  begin = i;
  end = j;
}

int t_slidePathFilter::GetSegFilterSyllableCount(int saved, int& first, int& filtered) const {
  int begin = 0, end = 0;
  SegmentRun(saved, begin, end);
  first = -1;
  filtered = 0;
  for (int i = begin; i < end; ++i) {
    if (m_aEntries[i].kind != SLIDE_FILTER_CHOSEN) continue;
    if (first < 0) first = i;
    ++filtered;
  }
  return end - begin;
}

int t_slidePathFilter::GetSegCommitedCount(int saved, int& first) const {
  int begin = 0, end = 0;
  SegmentRun(saved, begin, end);
  first = -1;
  int n = 0;
  for (int i = begin; i < end; ++i) {
    if (m_aEntries[i].kind != SLIDE_FILTER_COMMITTED) continue;
    if (first < 0) first = i;
    ++n;
  }
  return n;
}

const t_SlideFilterSyllableInfo* t_slidePathFilter::GetSegFilterSyllableInfo(int saved) const {
  int begin = 0, end = 0;
  SegmentRun(saved, begin, end);
  return begin < end ? &m_aEntries[begin] : nullptr;
}

int t_slidePathFilter::GetIndexSyllablePyID(int i) const {
  if (i < 0 || i >= static_cast<int>(m_nCount)) return -1;
  return m_aEntries[i].pyId;
}

u32 t_slidePathFilter::GetSlidePointLimit(unsigned saved) const {
  // A negative number passed in becomes a huge unsigned one and so also gets 0.
  return saved < static_cast<unsigned>(c_nSlideMaxSavedSegments) ? m_aPointLimit[saved] : 0;
}
