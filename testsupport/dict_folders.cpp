/*
 * Fills the global dictionary folder slots with widened ASCII paths for a scope.
 */
#include "testsupport/dict_folders.h"

#include <algorithm>

#include "dict/dict_folder_path.h"

void SetDictFolder(u16* slot, const std::string& folder) {
  std::fill(slot, slot + t_DictFolderPath::c_nCapacity, u16{0});
  // One unit is held back so that the zero fill above always leaves a terminator.
  const size_t n = std::min(folder.size(), static_cast<size_t>(t_DictFolderPath::c_nCapacity - 1));
  for (size_t i = 0; i < n; ++i) slot[i] = static_cast<u16>(folder[i]);
}

t_dictFolderPaths::t_dictFolderPaths(const std::string& userFolder) {
  SetDictFolder(t_DictFolderPath::ms_szSysDictFolderPath, "/sys");
  SetDictFolder(t_DictFolderPath::ms_szUsrDictFolderPath, userFolder);
}

t_dictFolderPaths::~t_dictFolderPaths() {
  // Both slots end up empty; earlier paths are not restored, so scopes must not nest.
  SetDictFolder(t_DictFolderPath::ms_szSysDictFolderPath, "");
  SetDictFolder(t_DictFolderPath::ms_szUsrDictFolderPath, "");
}
