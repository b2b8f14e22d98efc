// Layout of the emoticon dictionaries (lumo_splt.bin and the other images of
// this form), shared by their reader (dict/smile_dict_reader.cpp), their
// writer (testsupport/smile_writer.cpp), the tests and the fuzz target.
// docs/formats/lumo_splt.md describes the format in prose.
//
// All numbers are little-endian. A header of ten u32 naming four tables: the
// pinyin index, the code buckets, the code entries and the entry data.
#pragma once

#include <cstddef>

#include "runtime/types.h"

namespace n_smileLayout {

constexpr size_t c_nHeaderSize = 40;
constexpr size_t c_nOffVersion = 4;
constexpr size_t c_nOffPyIndex = 8;       // u32 offset of the pinyin index
constexpr size_t c_nOffPyCount = 12;      // u32 P
constexpr size_t c_nOffBuckets = 16;      // u32 offset of the code bucket table
constexpr size_t c_nOffBucketCount = 20;  // u32 B
constexpr size_t c_nOffCodes = 24;        // u32 offset of the code entries
constexpr size_t c_nOffCodeCount = 28;    // u32 E
constexpr size_t c_nOffData = 32;         // u32 offset of the entry data
constexpr size_t c_nOffDataLength = 36;   // u32 bytes of entry data
constexpr u32 c_nVersionDivisor = 10000000;
constexpr u32 c_nVersionMajor = 60;

// Pinyin index: one u32 position in the entry data per pinyin id. Pinyin ids
// stop at 448.
constexpr u32 c_nMaxPyCount = 449;

// Entry: byte 0 bits 4-7 the number n of pinyin ids and bits 0-3 the high
// bits of a 12-bit value, byte 1 its low 8 bits; n u16 pinyin ids; u16
// candidate length m; m u16 units.
constexpr int c_nIdCountShift = 4;
constexpr u8 c_nValueHighMask = 0x0F;
constexpr int c_nMaxIds = 15;
constexpr int c_nMaxCandLength = 127;
constexpr size_t CandLengthOffset(int n) { return 2 + 2 * static_cast<size_t>(n); }
constexpr size_t EntrySize(int n, int m) { return 2 + 2 * static_cast<size_t>(n) + 2 + 2 * static_cast<size_t>(m); }

// Code buckets (u32 each) by the low 12 bits of a 16-bit code; a code entry
// (u32) holds code >> 12 in bits 20-31 and a position in the entry data in
// bits 0-19.
constexpr u32 c_nBucketCount = 4096;
constexpr u32 c_nBucketMask = 0xFFF;
constexpr int c_nCodeHighShift = 20;
constexpr u32 c_nCodePosMask = 0xFFFFF;

}  // namespace n_smileLayout
