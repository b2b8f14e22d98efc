/*
 * Serialises a hash map as a header with its bucket table, then fixed-size entry records, then the
 * strings, all referring to each other by offset from the image start. Entries are grouped by
 * bucket first, because a bucket names only its first record and a count, so its records must be
 * adjacent. The shared-key image starts from a one-entry image and swaps its record for many that
 * name the same key.
 */
#include "testsupport/hash_map_image.h"

#include "runtime/byte_writer.h"
#include "runtime/hash_map.h"
#include "runtime/hash_map_layout.h"

std::vector<u8> BuildHashMapImage(u32 buckets, const std::vector<t_hmImageEntry>& entries, bool key8, bool valueI32) {
  using namespace n_hashMapLayout;
  if (buckets == 0) return {};
  std::vector<std::vector<const t_hmImageEntry*>> byBucket(buckets);
  for (const t_hmImageEntry& e : entries) {
    const u32 h = key8 ? MurmurHash(e.m_key8.data(), static_cast<int>(e.m_key8.size())) : HashKey16(e.m_key16.c_str());
    byBucket[h % buckets].push_back(&e);
  }
  // The sizes of the table and the records are known up front, so string offsets are final while
  // the strings still grow in their own writer.
  const u32 entries0 = static_cast<u32>(EntriesOffset(buckets));
  const u32 strings0 = entries0 + static_cast<u32>(entries.size() * c_nEntrySize);

  t_byteWriter strings;
  t_byteWriter records;
  auto putStr16 = [&](const std::u16string& s) {
    const u32 off = strings0 + static_cast<u32>(strings.Size());
    for (u16 c : s) strings.PutU16(c);
    strings.PutU16(0);
    return off;
  };
  auto putStr8 = [&](const std::string& s) {
    const u32 off = strings0 + static_cast<u32>(strings.Size());
    strings.PutBytes(s.data(), s.size());
    strings.PutU8(0);
    // Padding keeps the next string at an even offset within the strings: "ab" and its terminator
    // take three bytes, so one more is added.
    strings.AlignTo(2);
    return off;
  };

  t_byteWriter w;
  w.PutZeros(entries0);
  w.PatchU32(c_nOffMagic, c_nMagic);
  w.PatchU32(c_nOffBucketCount, buckets);
  w.PatchU32(c_nOffKeyWidth, c_nRefWidth);
  w.PatchU32(c_nOffValueWidth, c_nRefWidth);
  u32 entry = entries0;
  for (u32 b = 0; b < buckets; ++b) {
    const auto& list = byBucket[b];
    // entry is the offset the next record will have; it advances with records, so the two must
    // stay in step.
    w.PatchU32(BucketOffset(b) + c_nOffBucketFirst, list.empty() ? c_nEmptyBucket : entry);
    w.PatchU16(BucketOffset(b) + c_nOffBucketEntries, static_cast<u32>(list.size()));
    for (const t_hmImageEntry* e : list) {
      const u32 key = key8 ? putStr8(e->m_key8) : putStr16(e->m_key16);
      const u32 value = valueI32 ? static_cast<u32>(e->m_nValue) : putStr16(e->m_value16);
      records.PutZeros(c_nEntrySize);
      records.PatchU32(records.Size() - c_nEntrySize + c_nOffEntryKey, key);
      records.PatchU32(records.Size() - c_nEntrySize + c_nOffEntryValue, value);
      entry += c_nEntrySize;
    }
  }
  w.PutBytes(records.Bytes().data(), records.Size());
  w.PutBytes(strings.Bytes().data(), strings.Size());
  w.PatchU32(c_nOffTotalLength, static_cast<u32>(w.Size()));
  return w.Take();
}

std::vector<u8> BuildSharedKeyHashMapImage(u32 entries, u32 keyUnits) {
  using namespace n_hashMapLayout;
  const std::u16string key(keyUnits, u'k');
  std::vector<t_hmImageEntry> one(1);
  one[0].m_key16 = key;
  one[0].m_nValue = 1;
  // One bucket holds every entry, so every record must be checked.
  std::vector<u8> base = BuildHashMapImage(1, one, false, true);
  const u32 entries0 = static_cast<u32>(EntriesOffset(1));
  // The value is a number, so the key is the only string and runs from key0 to the end of base.
  const u32 key0 = ReadLe32(base.data() + entries0 + c_nOffEntryKey);
  const u32 strings0 = entries0 + entries * static_cast<u32>(c_nEntrySize);
  t_byteWriter w;
  w.PutBytes(base.data(), entries0);
  for (u32 i = 0; i < entries; ++i) {
    // strings0 is right only while a record is exactly these two words, key then value.
    w.PutU32(strings0);
    w.PutU32(i);
  }
  w.PutBytes(base.data() + key0, base.size() - key0);
  // The bucket's first offset, copied from base, still holds; only the count changes.
  w.PatchU16(BucketOffset(0) + c_nOffBucketEntries, entries);
  w.PatchU32(c_nOffTotalLength, static_cast<u32>(w.Size()));
  return w.Take();
}
