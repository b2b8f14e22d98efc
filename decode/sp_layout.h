// The one description of the layout of lumo_sp.bin, the double-pinyin scheme
// image. The reader (decode/sp_scheme.cpp) and the test writer
// (testsupport/sp_scheme_writer.cpp) both take their offsets from here.
// docs/formats/lumo_sp.md describes the format in prose.
//
// All numbers are little-endian. The file is a 56-byte header, then from the
// data offset the sections 0 to 7 back to back (absent sections take no room):
//   section 0: the code table, entries addressed by their byte index; an entry
//              is a head byte h (length L = h & (2^S - 1), part code
//              W = h >> S) and L one-byte characters;
//   section 1..7: one scheme each, K key records in key order (a..z, then the
//              27th key); a record is a count byte N and N code-table indexes.
#pragma once

#include <cstddef>

#include "runtime/types.h"

namespace n_spLayout {

constexpr size_t c_nHeaderSize = 56;

// Header fields (byte offsets). The fields at 0, 8 and 12 are not read; the
// writer puts the tag, the format version and the header size there.
constexpr size_t c_nOffTag = 0;
constexpr size_t c_nOffDataOffset = 4;
constexpr size_t c_nOffVersion = 8;
constexpr size_t c_nOffHeaderSize = 12;
constexpr size_t c_nOffKeyCount = 16;
constexpr size_t c_nOffLengthBits = 20;
// Size of section i (i32; 0 or less: absent) at SectionSizeOffset(i).
constexpr size_t c_nOffSectionSize = 24;
constexpr size_t c_nSectionSizeField = 4;

constexpr u32 c_nTag = 0x5053554Cu;  // "LUSP" read as bytes
constexpr u32 c_nVersion = 1;

constexpr int c_nSectionCount = 8;
constexpr int c_nCodeSection = 0;
constexpr int c_nFirstSchemeSection = 1;
constexpr int c_nLastSchemeSection = 7;

// Key records per scheme section: the 26 letters and one more key.
constexpr int c_nMaxKeyCount = 27;
constexpr int c_nExtraKey = 26;
// A code byte can address only the first 256 bytes of the code table.
constexpr size_t c_nMaxCodeIndex = 255;
// Widths of the head byte: S bits of length, 8 - S of part code.
constexpr u32 c_nMaxLengthBits = 8;

constexpr size_t SectionSizeOffset(int section) {
  return c_nOffSectionSize + c_nSectionSizeField * static_cast<size_t>(section);
}
// The head byte of a code-table entry, with S length bits.
constexpr u8 MakeCodeHead(u32 code, u32 length, u32 lengthBits) { return static_cast<u8>((code << lengthBits) | length); }

// Nine-key grouping of the keys: key index -> phone digit (0 when the key does
// not begin a digit), and the number of consecutive key records per digit.
constexpr u8 c_aDigitOfFirstKey[c_nMaxKeyCount] = {
    2, 0, 0, 3, 0, 0, 4, 0, 0, 5, 0, 0, 6, 0, 0,  // a..o
    7, 0, 0, 0, 8, 0, 0, 9, 0, 0, 0,              // p..z
    1,                                            // the 27th key
};
constexpr u8 c_aKeysOfDigit[10] = {0, 1, 3, 3, 3, 3, 3, 4, 3, 4};

}  // namespace n_spLayout
