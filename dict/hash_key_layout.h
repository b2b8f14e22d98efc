// Layout of the hashed key table: the format of lumo_tam.bin, of the
// linked-syllable table and of the association part of lumo_shw.bin. Shared
// by its reader (dict/hash_key_table.cpp), its writer
// (testsupport/predict_tables_writer.cpp), the tests and the fuzz target.
// docs/formats/lumo_tam.md describes the format in prose.
//
// All numbers are little-endian; every offset counts from the table's first
// byte. A 20-byte header, K buckets of 6 bytes, then the entries: those of a
// bucket follow one another with a stride of A + B bytes, the key part (A
// bytes) first, the value part (B bytes) after it.
#pragma once

#include <cstddef>

#include "runtime/types.h"

namespace n_hashKeyLayout {

constexpr size_t c_nHeaderSize = 20;
constexpr size_t c_nOffBucketCount = 4;  // u32 K, at least 1
constexpr size_t c_nOffKeyPart = 8;      // u32 A
constexpr size_t c_nOffValuePart = 12;   // u32 B

// Bucket: u32 offset of its first entry, i16 entry count (below 1: empty).
constexpr size_t c_nBucketSize = 6;
constexpr size_t c_nBucketOffEntries = 0;
constexpr size_t c_nBucketOffCount = 4;

// Key part of an entry: either the u32 offset of its key, a length-prefixed
// string of units (u16 byte length, then the units), or the key character
// itself as one u16.
constexpr size_t c_nKeyOffsetSize = 4;
constexpr size_t c_nKeyCharSize = 2;

}  // namespace n_hashKeyLayout
