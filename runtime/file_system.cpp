#include "runtime/file_system.h"

#include <fcntl.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace {

class t_posixFileSystem : public i_fileSystem {
 public:
  FILE* Open(const char* path, const char* mode) override {
    if (!path || !mode) return nullptr;
    return std::fopen(path, mode);
  }
  size_t Read(void* buf, size_t n, FILE* f) override {
    if (!f || (!buf && n)) return 0;
    return n ? std::fread(buf, 1, n, f) : 0;
  }
  size_t Write(const void* data, size_t n, FILE* f) override {
    if (!f || (!data && n)) return 0;
    return n ? std::fwrite(data, 1, n, f) : 0;
  }
  bool Flush(FILE* f) override { return f && std::fflush(f) == 0; }
  bool Sync(FILE* f) override {
    if (!f) return false;
    const int fd = fileno(f);
    return fd >= 0 && fsync(fd) == 0;
  }
  bool Close(FILE* f) override { return f && std::fclose(f) == 0; }
  bool Rename(const char* from, const char* to) override {
    return from && to && std::rename(from, to) == 0;
  }
  bool Remove(const char* path) override { return path && std::remove(path) == 0; }
  bool FreeSpace(const char* path, u64& bytes) override {
    struct statfs st;
    if (!path || statfs(path, &st) != 0) return false;
    const u64 block = static_cast<u64>(st.f_bsize);
    const u64 avail = static_cast<u64>(st.f_bavail);
    bytes = (block != 0 && avail > UINT64_MAX / block) ? UINT64_MAX : block * avail;
    return true;
  }
  bool SyncFolder(const char* folder) override {
    if (!folder) return false;
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // Some file systems cannot sync a folder at all; their renames are as
    // durable as they will ever be.
    const bool ok = fsync(fd) == 0 || errno == EINVAL;
    close(fd);
    return ok;
  }
};

t_posixFileSystem g_posixFileSystem;
i_fileSystem* g_pFileSystem = &g_posixFileSystem;

}  // namespace

i_fileSystem& PosixFileSystem() { return g_posixFileSystem; }

i_fileSystem& FileSystem() { return *g_pFileSystem; }

i_fileSystem* SetFileSystem(i_fileSystem* fs) {
  i_fileSystem* prev = g_pFileSystem;
  g_pFileSystem = fs ? fs : &g_posixFileSystem;
  return prev;
}

void t_faultyFileSystem::FailAt(e_fileStep step, int nth) {
  if (static_cast<int>(step) < 0 || step >= e_fsStepCount || nth <= 0) {
    m_failStep = e_fsStepCount;
    m_nFailCall = 0;
    return;
  }
  m_failStep = step;
  m_nFailCall = m_calls[step] + nth;
}

void t_faultyFileSystem::SetFreeSpace(u64 bytes) {
  m_bFixedFree = true;
  m_nFixedFree = bytes;
}

void t_faultyFileSystem::ResetCounts() {
  if (m_failStep != e_fsStepCount) m_nFailCall -= m_calls[m_failStep];
  for (int& c : m_calls) c = 0;
}

bool t_faultyFileSystem::Hit(e_fileStep step) {
  ++m_calls[step];
  return step == m_failStep && m_calls[step] == m_nFailCall;
}

FILE* t_faultyFileSystem::Open(const char* path, const char* mode) {
  return Hit(e_fsOpen) ? nullptr : m_rInner.Open(path, mode);
}

size_t t_faultyFileSystem::Read(void* buf, size_t n, FILE* f) {
  if (Hit(e_fsRead)) return n ? m_rInner.Read(buf, n / 2, f) : 0;
  return m_rInner.Read(buf, n, f);
}

size_t t_faultyFileSystem::Write(const void* data, size_t n, FILE* f) {
  // A torn write: part of the bytes reach the file before the failure.
  if (Hit(e_fsWrite)) return n ? m_rInner.Write(data, n / 2, f) : 0;
  return m_rInner.Write(data, n, f);
}

bool t_faultyFileSystem::Flush(FILE* f) { return !Hit(e_fsFlush) && m_rInner.Flush(f); }

bool t_faultyFileSystem::Sync(FILE* f) { return !Hit(e_fsSync) && m_rInner.Sync(f); }

bool t_faultyFileSystem::Close(FILE* f) {
  const bool fail = Hit(e_fsClose);
  const bool ok = m_rInner.Close(f);
  return ok && !fail;
}

bool t_faultyFileSystem::Rename(const char* from, const char* to) {
  return !Hit(e_fsRename) && m_rInner.Rename(from, to);
}

bool t_faultyFileSystem::Remove(const char* path) {
  return !Hit(e_fsRemove) && m_rInner.Remove(path);
}

bool t_faultyFileSystem::FreeSpace(const char* path, u64& bytes) {
  if (Hit(e_fsFreeSpace)) return false;
  if (m_bFixedFree) {
    bytes = m_nFixedFree;
    return true;
  }
  return m_rInner.FreeSpace(path, bytes);
}

bool t_faultyFileSystem::SyncFolder(const char* folder) {
  return !Hit(e_fsSyncFolder) && m_rInner.SyncFolder(folder);
}
