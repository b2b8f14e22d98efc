// Layout of lumo_name.bin, family names and the second characters that make
// a three-character text no person's name, shared by its reader
// (dict/address_identify.cpp) and its writer
// (testsupport/name_tables_writer.cpp). docs/formats/name_tables.md.
#pragma once

#include "runtime/types.h"

namespace n_addressLayout {

constexpr size_t c_nOffHeaderSize = 0;   // u16, must be 16
constexpr size_t c_nOffFamilyCount = 4;  // u32 F
constexpr size_t c_nOffSecondCount = 8;  // u32 K
constexpr size_t c_nOffFamilyRecSize = 12;  // u16
constexpr size_t c_nOffSecondRecSize = 14;  // u16
constexpr size_t c_nHeaderSize = 16;
// Family record: u16 character, 24-bit start into the second characters, u16 count.
constexpr size_t c_nFamOffChar = 0;
constexpr size_t c_nFamOffStart = 2;
constexpr size_t c_nFamOffCount = 5;
constexpr size_t c_nMinFamilyRecSize = 7;
// Second-character record: u16 character; each family's run sorted.
constexpr size_t c_nMinSecondRecSize = 2;

}  // namespace n_addressLayout
