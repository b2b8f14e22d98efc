// The float page cache of the input shell: the pages already shown, kept so
// that a candidate of an earlier page can still be committed after paging
// on. It has room for 2048 candidates: 2048 / pageSize slots, each holding
// one page made on first use. The slot count is fixed with the cache, so
// the shell checks page numbers against it and makes a new cache when its
// page size changes.
#pragma once

#include <memory>

#include "engine/result_page.h"
#include "runtime/types.h"

class t_shellPageCache {
 public:
  static constexpr u32 kCandidateRoom = 2048;

  t_shellPageCache() = default;
  t_shellPageCache(const t_shellPageCache&) = delete;
  t_shellPageCache& operator=(const t_shellPageCache&) = delete;

  // Frees any cache and makes one of kCandidateRoom / pageSize empty slots
  // (pageSize 1 or more); false, with no cache, when memory ran out.
  [[nodiscard]] bool Make(u32 pageSize);
  // Frees the cache and every page in it.
  void Free();
  // Empties every slot, keeping the pages made for reuse: the pages shown
  // belong to a candidate list that is gone.
  void Forget();
  bool IsOn() const { return m_nSlots != 0; }
  u32 SlotCount() const { return m_nSlots; }
  u32 PageSize() const { return m_nPageSize; }

  // Copies page into slot i, made on first use, recording where the page
  // starts among all candidates. False for a slot outside the cache, or
  // when memory ran out (the slot is then empty).
  [[nodiscard]] bool Store(u32 i, const CVordaCoreResult& page, u32 start);
  // The page held in slot i; null for a slot outside the cache or never
  // filled.
  const CVordaCoreResult* Page(u32 i) const;
  CVordaCoreResult* Page(u32 i);
  // The start of the page in slot i among all candidates; 0 when none.
  u32 PageStart(u32 i) const;

 private:
  struct t_slot {
    std::unique_ptr<CVordaCoreResult> page;
    u32 start = 0;
    bool filled = false;
  };
  std::unique_ptr<t_slot[]> m_slots;
  u32 m_nSlots = 0;
  u32 m_nPageSize = 0;
};
