// Layout of lumo_zly.bin, the linked-syllable table: the hashed key table of
// the time-aware dictionary, with zero-terminated 16-bit keys and values that
// point at word lists. Shared by its reader (dict/zhanlianyin.cpp) and its
// writer (testsupport/zhanlianyin_writer.cpp). docs/formats/lumo_zly.md.
#pragma once

#include "runtime/types.h"

namespace n_zlyLayout {

// Hashed key table header, 20 bytes.
constexpr size_t c_nOffBucketCount = 4;  // u32 K
constexpr size_t c_nOffKeyPartSize = 8;  // u32 A: the key part of an entry
constexpr size_t c_nOffValuePartSize = 12;  // u32 B: the value part
constexpr size_t c_nHeaderSize = 20;
// Buckets from byte 20: u32 offset (from the file start) of the first entry,
// i16 entry count; entries follow one another A + B bytes apart.
constexpr size_t c_nBucketSize = 6;
constexpr size_t c_nBucketOffFirst = 0;
constexpr size_t c_nBucketOffCount = 4;
constexpr size_t BucketOffset(u32 i) { return c_nHeaderSize + c_nBucketSize * i; }
// An entry: u32 offset of its key (a zero-terminated string of 16-bit
// units) at its start; the value part, A bytes in, starts with the u32
// offset of the value record.
constexpr size_t c_nEntryOffKey = 0;
constexpr u32 c_nMinPartSize = 4;

// Value record: u16 not read, u16 word count n, then n words, each a u16
// length followed by that many units.
constexpr size_t c_nRecOffCount = 2;
constexpr size_t c_nRecWordsStart = 4;

}  // namespace n_zlyLayout
