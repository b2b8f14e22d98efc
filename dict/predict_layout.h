// Layout of the prediction tables lumo_pred.bin and lumo_asso_trigger.bin,
// shared by their reader (dict/predict_bigram.cpp), their writer
// (testsupport/predict_tables_writer.cpp), the tests and the fuzz target.
// docs/formats/lumo_pred.md describes the format in prose.
//
// All numbers are little-endian. A 36-byte header, E index records of 8 bytes
// sorted by key, then the entry data to the end of the file.
#pragma once

#include <cstddef>

#include "runtime/types.h"

namespace n_predictLayout {

constexpr size_t c_nHeaderSize = 36;
constexpr size_t c_nOffHeaderSize = 0;       // u16, must be 36
constexpr size_t c_nOffFormat = 2;           // u16, must be 60
constexpr size_t c_nOffEntryCount = 24;      // u32 E
constexpr size_t c_nOffIndexRecordSize = 32; // u32, must be 8
constexpr u16 c_nFormat = 60;

// Index record: u32 key, 24-bit offset of its entries in the entry data, u8
// number of entries.
constexpr size_t c_nIndexRecordSize = 8;
constexpr size_t c_nRecOffKey = 0;
constexpr size_t c_nRecOffOffset = 4;  // 3 bytes
constexpr size_t c_nRecOffCount = 7;

// Entry: a u16 head h; bit 15 set: then a u16 value (4 bytes in all); clear:
// then (h >> 11) & 15 u16 pinyin ids and a u32 value. Bits 0-9 of h are the
// weight; bit 10 is not read.
constexpr u16 c_nShortKindBit = 0x8000;
constexpr int c_nPyCountShift = 11;
constexpr u16 c_nPyCountMask = 0xF;
constexpr u16 c_nWeightMask = 0x3FF;
constexpr int c_nMaxPyIds = 15;
constexpr size_t c_nShortEntrySize = 4;
constexpr size_t LongEntrySize(int ids) { return 2 + 2 * static_cast<size_t>(ids) + 4; }

}  // namespace n_predictLayout
