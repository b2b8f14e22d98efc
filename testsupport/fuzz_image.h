// The image a table's fuzz target attaches, as its input names it: after a
// first byte that picks, either a valid image made by the table's writer
// and damaged by the input (so that mutations reach past the header checks)
// or the input's own bytes.
#pragma once

#include <cstddef>
#include <vector>

#include "runtime/types.h"

// The bytes of a fuzz input read in turn, zero past the end.
struct t_fuzzInput {
  const u8* data;
  size_t size;
  size_t pos = 0;
  u8 Byte() { return pos < size ? data[pos++] : 0; }
  bool More() const { return pos < size; }
};

// How the input damages the valid image.
struct t_damageShape {
  int offsetBytes = 1;  // input bytes an edit's offset is read from, 1 or 2 (high byte first)
  int cutShift = 0;     // the cut's byte is shifted left by this many bits
};

// With damage, up to seven edits xor an input byte in at an offset the input
// gives, then maybe a cut from the end; without, the rest of the input, all
// of which is consumed.
std::vector<u8> FuzzImage(bool damage, t_fuzzInput& in, const std::vector<u8>& good, t_damageShape shape = {});
