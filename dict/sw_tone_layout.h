// Layout of lumo_sw_ts.bin, the readings of every character with their tones,
// shared by its reader (dict/single_word_tone_string.cpp) and its writer
// (testsupport/sw_tone_writer.cpp). docs/formats/lumo_sw_ts.md describes the
// format in prose.
//
// All numbers little-endian. An 8-byte header, then one u16 term for every
// code F to F + N - 1, then the reading lists (u16 words) to the end.
#pragma once

#include "runtime/types.h"

namespace n_swToneLayout {

constexpr size_t c_nOffVersion = 0;    // u32
constexpr size_t c_nOffFirstCode = 4;  // u16 F
constexpr size_t c_nOffCount = 6;      // u16 N
constexpr size_t c_nHeaderSize = 8;
constexpr size_t c_nWordSize = 2;  // a term or a reading-list word
constexpr size_t TermOffset(u32 i) { return c_nHeaderSize + c_nWordSize * i; }
constexpr size_t ListTableOffset(u32 count) { return TermOffset(count); }

// Version rule: version / 10,000,000 equals 60.
constexpr u32 c_nVersionDivisor = 10000000;
constexpr u32 c_nVersionMajor = 60;

// A term: bit 14 marks a present character. With bit 15 clear the term is the
// character's one reading; with bit 15 set bits 0-13 index its reading list.
constexpr u16 c_nPresentBit = 0x4000;
constexpr u16 c_nListBit = 0x8000;
constexpr u16 c_nListIndexMask = 0x3FFF;
// A reading (a single-reading term, or a word of a list): pinyin id in bits
// 0-8, tone in bits 9-11.
constexpr u16 c_nPyIdMask = 0x1FF;
constexpr int c_nToneShift = 9;
constexpr u16 c_nToneMask = 7;
// The first word of a list carries the list's length minus 2 in bits 12-15.
constexpr int c_nListCountShift = 12;
constexpr u32 c_nListCountBase = 2;
constexpr u32 c_nMaxReadings = c_nListCountBase + 15;  // 17

constexpr u16 PyIdOf(u16 reading) { return reading & c_nPyIdMask; }
constexpr u16 ToneOf(u16 reading) { return (reading >> c_nToneShift) & c_nToneMask; }
constexpr u16 MakeReading(u16 pyId, u16 tone) {
  return static_cast<u16>((pyId & c_nPyIdMask) | ((tone & c_nToneMask) << c_nToneShift));
}
constexpr u32 ListLength(u16 firstWord) { return (firstWord >> c_nListCountShift) + c_nListCountBase; }

}  // namespace n_swToneLayout
