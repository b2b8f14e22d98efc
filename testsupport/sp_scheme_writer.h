// Writer of lumo_sp.bin, the double-pinyin scheme image, from per-key lists
// of alternatives (letters and part code). Used by the tests with small
// tables of their own and, through BuiltinSpImageDesc, to write the image of
// the engine's built-in schemes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/types.h"

struct t_spWriterAlt {
  std::string text;
  u8 code = 0;
};
// One scheme: key k's alternatives at keys[k]; keys past the list are empty.
struct t_spWriterScheme {
  std::vector<std::vector<t_spWriterAlt>> keys;
};
struct t_spImageDesc {
  u32 keyCount = 27;
  u32 lengthBits = 3;
  // schemes[i] fills section i + 1 (at most 7); nullopt leaves it absent.
  std::vector<std::optional<t_spWriterScheme>> schemes;
};

// Writes the image: a code table with one entry per distinct (letters, code)
// pair, then the scheme sections. false when a scheme has more keys than
// keyCount, a key more than 255 alternatives, an alternative does not fit
// the head byte (letters beyond 2^S - 1, code beyond 2^(8-S) - 1), an entry
// would start past byte 255 of the code table, or there are more than 7 schemes.
bool WriteSpImage(const t_spImageDesc& layout, std::vector<u8>& out);

// The seven built-in schemes, section by section: the section of schemes
// 2/12 first, then those of 4/13 to 9/18.
t_spImageDesc BuiltinSpImageDesc();
