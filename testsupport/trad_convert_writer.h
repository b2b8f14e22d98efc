// Writers of trid.bin and trid_to_sim.bin, the traditional conversion tables
// (dict/trad_convert_layout.h), for the tests and the sample-data tool.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "runtime/types.h"

struct t_tridDesc {
  // A simplified character and its traditional forms, the usual one first;
  // a character of several forms is listed through the variant table.
  std::map<u16, std::vector<u16>> chars;
  // Words of 1 to 7 characters: simplified, traditional of the same length.
  std::vector<std::pair<std::u16string, std::u16string>> words;
};

// false, with a reason in error, for a character without forms, a single
// form 0xFFFF, a word of another length or of unequal halves, or variants
// past the 16-bit starts.
bool WriteTridImage(const t_tridDesc& desc, std::vector<u8>& out, std::string* error = nullptr);
// Pairs traditional -> simplified.
bool WriteTridToSimImage(const std::map<u16, u16>& pairs, std::vector<u8>& out, std::string* error = nullptr);
