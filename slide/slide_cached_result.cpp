#include "slide/slide_cached_result.h"

#include <climits>
#include <new>

#include "dict/sys_tree.h"
#include "slide/slide_const.h"
#include "slide/slide_path.h"

namespace {
i32 Punish(i64 best, i64 own) { return SlideSatI32(i64{t_slideConst::ms_cnPathPunishFactor} * (best - own)); }
}  // namespace

bool t_slideCachedResult::Init(t_slideConst* c) {
  m_pNewest = nullptr;
  m_pFiltered = nullptr;
  m_pEn = nullptr;
  if (!c) return false;
  t_slideHeap& heap = c->Heap(t_slideConst::e_arenaLongLived);
  void* a = heap.Alloc(sizeof(t_slideResultPath) * sc_nSegments * sc_nPaths);
  void* b = heap.Alloc(sizeof(t_slideResPath) * sc_nSegments * sc_nPaths);
  void* e = heap.Alloc(sizeof(t_slideResultPath) * sc_nSegments * sc_nEnPaths);
  if (!a || !b || !e) return false;
  m_pNewest = static_cast<t_slideResultPath*>(a);
  m_pFiltered = new (b) t_slideResPath[sc_nSegments * sc_nPaths];
  m_pEn = static_cast<t_slideResultPath*>(e);
  Reset();
  return true;
}

void t_slideCachedResult::Reset() {
  for (int s = 0; s < sc_nSegments; ++s) m_aNewestCount[s] = m_aFilteredCount[s] = m_aEnCount[s] = 0;
  m_nSegmentCount = 0;
}

int t_slideCachedResult::EnterNewSlideSegment() {
  if (m_nSegmentCount < INT_MAX) ++m_nSegmentCount;
  return 1;
}

const t_slideResPath* t_slideCachedResult::GetPaths(int segment, int& count) const {
  count = 0;
  if (!Ready() || segment < 0 || segment >= sc_nSegments) return nullptr;
  count = m_aFilteredCount[segment];
  return m_pFiltered + segment * sc_nPaths;
}

const t_slideResultPath* t_slideCachedResult::NewestPaths(int segment, int& count) const {
  count = 0;
  if (!Ready() || segment < 0 || segment >= sc_nSegments) return nullptr;
  count = m_aNewestCount[segment];
  return m_pNewest + segment * sc_nPaths;
}

void t_slideCachedResult::ClearCurSegment() {
  const int s = Current();
  if (s < 0 || s >= sc_nSegments) return;
  m_aNewestCount[s] = 0;
  m_aEnCount[s] = 0;
}

void t_slideCachedResult::DeleteLastSlideSegment() {
  if (m_nSegmentCount <= 0) return;
  ClearCurSegment();
  --m_nSegmentCount;
}

bool t_slideCachedResult::AddPath2NewestArray(const t_slideResultPath* path) {
  const int s = Current();
  if (!Ready() || !path || s < 0 || s >= sc_nSegments || m_aNewestCount[s] >= sc_nPaths) return false;
  t_slideResultPath* seg = m_pNewest + s * sc_nPaths;
  t_slideResultPath& slot = seg[m_aNewestCount[s]];
  slot = *path;
  slot.m_nPunish = m_aNewestCount[s] == 0 ? 0 : Punish(seg[0].m_nGeoScore, slot.m_nGeoScore);
  ++m_aNewestCount[s];
  return true;
}

bool t_slideCachedResult::CheckAlreadyHaveENOffset(u32 position) const {
  const int s = Current();
  if (!Ready() || s < 0 || s >= sc_nSegments) return false;
  for (int i = 0; i < m_aEnCount[s]; ++i)
    if (m_pEn[s * sc_nEnPaths + i].m_nEnPos == position) return true;
  return false;
}

bool t_slideCachedResult::AddENPath2CacheArray(const t_slidePath* path) {
  const int s = Current();
  // The eighth segment takes no English words although there is room in it:
  // the syllable network reads English words of the first seven only.
  if (!Ready() || !path || s < 0 || s >= sc_nSegments - 1 || m_aEnCount[s] >= sc_nEnPaths) return false;
  const t_sysTree* tree = t_sysTree::Instance();
  if (!tree || tree->GetOffsetNum(path->m_nEnPos) == 0 || CheckAlreadyHaveENOffset(path->m_nEnPos)) return false;
  // Without a newest path the best score counts as 0.
  const i32 best = m_aNewestCount[s] > 0 ? m_pNewest[s * sc_nPaths].m_nGeoScore : 0;
  if (path->m_nGeoScore < 0 && path->m_nGeoScore < best) return false;
  t_slideResultPath& slot = m_pEn[s * sc_nEnPaths + m_aEnCount[s]];
  slot.copyFromSlidePath(*path);
  slot.m_nPunish = Punish(i64{best} + 10, slot.m_nGeoScore);
  ++m_aEnCount[s];
  return true;
}

bool t_slideCachedResult::AddFilterAndCacheResult(int segment, const t_SlideFilterSyllableInfo* filters,
                                                  int filterCount) {
  if (!Ready() || segment < 0 || segment >= sc_nSegments || segment >= m_nSegmentCount) return false;
  m_aFilteredCount[segment] = 0;
  const int n = m_aNewestCount[segment];
  if (n == 0) return true;
  const t_slideResultPath* seg = m_pNewest + segment * sc_nPaths;
  t_slideResPath* out = m_pFiltered + segment * sc_nPaths;
  int taken = 0;
  bool firstEmpty = false;
  for (int i = 0; i < n && taken < sc_nPaths; ++i) {
    if (seg[i].m_nPyIdCount < filterCount || !seg[i].IsPathFit2Filters(filters, filterCount)) continue;
    t_slideResultPath copy = seg[i];
    if (!copy.AdjustPathPyidsByFilterCount(filterCount < 0 ? 0 : filterCount)) continue;
    if (taken == 0) firstEmpty = copy.m_nPyIdCount == 0;
    copy.ToSeam(out[taken++]);
  }
  m_aFilteredCount[segment] = taken > 0 && firstEmpty ? 0 : taken;
  return true;
}

int t_slideCachedResult::GetENWordCount(unsigned segment) const {
  return segment < static_cast<unsigned>(sc_nSegments) ? m_aEnCount[segment] : 0;
}

u32 t_slideCachedResult::GetENWordOffset(unsigned segment, unsigned i) const {
  if (!Ready() || segment >= static_cast<unsigned>(sc_nSegments) || i >= static_cast<unsigned>(m_aEnCount[segment]))
    return sc_nNoEnOffset;
  return m_pEn[segment * sc_nEnPaths + i].m_nEnPos;
}

i32 t_slideCachedResult::GetENWordPunish(unsigned segment, unsigned i) const {
  if (!Ready() || segment >= static_cast<unsigned>(sc_nSegments) || i >= static_cast<unsigned>(m_aEnCount[segment]))
    return 0;
  return m_pEn[segment * sc_nEnPaths + i].m_nPunish;
}
