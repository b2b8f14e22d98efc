// A file system for tests that watches the engine's saves from outside:
// every call passes to an inner file system, and each completed replacement
// (a temporary made by CreateTemp renamed onto its file) is recorded, in
// order, by the replaced file's name. It can also refuse the replacement of
// files of a chosen name, the way a full or read-only folder would: the
// rename fails, so the writer removes its temporary and the old file stays.
//
// Safe to share between threads (a save may run beside the typing thread).
#pragma once

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "runtime/file_system.h"

class t_recordingFileSystem : public i_fileSystem {
 public:
  explicit t_recordingFileSystem(i_fileSystem& inner = PosixFileSystem()) : m_rInner(inner) {}

  // The names (the part after the last '/') of the files replaced so far,
  // in the order their replacements completed.
  std::vector<std::string> Replaced() const;
  // Names refused by FailReplacementOf, in the order of the refusals.
  std::vector<std::string> Refused() const;
  // Forgets what was recorded; the refusals set stay.
  void ClearRecord();
  // Every later replacement of a file named name fails; an empty name
  // cancels every refusal.
  void FailReplacementOf(const std::string& name);
  // Temporaries created and neither renamed nor removed yet.
  size_t OpenTemporaries() const;

  FILE* Open(const char* path, const char* mode) override { return m_rInner.Open(path, mode); }
  FILE* CreateTemp(const char* target, unsigned perm, char* tmpPath, size_t capacity) override;
  size_t Read(void* buf, size_t n, FILE* f) override { return m_rInner.Read(buf, n, f); }
  size_t Write(const void* data, size_t n, FILE* f) override { return m_rInner.Write(data, n, f); }
  bool Flush(FILE* f) override { return m_rInner.Flush(f); }
  bool Sync(FILE* f) override { return m_rInner.Sync(f); }
  bool Close(FILE* f) override { return m_rInner.Close(f); }
  bool Rename(const char* from, const char* to) override;
  bool Remove(const char* path) override;
  bool FreeSpace(const char* path, u64& bytes) override { return m_rInner.FreeSpace(path, bytes); }
  bool SyncFolder(const char* folder) override { return m_rInner.SyncFolder(folder); }
  bool Seek(FILE* f, i64 offset, int whence) override { return m_rInner.Seek(f, offset, whence); }
  i64 Tell(FILE* f) override { return m_rInner.Tell(f); }
  bool RegularFileMode(const char* path, unsigned& perm) override { return m_rInner.RegularFileMode(path, perm); }

  // The part of path after its last '/'.
  static std::string NameOf(const char* path);

 private:
  i_fileSystem& m_rInner;
  mutable std::mutex m_mutex;
  std::set<std::string> m_temporaries;  // full paths
  std::set<std::string> m_refused;      // file names
  std::vector<std::string> m_replaced;
  std::vector<std::string> m_refusals;
};
