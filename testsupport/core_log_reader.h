// The core log as a test reads it: the log pointed at a folder of the test's
// own for a scope, and the ASCII of the lines written there.
#pragma once

#include <string>

#include "testsupport/temp_dir.h"

// While it lives the core log writes into a temporary folder of its own;
// when it ends the log goes back to its built-in folders.
class t_coreLogFolder {
 public:
  t_coreLogFolder();
  ~t_coreLogFolder();
  t_coreLogFolder(const t_coreLogFolder&) = delete;
  t_coreLogFolder& operator=(const t_coreLogFolder&) = delete;

  bool IsValid() const { return m_bSet; }
  const std::string& Folder() const { return m_folder; }
  // The ASCII of the UTF-16LE lines written so far (another unit as '?').
  std::string Text() const;

 private:
  t_tempDir m_dir{"vd_core_log"};
  std::string m_folder;
  bool m_bSet = false;
};
