// A fresh folder under /tmp for a test's files, removed with everything in it
// when the object ends.
#pragma once

#include <string>

class t_tempDir {
 public:
  // Makes /tmp/<prefix>_XXXXXX; IsValid tells whether that worked.
  explicit t_tempDir(const std::string& prefix = "vd");
  ~t_tempDir();
  t_tempDir(const t_tempDir&) = delete;
  t_tempDir& operator=(const t_tempDir&) = delete;

  bool IsValid() const { return !m_path.empty(); }
  // The folder, without a trailing '/'.
  const std::string& Folder() const { return m_path; }
  // name inside the folder.
  std::string Path(const std::string& name) const { return m_path + "/" + name; }
  // The same as 16-bit units; empty when the path does not widen.
  std::u16string Path16(const std::string& name) const;

  // Writes bytes as the whole file name; false when that failed.
  bool Put(const std::string& name, const std::string& bytes) const;
  // The whole file name; empty when it cannot be read.
  std::string Get(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // The name the engine kept the latest refused copy of name under: the
  // highest numbered of name + ".bad", ".bad.1", ".bad.2" ... that exists
  // (name + ".bad" when none does).
  std::string LatestRefusedCopy(const std::string& name) const;

 private:
  std::string m_path;
};
