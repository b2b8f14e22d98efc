// Layout of lumo_zly.bin, the linked-syllable table: a hashed key table
// (dict/hash_key_layout.h declares its header, buckets and entry stride) with
// zero-terminated 16-bit keys and values that point at word lists. Shared by
// its reader (dict/zhanlianyin.cpp) and its writer
// (testsupport/zhanlianyin_writer.cpp). docs/formats/lumo_zly.md.
#pragma once

#include "dict/hash_key_layout.h"
#include "runtime/types.h"

namespace n_zlyLayout {

// The hashed key table's header and buckets, as every such table has them.
constexpr size_t c_nOffBucketCount = n_hashKeyLayout::c_nOffBucketCount;       // u32 K
constexpr size_t c_nOffKeyPartSize = n_hashKeyLayout::c_nOffKeyPart;           // u32 A: the key part of an entry
constexpr size_t c_nOffValuePartSize = n_hashKeyLayout::c_nOffValuePart;       // u32 B: the value part
constexpr size_t c_nHeaderSize = n_hashKeyLayout::c_nHeaderSize;
constexpr size_t c_nBucketSize = n_hashKeyLayout::c_nBucketSize;
constexpr size_t c_nBucketOffFirst = n_hashKeyLayout::c_nBucketOffEntries;
constexpr size_t c_nBucketOffCount = n_hashKeyLayout::c_nBucketOffCount;
constexpr size_t BucketOffset(u32 i) { return c_nHeaderSize + c_nBucketSize * i; }
// An entry: u32 offset of its key (a zero-terminated string of 16-bit
// units) at its start; the value part, A bytes in, starts with the u32
// offset of the value record.
constexpr size_t c_nEntryOffKey = 0;
constexpr u32 c_nMinPartSize = n_hashKeyLayout::c_nKeyOffsetSize;

// Value record: u16 not read, u16 word count n, then n words, each a u16
// length followed by that many units.
constexpr size_t c_nRecOffCount = 2;
constexpr size_t c_nRecWordsStart = 4;

}  // namespace n_zlyLayout
