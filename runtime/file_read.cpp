#include "runtime/file_read.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "runtime/file_system.h"
#include "runtime/str16.h"

t_fileRead::~t_fileRead() { Close(); }

int t_fileRead::Open(const u16* path) {
  Close();
  char narrow[sc_nPathCapacity] = {};
  if (!NarrowPathUtf8(path, narrow, sizeof narrow)) return 0;
  i_fileSystem& fs = FileSystem();
  m_pFile = fs.Open(narrow, "rbe");
  if (!m_pFile) return 0;

  // 64-bit positions, so that a file past 2 GiB is seen as such and refused
  // rather than wrapped.
  if (!fs.Seek(m_pFile, 0, SEEK_END)) return Close(), 0;
  const i64 end = fs.Tell(m_pFile);
  if (end < 0 || end > INT32_MAX || !fs.Seek(m_pFile, 0, SEEK_SET)) return Close(), 0;
  m_nFileSize = static_cast<i32>(end);

  if (!m_bStream) {
    if (m_nFileSize > 0) {
      m_pBuffer = new (std::nothrow) u8[static_cast<size_t>(m_nFileSize)];
      if (!m_pBuffer) return Close(), 0;
      const size_t want = static_cast<size_t>(m_nFileSize);
      if (fs.Read(m_pBuffer, want, m_pFile) != want) return Close(), 0;
    }
    // Everything is in memory; the descriptor is not needed any more.
    fs.Close(m_pFile);
    m_pFile = nullptr;
  }
  m_nPos = 0;
  m_bOpen = true;
  return 1;
}

int t_fileRead::Read(u8* buf, int n) {
  if (!m_bOpen || n < 0 || (n > 0 && !buf)) return 0;
  if (!m_bStream) {
    if (n > m_nFileSize - m_nPos) return 0;
    if (n) std::memcpy(buf, m_pBuffer + m_nPos, static_cast<size_t>(n));
    m_nPos += n;
    return 1;
  }
  // Never past the size taken at Open, even when the file has grown since:
  // the position stays within [0, size], so GetRemain cannot turn negative.
  const int remain = m_nFileSize - m_nPos;
  const int want = n < remain ? n : remain;
  const size_t got = want > 0 ? FileSystem().Read(buf, static_cast<size_t>(want), m_pFile) : 0;
  // The position follows the stream even after a short read.
  m_nPos += static_cast<i32>(got);
  return got == static_cast<size_t>(n) ? 1 : 0;
}

int t_fileRead::Seek(int n) {
  if (!m_bOpen) return 0;
  const i64 to = static_cast<i64>(m_nPos) + n;
  if (to < 0 || to > m_nFileSize) return 0;
  if (m_bStream && !FileSystem().Seek(m_pFile, to, SEEK_SET)) return 0;
  m_nPos = static_cast<i32>(to);
  return 1;
}

void t_fileRead::Close() {
  if (m_pFile) FileSystem().Close(m_pFile);
  m_pFile = nullptr;
  delete[] m_pBuffer;
  m_pBuffer = nullptr;
  m_nFileSize = 0;
  m_nPos = 0;
  m_bOpen = false;
}
