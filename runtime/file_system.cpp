/*
 * Carries out file operations on stdio streams over POSIX descriptors, and wraps them in a second
 * implementation that makes chosen calls fail. Callers reach either through one process-wide
 * pointer, which starts at the POSIX object and can be swapped. The wrapper counts each call under
 * its step, compares the count with the one chosen to fail, and otherwise hands the call to its
 * inner file system. A replacement relies on the order create temporary, write, flush, sync,
 * close, rename, sync folder.
 */
#include "runtime/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

namespace {

// open(2) flags for an fopen mode; false for a mode fopen would refuse.
bool FlagsOfMode(const char* mode, int& flags) {
  int access;
  switch (mode[0]) {
    case 'r': access = O_RDONLY; flags = 0; break;
    case 'w': access = O_WRONLY; flags = O_CREAT | O_TRUNC | O_NOFOLLOW; break;
    case 'a': access = O_WRONLY; flags = O_CREAT | O_APPEND | O_NOFOLLOW; break;
    default: return false;
  }
  // Access stays out of flags until the end because the O_ access modes are values, not bits to be
  // combined: "ab+e" must end as O_RDWR, not O_WRONLY | O_RDWR. Letters such as 'b' are passed
  // over.
  for (const char* m = mode + 1; *m; ++m) {
    if (*m == '+') access = O_RDWR;
    if (*m == 'e') flags |= O_CLOEXEC;
  }
  flags |= access;
  return true;
}

// Six characters for a temporary's name. Uniqueness comes from O_EXCL; the
// randomness only makes a collision, and so a retry, unlikely.
void RandomSuffix(char out[7]) {
  const char* kChars = c_szTempSuffixChars;
  // Saves and builds may make temporaries on two threads at once.
  static std::atomic<u64> s_nCounter{0};
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // The counter is multiplied by an odd constant, so two calls in one process that read the same
  // clock value still start from different states. Relaxed order is enough, since just the
  // distinct values matter.
  u64 x = (static_cast<u64>(ts.tv_sec) * 1000000007u) ^ static_cast<u64>(ts.tv_nsec) ^
          (static_cast<u64>(getpid()) << 32) ^ ((s_nCounter.fetch_add(1, std::memory_order_relaxed) + 1) * 0x9E3779B97F4A7C15ull);
  for (int i = 0; i < 6; ++i) {
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 29;
    out[i] = kChars[x % (sizeof c_szTempSuffixChars - 1)];
  }
  out[6] = 0;
}

class t_posixFileSystem : public i_fileSystem {
 public:
  FILE* Open(const char* path, const char* mode) override {
    int flags;
    if (!path || !mode || !FlagsOfMode(mode, flags)) return nullptr;
    // Opened without blocking, so that a FIFO or a device put where a file
    // belongs answers at once instead of holding the caller in open(); then
    // only a regular file is kept, and reads and writes block as usual.
    const int fd = open(path, flags | O_NONBLOCK, 0600);
    if (fd < 0) return nullptr;
    struct stat st;
    // A failed fstat and a file that is not regular both become -1, so one branch below releases
    // the descriptor. errno is set after close, which may change it.
    const int status = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? fcntl(fd, F_GETFL) : -1;
    if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
      close(fd);
      errno = EINVAL;
      return nullptr;
    }
    FILE* f = fdopen(fd, mode);
    // fdopen takes over the descriptor only when it succeeds; until then it must be closed here.
    if (!f) close(fd);
    return f;
  }
  FILE* CreateTemp(const char* target, unsigned perm, char* tmpPath, size_t capacity) override {
    if (!target || !tmpPath || capacity == 0) return nullptr;
    const size_t len = std::strlen(target);
    if (len + 8 > capacity) return nullptr;  // "." + six characters + terminator
    for (int attempt = 0; attempt < 100; ++attempt) {
      char suffix[7];
      RandomSuffix(suffix);
      std::memcpy(tmpPath, target, len);
      tmpPath[len] = '.';
      // Seven bytes, so that the suffix brings its terminator along.
      std::memcpy(tmpPath + len + 1, suffix, 7);
      const int fd = open(tmpPath, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd < 0) {
        // Only a name already taken is worth another try; other errors would most likely repeat
        // with a new suffix.
        if (errno == EEXIST) continue;
        break;
      }
      // The creation mode passed the umask; the replacement takes the bits
      // of the file it replaces.
      FILE* f = fchmod(fd, static_cast<mode_t>(perm & 07777)) == 0 ? fdopen(fd, "wb+") : nullptr;
      if (f) return f;
      // Reached when either fchmod or fdopen failed. The file already exists by then, so both the
      // descriptor and the name must go.
      close(fd);
      unlink(tmpPath);
      break;
    }
    tmpPath[0] = 0;
    return nullptr;
  }
  bool Seek(FILE* f, i64 offset, int whence) override {
    return f && fseeko(f, static_cast<off_t>(offset), whence) == 0;
  }
  i64 Tell(FILE* f) override { return f ? static_cast<i64>(ftello(f)) : -1; }
  bool RegularFileMode(const char* path, unsigned& perm) override {
    struct stat st;
    if (!path || lstat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    perm = static_cast<unsigned>(st.st_mode & 07777);
    return true;
  }
  size_t Read(void* buf, size_t n, FILE* f) override {
    if (!f || (!buf && n)) return 0;
    return n ? std::fread(buf, 1, n, f) : 0;
  }
  size_t Write(const void* data, size_t n, FILE* f) override {
    if (!f || (!data && n)) return 0;
    // A zero-byte request returns 0, equal to n, so a caller that compares the result with n sees
    // success.
    return n ? std::fwrite(data, 1, n, f) : 0;
  }
  bool Flush(FILE* f) override { return f && std::fflush(f) == 0; }
  bool Sync(FILE* f) override {
    if (!f) return false;
    // fsync covers what the kernel already holds, so Flush has to come first, as
    // t_fileWrite::Close does.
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
    // Saturates instead of wrapping: with 4096-byte blocks, 2^52 or more available blocks give
    // UINT64_MAX. The zero test guards the division.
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
// Never null, because SetFileSystem turns null into the POSIX object; FileSystem can therefore
// dereference it unchecked. The installed object is not owned and must outlive its use.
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
  if (static_cast<int>(step) < 0 || step >= e_fsStepCount) return;
  // Stored as an absolute call number: after 3 calls, nth 2 stores 5.
  m_failCall[step] = nth > 0 ? m_calls[step] + nth : 0;
}

void t_faultyFileSystem::SetFreeSpace(u64 bytes) {
  m_bFixedFree = true;
  m_nFixedFree = bytes;
}

void t_faultyFileSystem::ResetCounts() {
  for (int s = 0; s < e_fsStepCount; ++s) {
    // Keeps a pending failure at the same distance: call 5 with 3 made becomes call 2. One that
    // has already fired becomes zero or negative, which no later count matches.
    if (m_failCall[s] != 0) m_failCall[s] -= m_calls[s];
    m_calls[s] = 0;
  }
}

// The count rises even for a call that fails, and equality matches once, so the call after a
// failure goes through again.
bool t_faultyFileSystem::Hit(e_fileStep step) {
  ++m_calls[step];
  return m_failCall[step] != 0 && m_calls[step] == m_failCall[step];
}

FILE* t_faultyFileSystem::Open(const char* path, const char* mode) {
  return Hit(e_fsOpen) ? nullptr : m_rInner.Open(path, mode);
}

size_t t_faultyFileSystem::Read(void* buf, size_t n, FILE* f) {
  // A request for 10 bytes moves at most 5, and a request for 1 moves none, so the result stays
  // below n and reads as short.
  if (Hit(e_fsRead)) return n ? m_rInner.Read(buf, n / 2, f) : 0;
  return m_rInner.Read(buf, n, f);
}

size_t t_faultyFileSystem::Write(const void* data, size_t n, FILE* f) {
  // A torn write: part of the bytes reach the file before the failure.
  if (Hit(e_fsWrite)) return n ? m_rInner.Write(data, n / 2, f) : 0;
  return m_rInner.Write(data, n, f);
}

// A hit skips the inner flush, so the bytes stay in stdio's buffer and a later Close may still
// write them.
bool t_faultyFileSystem::Flush(FILE* f) { return !Hit(e_fsFlush) && m_rInner.Flush(f); }

bool t_faultyFileSystem::Sync(FILE* f) { return !Hit(e_fsSync) && m_rInner.Sync(f); }

bool t_faultyFileSystem::Close(FILE* f) {
  // Hit is taken first but the inner Close runs regardless; skipping it would leak the stream.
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
  // An injected failure wins over the fixed figure and leaves bytes untouched.
  // t_fileWrite::HasRoom takes that as unknown room and lets the write proceed.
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

FILE* t_faultyFileSystem::CreateTemp(const char* target, unsigned perm, char* tmpPath, size_t capacity) {
  // Shares its count with Open, and empties tmpPath on failure so that no stale name is left for
  // the caller.
  if (Hit(e_fsOpen)) {
    if (tmpPath && capacity) tmpPath[0] = 0;
    return nullptr;
  }
  return m_rInner.CreateTemp(target, perm, tmpPath, capacity);
}

bool t_faultyFileSystem::Seek(FILE* f, i64 offset, int whence) {
  return !Hit(e_fsSeek) && m_rInner.Seek(f, offset, whence);
}

// Seek and Tell share one count. t_fileRead::Open calls Seek, Tell, Seek, so failing the second
// e_fsSeek from there hits the Tell.
i64 t_faultyFileSystem::Tell(FILE* f) { return Hit(e_fsSeek) ? -1 : m_rInner.Tell(f); }

// A failure here looks like an absent file, so t_fileWrite::Open falls back to sc_nNewFilePerm.
bool t_faultyFileSystem::RegularFileMode(const char* path, unsigned& perm) {
  return !Hit(e_fsStat) && m_rInner.RegularFileMode(path, perm);
}
