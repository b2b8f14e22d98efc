#include "testsupport/memory_dict_provider.h"

#include <cstdio>

#include <dirent.h>
#include <unistd.h>

bool t_memoryDictProvider::GetDictBase(unsigned slot, const u8*& data, size_t& size) {
  if (slot >= kDataFileSlotCount || !m_aSet[slot] || m_aSlot[slot].empty()) return false;
  data = m_aSlot[slot].data();
  size = m_aSlot[slot].size();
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
  m_aSlot[slot] = std::move(bytes);
  m_aSet[slot] = true;
}

void t_memoryDictProvider::ClearSlot(unsigned slot) {
  if (slot >= kDataFileSlotCount) return;
  m_aSlot[slot].clear();
  m_aSet[slot] = false;
}

int t_memoryDictProvider::LoadFolder(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return 0;
  int loaded = 0;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name.empty() || name[0] == '.' || name[0] == '_') continue;
    if (FindDataFileSlot(name.c_str()) < 0) continue;
    std::vector<u8> bytes;
    if (ReadWholeFile(folder + "/" + name, bytes) && SetFile(name.c_str(), std::move(bytes))) ++loaded;
  }
  closedir(dir);
  return loaded;
}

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
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

bool WriteWholeFile(const std::string& path, const std::vector<u8>& bytes) {
  const size_t slash = path.find_last_of('/');
  const std::string tmp = slash == std::string::npos ? "_" + path : path.substr(0, slash + 1) + "_" + path.substr(slash + 1);
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fflush(f) == 0 && ok;
  ok = fsync(fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}
