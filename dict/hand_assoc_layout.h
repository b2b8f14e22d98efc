// Layouts of the single-character hand association: the file lumo_swab.bin
// in the user folder and the named block that holds the working table.
// Shared by the reader and saver (dict/hand_assoc_share_dict.cpp) and the
// test writer (testsupport/hand_assoc_writer.cpp). docs/formats/lumo_swab.md.
#pragma once

#include "runtime/types.h"

namespace n_handAssocLayout {

// A pair record, 32 bytes, in the file field by field, little-endian.
constexpr int c_nTextUnits = 6;     // at most 5 units and a terminator
constexpr int c_nMaxTextLength = 5;
constexpr size_t c_nOffFirst = 0;    // u16[6]
constexpr size_t c_nOffSecond = 12;  // u16[6]
constexpr size_t c_nOffUseCount = 24;  // u16, then 2 bytes of padding
constexpr size_t c_nOffTimeStamp = 28;  // u32
constexpr size_t c_nRecordSize = 32;

// File: u32 record count, u32 running counter, then the records.
constexpr size_t c_nFileOffCount = 0;
constexpr size_t c_nFileOffCounter = 4;
constexpr size_t c_nFileHeaderSize = 8;

// Named block of 65,064 bytes: the loaded stamp, the record count and the
// running counter, then the records.
constexpr u32 c_nBlockSize = 65064;
constexpr size_t c_nBlockOffStamp1 = 0;
constexpr size_t c_nBlockOffStamp2 = 4;
constexpr u32 c_nStamp1 = 20130710;
constexpr u32 c_nStamp2 = 20071015;
constexpr size_t c_nBlockOffCount = 232;
constexpr size_t c_nBlockOffCounter = 236;
constexpr size_t c_nBlockOffRecords = 240;
constexpr u32 c_nBlockRoom = static_cast<u32>((c_nBlockSize - c_nBlockOffRecords) / c_nRecordSize);  // 2,025

// At most this many records are kept; a full table is trimmed to 1,500.
constexpr u32 c_nMaxRecords = 2000;
constexpr u32 c_nTrimmedRecords = 1500;
static_assert(c_nMaxRecords <= c_nBlockRoom, "the block holds every kept record");

}  // namespace n_handAssocLayout
