// The system folder and the user folder, set by the core engine when the host
// gives its folders, read by every table that builds a file path.
#pragma once

#include "runtime/types.h"

struct t_DictFolderPath {
  static constexpr int c_nCapacity = 512;
  static u16 ms_szSysDictFolderPath[c_nCapacity];
  static u16 ms_szUsrDictFolderPath[c_nCapacity];
};
