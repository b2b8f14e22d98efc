/*
 * Keeps copies of shown pages in an array of slots. Until Make succeeds, every index is refused. A
 * slot's filled flag, not its page pointer, decides what readers see.
 */
#include "engine/shell_page_cache.h"

#include <new>

bool t_shellPageCache::Make(u32 pageSize) {
  Free();
  if (pageSize == 0) return false;
  // Rounds down: 100 gives 20 slots; a size above 2048 gives 0 and fails.
  const u32 n = kCandidateRoom / pageSize;
  if (n == 0) return false;
  m_slots.reset(new (std::nothrow) t_slot[n]);
  if (!m_slots) return false;
  m_nSlots = n;
  m_nPageSize = pageSize;
  return true;
}

void t_shellPageCache::Free() {
  m_slots.reset();
  m_nSlots = 0;
  m_nPageSize = 0;
}

void t_shellPageCache::Forget() {
  for (u32 i = 0; i < m_nSlots; ++i) m_slots[i].filled = false;
}

bool t_shellPageCache::Store(u32 i, const CVordaCoreResult& page, u32 start) {
  if (i >= m_nSlots) return false;
  t_slot& slot = m_slots[i];
  if (!slot.page) {
    slot.page.reset(new (std::nothrow) CVordaCoreResult(page.Source()));
    if (!slot.page) return false;
  }
  // A failed Copy leaves the page empty, so the slot's earlier content is gone too.
  if (!slot.page->Copy(page)) {
    slot.filled = false;
    return false;
  }
  slot.start = start;
  slot.filled = true;
  return true;
}

const CVordaCoreResult* t_shellPageCache::Page(u32 i) const {
  return i < m_nSlots && m_slots[i].filled ? m_slots[i].page.get() : nullptr;
}

CVordaCoreResult* t_shellPageCache::Page(u32 i) {
  return i < m_nSlots && m_slots[i].filled ? m_slots[i].page.get() : nullptr;
}

// A stored start can also be 0; only Page tells an empty slot apart.
u32 t_shellPageCache::PageStart(u32 i) const { return i < m_nSlots && m_slots[i].filled ? m_slots[i].start : 0; }
