// Layout of the weighted feature word list lumo_fw_lt.bin (system folder),
// shared by its reader (adapt/content_matcher.cpp), the test writer
// (testsupport/usr_profile_writer.cpp), the tests and the fuzz target.
// docs/formats/lumo_fw_lt.md describes it. All numbers are little-endian.
#pragma once

#include "runtime/types.h"

namespace n_featureListLayout {

// Ten u32 header fields.
constexpr int c_nHeaderFields = 10;
constexpr size_t c_nHeaderSize = 4 * c_nHeaderFields;
enum e_headerField {
  e_fieldUnused0 = 0,
  e_fieldUnused1,
  e_fieldFirstEntry,    // offset of the first entry
  e_fieldEntryCount,    // number of entries
  e_fieldThreshold,
  e_fieldUnused5,
  e_fieldCharMask,      // low 16 bits XOR-ed into every stored character
  e_fieldEntryHeader,   // H: offset of the characters within an entry
  e_fieldDefaultResult,
  e_fieldUnused9,
};
constexpr size_t FieldOffset(e_headerField f) { return 4 * static_cast<size_t>(f); }

// An entry: u8 character count n, i32 value, characters from byte H on.
constexpr size_t c_nOffEntryCount = 0;
constexpr size_t c_nOffEntryValue = 1;
// H must at least cover the count and the value.
constexpr u32 c_nMinEntryHeader = 5;
constexpr size_t EntrySize(u32 entryHeader, u32 n) { return size_t{entryHeader} + 2 * size_t{n}; }

// The list is loaded whole into a named block; a larger file is refused.
constexpr size_t c_nMaxFileSize = 4u << 20;

}  // namespace n_featureListLayout
