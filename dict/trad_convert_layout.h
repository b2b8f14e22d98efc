// Layouts of trid.bin (simplified to traditional) and trid_to_sim.bin
// (traditional to simplified), shared by their reader
// (dict/traditional_convert_engine.cpp) and writer
// (testsupport/trad_convert_writer.cpp). docs/formats/trid.md describes both
// in prose.
#pragma once

#include "runtime/types.h"

namespace n_tridLayout {

// Header: three u32 offsets from the file start.
constexpr size_t c_nOffCharTable = 0;
constexpr size_t c_nOffVariantTable = 4;
constexpr size_t c_nOffWordTable = 8;
constexpr size_t c_nHeaderSize = 12;

// Character table: 257 u32 list offsets by the character's low byte (the last
// closes the last list), lists from 1,028 bytes in; entries of 3 bytes: the
// simplified character's high byte, then its traditional character high byte
// first; entries of a list sorted by high byte.
constexpr u32 c_nListCount = 256;
constexpr size_t c_nListOffsetSize = 4;
constexpr size_t c_nListBase = (c_nListCount + 1) * c_nListOffsetSize;  // 1,028
constexpr size_t c_nCharEntrySize = 3;
constexpr size_t c_nEntryOffHigh = 0;
constexpr size_t c_nEntryOffTrad = 1;  // big-endian u16
// Stored for a character of several traditional forms: see the variant table.
constexpr u16 c_nSeveralForms = 0xFFFF;
constexpr size_t ListOffsetAt(u32 lowByte) { return c_nListOffsetSize * lowByte; }

// Variant table: u16 V, 2 bytes not read, V / 2 index entries of 4 bytes from
// byte 4 (u16 simplified, u16 start of its variants, in units; sorted; the
// last only closes the one before), then the variants, u16, from 4 + 2V.
constexpr size_t c_nOffVariantCount = 0;
constexpr size_t c_nVariantIndexStart = 4;
constexpr size_t c_nVariantEntrySize = 4;
constexpr size_t c_nVariantEntryOffChar = 0;
constexpr size_t c_nVariantEntryOffStart = 2;
constexpr size_t VariantIndexEntries(u32 v) { return v / 2; }
constexpr size_t VariantDataStart(u32 v) { return c_nVariantIndexStart + size_t{2} * v; }
// At most this many variants of a character are handed out.
constexpr int c_nMaxVariants = 6;

// Word table: an 8,192-byte bitmap of first characters, 8 u32 counts by word
// length (index 0 not used), then for lengths 1 to 7 the entries of that
// length: length simplified units, then length traditional units.
constexpr size_t c_nBitmapSize = 8192;
constexpr u32 c_nMaxWordLength = 7;
constexpr size_t c_nCountsOffset = c_nBitmapSize;
constexpr size_t c_nCountSize = 4;
constexpr size_t c_nWordEntriesOffset = c_nBitmapSize + (c_nMaxWordLength + 1) * c_nCountSize;
constexpr size_t WordEntrySize(u32 length) { return size_t{4} * length; }
constexpr bool BitmapHas(const u8* bitmap, u16 c) { return (bitmap[c >> 3] >> (c & 7)) & 1; }

}  // namespace n_tridLayout

namespace n_tridToSimLayout {

// u32 not read, u32 S, then (S - 1,040) / 4 pairs of u16 (traditional,
// simplified) from byte 8, sorted by the traditional character.
constexpr size_t c_nOffSize = 4;
constexpr size_t c_nPairsStart = 8;
constexpr u32 c_nSizeBase = 1040;
constexpr size_t c_nPairSize = 4;
constexpr size_t c_nPairOffTrad = 0;
constexpr size_t c_nPairOffSimp = 2;
constexpr u32 PairCount(u32 s) { return (s - c_nSizeBase) / c_nPairSize; }
constexpr u32 SizeFieldFor(u32 pairs) { return c_nSizeBase + c_nPairSize * pairs; }

}  // namespace n_tridToSimLayout
