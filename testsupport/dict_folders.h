// The dictionary folders (t_DictFolderPath) a test, fuzz target or benchmark
// points the dictionaries at.
#pragma once

#include <string>

#include "runtime/types.h"

// Sets a folder slot (t_DictFolderPath::ms_sz...FolderPath) to an ASCII
// path, cut to the slot's capacity; empty clears it.
void SetDictFolder(u16* slot, const std::string& folder);

// Points the system folder at "/sys" (whose files a data-file provider
// serves) and the user folder at a folder of the caller's, for its lifetime.
class t_dictFolderPaths {
 public:
  explicit t_dictFolderPaths(const std::string& userFolder);
  ~t_dictFolderPaths();
  t_dictFolderPaths(const t_dictFolderPaths&) = delete;
  t_dictFolderPaths& operator=(const t_dictFolderPaths&) = delete;
};
