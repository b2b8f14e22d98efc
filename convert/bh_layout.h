// Layout of lumo_bh.bin, the system stroke table, shared by its reader
// (convert/single_word_data_reader.cpp), its writer
// (testsupport/bh_writer.cpp), the tests and the fuzz target.
// docs/formats/lumo_bh.md describes the format in prose.
//
// All numbers are little-endian.
#pragma once

#include "runtime/types.h"

namespace n_bhLayout {

// Stroke codes: 3 bits each, five to a u16 unit, the first stroke in bits
// 12-14; 0 is no stroke, 1 to 5 the stroke kinds, 7 any stroke (a pattern only).
constexpr int c_nBitsPerCode = 3;
constexpr int c_nCodesPerUnit = 5;
constexpr u16 c_nCodeMask = 0x7;
constexpr u16 c_nMaxStrokeCode = 5;
constexpr u16 c_nWildcardCode = 7;
constexpr int CodeShift(int i) { return (c_nCodesPerUnit - 1 - i) * c_nBitsPerCode; }  // i in 0..4
constexpr u16 CodeAt(u16 unit, int i) { return static_cast<u16>((unit >> CodeShift(i)) & c_nCodeMask); }
constexpr u16 WithCode(u16 unit, int i, u16 code) {
  return static_cast<u16>((unit & ~(c_nCodeMask << CodeShift(i))) | ((code & c_nCodeMask) << CodeShift(i)));
}

// Header: nine u32.
constexpr size_t c_nHeaderSize = 36;
constexpr size_t c_nOffKept = 0;
constexpr size_t c_nOffVersion = 4;       // valid when version / 10,000,000 is 60
constexpr size_t c_nOffBitsPerCode = 8;   // must be 3
constexpr size_t c_nOffPrimary = 16;      // offset of the primary index
constexpr size_t c_nOffSecondary = 20;    // offset of the secondary table (end of the primary index)
constexpr size_t c_nOffItems = 24;        // offset of the items (end of the secondary table)
constexpr size_t c_nOffRareThreshold = 32;
constexpr u32 c_nVersionDivisor = 10000000;
constexpr u32 c_nVersionMajor = 60;

// Primary record: u16 key (up to five codes), u16 link, u16 item start (u16
// units from the items' start, two units an item).
constexpr size_t c_nPrimaryRecordSize = 6;
constexpr size_t c_nPrimaryOffKey = 0;
constexpr size_t c_nPrimaryOffLink = 2;
constexpr size_t c_nPrimaryOffStart = 4;
constexpr u16 c_nNoSecondary = 0xFFFF;  // link of a five-stroke key without longer characters
// Record indexes and links are u16: at most this many primary records.
constexpr u32 c_nMaxPrimaryRecords = 0xFFFF;

// Secondary entry: further units (bit 15 clear), then a marker (bit 15 set)
// whose bits 0-14 are the index of the entry's first item, counted from the
// first item of its primary record's group.
constexpr u16 c_nMarkerBit = 0x8000;
constexpr u16 c_nMarkerIndexMask = 0x7FFF;
// The longest further sequence an entry may hold, in units.
constexpr u32 c_nMaxFurtherUnits = 16;

// Item: u16 character, u16 score (smaller is more frequent).
constexpr size_t c_nItemSize = 4;
constexpr size_t c_nItemUnits = 2;
constexpr size_t c_nItemOffChar = 0;
constexpr size_t c_nItemOffScore = 2;
// Item starts are u16 unit counts: the items hold at most this many units.
constexpr u32 c_nMaxItemUnits = 0xFFFF;

}  // namespace n_bhLayout
