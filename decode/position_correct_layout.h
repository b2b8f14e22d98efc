// Layout of lumo_pos.bin, the touch-position model, shared by its reader
// (decode/position_correct.cpp), its writer (testsupport/position_correct_writer.cpp),
// the tests and the fuzz target. docs/formats/lumo_pos.md describes it in prose.
//
// All numbers are little-endian.
#pragma once

#include "runtime/types.h"

namespace n_posLayout {

// Header: eight u32 words.
constexpr size_t c_nHeaderSize = 32;
constexpr size_t c_nOffHeader0 = 0;     // stored, not interpreted
constexpr size_t c_nOffHeader1 = 4;     // stored, not interpreted (no version rule)
constexpr size_t c_nOffDataOffset = 8;  // from the start of the file, at least c_nHeaderSize
constexpr size_t c_nOffGridWidth = 12;  // read only by the blank-rectangle look-up

// The blocks, in file order, without gaps from the data offset; each one's
// size word (i32, not negative) sits in the header.
enum e_posBlock : int {
  POS_BLOCK_A = 0,      // no path reads it
  POS_BLOCK_BLANK,      // blank rectangles, one u32 per letter
  POS_BLOCK_CELLS,      // key cells, u16 entries
  POS_BLOCK_USR,        // user weights, u16 entries
  POS_BLOCK_COUNT
};
constexpr size_t c_aBlockSizeOffset[POS_BLOCK_COUNT] = {16, 20, 24, 28};

// Touch offsets from the key centre, per axis, and their cells.
constexpr int c_nMinOffset = -50;
constexpr int c_nMaxOffset = 50;
constexpr int c_nCellStep = 10;
constexpr int c_nCellCentre = 5;  // cell of offset 0
constexpr int c_nCellsPerRow = 11;
constexpr int c_nCellsPerKey = c_nCellsPerRow * c_nCellsPerRow;  // 121

// The cell coordinate (-5..5 inside the valid offsets) of one axis: the
// offset divided by 10, rounding up above 0 and toward zero otherwise.
constexpr int CeilCell(int v) { return v >= 1 ? (v + 9) / 10 : v / 10; }

// Keys: 'a'..'z' are 0..25, '2'..'9' are 27..34; no character has key 26.
constexpr int c_nLetterKeys = 26;
constexpr int c_nDigitKeyBias = 23;  // key of digit d = d - 23
constexpr int c_nMaxKey = 34;
constexpr int c_nKeyCount = c_nMaxKey + 1;

// Block C: entry number key x 121 + cy x 11 + cx (cells 0..10).
constexpr i64 CellEntry(int key, int cx, int cy) {
  return i64{key} * c_nCellsPerKey + i64{cy} * c_nCellsPerRow + cx;
}
constexpr size_t c_nCellEntrySize = 2;
constexpr u16 c_nProbMask = 0x3FF;     // bits 0-9: per mille
constexpr int c_nCharShift = 11;       // bits 11-15: character code
constexpr u16 c_nCharMask = 0x1F;
constexpr int c_nMaxProb = 1000;
constexpr int c_nMinShownProb = 10;    // stored 3..9 reads as this
constexpr int c_nRaisedProbFrom = 3;
// Character codes: 1..26 the letters 'a'..'z', 27..35 the digits '1'..'9'.
constexpr int c_nFirstDigitCode = 27;
constexpr int c_nLastDigitCode = 35;
constexpr int c_nDigitCodeBias = 22;   // digit = code + 22
constexpr u16 MakeCell(int code, int prob) {
  return static_cast<u16>(((code & c_nCharMask) << c_nCharShift) | (prob & c_nProbMask));
}

// Block B: one u32 per letter, four 5-bit sign-and-magnitude coordinates at
// these shifts (bits 0-3 the magnitude, bit 4 the sign).
constexpr size_t c_nBlankRecordSize = 4;
constexpr int c_aBlankShift[4] = {15, 10, 5, 0};
constexpr u32 c_nBlankFieldMask = 0x1F;
constexpr u32 c_nBlankSignBit = 0x10;
constexpr u32 c_nBlankMagnitudeMask = 0x0F;
constexpr int c_nNoBlank = -20;  // coordinate of a letter without a record

// Block D: entry number letter x 121 + 60 + 11 cx + cy, with the cell
// coordinates cx, cy in -5..5 of the touch offsets (so 0..120 inside each
// letter's run); the value read is multiplied by 100.
constexpr int c_nUsrCentre = 60;
constexpr i64 UsrEntry(int letter, int cx, int cy) {
  return i64{letter} * c_nCellsPerKey + c_nUsrCentre + i64{c_nCellsPerRow} * cx + cy;
}
constexpr size_t c_nUsrEntrySize = 2;
constexpr int c_nUsrScale = 100;

}  // namespace n_posLayout
