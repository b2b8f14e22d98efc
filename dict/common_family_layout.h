// Layout of lumo_cf.bin, the common family-name characters, shared by its
// reader (dict/common_family.cpp) and its writer
// (testsupport/name_tables_writer.cpp). docs/formats/name_tables.md.
#pragma once

#include "runtime/types.h"

namespace n_commonFamilyLayout {

// Header of five u32: not read, offset of the character array, not read,
// not read, character count N (at least 1).
constexpr size_t c_nOffArray = 4;
constexpr size_t c_nOffCount = 16;
constexpr size_t c_nHeaderSize = 20;
constexpr size_t c_nCharSize = 2;
// Characters are stored combined with this mask by exclusive or, sorted by
// their unmasked value.
constexpr u16 c_nCharMask = 0x6A3D;

}  // namespace n_commonFamilyLayout
