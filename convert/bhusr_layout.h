// Layout of lumo_bhusr.bin, the user stroke dictionary, shared by its reader
// and writer (convert/single_word_data_user_dict.cpp), the test writer
// (testsupport/bhusr_writer.cpp), the tests and the fuzz target.
// docs/formats/lumo_bhusr.md describes the format in prose.
//
// All numbers are little-endian.
#pragma once

#include "runtime/types.h"

namespace n_bhusrLayout {

constexpr size_t c_nOffHeader1 = 0;
constexpr size_t c_nOffHeader2 = 4;
constexpr size_t c_nOffWordCount = 8;
constexpr size_t c_nOffTime = 12;
constexpr size_t c_nOffTotalFreq = 16;
constexpr size_t c_nOffStarts = 20;
// Buckets by the low 12 bits of a word's first character.
constexpr u32 c_nBucketCount = 4096;
constexpr u32 c_nBucketMask = 0xFFF;
// 4097 cumulative u32 starts in units; the last is the total.
constexpr size_t StartOffset(u32 i) { return c_nOffStarts + 4 * size_t{i}; }
constexpr size_t c_nOffRecords = StartOffset(c_nBucketCount + 1);  // 16408

// Record: u16 L, L characters, u16 frequency, u16 time.
constexpr size_t RecordUnits(u32 len) { return size_t{len} + 3; }
// Words of 1 to this many characters are learnt.
constexpr u32 c_nMaxWordLen = 24;
// A bucket's storage grows in steps of this many units, and holds at most
// c_nMaxBucketUnits.
constexpr u32 c_nBucketStep = 32;
constexpr u32 c_nMaxBucketUnits = 0x10000;
// The learning clock stays below this, so that a record's u16 time always
// says how long ago it was learnt.
constexpr u32 c_nMaxClock = 0xFFFF;
constexpr u16 c_nMaxFreq = 0xFFFF;

// Aging: above c_nAgeStart steps, records older than c_nAgeKeep steps go and
// the clock moves back by c_nAgeShift.
constexpr u32 c_nAgeStart = 10000;
constexpr u32 c_nAgeKeep = 8000;
constexpr u32 c_nAgeShift = 2000;
// The rest of a bucket longer than this is left as it is by aging.
constexpr u32 c_nAgeBucketLimit = 4095;

}  // namespace n_bhusrLayout
