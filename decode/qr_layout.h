// Layout of lumo_qr.bin, the numeral, measure-word and date-pattern table,
// shared by its reader (decode/quantifiers.cpp), its writer
// (testsupport/qr_writer.cpp), the tests and the fuzz target.
// docs/formats/lumo_qr.md describes the format in prose.
//
// All numbers are little-endian. A header of nine u32, then from the data
// offset four sections of 16-bit units back to back:
//   A  length index: per length L (1 .. A count) a u16 record count and a u16
//      offset into C of the first multi-syllable record of L syllables;
//   B  quantifier index: one u16 per syllable id;
//   C  word table: single-quantifier pairs and multi-syllable records;
//   D  date patterns.
#pragma once

#include <cstddef>

#include "runtime/types.h"

namespace n_qrLayout {

constexpr size_t c_nHeaderSize = 36;
constexpr size_t c_nOffDataOffset = 4;      // u32: file offset of section A
constexpr size_t c_nOffMultiTotal = 12;     // u32: multi-syllable records in all
constexpr size_t c_nOffLengthCount = 16;    // u32: entries of A
constexpr size_t c_nOffSyllableCount = 20;  // u32: entries of B
constexpr size_t c_nOffWordUnits = 24;      // u32: units of C
constexpr size_t c_nOffDateCount = 28;      // u32: date patterns
constexpr size_t c_nOffDateUnits = 32;      // u32: units of D

constexpr size_t c_nLengthEntryUnits = 2;  // record count, C offset

// Quantifier index entry.
constexpr u16 c_nSingleBit = 0x8000;    // single quantifiers follow the syllable
constexpr u16 c_nMultipleBit = 0x4000;  // multi-syllable quantifiers may follow
constexpr u16 c_nOffsetMask = 0x3FFF;   // C offset of the single-quantifier pairs
constexpr int c_nSingleEntryUnits = 2;  // quantifier character, second unit

// A multi-syllable record of L syllables is 2L + 1 units; its last L units
// are the pinyin ids the records of one length are sorted by.
constexpr int MultiRecordUnits(int length) { return 2 * length + 1; }

// Date pattern head unit.
constexpr u16 c_nDateFreqMask = 0x03FF;
constexpr int c_nDateSegShift = 10;
constexpr u16 c_nDateSegMask = 0x7;
constexpr u16 c_nDateShowDirectBit = 0x2000;
constexpr u16 c_nDateCompleteBit = 0x4000;
constexpr u16 c_nDateStartsWithNumBit = 0x8000;
constexpr int c_nDateSegmentUnits = 4;
// Units of a pattern with s segments: the head, then s segments of four units,
// the last one two units short in a pattern that is not complete.
constexpr int DatePatternUnits(int s, bool complete) {
  return 1 + c_nDateSegmentUnits * s - (complete ? 0 : 2);
}
// Unit positions inside a segment.
constexpr int c_nNumSegMin = 0, c_nNumSegMax = 1, c_nNumSegWord = 2, c_nNumSegPy = 3;   // starts with a number
constexpr int c_nWordSegWord = 0, c_nWordSegPy = 1, c_nWordSegMin = 2, c_nWordSegMax = 3;  // starts with a word
// Pinyin unit of a unit word.
constexpr u16 c_nPyIdMask = 0x0FFF;
constexpr int c_nPyLenShift = 12;

}  // namespace n_qrLayout
