// Builds a syllable tree from an attached system dictionary: every record of
// the dictionary's walk becomes one entry of the tree. The tests, tools and
// benchmarks use it where the engine's index build would run.
#pragma once

#include "dict/sys_dict.h"
#include "dict/sys_tree.h"

// Adds every record to tree and serialises it; false when the dictionary is
// not attached or the tree build fails (tree.GetBuildError tells why).
// Records the tree refuses are counted by tree.GetRefusedEntryCount.
bool BuildSysTree(const t_sysDict& dict, t_sysTree& tree);
