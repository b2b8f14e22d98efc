// Writer of lumo_swab.bin, the hand association's user file
// (dict/hand_assoc_layout.h), for the tests.
#pragma once

#include <string>
#include <vector>

#include "runtime/types.h"

struct t_handAssocFilePair {
  std::u16string first;
  std::u16string second;
  u16 useCount = 1;
  u32 timeStamp = 0;
};

// The file with the count field given (it may disagree with the records).
std::vector<u8> WriteHandAssocFile(i32 countField, u32 counter, const std::vector<t_handAssocFilePair>& pairs);
