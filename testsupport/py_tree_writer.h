// Writer of lumo_py.bin, the letter tree of the pinyin syllables
// (dict/py_tree_layout.h), for the tests and the sample-data tool.
#pragma once

#include <string>
#include <vector>

#include "runtime/types.h"

// A link from the node of one letter prefix to the node of another; rule 0 is
// a plain link, rule k applies while bit k - 1 of the fuzzy mask is set.
struct t_pyTreeLink {
  std::string from;
  std::string to;
  u8 rule = 0;
};

struct t_pyTreeImageDesc {
  u32 version = 600000001;
  u16 rowWidth = 8;  // units per spelling row, terminator included
  // Syllable id i is spelled syllables[i]; the ids under every prefix must be
  // consecutive (alphabetical order gives that).
  std::vector<std::string> syllables;
  std::vector<t_pyTreeLink> links;
};

// false, with a reason in error, for an empty or repeated spelling, one that
// does not fit its row, ids under a prefix that are not consecutive, a link
// between prefixes that are not in the tree, more than 3 links or 31 children
// at a node, or a tree past the reach of 16-bit offsets.
bool WritePyTreeImage(const t_pyTreeImageDesc& layout, std::vector<u8>& out, std::string* error = nullptr);

// The image description of the engine's own syllable table (dict/syllable_table.h).
t_pyTreeImageDesc EnginePyTreeDesc();
