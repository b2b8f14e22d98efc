#include "testsupport/hash_map_image.h"

#include "runtime/byte_writer.h"
#include "runtime/hash_map.h"

std::vector<u8> BuildHashMapImage(u32 buckets, const std::vector<t_hmImageEntry>& entries, bool key8, bool valueI32) {
  using namespace n_hmImage;
  if (buckets == 0) return {};
  std::vector<std::vector<const t_hmImageEntry*>> byBucket(buckets);
  for (const t_hmImageEntry& e : entries) {
    const u32 h = key8 ? MurmurHash(e.m_key8.data(), static_cast<int>(e.m_key8.size())) : HashKey16(e.m_key16.c_str());
    byBucket[h % buckets].push_back(&e);
  }
  const u32 entries0 = static_cast<u32>(c_nHeaderBytes + buckets * c_nBucketBytes);
  const u32 strings0 = entries0 + static_cast<u32>(entries.size() * c_nEntryBytes);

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
    strings.AlignTo(2);
    return off;
  };

  t_byteWriter w;
  w.PutU32(c_uMagic);
  w.PutU32(buckets);
  w.PutU32(c_nRefWidth);
  w.PutU32(c_nRefWidth);
  const size_t totalAt = w.Size();
  w.PutU32(0);
  u32 entry = entries0;
  for (u32 b = 0; b < buckets; ++b) {
    const auto& list = byBucket[b];
    w.PutU32(list.empty() ? c_uEmptyBucket : entry);
    w.PutU16(static_cast<u32>(list.size()));
    for (const t_hmImageEntry* e : list) {
      records.PutU32(key8 ? putStr8(e->m_key8) : putStr16(e->m_key16));
      records.PutU32(valueI32 ? static_cast<u32>(e->m_nValue) : putStr16(e->m_value16));
      entry += c_nEntryBytes;
    }
  }
  w.PutBytes(records.Bytes().data(), records.Size());
  w.PutBytes(strings.Bytes().data(), strings.Size());
  w.PatchU32(totalAt, static_cast<u32>(w.Size()));
  return w.Take();
}
