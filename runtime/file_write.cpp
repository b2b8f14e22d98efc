#include "runtime/file_write.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "runtime/file_system.h"
#include "runtime/str16.h"

namespace {

// The folder holding path: what precedes its last '/', "/" for a file in the
// root, "." for a bare name.
void FolderOf(const char* path, char* out, size_t capacity) {
  const char* slash = std::strrchr(path, '/');
  if (!slash) {
    std::snprintf(out, capacity, ".");
    return;
  }
  const size_t len = slash == path ? 1 : static_cast<size_t>(slash - path);
  std::snprintf(out, capacity, "%.*s", static_cast<int>(len), path);
}

}  // namespace

t_fileWrite::t_fileWrite() : m_pBuffer(new (std::nothrow) u8[sc_nBufferSize]()) {}

t_fileWrite::~t_fileWrite() {
  // A replacement nobody closed may be cut short (its writer gave up on an
  // early return): the old file is kept rather than replaced by it.
  if (m_bAppend) {
    Close();
  } else {
    Abandon();
  }
  delete[] m_pBuffer;
}

int t_fileWrite::Open(const u16* path, t_mode mode) {
  Close();
  if (!m_pBuffer) return 0;
  if (!NarrowPathUtf8(path, m_szPath, sizeof m_szPath)) return 0;
  m_bAppend = mode == sc_nModeAppend;
  i_fileSystem& fs = FileSystem();
  if (m_bAppend) {
    m_pFile = fs.Open(m_szPath, "ab+e");
  } else {
    unsigned perm = sc_nNewFilePerm;
    if (!fs.RegularFileMode(m_szPath, perm)) perm = sc_nNewFilePerm;
    m_pFile = fs.CreateTemp(m_szPath, perm, m_szTmpPath, sizeof m_szTmpPath);
  }
  if (!m_pFile) {
    Reset();
    return 0;
  }
  m_bOpen = true;
  return 1;
}

bool t_fileWrite::HasRoom(u64 need, bool fresh) {
  if (!fresh && need <= m_nKnownFree) return true;
  u64 free = 0;
  // The figure is advisory: a failed write, flush or sync is what finally
  // refuses a save, so a file system that cannot tell its free space is not
  // refused on that ground alone.
  if (!FileSystem().FreeSpace(m_bAppend ? m_szPath : m_szTmpPath, free)) return true;
  m_nKnownFree = free;
  return need <= free;
}

bool t_fileWrite::WriteOut(const void* data, size_t n) {
  // Whatever reached the file changed what is free.
  m_nKnownFree = 0;
  if (FileSystem().Write(data, n, m_pFile) == n) return true;
  Fail();
  return false;
}

bool t_fileWrite::WriteBuffered() {
  if (m_nBuffered == 0) return true;
  if (!HasRoom(m_nBuffered, true)) return false;
  if (!WriteOut(m_pBuffer, m_nBuffered)) return false;
  m_nBuffered = 0;
  return true;
}

void t_fileWrite::Fail() { m_bFailed = true; }

int t_fileWrite::Write(const u8* data, int n, unsigned* written) {
  if (written) *written = 0;
  if (!m_bOpen || Spoilt() || n < 0 || (n > 0 && !data)) return 0;
  if (n == 0) return 1;
  const u32 len = static_cast<u32>(n);
  // Bytes that only join the buffer are measured against the figure last
  // seen; whatever goes to the file is measured afresh.
  if (!HasRoom(static_cast<u64>(m_nBuffered) + len, false)) {
    Fail();
    return 0;
  }
  if (m_nBuffered + static_cast<u64>(len) > sc_nMaxBuffered && !WriteBuffered()) {
    Fail();
    return 0;
  }
  if (len > sc_nMaxBuffered) {
    if (!HasRoom(len, true)) {
      Fail();
      return 0;
    }
    if (!WriteOut(data, len)) return 0;
  } else {
    std::memcpy(m_pBuffer + m_nBuffered, data, len);
    m_nBuffered += len;
  }
  if (written) *written = len;
  return 1;
}

int t_fileWrite::Flush() {
  if (!m_bOpen || Spoilt()) return 0;
  if (!WriteBuffered()) return 0;
  if (FileSystem().Flush(m_pFile)) return 1;
  Fail();
  return 0;
}

int t_fileWrite::Seek(unsigned offset) {
  if (!m_bOpen || !Flush()) return 0;
  // A stream opened to append writes at its end whatever its position.
  if (m_bAppend) return 0;
  if (FileSystem().Seek(m_pFile, static_cast<i64>(offset), SEEK_SET)) return 1;
  Fail();
  return 0;
}

int t_fileWrite::Close() {
  if (!m_bOpen) return 0;
  i_fileSystem& fs = FileSystem();
  bool ok = Flush() && fs.Sync(m_pFile);
  ok = fs.Close(m_pFile) && ok;
  m_pFile = nullptr;
  if (!m_bAppend) {
    if (ok && fs.Rename(m_szTmpPath, m_szPath)) {
      char folder[sc_nPathCapacity];
      FolderOf(m_szPath, folder, sizeof folder);
      ok = fs.SyncFolder(folder);
    } else {
      ok = false;
      fs.Remove(m_szTmpPath);
    }
  }
  Reset();
  return ok ? 1 : 0;
}

void t_fileWrite::Abandon() {
  if (!m_bOpen) return;
  FileSystem().Close(m_pFile);
  m_pFile = nullptr;
  if (!m_bAppend) FileSystem().Remove(m_szTmpPath);
  Reset();
}

void t_fileWrite::Reset() {
  if (m_pFile) FileSystem().Close(m_pFile);
  m_pFile = nullptr;
  m_nBuffered = 0;
  m_nKnownFree = 0;
  m_szPath[0] = 0;
  m_szTmpPath[0] = 0;
  m_bOpen = false;
  m_bAppend = false;
  m_bFailed = false;
}

int SaveFileAtomically(const u16* path, const u8* data, int n) {
  t_fileWrite w;
  if (!w.Open(path, t_fileWrite::sc_nModeCreate)) return 0;
  if (!w.Write(data, n)) {
    w.Abandon();
    return 0;
  }
  return w.Close();
}

bool RefusedFileName(const char* path, char* out, size_t capacity) {
  if (!path || !out || capacity == 0) return false;
  for (int k = 0; k < c_nMaxRefusedCopies; ++k) {
    const int n = k == 0 ? std::snprintf(out, capacity, "%s.bad", path) : std::snprintf(out, capacity, "%s.bad.%d", path, k);
    if (n < 0 || static_cast<size_t>(n) >= capacity) break;
    struct stat st;
    if (lstat(out, &st) != 0) return true;
  }
  out[0] = 0;
  return false;
}

bool SetRefusedFileAside(const char* path) {
  char aside[t_fileWrite::sc_nPathCapacity + 16];
  return RefusedFileName(path, aside, sizeof aside) && FileSystem().Rename(path, aside);
}

namespace {

// When this process started, as the clock of file times counts.
const time_t g_tProcessStart = time(nullptr);

// "<name>.<ext>." and a suffix of the temporaries' alphabet.
bool TemporaryName(const char* name) {
  const size_t n = std::strlen(name);
  const size_t suffix = static_cast<size_t>(c_nTempSuffixLength);
  if (n < suffix + 4 || name[n - suffix - 1] != '.') return false;
  for (size_t i = n - suffix; i < n; ++i) {
    if (name[i] == 0 || !std::strchr(c_szTempSuffixChars, name[i])) return false;
  }
  const char* dot = std::strchr(name, '.');
  return dot && dot > name && dot < name + n - suffix - 2;
}

}  // namespace

int RemoveStaleTemporaries(const char* folder) {
  if (!folder || !folder[0]) return 0;
  DIR* dir = opendir(folder);
  if (!dir) return 0;
  int removed = 0;
  char path[t_fileWrite::sc_nPathCapacity + 16];
  while (const dirent* e = readdir(dir)) {
    if (!TemporaryName(e->d_name)) continue;
    const int n = std::snprintf(path, sizeof path, "%s/%s", folder, e->d_name);
    if (n < 0 || static_cast<size_t>(n) >= sizeof path) continue;
    struct stat st;
    if (lstat(path, &st) != 0 || !S_ISREG(st.st_mode) || st.st_mtime >= g_tProcessStart) continue;
    if (FileSystem().Remove(path)) ++removed;
  }
  closedir(dir);
  return removed;
}
