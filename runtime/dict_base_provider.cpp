/*
 * Keeps one pointer to the registered provider and passes reload and page-release requests to it.
 * ReleaseMappedPages does not use that pointer; it works on the mapping its caller names and asks
 * the kernel to drop the pages.
 */
#include "runtime/dict_base_provider.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

#include "runtime/data_file_slots.h"

namespace {
// Constant-initialised, so no static initialiser of another file can see it unset.
t_dictBaseProvider* g_pDictBaseProvider = nullptr;
}  // namespace

void SetDictBaseProvider(t_dictBaseProvider* provider) { g_pDictBaseProvider = provider; }
t_dictBaseProvider* GetDictBaseProvider() { return g_pDictBaseProvider; }

bool ReloadDataFile(const u16* path) {
  const int slot = path ? FindDataFileSlot16(path) : -1;
  // Slot -1 stops here, before the cast could turn it into a huge index.
  return slot >= 0 && g_pDictBaseProvider && g_pDictBaseProvider->ReloadSlot(static_cast<unsigned>(slot), path);
}

void ReleaseCheckedPages(const u8* data, size_t size) {
  if (g_pDictBaseProvider && data && size) g_pDictBaseProvider->ReleasePages(data, size);
}

bool ReleaseMappedPages(const u8* mapBase, size_t mapLength, const u8* data, size_t size) {
  if (!mapBase || !data || size == 0) return false;
  const uintptr_t base = reinterpret_cast<uintptr_t>(mapBase);
  const uintptr_t at = reinterpret_cast<uintptr_t>(data);
  // The offset is checked before it is subtracted from mapLength, so that subtraction cannot wrap.
  if (at < base || at - base > mapLength || size > mapLength - (at - base)) return false;
  const long pageSize = sysconf(_SC_PAGESIZE);
  const uintptr_t page = pageSize > 0 ? static_cast<uintptr_t>(pageSize) : 4096;
  // Whole pages around the range; the mapping itself starts and ends on pages.
  const uintptr_t first = at / page * page;
  // With 4096-byte pages, 100 bytes at offset 5000 of the mapping give the page from 4096 to 8192.
  uintptr_t end = (at + size + page - 1) / page * page;
  if (end > base + mapLength) end = base + mapLength;
  if (first < base || end <= first) return false;
  return madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED) == 0;
}
