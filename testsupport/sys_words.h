// The system words of a reading as a test or benchmark picks them from the
// loaded system dictionary, by the pinyin spellings of its syllables.
#pragma once

#include <initializer_list>
#include <vector>

#include "runtime/types.h"

// The engine's syllable id of a pinyin spelling.
u16 PinyinId(const char* spelling);

// A length-prefixed id string as the learning entry points take it: the
// byte length, then the ids, little-endian.
std::vector<u8> IdString(const std::vector<u16>& ids);

// A system word with its reading.
struct t_sysWord {
  u32 id = 0;
  std::vector<u16> ids;   // n_lstring
  std::vector<u16> text;  // count, then characters
  u16 freq = 0;
};

// The words of exactly the syllables pys, in the order the syllable tree
// lists them; the system dictionary and its tree must be loaded.
std::vector<t_sysWord> SysWordsOf(std::initializer_list<const char*> pys);
