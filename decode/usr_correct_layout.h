// Layouts of the user correction files lumo_keycr.bin (key corrections and
// syllable counts) and lumo_poscr.bin (touch statistics), and of the named
// blocks that hold them, shared by their reader and writer
// (decode/usr_correct.cpp) and the test writer (testsupport/usr_correct_writer.cpp).
// docs/formats/lumo_keycr.md and docs/formats/lumo_poscr.md describe them.
//
// All numbers are little-endian.
#pragma once

#include "runtime/types.h"

namespace n_usrCorrectLayout {

// The 232-byte area at the start of each block: u32 words 0 and 1 hold the
// loaded marker pair while the block holds loaded data, word 5 the attached
// flag. The file image follows at byte 232.
constexpr size_t c_nAreaSize = 232;
constexpr size_t c_nOffAreaMarker1 = 0;
constexpr size_t c_nOffAreaMarker2 = 4;
constexpr size_t c_nOffAreaAttached = 20;
constexpr u32 c_nLoadedMarker1 = 20130710;
constexpr u32 c_nLoadedMarker2 = 20071015;

// Written at offset 0 of both files; not checked on load.
constexpr u32 c_nFileMarker = 0xFFEEDDCC;

// ---- lumo_keycr.bin ----
namespace key {
constexpr size_t c_nOffMarker = 0;
constexpr size_t c_nOffHeaderSize = 4;
constexpr size_t c_nOffVersion = 8;
constexpr size_t c_nOffTotal = 12;       // corrections learnt
constexpr size_t c_nOffEditSize = 16;
constexpr size_t c_nOffSwapSize = 20;
constexpr size_t c_nOffSylSize = 24;
constexpr size_t c_nOffUniTotal = 28;
constexpr size_t c_nOffBiTotal = 32;
constexpr size_t c_nHeaderSize = 36;
constexpr int c_nHeaderWords = 9;
// A header must at least reach its own size word.
constexpr u32 c_nMinHeaderSize = 8;
constexpr u32 c_nMaxHeaderSize = 512007;

constexpr u32 c_nVersionStartUp = 60;  // made when the model starts
constexpr u32 c_nVersionLearnt = 0;    // made by the first learning

// Tables of u16 counts, in this order after the header.
constexpr u32 c_nEditSize = 39366;  // 27 x 27 x 27 counts
constexpr u32 c_nSwapSize = 39366;
constexpr u32 c_nSylSize = 388028;  // 194,014 counts
constexpr size_t c_nBlockSize = 512000;  // block bytes after the area
constexpr size_t c_nMaxImage = 511999;   // header and tables together

// Count of the correction where, after p, a was typed and b meant.
constexpr i64 EditIndex(int p, int a, int b) { return 729LL * p + 27LL * a + b; }
// The same count without the previous letter: cell (a, b, b).
constexpr i64 EditIndexNoPrev(int a, int b) { return 729LL * a + 28LL * b; }

constexpr int c_nSylIds = 440;  // ids 0..439 are storable
constexpr i64 UnigramIndex(int id) { return id; }
constexpr i64 BigramIndex(int prevId, int id) { return (prevId + 1LL) * c_nSylIds + id; }
}  // namespace key

// ---- lumo_poscr.bin ----
namespace pos {
constexpr size_t c_nOffMarker = 0;
constexpr size_t c_nOffHeaderSize = 4;
constexpr size_t c_nOffVersion = 8;
constexpr size_t c_nOffParam1 = 12;
constexpr size_t c_nOffParam2 = 16;
constexpr size_t c_nOffParam3 = 20;
constexpr size_t c_nOffTotal = 24;       // touches learnt
constexpr size_t c_nOffKeySize = 28;
constexpr size_t c_nOffCellSize = 32;
constexpr size_t c_nOffUsed = 36;        // bytes in use in the overflow table
constexpr size_t c_nHeaderSize = 40;
constexpr u32 c_nMinHeaderSize = 40;
constexpr u32 c_nMaxHeaderSize = 102407;
constexpr u32 c_nVersion = 60;

constexpr u32 c_nKeySize = 104;     // 26 u32 masks
constexpr u32 c_nCellSize = 15600;  // 2600 records
constexpr size_t c_nBlockSize = 102400;

constexpr int c_nKeys = 26;
constexpr int c_nCellsPerKey = 100;  // 10 x 10 touch cells
constexpr int c_nCellSpan = 10;      // offsets are divided by this
constexpr int c_nCellOrigin = 5;
constexpr int c_nMaxOffset = 50;     // touch offsets lie in -50..50

// A record: u32 (bits 24-31 meant character + 1, 0 empty; bits 0-23 count),
// then u16 next (1-based overflow record number, 0 none).
constexpr size_t c_nRecordSize = 6;
constexpr size_t c_nRecOffValue = 0;
constexpr size_t c_nRecOffNext = 4;
constexpr int c_nCharShift = 24;
constexpr u32 c_nCountMask = 0xFFFFFF;
constexpr u32 c_nMaxTouchCount = 16777212;
constexpr u32 c_nMaxNext = 0xFFFF;
}  // namespace pos

// Limits of the counters: they stop here rather than wrap.
constexpr u32 c_nMaxCorrectionCount = 65531;
constexpr u32 c_nMaxTotal = 4294967291u;
constexpr u32 c_nMaxSylCount = 65535;

}  // namespace n_usrCorrectLayout
