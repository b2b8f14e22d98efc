// Layout of lumo_bigram.bin, the word-pair table, shared by its reader
// (dict/bigram_dict.cpp), its writer (testsupport/bigram_writer.cpp), the
// tests and the fuzz target. docs/formats/lumo_bigram.md describes it.
//
// All numbers are little-endian. Words are named by their uuids (the system
// dictionary's word-pair keys): left uuids 1 to L, right uuids in 16 bits.
#pragma once

#include "runtime/types.h"

namespace n_bigramLayout {

// Header (48 bytes).
constexpr size_t c_nHeaderSize = 48;
constexpr size_t c_nOffHeaderSize = 0;       // u16, must be 48
constexpr size_t c_nOffFormat = 2;           // u16, must be 1
constexpr size_t c_nOffLeftCount = 28;       // u32 L: left uuids are 1 to L
constexpr size_t c_nOffRightCount = 32;      // u32 R: right records
constexpr size_t c_nOffLeftRecordSize = 40;  // u8
constexpr size_t c_nOffRightRecordSize = 41; // u8
constexpr size_t c_nOffScoreMask = 42;       // u8, applied to a right record's score index
constexpr size_t c_nOffScoreCount = 44;      // u16 S
constexpr size_t c_nOffDefaultScore = 46;    // i16, the score of an absent pair
constexpr u16 c_nFormat = 1;

// The score table holds at most 26 scores, and at least one: the range of the
// table is its first score less its last.
constexpr u16 c_nMaxScores = 26;

// Left record of uuid u at (u - 1) x left record size: u16 length of the first
// list, u16 length of the second list, 24-bit index of the first list's first
// right record; the second list follows the first.
constexpr size_t c_nLeftFirstLength = 0;
constexpr size_t c_nLeftSecondLength = 2;
constexpr size_t c_nLeftStart = 4;
constexpr size_t c_nMinLeftRecordSize = 7;
// Right record: u16 right uuid, u8 score index. Each list is sorted by uuid.
constexpr size_t c_nRightUuid = 0;
constexpr size_t c_nRightScoreIndex = 2;
constexpr size_t c_nMinRightRecordSize = 3;
constexpr u32 c_nMaxRightUuid = 0xFFFF;
// The largest first-list start a left record can hold.
constexpr u32 c_nMaxListStart = 0xFFFFFF;

// A right word of a left word's second list is named by its uuid with this
// bit set.
constexpr u32 c_nSecondListBit = 0x10000;

// The pair scores under which a pair counts as a strong match.
constexpr int c_nStrongScoreBelow = -100;

constexpr size_t ScoreOffset(int i) { return c_nHeaderSize + 2 * static_cast<size_t>(i); }
constexpr size_t LeftRecordsOffset(u32 scores) { return c_nHeaderSize + 2 * static_cast<size_t>(scores); }
constexpr size_t RightRecordsOffset(u32 scores, u32 leftCount, u32 leftRecordSize) {
  return LeftRecordsOffset(scores) + static_cast<size_t>(leftCount) * leftRecordSize;
}

}  // namespace n_bigramLayout
