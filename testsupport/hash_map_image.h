// Writer of serialised hash-map images from a list of entries, in either key
// form (16-bit or 8-bit strings) and either value form (16-bit strings or
// 32-bit numbers). The engine's own maker writes only the string-to-string
// form from a live map; this writer also builds the syllable-hash form and
// images with a chosen bucket count.
#pragma once

#include <string>
#include <vector>

#include "runtime/types.h"

struct t_hmImageEntry {
  std::u16string m_key16;  // key of the 16-bit form
  std::string m_key8;      // key of the 8-bit form
  std::u16string m_value16;
  i32 m_nValue = 0;
};

// Entries go to the bucket of their key's hash, in list order within a
// bucket. Returns the image bytes (empty when buckets is 0).
std::vector<u8> BuildHashMapImage(u32 buckets, const std::vector<t_hmImageEntry>& entries, bool key8, bool valueI32);

// A crafted image: `entries` records (at most 65535) of one bucket, every one
// naming the same key of keyUnits units, numbers as values. A reader that
// scans each record's key from its start spends entries x keyUnits on it.
std::vector<u8> BuildSharedKeyHashMapImage(u32 entries, u32 keyUnits);
