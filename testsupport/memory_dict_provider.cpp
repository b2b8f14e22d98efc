/*
 * Serves data-file slots from two kinds of storage, an owned byte vector or a read-only file
 * mapping, with a flag per slot telling whether it was filled. Filling a slot one way drops the
 * other, and GetDictBase looks at the mapping first. SetSlot, ClearSlot and MapFile free the old
 * bytes at once, whereas ReloadSlot retires them so that pointers handed out earlier stay valid.
 * The whole-file reader at the end serves ReloadSlot and is LoadFolder's fallback when mapping
 * fails.
 */
#include "testsupport/memory_dict_provider.h"

#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/str16.h"

t_memoryDictProvider::~t_memoryDictProvider() {
  for (unsigned slot = 0; slot < kDataFileSlotCount; ++slot) Unmap(slot);
  // Mappings retired by ReloadSlot are no longer in the slot table and need their own munmap;
  // retired vectors free themselves.
  for (const t_map& m : m_retiredMaps) (void)munmap(m.addr, m.size);
}

bool t_memoryDictProvider::ReloadSlot(unsigned slot, const u16* path) {
  char narrow[4096];
  std::vector<u8> bytes;
  // Everything that can fail comes before the slot is touched, so on false the old bytes are still
  // served.
  if (slot >= kDataFileSlotCount || !path || !NarrowPathUtf8(path, narrow, sizeof narrow) ||
      !ReadWholeFile(narrow, bytes) || bytes.empty())
    return false;
  if (m_aMap[slot].addr) m_retiredMaps.push_back(m_aMap[slot]);
  // The retired entry now owns the mapping, so the slot's record is reset without unmapping. Left
  // in place, it would hide the new bytes from GetDictBase.
  m_aMap[slot] = t_map();
  // Moving a vector hands over its heap buffer, so addresses given out before still point to the
  // same bytes.
  m_retiredBytes.push_back(std::move(m_aSlot[slot]));
  m_aSlot[slot] = std::move(bytes);
  m_aSet[slot] = true;
  return true;
}

t_memoryDictProvider& t_memoryDictProvider::operator=(t_memoryDictProvider&& other) noexcept {
  if (this == &other) return *this;
  for (unsigned slot = 0; slot < kDataFileSlotCount; ++slot) {
    Unmap(slot);
    m_aSlot[slot] = std::move(other.m_aSlot[slot]);
    other.m_aSlot[slot].clear();
    m_aMap[slot] = other.m_aMap[slot];
    // Leaves one owner for the mapping; otherwise both providers would unmap the same range.
    other.m_aMap[slot] = t_map();
    m_aSet[slot] = other.m_aSet[slot];
    other.m_aSet[slot] = false;
  }
  return *this;
}

bool t_memoryDictProvider::GetDictBase(unsigned slot, const u8*& data, size_t& size) {
  if (slot >= kDataFileSlotCount || !m_aSet[slot]) return false;
  if (m_aMap[slot].addr) {
    data = static_cast<const u8*>(m_aMap[slot].addr);
    size = m_aMap[slot].size;
    return true;
  }
  // A slot set to an empty vector answers like one never filled.
  if (m_aSlot[slot].empty()) return false;
  data = m_aSlot[slot].data();
  size = m_aSlot[slot].size();
  return true;
}

void t_memoryDictProvider::ReleasePages(const u8* data, size_t size) {
  for (const t_map& m : m_aMap)
    if (ReleaseMappedPages(static_cast<const u8*>(m.addr), m.size, data, size)) return;
}

void t_memoryDictProvider::Unmap(unsigned slot) {
  if (slot >= kDataFileSlotCount || !m_aMap[slot].addr) return;
  (void)munmap(m_aMap[slot].addr, m_aMap[slot].size);
  m_aMap[slot] = t_map();
}

bool t_memoryDictProvider::MapFile(unsigned slot, const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  // mmap refuses a length of 0, so an empty file is turned down here.
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
  void* addr = MAP_FAILED;
  const size_t size = ok ? static_cast<size_t>(st.st_size) : 0;
  if (ok) addr = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  // A mapping outlives its descriptor, so the descriptor can be closed whatever mmap returned.
  close(fd);
  if (addr == MAP_FAILED) return false;
  // The old contents go only once the new mapping exists; a failed MapFile leaves the slot as it
  // was.
  Unmap(slot);
  m_aSlot[slot].clear();
  m_aMap[slot].addr = addr;
  m_aMap[slot].size = size;
  m_aSet[slot] = true;
  return true;
}

bool t_memoryDictProvider::SetFile(const char* fileName, std::vector<u8> bytes) {
  const int slot = FindDataFileSlot(fileName);
  if (slot < 0) return false;
  SetSlot(static_cast<unsigned>(slot), std::move(bytes));
  return true;
}

void t_memoryDictProvider::SetSlot(unsigned slot, std::vector<u8> bytes) {
  if (slot >= kDataFileSlotCount) return;
  Unmap(slot);
  m_aSlot[slot] = std::move(bytes);
  m_aSet[slot] = true;
}

void t_memoryDictProvider::ClearSlot(unsigned slot) {
  if (slot >= kDataFileSlotCount) return;
  Unmap(slot);
  m_aSlot[slot].clear();
  m_aSet[slot] = false;
}

int t_memoryDictProvider::LoadFolder(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return 0;
  int loaded = 0;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    // The underscore is also the prefix WriteWholeFile gives its temporaries, so a half-written
    // file is not loaded.
    if (name.empty() || name[0] == '.' || name[0] == '_') continue;
    const int slot = FindDataFileSlot(name.c_str());
    if (slot < 0) continue;
    const std::string path = folder + "/" + name;
    if (MapFile(static_cast<unsigned>(slot), path)) {
      ++loaded;
      continue;
    }
    // An empty file (nothing to map) or one that cannot be mapped is read.
    std::vector<u8> bytes;
    if (ReadWholeFile(path, bytes) && SetFile(name.c_str(), std::move(bytes))) ++loaded;
  }
  closedir(dir);
  return loaded;
}

// The initialiser saves the current provider before the body replaces it. Nested scopes must end
// in reverse order for the restore to be right.
t_dictBaseProviderScope::t_dictBaseProviderScope(t_dictBaseProvider* provider)
    : m_pPrevious(GetDictBaseProvider()) {
  SetDictBaseProvider(provider);
}

t_dictBaseProviderScope::~t_dictBaseProviderScope() { SetDictBaseProvider(m_pPrevious); }

bool ReadWholeFile(const std::string& path, std::vector<u8>& out) {
  out.clear();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  u8 buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) out.insert(out.end(), buf, buf + n);
  // fread returns 0 both at the end and on an error, and only ferror tells them apart. After an
  // error the vector may hold part of the file.
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

bool WriteWholeFile(const std::string& path, const std::vector<u8>& bytes) {
  const size_t slash = path.find_last_of('/');
  // "dir/a.bin" is written as "dir/_a.bin" first. Staying in the same folder keeps the rename
  // within one file system.
  const std::string tmp = slash == std::string::npos ? "_" + path : path.substr(0, slash + 1) + "_" + path.substr(slash + 1);
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Each call stands before "&& ok" so that it runs even after an earlier failure, and the file is
  // closed in any case. The data is synced before the rename makes it visible under the final
  // name.
  ok = std::fflush(f) == 0 && ok;
  ok = fsync(fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}
