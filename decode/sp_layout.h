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

namespace sp_layout {

constexpr size_t kHeaderSize = 56;

// Header fields (byte offsets). The fields at 0, 8 and 12 are not read; the
// writer puts the tag, the format version and the header size there.
constexpr size_t kOffTag = 0;
constexpr size_t kOffDataOffset = 4;
constexpr size_t kOffVersion = 8;
constexpr size_t kOffHeaderSize = 12;
constexpr size_t kOffKeyCount = 16;
constexpr size_t kOffLengthBits = 20;
// Size of section i (i32; 0 or less: absent) at kOffSectionSize + 4 * i.
constexpr size_t kOffSectionSize = 24;

constexpr u32 kTag = 0x5053554Cu;  // "LUSP" read as bytes
constexpr u32 kVersion = 1;

constexpr int kSectionCount = 8;
constexpr int kCodeSection = 0;
constexpr int kFirstSchemeSection = 1;
constexpr int kLastSchemeSection = 7;

// Key records per scheme section: the 26 letters and one more key.
constexpr int kMaxKeyCount = 27;
constexpr int kExtraKey = 26;
// A code byte can address only the first 256 bytes of the code table.
constexpr size_t kMaxCodeIndex = 255;
// Widths of the head byte: S bits of length, 8 - S of part code.
constexpr u32 kMaxLengthBits = 8;

inline size_t SectionSizeOffset(int section) { return kOffSectionSize + 4 * static_cast<size_t>(section); }

// Nine-key grouping of the keys: key index -> phone digit (0 when the key does
// not begin a digit), and the number of consecutive key records per digit.
constexpr u8 kDigitOfFirstKey[kMaxKeyCount] = {
    2, 0, 0, 3, 0, 0, 4, 0, 0, 5, 0, 0, 6, 0, 0,  // a..o
    7, 0, 0, 0, 8, 0, 0, 9, 0, 0, 0,              // p..z
    1,                                            // the 27th key
};
constexpr u8 kKeysOfDigit[10] = {0, 1, 3, 3, 3, 3, 3, 4, 3, 4};

}  // namespace sp_layout
