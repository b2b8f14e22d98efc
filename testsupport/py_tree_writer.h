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

// The fuzzy-pinyin rules of the sample letter tree: rule k is followed while
// bit k - 1 of the fuzzy setting is on. Each joins two spellings both ways.
enum e_fuzzyRule : u8 {
  e_fuzzyZZh = 1,     // z and zh
  e_fuzzyCCh = 2,     // c and ch
  e_fuzzySSh = 3,     // s and sh
  e_fuzzyNL = 4,      // n and l
  e_fuzzyFH = 5,      // f and h
  e_fuzzyRL = 6,      // r and l
  e_fuzzyAnAng = 7,   // an and ang (not after i or u)
  e_fuzzyEnEng = 8,   // en and eng
  e_fuzzyInIng = 9,   // in and ing
  e_fuzzyIanIang = 10,  // ian and iang
  e_fuzzyUanUang = 11,  // uan and uang
};
// The links of those rules over syllables: an initial's node to the other
// initial's, and a syllable ending in a front nasal to the one ending in the
// back nasal and back, where both are syllables.
std::vector<t_pyTreeLink> FuzzyPinyinLinks(const std::vector<std::string>& syllables);
