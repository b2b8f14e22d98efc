// Writers of the slide engine's two syllable images, both made from the
// syllable table (dict/syllable_table.h):
// - the syllable hash built into the engine (slide/syllable_hash_image.h):
//   the 416 quanpin spellings (the 413 syllables by id, then jve, qve, xve
//   with the ids of jue, que, xue) and the 86 proper prefixes that are no
//   syllable (-1, alphabetical), in a 700-bucket 8-bit-key image;
// - lumo_prefix_table.bin, the prefix automaton of the same spellings.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "runtime/types.h"

// The spellings with their ids, syllables first, then the umlaut spellings,
// then the prefixes (-1).
std::vector<std::pair<std::string, int>> SyllableHashEntries();

constexpr unsigned c_nSyllableHashBuckets = 700;
// Unpadded the keys end at byte 10,282; the image is padded with zero bytes
// to a multiple of four, 10,284.
std::vector<u8> BuildSyllableHashImage();

// States are the prefixes a spelling still continues from, merged when their
// continuations are equal (the minimal automaton: 51 states; a plain trie
// would need 231, one more than the file holds). Numbered breadth first from
// the empty prefix, letters in order. The unused states hold 255 and mask 0.
std::vector<u8> BuildPrefixTableImage();
// States the automaton uses.
int PrefixTableStateCount();
