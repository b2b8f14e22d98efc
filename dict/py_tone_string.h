// One pinyin syllable written with its tone mark ("lüè", "guì", "liú").
#pragma once

#include "runtime/types.h"

class t_pyTree;

class t_pyToneString {
 public:
  // Code points of the marked vowels, by tone row (1 to 4) and vowel column.
  static constexpr int c_nVowelCount = 6;
  static constexpr u16 c_aVowels[c_nVowelCount] = {'a', 'e', 'i', 'o', 'u', 'v'};
  static constexpr u16 c_aMarked[4][c_nVowelCount] = {
      {257, 275, 299, 333, 363, 470},
      {225, 233, 237, 243, 250, 472},
      {462, 283, 464, 466, 468, 474},
      {224, 232, 236, 242, 249, 476},
  };
  static constexpr u16 c_nUUmlaut = 252;

  // Writes the letters of pyId, the vowel that carries the tone replaced by
  // its marked form for tones 1 to 4, zero-terminated into out (capacity
  // units). false, out empty when it has room, when the tree is not loaded,
  // pyId is not below its id count or the letters do not fit. The first form
  // spells from the engine's letter tree.
  static bool pyToneToString(u16 pyId, u16 tone, u16* out, int capacity);
  static bool pyToneToString(const t_pyTree& tree, u16 pyId, u16 tone, u16* out, int capacity);
};
