// Layout of lumo_cell.bin, the cell table, as the run-time reader sees it.
// Shared by the reader (dict/single_word_dict_reader.cpp), the test writer
// (testsupport/cell_writer.cpp), the tests and the fuzz target.
// docs/formats/lumo_cell.md describes the format in prose.
//
// All numbers are little-endian. A header of eleven u32, a pinyin index of
// list ends, the word lists in the data area, and code buckets and entries
// that place the data of each 16-bit character code in the data area.
#pragma once

#include <cstddef>

#include "runtime/types.h"

namespace n_cellLayout {

constexpr size_t c_nHeaderSize = 44;
constexpr size_t c_nOffVersion = 4;
constexpr size_t c_nOffPyIndex = 8;       // u32 offset of the pinyin index
constexpr size_t c_nOffPyCount = 12;      // u32 P
constexpr size_t c_nOffBuckets = 16;      // u32 offset of the code buckets
constexpr size_t c_nOffBucketCount = 20;  // u32 B
constexpr size_t c_nOffCodes = 24;        // u32 offset of the code entries
constexpr size_t c_nOffCodeCount = 28;    // u32 E
constexpr size_t c_nOffData = 32;         // u32 offset of the data area
constexpr size_t c_nOffDataLength = 36;   // u32 D
constexpr size_t c_nOffTrailCount = 40;   // u32 trailing records, from data + 2 x D
constexpr u32 c_nVersionDivisor = 10000000;
constexpr u32 c_nVersionMajor = 60;

// Pinyin index: u32 per pinyin id, the end (bytes from the data area start)
// of its word list; a list starts where the one before it ends.
// Word entry: byte 0 bits 4-7 the number n of characters and bits 0-3 the
// high bits of a 12-bit value, byte 1 its low 8 bits; n u16 character codes
// (16384 + a code of lumo_ui.bin).
constexpr int c_nCharCountShift = 4;
constexpr u8 c_nValueHighMask = 0x0F;
constexpr int c_nMaxChars = 15;
constexpr size_t WordEntrySize(int n) { return 2 + 2 * static_cast<size_t>(n); }
constexpr u16 c_nCodeBase = 16384;

// Code buckets: u16 per bucket (code & 0xFFF), the bucket's first code entry.
// Code entry: bits 20-23 code >> 12; bits 0-19 and bits 24-27 (as bits 20-23)
// a 24-bit position in the data area.
constexpr u32 c_nBucketCount = 4096;
constexpr u32 c_nBucketMask = 0xFFF;
constexpr int c_nCodeHighShift = 20;
constexpr u32 c_nCodeHighMask = 0xF;
constexpr u32 c_nPosLowMask = 0xFFFFF;
constexpr int c_nPosHighShift = 24;
constexpr u32 c_nPosHighMask = 0xF;
constexpr u32 MakeCodeEntry(u16 code, u32 pos) {
  return (pos & c_nPosLowMask) | ((static_cast<u32>(code >> 12) & c_nCodeHighMask) << c_nCodeHighShift) |
         (((pos >> 20) & c_nPosHighMask) << c_nPosHighShift);
}

// Code data, as u16 units: the first carries a kind in bits 12-15 and a flag
// in bit 11. Kind 1: the next unit is the character XOR c_nCharMask, and the
// first stroke (1 to 5) is in bits 0-2 of the unit after it (one unit
// further when the flag is set).
constexpr int c_nKindShift = 12;
constexpr u16 c_nKindSingle = 1;
constexpr u16 c_nExtraFlag = 0x0800;
constexpr u16 c_nCharMask = 0x5A3C;
constexpr u16 c_nStrokeMask = 0x7;
constexpr u16 c_nMaxStroke = 5;

// Trailing record i: 2 bytes apart, 4 bytes read; bit 7 of its fourth byte
// is flag A, bit 6 flag B; without flag B its first three bytes are a
// position in the data area counted in u16 units.
constexpr size_t c_nTrailStride = 2;
constexpr size_t c_nTrailRead = 4;
constexpr size_t c_nTrailOffFlags = 3;  // the byte with the two flags
constexpr u8 c_nTrailFlagA = 0x80;
constexpr u8 c_nTrailFlagB = 0x40;

// The reader's hash set of pinyin-id prefixes: 4096 buckets by the low 12
// bits of a 32-bit hash, tags are hash bits 12-27. The hash of syllable k of
// a word whose syllable there has pinyin id p takes value p x 8 + k of
// rand.bin.
constexpr u32 c_nHashBuckets = 4096;
constexpr int c_nRandStride = 8;
constexpr u16 c_nPrefixValue = 65535;  // a prefix that is not a whole word

// As the older cell-table build writes it (celldict/cell_table_build.cpp):
// ten header words, then the pinyin index of c_nWrittenPyCount list ends at
// c_nHeaderSize - 4 (so the reader's eleventh word is the first list end),
// the buckets, the code entries and the data area, back to back.
constexpr u32 c_nWrittenMarker = 0xFFCCDDEE;
constexpr u32 c_nWrittenVersion = 600000000;
constexpr size_t c_nWrittenHeaderWords = 10;
constexpr size_t c_nWrittenPyIndexOffset = 4 * c_nWrittenHeaderWords;  // 40
constexpr u32 c_nWrittenPyCount = 413;
constexpr size_t c_nWrittenBucketOffset = c_nWrittenPyIndexOffset + 4 * c_nWrittenPyCount;  // 1692
constexpr size_t c_nWrittenCodeOffset = c_nWrittenBucketOffset + 2 * c_nBucketCount;       // 9884
constexpr u16 c_nWrittenWeight = 1200;  // the 12-bit value of every written word
constexpr int c_nWrittenMinChars = 2;
constexpr int c_nWrittenMaxChars = 8;
constexpr u32 c_nWrittenMaxGroups = 3000;
constexpr u32 c_nWrittenMaxData = 1u << 20;  // the code entries' 20-bit position

}  // namespace n_cellLayout
