// Reading of the engine's own files: either the whole file loaded into memory
// at Open, or a stream read piece by piece. Paths are 16-bit and reach the C
// library as UTF-8; all access goes through the file-system seam.
#pragma once

#include <cstdio>

#include "runtime/types.h"

class t_fileRead {
 public:
  // Narrowed paths hold at most this many bytes, terminator included.
  static constexpr int sc_nPathCapacity = 512;

  t_fileRead() : t_fileRead(false) {}
  explicit t_fileRead(bool streaming) : m_bStream(streaming) {}
  virtual ~t_fileRead();
  t_fileRead(const t_fileRead&) = delete;
  t_fileRead& operator=(const t_fileRead&) = delete;

  // Closes what was open, then opens path. 0 when the path does not narrow
  // into 511 bytes, the file cannot be opened, its size is not known or does
  // not fit in 31 bits, or (whole-file mode) the whole file cannot be read;
  // the reader is closed then. 1 otherwise.
  [[nodiscard]] int Open(const u16* path);
  // Copies exactly n bytes at the read position into buf and moves past
  // them: 1. 0 when not open, n < 0, or fewer than n bytes remain (whole-file
  // mode copies nothing then; a stream advances over what it did read, and
  // never reads past the size taken at Open).
  [[nodiscard]] int Read(u8* buf, int n);
  // Moves the read position by n (negative moves back): 1. 0 when not open or
  // the new position would leave [0, size]; nothing moves then.
  [[nodiscard]] int Seek(int n);
  int GetRemain() const { return m_bOpen ? m_nFileSize - m_nPos : 0; }
  bool Eof() const { return GetRemain() == 0; }
  int GetFileSize() const { return m_bOpen ? m_nFileSize : 0; }
  // The whole file in whole-file mode while open (null for an empty file or
  // a stream).
  const u8* Data() const { return m_bOpen ? m_pBuffer : nullptr; }
  bool IsOpen() const { return m_bOpen; }
  void Close();

 private:
  i32 m_nFileSize = 0;
  i32 m_nPos = 0;
  u8* m_pBuffer = nullptr;
  FILE* m_pFile = nullptr;
  bool m_bOpen = false;
  bool m_bStream = false;
};
