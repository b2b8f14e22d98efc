// Layout of the serialised string hash map, shared by its reader
// (t_hashMapSerialReader, runtime/hash_map.cpp), the engine's writer
// (t_hashMapSerializeMaker, runtime/hash_map.h) and the test writer
// (testsupport/hash_map_image.cpp). docs/formats/hash_map.md describes the
// format in prose.
//
// All numbers little-endian, offsets from the image's first byte: a header,
// B bucket records, N entry records (bucket by bucket), then the strings.
#pragma once

#include <cstddef>

#include "runtime/types.h"

namespace n_hashMapLayout {

constexpr u32 c_nMagic = 0x5BD1E995;
// Header (20 bytes), u32 fields.
constexpr size_t c_nOffMagic = 0;
constexpr size_t c_nOffBucketCount = 4;
constexpr size_t c_nOffKeyWidth = 8;
constexpr size_t c_nOffValueWidth = 12;
constexpr size_t c_nOffTotalLength = 16;
constexpr size_t c_nHeaderSize = 20;
constexpr u32 c_nRefWidth = 4;  // the only width of a key and of a value reference

// Bucket record: u32 offset of its first entry record, u16 entry count.
constexpr size_t c_nBucketSize = 6;
constexpr size_t c_nOffBucketFirst = 0;
constexpr size_t c_nOffBucketEntries = 4;
constexpr u32 c_nEmptyBucket = 0xFFFFFFFF;  // the first-entry offset of a bucket without entries
constexpr u32 c_nMaxBucketEntries = 0xFFFF;

// Entry record: u32 key offset, u32 value (offset of a string, or a number).
constexpr size_t c_nEntrySize = 8;
constexpr size_t c_nOffEntryKey = 0;
constexpr size_t c_nOffEntryValue = 4;

constexpr size_t BucketOffset(u32 bucket) { return c_nHeaderSize + c_nBucketSize * bucket; }
// Where the entry records start in an image of `buckets` buckets.
constexpr u64 EntriesOffset(u32 buckets) { return c_nHeaderSize + u64{c_nBucketSize} * buckets; }

}  // namespace n_hashMapLayout
