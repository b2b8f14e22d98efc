/*
 * Hashes byte strings and 16-bit strings with one Murmur routine and reads a serialised map image
 * in place, from the caller's bytes. Attach checks the records first and the strings second, and
 * fills the fields that lookups rely on; a failure at either stage goes through Refuse, which
 * clears them again. Both Find forms hash the key and hand it to FindHashed, which picks one
 * bucket and reads its entries through EntryAt and ReadEntry. The hash must stay the one an image
 * was written with, since it selects the bucket.
 */
#include "runtime/hash_map.h"

#include <memory>
#include <new>

namespace {

constexpr u32 c_uMurmurM = 0x5BD1E995;
constexpr u32 c_uMurmurSeed = 5381;

// Right shift that copies the sign bit in, written out so that it does not
// depend on how the compiler shifts negative values.
inline u32 ShiftRightArith(u32 x, int r) {
  // r must lie in 0 to 31. For x = 0x80000000 and r = 24 the logical shift gives 0x80, the mask
  // adds 0xFFFFFF00, and the result is 0xFFFFFF80.
  const u32 logical = x >> r;
  return (x & 0x80000000u) ? (logical | ~(0xFFFFFFFFu >> r)) : logical;
}

// byteAt(i) gives byte i of the len bytes hashed.
template <class ByteAt>
u32 MurmurCore(ByteAt byteAt, int len) {
  if (len < 0) len = 0;
  u32 h = c_uMurmurSeed ^ static_cast<u32>(len);
  int i = 0;
  for (; len - i >= 4; i += 4) {
    u32 k = static_cast<u32>(byteAt(i)) | (static_cast<u32>(byteAt(i + 1)) << 8) |
            (static_cast<u32>(byteAt(i + 2)) << 16) | (static_cast<u32>(byteAt(i + 3)) << 24);
    k *= c_uMurmurM;
    k ^= ShiftRightArith(k, 24);
    k *= c_uMurmurM;
    h *= c_uMurmurM;
    h ^= k;
  }
  // One to three bytes remain here, or none. For len 7 the loop takes bytes 0 to 3, then case 3
  // falls through to mix bytes 6, 5 and 4; a multiple of four matches no case and skips the extra
  // multiplication.
  switch (len - i) {
    case 3:
      h ^= static_cast<u32>(byteAt(i + 2)) << 16;
      [[fallthrough]];
    case 2:
      h ^= static_cast<u32>(byteAt(i + 1)) << 8;
      [[fallthrough]];
    case 1:
      h ^= byteAt(i);
      h *= c_uMurmurM;
  }
  h ^= ShiftRightArith(h, 13);
  h *= c_uMurmurM;
  h ^= ShiftRightArith(h, 15);
  return h;
}

}  // namespace

u32 MurmurHash(const void* data, int len) {
  const u8* p = static_cast<const u8*>(data);
  return MurmurCore([p](int i) { return p[i]; }, p ? len : 0);
}

u32 HashKey16(const u16* key) {
  // Units are hashed as little-endian bytes whatever the host, so that an
  // image written on one machine is found on another.
  const int units = key ? s_strlen16(key) : 0;
  return MurmurCore([key](int i) { return static_cast<u8>(key[i >> 1] >> (8 * (i & 1))); }, units * 2);
}

u32 HashUnit16(u16 unit) {
  // For a nonzero unit this equals HashKey16 of the one-unit string. Unit 0 differs: two zero
  // bytes are hashed here, none for an empty string.
  return MurmurCore([unit](int i) { return static_cast<u8>(unit >> (8 * i)); }, 2);
}

// ---- reader ----

const char* t_hashMapSerialReader::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "accepted";
    case e_refusedShortHeader: return "shorter than its header";
    case e_refusedMagic: return "no magic number";
    case e_refusedNoBuckets: return "no buckets";
    case e_refusedRefWidth: return "reference width other than 4";
    case e_refusedTotalLength: return "recorded length outside the bytes";
    case e_refusedBucketsPastEnd: return "bucket table past the end";
    case e_refusedEmptyBucketOffset: return "an empty bucket with an offset";
    case e_refusedBucketOffset: return "a bucket's entries not where the previous ones end";
    case e_refusedEntriesPastEnd: return "entry records past the end";
    case e_refusedKeyString: return "a bad key string";
    case e_refusedValueString: return "a bad value string";
    case e_refusedWrongBucket: return "a key in the wrong bucket";
    case e_refusedSharedKey: return "two keys share their characters";
    case e_refusedNoMemory: return "no memory to verify the image";
  }
  return "unknown";
}

bool t_hashMapSerialReader::Refuse(e_refusal why) {
  Detach();
  // Detach assigns a fresh reader, which also resets the cause, so the cause has to be stored
  // after it.
  m_eRefusal = why;
  return false;
}

bool t_hashMapSerialReader::Attach(const void* data, size_t size, e_keyForm keyForm, e_valueForm valueForm) {
  using namespace n_hashMapLayout;
  Detach();
  const t_byteCursor all(data, size);
  u32 magic, buckets, keyWidth, valueWidth, total;
  if (!all.U32At(c_nOffMagic, magic) || !all.U32At(c_nOffBucketCount, buckets) ||
      !all.U32At(c_nOffKeyWidth, keyWidth) || !all.U32At(c_nOffValueWidth, valueWidth) ||
      !all.U32At(c_nOffTotalLength, total))
    return Refuse(e_refusedShortHeader);
  if (magic != c_nMagic) return Refuse(e_refusedMagic);
  if (buckets == 0) return Refuse(e_refusedNoBuckets);
  if (keyWidth != c_nRefWidth || valueWidth != c_nRefWidth) return Refuse(e_refusedRefWidth);
  // The image is the first total bytes; bytes after it (a larger block) are not read.
  t_byteCursor img;
  if (total < c_nHeaderSize || !all.SubAt(0, total, img)) return Refuse(e_refusedTotalLength);
  t_byteSpan bucketTable;
  if (!img.SpanAt(c_nHeaderSize, buckets, c_nBucketSize, bucketTable)) return Refuse(e_refusedBucketsPastEnd);

  // The entry records follow the bucket table, bucket by bucket in bucket
  // order: each bucket's first entry is where the previous bucket's ended.
  const u64 entries0 = EntriesOffset(buckets);
  // Two buckets put the first entry at 20 + 2 * 6 = 32. If bucket 0 has 3 entries, bucket 1 must
  // record 32 + 3 * 8 = 56.
  u64 next = entries0;
  for (u32 b = 0; b < buckets; ++b) {
    const u8* rec = bucketTable.m_pData + static_cast<size_t>(b) * c_nBucketSize;
    const u32 first = ReadLe32(rec + c_nOffBucketFirst);
    const u16 count = ReadLe16(rec + c_nOffBucketEntries);
    if (count == 0) {
      if (first != c_nEmptyBucket) return Refuse(e_refusedEmptyBucketOffset);
      continue;
    }
    if (first != next) return Refuse(e_refusedBucketOffset);
    next += static_cast<u64>(count) * c_nEntrySize;
    // Checked per bucket, so next stays within the 32-bit total and the narrowing casts below lose
    // nothing.
    if (next > total) return Refuse(e_refusedEntriesPastEnd);
  }
  const u64 entryCount = (next - entries0) / c_nEntrySize;

  // The fields are set before the strings are checked; a refusal further down wipes them through
  // Detach.
  m_image = img;
  m_nBucketCount = buckets;
  m_nEntryCount = static_cast<u32>(entryCount);
  m_nStringStart = static_cast<u32>(next);
  m_eKeyForm = keyForm;
  m_eValueForm = valueForm;

  // Every key and string value lies in the string area and is terminated
  // there; every key is found in the bucket its hash selects. Each byte of
  // the area is walked at most once for keys (a key reusing bytes of another
  // is refused) and at most once for values (a byte already seen to lead to a
  // terminator ends the walk), so a crafted image of many entries over one
  // long string costs no more than its own length.
  const size_t areaStart = static_cast<size_t>(next);
  const size_t areaLen = static_cast<size_t>(total - next);
  // One bit per byte of the area; the extra byte covers a remainder, so 9 bytes of strings need 2
  // bytes of marks. Keys and values have separate marks, which lets a value share a key's
  // characters.
  const size_t markBytes = areaLen / 8 + 1;
  std::unique_ptr<u8[]> keyMarks(new (std::nothrow) u8[markBytes]());
  std::unique_ptr<u8[]> valueMarks(new (std::nothrow) u8[markBytes]());
  if (!keyMarks || !valueMarks) return Refuse(e_refusedNoMemory);
  const auto marked = [](const u8* marks, size_t i) { return (marks[i >> 3] >> (i & 7)) & 1u; };
  const auto mark = [](u8* marks, size_t i) { marks[i >> 3] = static_cast<u8>(marks[i >> 3] | (1u << (i & 7))); };
  const u8* p = img.Data();
  const auto inArea = [&](u32 off, bool wide) { return off >= areaStart && off < total && (!wide || off % 2 == 0); };
  // Reads p[i + 1] for wide strings, so both walks test the bounds first.
  const auto isEnd = [&](size_t i, bool wide) { return p[i] == 0 && (!wide || p[i + 1] == 0); };
  const size_t keyStep = keyForm == KEY_STR16 ? 2 : 1;
  for (u32 b = 0; b < buckets; ++b) {
    const u8* rec = bucketTable.m_pData + static_cast<size_t>(b) * c_nBucketSize;
    const size_t first = ReadLe32(rec + c_nOffBucketFirst);
    for (u32 k = 0, n = ReadLe16(rec + c_nOffBucketEntries); k < n; ++k) {
      const size_t at = first + static_cast<size_t>(k) * c_nEntrySize;
      const u32 keyOff = ReadLe32(p + at + c_nOffEntryKey);
      const u32 value = ReadLe32(p + at + c_nOffEntryValue);

      if (!inArea(keyOff, keyStep == 2)) return Refuse(e_refusedKeyString);
      size_t i = keyOff;
      for (;; i += keyStep) {
        if (i + keyStep > total) return Refuse(e_refusedKeyString);
        // This also catches a key that begins inside another: with an 8-bit "abc" stored at 100, a
        // later key at 101 meets a marked byte at once.
        if (marked(keyMarks.get(), i - areaStart)) return Refuse(e_refusedSharedKey);
        mark(keyMarks.get(), i - areaStart);
        if (isEnd(i, keyStep == 2)) break;
      }
      // i rests on the terminator, which is left out of the hash as it is in both Find forms.
      const u32 h = MurmurHash(p + keyOff, static_cast<int>(i - keyOff));
      if (h % buckets != b) return Refuse(e_refusedWrongBucket);

      if (valueForm != VALUE_STR16) continue;
      if (!inArea(value, true)) return Refuse(e_refusedValueString);
      // A 16-bit value of three units at 100 marks 100, 102, 104 and 106; a later value at 102
      // stops on its first step.
      for (size_t j = value;; j += 2) {
        if (j + 2 > total) return Refuse(e_refusedValueString);
        if (marked(valueMarks.get(), j - areaStart)) break;  // already seen to end in a terminator
        mark(valueMarks.get(), j - areaStart);
        if (isEnd(j, true)) break;
      }
    }
  }
  return true;
}

u32 t_hashMapSerialReader::BucketEntryCount(u32 bucket) const {
  // Covers a detached reader too, whose bucket count is 0, before the image is touched.
  if (bucket >= m_nBucketCount) return 0;
  return ReadLe16(m_image.Data() + n_hashMapLayout::BucketOffset(bucket) + n_hashMapLayout::c_nOffBucketEntries);
}

bool t_hashMapSerialReader::StringAt(u32 off, bool wide, t_byteSpan& out) const {
  if (off < m_nStringStart || off >= m_image.Size()) return false;
  const u8* p = m_image.Data();
  const size_t size = m_image.Size();
  if (wide) {
    if (off % 2 != 0) return false;
    for (size_t i = off; i + 1 < size; i += 2)
      if (p[i] == 0 && p[i + 1] == 0) {
        out = {p + off, i - off};
        return true;
      }
    return false;
  }
  for (size_t i = off; i < size; ++i)
    if (p[i] == 0) {
      out = {p + off, i - off};
      return true;
    }
  return false;
}

t_hashMapSerialReader::e_refusal t_hashMapSerialReader::ReadEntry(u32 bucket, u32 k, t_entry& out) const {
  using namespace n_hashMapLayout;
  // Rejects a bad bucket number as well, and an empty bucket, whose first offset is no real
  // position.
  if (k >= BucketEntryCount(bucket)) return e_refusedEntriesPastEnd;
  const u8* rec = m_image.Data() + BucketOffset(bucket);
  const size_t at = static_cast<size_t>(ReadLe32(rec + c_nOffBucketFirst)) + static_cast<size_t>(k) * c_nEntrySize;
  u32 keyOff, value;
  if (!m_image.U32At(at + c_nOffEntryKey, keyOff) || !m_image.U32At(at + c_nOffEntryValue, value))
    return e_refusedEntriesPastEnd;
  // The entry is built in a local, so out is unchanged on failure.
  t_entry e{};
  if (!StringAt(keyOff, m_eKeyForm == KEY_STR16, e.m_key)) return e_refusedKeyString;
  e.m_nValue = static_cast<i32>(value);
  if (m_eValueForm == VALUE_STR16 && !StringAt(value, true, e.m_value)) return e_refusedValueString;
  out = e;
  return e_accepted;
}

bool t_hashMapSerialReader::EntryAt(u32 bucket, u32 k, t_entry& out) const {
  return ReadEntry(bucket, k, out) == e_accepted;
}

// Shared by both key widths: len counts bytes, and equal compares the stored bytes with the
// caller's key in its own type. An unreadable entry ends the search as not found; among equal keys
// the first in the bucket wins.
bool t_hashMapSerialReader::FindHashed(u32 h, size_t len, const void* key,
                                       bool (*equal)(const u8*, const void*, size_t), t_entry& out) const {
  if (!IsAttached()) return false;
  const u32 b = h % m_nBucketCount;
  for (u32 k = 0, n = BucketEntryCount(b); k < n; ++k) {
    t_entry e;
    if (!EntryAt(b, k, e)) return false;
    // The length test comes first because equal reads len bytes of the stored key.
    if (e.m_key.m_nSize == len && equal(e.m_key.m_pData, key, len)) {
      out = e;
      return true;
    }
  }
  return false;
}

bool t_hashMapSerialReader::Find(const u16* key, t_entry& out) const {
  if (!key || m_eKeyForm != KEY_STR16) return false;
  const size_t units = static_cast<size_t>(s_strlen16(key));
  auto equal = [](const u8* stored, const void* k, size_t len) {
    const u16* q = static_cast<const u16*>(k);
    // Stored units are little-endian bytes, so they are assembled one by one rather than compared
    // with memcmp, which would depend on the host's byte order.
    for (size_t i = 0; i < len / 2; ++i)
      if (ReadLe16(stored + 2 * i) != q[i]) return false;
    return true;
  };
  return FindHashed(HashKey16(key), units * 2, key, equal, out);
}

bool t_hashMapSerialReader::Find(const char* key, t_entry& out) const {
  if (!key || m_eKeyForm != KEY_STR8) return false;
  const size_t len = std::strlen(key);
  auto equal = [](const u8* stored, const void* k, size_t n) { return std::memcmp(stored, k, n) == 0; };
  return FindHashed(MurmurHash(key, static_cast<int>(len)), len, key, equal, out);
}
