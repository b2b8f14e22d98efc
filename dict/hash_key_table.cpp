#include "dict/hash_key_table.h"

#include "runtime/hash_map.h"

using namespace n_hashKeyLayout;

t_hashKeyTable::e_verifyError t_hashKeyTable::Verify(t_byteSpan table, e_keyKind kind, u32 valueSize) {
  Reset();
  const t_byteCursor cur(table);
  u32 k, a, b;
  if (!cur.Has(0, c_nHeaderSize) || !cur.U32At(c_nOffBucketCount, k) || !cur.U32At(c_nOffKeyPart, a) ||
      !cur.U32At(c_nOffValuePart, b))
    return e_hkShortHeader;
  if (k == 0) return e_hkNoBuckets;
  if (a < (kind == e_keyByOffset ? c_nKeyOffsetSize : c_nKeyCharSize)) return e_hkKeyPartSmall;
  if (b < valueSize) return e_hkValuePartSmall;
  const u64 stride = u64{a} + b;
  if (stride > SIZE_MAX) return e_hkEntriesOutside;
  t_byteSpan buckets;
  if (!cur.SpanAt(c_nHeaderSize, k, c_nBucketSize, buckets)) return e_hkBucketsOutside;
  for (u32 i = 0; i < k; ++i) {
    const u8* bucket = buckets.m_pData + size_t{i} * c_nBucketSize;
    const u32 first = ReadLe32(bucket + c_nBucketOffEntries);
    const i16 count = static_cast<i16>(ReadLe16(bucket + c_nBucketOffCount));
    if (count < 1) continue;
    t_byteSpan entries;
    if (!cur.SpanAt(first, static_cast<size_t>(count), static_cast<size_t>(stride), entries)) return e_hkEntriesOutside;
    if (kind != e_keyByOffset) continue;
    for (int e = 0; e < count; ++e) {
      const u32 keyAt = ReadLe32(entries.m_pData + static_cast<size_t>(e) * stride);
      t_byteSpan key;
      if (!cur.LstrAt(keyAt, key)) return e_hkKeyOutside;
      if (ReadLe16(key.m_pData) % 2 != 0) return e_hkKeyOdd;
    }
  }
  m_table = table;
  m_eKind = kind;
  m_nBuckets = k;
  m_nKeyPart = a;
  m_nStride = static_cast<u32>(stride);
  return e_hkOk;
}

u32 t_hashKeyTable::HashUnits(const u16* units, int n) {
  u8 bytes[2 * c_nMaxKeyUnits];
  if (n < 0 || n > c_nMaxKeyUnits) return 0;
  for (int i = 0; i < n; ++i) {
    bytes[2 * i] = static_cast<u8>(units[i]);
    bytes[2 * i + 1] = static_cast<u8>(units[i] >> 8);
  }
  return MurmurHash(bytes, 2 * n);
}

void t_hashKeyTable::Bucket(u32 hash, const u8*& first, int& count) const {
  const u8* bucket = m_table.m_pData + c_nHeaderSize + size_t{hash % m_nBuckets} * c_nBucketSize;
  const i16 n = static_cast<i16>(ReadLe16(bucket + c_nBucketOffCount));
  count = n < 1 ? 0 : n;
  first = m_table.m_pData + ReadLe32(bucket + c_nBucketOffEntries);
}

const u8* t_hashKeyTable::FindUnits(const u16* units, int n) const {
  if (!IsValid() || m_eKind != e_keyByOffset || n < 0 || n > c_nMaxKeyUnits || (n > 0 && !units)) return nullptr;
  const u8* entry;
  int count;
  Bucket(HashUnits(units, n), entry, count);
  for (int e = 0; e < count; ++e, entry += m_nStride) {
    const u8* key = m_table.m_pData + ReadLe32(entry);
    if (ReadLe16(key) != 2 * n) continue;
    int i = 0;
    while (i < n && ReadLe16(key + 2 + 2 * i) == units[i]) ++i;
    if (i == n) return entry + m_nKeyPart;
  }
  return nullptr;
}

const u8* t_hashKeyTable::FindChar(u16 c) const {
  if (!IsValid() || m_eKind != e_keyChar) return nullptr;
  const u8* entry;
  int count;
  Bucket(HashUnit16(c), entry, count);
  for (int e = 0; e < count; ++e, entry += m_nStride)
    if (ReadLe16(entry) == c) return entry + m_nKeyPart;
  return nullptr;
}
