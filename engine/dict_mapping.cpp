#include "engine/dict_mapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "runtime/str16.h"

namespace kest {

namespace {

u64 PageSize() {
  const long page = sysconf(_SC_PAGESIZE);
  return page > 0 ? static_cast<u64>(page) : 4096u;
}

struct t_retired {
  u8* base;
  size_t length;
};
// Constant-initialised, so a retirement from any static destructor finds it intact.
constexpr int kMaxRetired = 64;
t_retired g_retired[kMaxRetired];
int g_retiredCount = 0;

}  // namespace

void DataFileMaps::Sweep() {
  int kept = 0;
  for (int i = 0; i < g_retiredCount; ++i) {
    if (IsDictBaseInUse(g_retired[i].base, g_retired[i].length)) {
      g_retired[kept++] = g_retired[i];
    } else {
      munmap(g_retired[i].base, g_retired[i].length);
    }
  }
  for (int i = kept; i < g_retiredCount; ++i) g_retired[i] = {};
  g_retiredCount = kept;
}

void DataFileMaps::Retire(u8* base, size_t length) {
  if (!base) return;
  Sweep();
  if (!IsDictBaseInUse(base, length)) {
    munmap(base, length);
    return;
  }
  // With no room to remember it, the mapping is left in place for good:
  // a leak is harmless, unmapping bytes a dictionary reads is not.
  if (g_retiredCount < kMaxRetired) g_retired[g_retiredCount++] = {base, length};
}

int DataFileMaps::RetiredCount() { return g_retiredCount; }

// ---------------------------------------------------------------------------

int DictMapping::Map(const file_res_info_t* records, unsigned count) {
  t_record fresh[kDataFileSlotCount] = {};
  bool haveFile = false;
  u64 dev = 0, ino = 0;
  int fd = -1;
  u64 lo = UINT64_MAX, hi = 0;
  int served = 0;
  const unsigned n = count < kDataFileSlotCount ? count : kDataFileSlotCount;
  for (unsigned i = 0; records && i < n; ++i) {
    const file_res_info_t& r = records[i];
    if (r.length == 0 || r.descriptor < 0) continue;
    struct stat st;
    if (fstat(r.descriptor, &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // 64-bit sums of 32-bit fields cannot wrap.
    const u64 end = static_cast<u64>(r.offset) + r.length;
    if (end > static_cast<u64>(st.st_size)) continue;
    if (!haveFile) {
      haveFile = true;
      dev = st.st_dev;
      ino = st.st_ino;
      fd = r.descriptor;
    } else if (static_cast<u64>(st.st_dev) != dev || static_cast<u64>(st.st_ino) != ino) {
      continue;  // one span maps one file
    }
    fresh[i] = {r.offset, r.length};
    if (r.offset < lo) lo = r.offset;
    if (end > hi) hi = end;
    ++served;
  }
  errno = 0;
  std::memcpy(m_records, fresh, sizeof m_records);
  if (served == 0) {
    if (m_pBase) DataFileMaps::Retire(m_pBase, m_uMapLength);
    m_pBase = nullptr;
    m_uMapLength = 0;
    return 0;
  }

  const u64 page = PageSize();
  const u64 start = lo / page * page;
  const u64 end = (hi + page - 1) / page * page;
  if (m_pBase && dev == m_uDev && ino == m_uIno && start >= m_uMapStart && end <= m_uMapStart + m_uMapLength) {
    return served;  // the span already mapped covers the new records
  }
  if (m_pBase) DataFileMaps::Retire(m_pBase, m_uMapLength);
  m_pBase = nullptr;
  m_uMapLength = 0;
  if (end - start > SIZE_MAX || start > static_cast<u64>(INT64_MAX)) return -1;
  void* p = mmap(nullptr, static_cast<size_t>(end - start), PROT_READ, MAP_PRIVATE, fd, static_cast<off_t>(start));
  if (p == MAP_FAILED) {
    errno = 0;
    return -1;
  }
  // Only advice: a span that is mapped serves its images whatever the kernel makes of it.
  madvise(p, static_cast<size_t>(end - start), MADV_WILLNEED);
  errno = 0;
  m_pBase = static_cast<u8*>(p);
  m_uMapLength = static_cast<size_t>(end - start);
  m_uMapStart = start;
  m_uDev = dev;
  m_uIno = ino;
  return served;
}

void DictMapping::Unmap() {
  if (m_pBase) DataFileMaps::Retire(m_pBase, m_uMapLength);
  m_pBase = nullptr;
  m_uMapLength = 0;
  m_uMapStart = 0;
  std::memset(m_records, 0, sizeof m_records);
}

bool DictMapping::Slot(unsigned slot, const u8*& data, size_t& size) const {
  if (slot >= kDataFileSlotCount || !m_pBase) return false;
  const t_record& r = m_records[slot];
  if (r.length == 0 || r.offset < m_uMapStart || r.offset + r.length > m_uMapStart + m_uMapLength) return false;
  data = m_pBase + (r.offset - m_uMapStart);
  size = static_cast<size_t>(r.length);
  return true;
}

// ---------------------------------------------------------------------------

int DictFileMapping::MmapFile(unsigned slot, const u16* folder) {
  if (slot >= kDataFileSlotCount) return 0;
  Unmap(slot);
  if (!folder || !folder[0]) return 0;

  u16 path[kPathUnits];
  char narrow[kPathBytes];
  if (!CombinePath(path, kPathUnits, folder, DataFileName16(static_cast<e_dataFileSlot>(slot))) ||
      !NarrowPathUtf8(path, narrow, sizeof narrow))
    return 0;

  // Without blocking: a FIFO under a data file's name is refused below, not waited on.
  const int fd = open(narrow, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    errno = 0;
    return 0;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
      static_cast<u64>(st.st_size) > SIZE_MAX) {
    close(fd);
    errno = 0;
    return 0;
  }
  const size_t size = static_cast<size_t>(st.st_size);
  void* p = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  // The mapping keeps the file's bytes; the descriptor is not needed past this point.
  close(fd);
  errno = 0;
  if (p == MAP_FAILED) return 0;
  const u64 page = PageSize();
  m_slots[slot] = {static_cast<u8*>(p), static_cast<size_t>((size + page - 1) / page * page), size};
  return 1;
}

void DictFileMapping::Unmap(unsigned slot) {
  if (slot >= kDataFileSlotCount) return;
  t_slot& s = m_slots[slot];
  if (s.base) DataFileMaps::Retire(s.base, s.mapLength);
  s = t_slot();
}

bool DictFileMapping::Slot(unsigned slot, const u8*& data, size_t& size) const {
  if (slot >= kDataFileSlotCount || !m_slots[slot].base) return false;
  data = m_slots[slot].base;
  size = m_slots[slot].fileSize;
  return true;
}

// ---------------------------------------------------------------------------

DataFileMaps& DataFileMaps::Instance() {
  static DataFileMaps maps;
  return maps;
}

bool DataFileMaps::GetDictBase(unsigned slot, const u8*& data, size_t& size) {
  if (slot >= kDataFileSlotCount) return false;
  if (m_files.Slot(slot, data, size)) return true;
  if (slot == kCellSlot) return false;
  return m_package.Slot(slot, data, size);
}

bool DataFileMaps::ReloadSlot(unsigned slot, const u16* path) {
  if (slot >= kDataFileSlotCount || !path) return false;
  u16 folder[DictFileMapping::kPathUnits];
  int slash = -1;
  for (int i = 0; i < DictFileMapping::kPathUnits - 1 && path[i]; ++i)
    if (path[i] == u'/') slash = i;
  if (slash < 0) return false;
  // "/" for a file at the root.
  const int n = slash == 0 ? 1 : slash;
  for (int i = 0; i < n; ++i) folder[i] = path[i];
  folder[n] = 0;
  return m_files.MmapFile(slot, folder) == 1;
}

DataFileMaps::~DataFileMaps() {
  // At exit: whatever a named block still points to stays mapped.
  for (unsigned i = 0; i < kDataFileSlotCount; ++i) m_files.Unmap(i);
  m_package.Unmap();
  Sweep();
}

}  // namespace kest
