// The one seam through which the engine's own file access passes (the buffered
// reader and writer, the atomic save, the cache trailer). Production uses the
// POSIX implementation; tests install one that fails a chosen step, so that
// every save can be exercised against a failure at each of its steps.
#pragma once

#include <cstdio>

#include "runtime/types.h"

enum e_fileStep {
  e_fsOpen,  // also the creation of a save's temporary
  e_fsRead,
  e_fsWrite,
  e_fsFlush,
  e_fsSync,
  e_fsClose,
  e_fsRename,
  e_fsRemove,
  e_fsFreeSpace,
  e_fsSyncFolder,
  e_fsSeek,  // also asking the position
  e_fsStat,
  e_fsStepCount
};

class i_fileSystem {
 public:
  virtual ~i_fileSystem() = default;
  // fopen semantics; null on failure. A mode that writes ("w", "a") never
  // follows a link at path, and a file it creates gets mode 0600.
  virtual FILE* Open(const char* path, const char* mode) = 0;
  // A new file beside target for a replacement to be written into: a name
  // of its own (target + "." + six random characters, written to tmpPath),
  // created exclusively (never an existing file or a link), closed on exec,
  // with permission bits perm whatever the umask. Null on failure, also
  // when the name does not fit capacity.
  virtual FILE* CreateTemp(const char* target, unsigned perm, char* tmpPath, size_t capacity) = 0;
  // Bytes actually read or written; fewer than n means a short read or a failure.
  virtual size_t Read(void* buf, size_t n, FILE* f) = 0;
  virtual size_t Write(const void* data, size_t n, FILE* f) = 0;
  // Hands stdio's buffer to the kernel.
  virtual bool Flush(FILE* f) = 0;
  // Makes the file's data durable (fsync).
  virtual bool Sync(FILE* f) = 0;
  // Always releases f; false when closing reported an error.
  virtual bool Close(FILE* f) = 0;
  // Atomically replaces to with from (same file system).
  virtual bool Rename(const char* from, const char* to) = 0;
  virtual bool Remove(const char* path) = 0;
  // Bytes available to this process on the file system holding path
  // (block size x available blocks, never truncated to 32 bits).
  virtual bool FreeSpace(const char* path, u64& bytes) = 0;
  // Makes the folder's entries (a rename into it) durable.
  virtual bool SyncFolder(const char* folder) = 0;
  // fseeko semantics (64-bit positions).
  virtual bool Seek(FILE* f, i64 offset, int whence) = 0;
  // The position, or -1.
  virtual i64 Tell(FILE* f) = 0;
  // The permission bits of the regular file at path, not following a link;
  // false when there is none (absent, a link, or another kind of file).
  virtual bool RegularFileMode(const char* path, unsigned& perm) = 0;
};

// The characters of a temporary's six-character suffix (CreateTemp).
constexpr char c_szTempSuffixChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int c_nTempSuffixLength = 6;

i_fileSystem& PosixFileSystem();
// The file system every file access uses now.
i_fileSystem& FileSystem();
// Installs fs for all later access (null restores the POSIX one) and returns
// the one installed before. Not synchronised: install before files are used.
i_fileSystem* SetFileSystem(i_fileSystem* fs);

// Installs a file system for the lifetime of the scope.
class t_fileSystemScope {
 public:
  explicit t_fileSystemScope(i_fileSystem& fs) : m_pPrev(SetFileSystem(&fs)) {}
  ~t_fileSystemScope() { SetFileSystem(m_pPrev); }
  t_fileSystemScope(const t_fileSystemScope&) = delete;
  t_fileSystemScope& operator=(const t_fileSystemScope&) = delete;

 private:
  i_fileSystem* m_pPrev;
};

// Passes every call to an inner file system, counts the calls of each step,
// and makes a chosen call of chosen steps fail the way the real call can:
// Open gives null, Read and Write move half the bytes, Close still releases
// the stream, Tell gives -1, the others do nothing and report failure. Steps
// fail independently, so that a failure and the clean-up after it can both
// fail in one save. It can also report a fixed free space in place of the
// real one.
class t_faultyFileSystem : public i_fileSystem {
 public:
  explicit t_faultyFileSystem(i_fileSystem& inner = PosixFileSystem()) : m_rInner(inner) {}

  // The nth call (1-based, counted from now) of step fails; 0 cancels that
  // step's failure. Other steps keep theirs.
  void FailAt(e_fileStep step, int nth);
  // Every later FreeSpace call answers bytes.
  void SetFreeSpace(u64 bytes);
  // Calls of step since construction or the last ResetCounts.
  int Calls(e_fileStep step) const { return m_calls[step]; }
  void ResetCounts();

  FILE* Open(const char* path, const char* mode) override;
  size_t Read(void* buf, size_t n, FILE* f) override;
  size_t Write(const void* data, size_t n, FILE* f) override;
  bool Flush(FILE* f) override;
  bool Sync(FILE* f) override;
  bool Close(FILE* f) override;
  bool Rename(const char* from, const char* to) override;
  bool Remove(const char* path) override;
  bool FreeSpace(const char* path, u64& bytes) override;
  bool SyncFolder(const char* folder) override;
  FILE* CreateTemp(const char* target, unsigned perm, char* tmpPath, size_t capacity) override;
  bool Seek(FILE* f, i64 offset, int whence) override;
  i64 Tell(FILE* f) override;
  bool RegularFileMode(const char* path, unsigned& perm) override;

 private:
  // Counts a call of step; true when this call is to fail.
  bool Hit(e_fileStep step);

  i_fileSystem& m_rInner;
  int m_calls[e_fsStepCount] = {};
  int m_failCall[e_fsStepCount] = {};  // absolute call number of each step that fails; 0 none
  bool m_bFixedFree = false;
  u64 m_nFixedFree = 0;
};
