// Buffered writing of the engine's own files. Small writes are gathered in a
// 64 KiB buffer; a write the file system has no room for is refused.
//
// A file opened to be created or replaced is written into a temporary of its
// own in the same folder (a fresh name for every save, created exclusively,
// never through a link) with the permission bits of the file it replaces
// (0600 for a new file), and takes the place of the old file only at a Close
// that finds every step done: each write, the flush, the fsync, the rename
// and the sync of the folder. Until then, and after any failure, the old file
// stays as it was. Two saves of one file that overlap each write their own
// temporary, so the file is always one save's whole content. A file opened
// to append is written in place, never through a link.
//
// Paths are 16-bit and reach the C library as UTF-8; all access goes through
// the file-system seam.
#pragma once

#include <cstddef>

#include <cstdio>

#include "runtime/types.h"

class t_fileWrite {
 public:
  // Open mode: sc_nModeAppend appends to the file itself; every other value
  // creates or replaces it.
  using t_mode = int;
  static constexpr t_mode sc_nModeCreate = 1;
  static constexpr t_mode sc_nModeAppend = 3;
  static constexpr int sc_nPathCapacity = 512;  // narrowed path, terminator included
  static constexpr unsigned sc_nNewFilePerm = 0600;  // user data is the user's alone
  static constexpr u32 sc_nBufferSize = 65536;
  // At most this many bytes are held back; larger writes bypass the buffer.
  static constexpr u32 sc_nMaxBuffered = sc_nBufferSize - 1;

  t_fileWrite();
  // A file opened to append is closed (its buffered bytes written out); a
  // replacement left open is abandoned and the old file kept: only Close
  // commits a new file.
  virtual ~t_fileWrite();
  t_fileWrite(const t_fileWrite&) = delete;
  t_fileWrite& operator=(const t_fileWrite&) = delete;

  // Closes what was open (as Close), then opens path. 0 when the path does
  // not narrow into 511 bytes, the buffer could not be allocated, or the file
  // (the temporary, when replacing) cannot be created.
  [[nodiscard]] int Open(const u16* path, t_mode mode);
  // Takes all n bytes: 1, and *written (when given) = n. 0 and *written = 0
  // when not open, n < 0, the file system has no room for the buffered bytes
  // plus n (nothing is written then), or a write fails (part of the bytes may
  // have reached the file). When replacing, the first failure spoils the
  // file: every later Write and Flush gives 0 and Close keeps the old file.
  [[nodiscard]] int Write(const u8* data, int n, unsigned* written = nullptr);
  // Hands the buffered bytes and stdio's buffer to the kernel: 1. 0 when not
  // open or the bytes could not be written (bytes refused for lack of room
  // stay buffered).
  int Flush();
  // Flushes, then places the write position offset bytes from the start: 1,
  // else 0 (when replacing, a failure spoils the file). 0 after the flush for
  // a file opened to append, whose writes always land at its end.
  int Seek(unsigned offset);
  // Flushes, syncs and closes. When replacing, the temporary then takes the
  // old file's place. 1 when every step succeeded. 0 otherwise: after a
  // failure up to the rename the temporary is removed and the old file is
  // untouched; when only the folder's sync fails the complete new file is in
  // place but the save is not confirmed durable. The writer is closed after
  // either result. 0 when nothing was open.
  int Close();
  // Gives the file up: buffered bytes are dropped and, when replacing, the
  // temporary is removed and the old file kept. Bytes already appended stay.
  void Abandon();
  bool IsOpen() const { return m_bOpen; }

 private:
  // Room for need bytes on the file system. Unless fresh, the figure last
  // seen is trusted when it covers need, so that small writes into the buffer
  // do not each ask the file system. An unknown figure does not refuse.
  bool HasRoom(u64 need, bool fresh);
  bool WriteOut(const void* data, size_t n);
  bool WriteBuffered();
  void Fail();
  bool Spoilt() const { return m_bFailed && !m_bAppend; }
  void Reset();

  u32 m_nBuffered = 0;
  char m_szPath[sc_nPathCapacity] = {};
  char m_szTmpPath[sc_nPathCapacity + 8] = {};  // m_szPath + "." + six characters
  FILE* m_pFile = nullptr;
  u8* m_pBuffer = nullptr;
  u64 m_nKnownFree = 0;
  bool m_bOpen = false;
  bool m_bAppend = false;
  bool m_bFailed = false;
};

// Replaces the file at path by exactly the n bytes of data, through a
// temporary in the same folder. 1 on success; 0 as t_fileWrite::Close.
[[nodiscard]] int SaveFileAtomically(const u16* path, const u8* data, int n);

// The name a refused file at path is kept under: "<path>.bad", or when that
// is taken "<path>.bad.1" to "<path>.bad.<c_nMaxRefusedCopies - 1>", the
// first that names nothing, so that no refused file ever replaces another.
// False when every one is taken or the name does not fit capacity.
constexpr int c_nMaxRefusedCopies = 100;
[[nodiscard]] bool RefusedFileName(const char* path, char* out, size_t capacity);
// Renames the refused file at path to its RefusedFileName; false when it
// stays where it is.
[[nodiscard]] bool SetRefusedFileAside(const char* path);

// Removes from folder the temporaries of saves whose process ended before
// their rename: regular files named "<name>.<ext>." and six characters of the
// temporaries' alphabet (i_fileSystem::CreateTemp), last written before this
// process started, so that a save in progress in this process keeps its own.
// The number removed.
int RemoveStaleTemporaries(const char* folder);
