/*
 * Lays out a hash table image in two passes: first the bucket heads with zeroed entries, then the
 * key and value data, whose offsets are patched back into those entries. Offsets count from the
 * start of the image.
 */
#include "testsupport/zhanlianyin_writer.h"

#include "dict/zhanlianyin_layout.h"
#include "runtime/byte_writer.h"
#include "runtime/hash_map.h"

using namespace n_zlyLayout;

bool WriteZlyImage(const t_zlyDesc& desc, std::vector<u8>& out) {
  // Guards the modulo below; out is left untouched.
  if (desc.buckets == 0) return false;
  constexpr u32 a = c_nMinPartSize, b = c_nMinPartSize;
  std::vector<std::vector<const std::pair<const std::u16string, std::vector<std::u16string>>*>> byBucket(desc.buckets);
  for (const auto& kv : desc.keys)
    byBucket[HashKey16(reinterpret_cast<const u16*>(kv.first.c_str())) % desc.buckets].push_back(&kv);
  t_byteWriter w;
  // The offset one past the last bucket is the size of everything before the entries.
  w.PutZeros(BucketOffset(desc.buckets));
  w.PatchU32(c_nOffBucketCount, desc.buckets);
  w.PatchU32(c_nOffKeyPartSize, a);
  w.PatchU32(c_nOffValuePartSize, b);
  std::vector<size_t> entryAt;  // where each entry's two offsets go, in bucket order
  for (u32 i = 0; i < desc.buckets; ++i) {
    w.PatchU32(BucketOffset(i) + c_nBucketOffFirst, static_cast<u32>(w.Size()));
    w.PatchU16(BucketOffset(i) + c_nBucketOffCount, static_cast<u32>(byBucket[i].size()));
    for (size_t k = 0; k < byBucket[i].size(); ++k) {
      entryAt.push_back(w.Size());
      w.PutZeros(a + b);
    }
  }
  // Must visit entries in the same order as the first pass, since e indexes entryAt.
  size_t e = 0;
  for (u32 i = 0; i < desc.buckets; ++i) {
    for (const auto* kv : byBucket[i]) {
      w.PatchU32(entryAt[e] + c_nEntryOffKey, static_cast<u32>(w.Size()));
      for (char16_t c : kv->first) w.PutU16(c);
      w.PutU16(0);
      w.PatchU32(entryAt[e] + a, static_cast<u32>(w.Size()));
      // A value is a zero unit, the word count, then each word after its length; words of 2 and 3
      // units take 9 units in all.
      w.PutU16(0);
      w.PutU16(static_cast<u32>(kv->second.size()));
      for (const std::u16string& word : kv->second) {
        w.PutU16(static_cast<u32>(word.size()));
        for (char16_t c : word) w.PutU16(c);
      }
      ++e;
    }
  }
  out = w.Take();
  return true;
}
