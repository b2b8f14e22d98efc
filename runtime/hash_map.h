// Chained hash map keyed by zero-terminated 16-bit strings, with two tables
// and incremental rehash; the flat serialised image of a string-to-string map;
// and the bounds-checked reader of such images.
//
// Keys are not copied: a key must outlive the map (or its next Clear). The
// value type is the caller's (a code, a pair of words, a pointer), so a value
// is never squeezed into a narrower field. Each table and the nodes inserted
// into it live in the arena of the table's index; the arena of the old table
// is reset when its last bucket has been moved.
#pragma once

#include <cstring>
#include <type_traits>

#include "runtime/byte_cursor.h"
#include "runtime/byte_writer.h"
#include "runtime/hash_map_layout.h"
#include "runtime/heap.h"
#include "runtime/str16.h"
#include "runtime/types.h"

// 32-bit MurmurHash2, seed 5381, over len bytes. Every right shift is
// arithmetic (the sign bit is shifted in); the tail bytes are unsigned.
// Images built elsewhere (the slide engine's syllable hash) depend on this form.
u32 MurmurHash(const void* data, int len);
// The hash of a 16-bit key: MurmurHash of its units as little-endian bytes,
// terminator excluded.
u32 HashKey16(const u16* key);
// MurmurHash of one 16-bit unit as its two little-endian bytes, without
// copying them out first: tables keyed by one character hash every key.
u32 HashUnit16(u16 unit);


template <class V, unsigned B, int K>
class t_hashMap {
  static_assert(std::is_trivially_copyable<V>::value, "values are copied bytewise");

 public:
  using t_arena = t_heapT<B, K>;
  struct t_node {
    const u16* m_pKey;
    u32 m_nHash;
    V m_value;
    t_node* m_pNext;
  };
  struct t_bucket {
    t_node* m_pHead;
    u32 m_nCount;
  };

  t_hashMap() = default;
  t_hashMap(const t_hashMap&) = delete;
  t_hashMap& operator=(const t_hashMap&) = delete;

  // Empties the map and makes table 0 current with n buckets. 0 when n is 0
  // or the table cannot be allocated (the map then holds no table).
  int Init(u32 n) {
    m_aHeaps[0].Reset();
    m_aHeaps[1].Reset();
    m_aTables[0] = m_aTables[1] = nullptr;
    m_aBucketCount[0] = m_aBucketCount[1] = 0;
    m_aEntryCount[0] = m_aEntryCount[1] = 0;
    m_nCurrent = 0;
    m_nCursor = 0;
    t_bucket* table = NewTable(0, n);
    if (!table) return 0;
    m_aTables[0] = table;
    m_aBucketCount[0] = n;
    return 1;
  }

  // One rehash step, then the lookup. 1 with the value copied out; 0 when the
  // key is absent or null, or the step failed.
  int Get(const u16* key, V& out) {
    if (!key || !RehashStep()) return 0;
    const t_node* n = Find(key, HashKey16(key));
    if (!n) return 0;
    out = n->m_value;
    return 1;
  }

  // Grows when the current table holds at least twice its bucket count, takes
  // one rehash step, then updates an existing key (its stored key pointer is
  // replaced when replaceKey is set) or inserts a node. 0 on failure (refused
  // growth, failed step, no memory); the map stays consistent.
  int Set(const u16* key, const V& value, bool replaceKey = true) {
    if (!key || !m_aTables[m_nCurrent]) return 0;
    if (m_aEntryCount[m_nCurrent] >= 2ull * m_aBucketCount[m_nCurrent] && !Grow()) return 0;
    if (!RehashStep()) return 0;
    const u32 h = HashKey16(key);
    if (t_node* n = Find(key, h)) {
      n->m_value = value;
      if (replaceKey) n->m_pKey = key;
      return 1;
    }
    return Insert(m_nCurrent, key, h, value) ? 1 : 0;
  }

  // Unlinks the first node with an equal key, old table first. No rehash step.
  int Remove(const u16* key) {
    if (!key) return 0;
    const u32 h = HashKey16(key);
    const int old = 1 - m_nCurrent;
    if (m_aEntryCount[old] > 0 && RemoveFrom(old, key, h)) return 1;
    return RemoveFrom(m_nCurrent, key, h) ? 1 : 0;
  }

  // Frees every table and node and re-initialises with the current bucket count.
  int Clear() {
    const u32 n = m_aBucketCount[m_nCurrent];
    return Init(n ? n : 1);
  }

  // Moves every remaining bucket of the old table; 0 when a step fails.
  int FinishRehash() {
    while (m_aTables[1 - m_nCurrent])
      if (!RehashStep()) return 0;
    return 1;
  }

  // Calls f(key, value) for every entry of both tables: old table first,
  // buckets in order, each chain from its head (most recent first).
  template <class F>
  void ForEach(F&& f) const {
    const int order[2] = {1 - m_nCurrent, m_nCurrent};
    for (int t : order) {
      if (!m_aTables[t]) continue;
      for (u32 b = 0; b < m_aBucketCount[t]; ++b)
        for (const t_node* n = m_aTables[t][b].m_pHead; n; n = n->m_pNext) f(n->m_pKey, n->m_value);
    }
  }

  u32 Count() const { return m_aEntryCount[0] + m_aEntryCount[1]; }
  u32 BucketCount() const { return m_aBucketCount[m_nCurrent]; }
  bool IsRehashing() const { return m_aTables[1 - m_nCurrent] != nullptr; }
  // The current table (after FinishRehash, the whole map), for the image writer.
  const t_bucket* CurrentTable() const { return m_aTables[m_nCurrent]; }

 private:
  static bool KeyEqual(const u16* a, const u16* b) {
    for (;; ++a, ++b) {
      if (*a != *b) return false;
      if (*a == 0) return true;
    }
  }

  t_bucket* NewTable(int index, u32 n) {
    if (n == 0 || n > SIZE_MAX / sizeof(t_bucket)) return nullptr;
    void* p = m_aHeaps[index].Alloc(static_cast<size_t>(n) * sizeof(t_bucket));
    if (!p) return nullptr;
    std::memset(p, 0, static_cast<size_t>(n) * sizeof(t_bucket));
    return static_cast<t_bucket*>(p);
  }

  t_node* Insert(int index, const u16* key, u32 h, const V& value) {
    t_node* n = static_cast<t_node*>(m_aHeaps[index].Alloc(sizeof(t_node)));
    if (!n) return nullptr;
    t_bucket& b = m_aTables[index][h % m_aBucketCount[index]];
    n->m_pKey = key;
    n->m_nHash = h;
    n->m_value = value;
    n->m_pNext = b.m_pHead;
    b.m_pHead = n;
    ++b.m_nCount;
    ++m_aEntryCount[index];
    return n;
  }

  t_node* FindIn(int index, const u16* key, u32 h) const {
    if (!m_aTables[index]) return nullptr;
    for (t_node* n = m_aTables[index][h % m_aBucketCount[index]].m_pHead; n; n = n->m_pNext)
      if (n->m_nHash == h && KeyEqual(n->m_pKey, key)) return n;
    return nullptr;
  }

  t_node* Find(const u16* key, u32 h) const {
    const int old = 1 - m_nCurrent;
    if (m_aEntryCount[old] > 0)
      if (t_node* n = FindIn(old, key, h)) return n;
    return FindIn(m_nCurrent, key, h);
  }

  bool RemoveFrom(int index, const u16* key, u32 h) {
    if (!m_aTables[index]) return false;
    t_bucket& b = m_aTables[index][h % m_aBucketCount[index]];
    for (t_node** link = &b.m_pHead; *link; link = &(*link)->m_pNext) {
      t_node* n = *link;
      if (n->m_nHash != h || !KeyEqual(n->m_pKey, key)) continue;
      *link = n->m_pNext;
      --b.m_nCount;
      --m_aEntryCount[index];
      return true;
    }
    return false;
  }

  void DropOld() {
    const int old = 1 - m_nCurrent;
    m_aTables[old] = nullptr;
    m_aBucketCount[old] = 0;
    m_aEntryCount[old] = 0;
    m_nCursor = 0;
    m_aHeaps[old].Reset();
  }

  bool Grow() {
    const int old = 1 - m_nCurrent;
    if (m_aEntryCount[old] > 0) return false;
    // An old table emptied by removals is dropped before its arena takes the new one.
    if (m_aTables[old]) DropOld();
    const u32 n = m_aBucketCount[m_nCurrent];
    if (n > 0x7FFFFFFFu) return false;
    t_bucket* table = NewTable(old, 2 * n);
    if (!table) return false;
    m_aTables[old] = table;
    m_aBucketCount[old] = 2 * n;
    m_aEntryCount[old] = 0;
    m_nCurrent = old;
    m_nCursor = 0;
    return true;
  }

  bool RehashStep() {
    const int old = 1 - m_nCurrent;
    if (!m_aTables[old]) return true;
    if (m_nCursor > m_aBucketCount[old]) return false;
    if (m_nCursor < m_aBucketCount[old]) {
      t_bucket& b = m_aTables[old][m_nCursor];
      while (t_node* n = b.m_pHead) {
        // A node that cannot be re-inserted stays where it is, still found there.
        if (!Insert(m_nCurrent, n->m_pKey, n->m_nHash, n->m_value)) return false;
        b.m_pHead = n->m_pNext;
        --b.m_nCount;
        --m_aEntryCount[old];
      }
      ++m_nCursor;
    }
    if (m_nCursor == m_aBucketCount[old]) DropOld();
    return true;
  }

  int m_nCurrent = 0;
  t_bucket* m_aTables[2] = {nullptr, nullptr};
  u32 m_aBucketCount[2] = {0, 0};
  u32 m_aEntryCount[2] = {0, 0};
  u32 m_nCursor = 0;
  t_arena m_aHeaps[2];
};

// Writes a string-to-string map as one flat, position-independent image:
// header, bucket records, entry records, then each key and value string.
// Completing a rehash in progress is part of both calls, so the map is taken
// by reference.
template <class V, unsigned B, int K>
class t_hashMapSerializeMaker {
  static_assert(std::is_convertible<V, const u16*>::value, "values are 16-bit strings");

 public:
  explicit t_hashMapSerializeMaker(t_hashMap<V, B, K>& map) : m_map(map) {}

  // Bytes of the image; 0 when the map cannot be written (a failed rehash, a
  // null value, a bucket of more than 65535 entries, or an image that would
  // not fit 32-bit offsets).
  u32 GetSerializedLen() {
    if (!m_map.FinishRehash() || !m_map.CurrentTable()) return 0;
    const u32 buckets = m_map.BucketCount();
    u64 len = n_hashMapLayout::EntriesOffset(buckets);
    bool ok = true;
    for (u32 b = 0; b < buckets; ++b)
      if (m_map.CurrentTable()[b].m_nCount > n_hashMapLayout::c_nMaxBucketEntries) ok = false;
    m_map.ForEach([&](const u16* key, const V& value) {
      const u16* v = value;
      if (!v) {
        ok = false;
        return;
      }
      len += n_hashMapLayout::c_nEntrySize + 2ull * (s_strlen16(key) + 1) + 2ull * (s_strlen16(v) + 1);
    });
    if (!ok || len > 0xFFFFFFFFull) return 0;
    return static_cast<u32>(len);
  }

  // Writes the image into buf. 0 (nothing written) when buf is null, totalLen
  // is below GetSerializedLen(), or the map cannot be written; else 1. The
  // header records the image's own length.
  int Serialize2Buf(char* buf, unsigned totalLen) {
    const u32 len = GetSerializedLen();
    if (!buf || len == 0 || totalLen < len) return 0;
    u8* out = reinterpret_cast<u8*>(buf);
    const u32 buckets = m_map.BucketCount();
    const t_mapBucket* table = m_map.CurrentTable();
    using namespace n_hashMapLayout;
    StoreLe32(out + c_nOffMagic, c_nMagic);
    StoreLe32(out + c_nOffBucketCount, buckets);
    StoreLe32(out + c_nOffKeyWidth, c_nRefWidth);
    StoreLe32(out + c_nOffValueWidth, c_nRefWidth);
    StoreLe32(out + c_nOffTotalLength, len);
    const u32 entries0 = static_cast<u32>(EntriesOffset(buckets));
    u32 entry = entries0;
    u32 str = entries0 + m_map.Count() * static_cast<u32>(c_nEntrySize);
    for (u32 b = 0; b < buckets; ++b) {
      u8* rec = out + BucketOffset(b);
      const u32 count = table[b].m_nCount;
      StoreLe32(rec + c_nOffBucketFirst, count ? entry : c_nEmptyBucket);
      StoreLe16(rec + c_nOffBucketEntries, count);
      for (const auto* n = table[b].m_pHead; n; n = n->m_pNext) {
        StoreLe32(out + entry + c_nOffEntryKey, str);
        str = PutStr(out, str, n->m_pKey);
        StoreLe32(out + entry + c_nOffEntryValue, str);
        const u16* v = n->m_value;
        str = PutStr(out, str, v);
        entry += c_nEntrySize;
      }
    }
    return 1;
  }

 private:
  using t_mapBucket = typename t_hashMap<V, B, K>::t_bucket;

  // Writes s with its terminator at off; returns the offset after it.
  static u32 PutStr(u8* out, u32 off, const u16* s) {
    for (;; ++s) {
      out[off++] = static_cast<u8>(*s);
      out[off++] = static_cast<u8>(*s >> 8);
      if (*s == 0) return off;
    }
  }

  t_hashMap<V, B, K>& m_map;
};

// Reader of a serialised image. Attach verifies the whole image once (header,
// every bucket and entry record, every string against the bytes, and that
// each key sits in the bucket its hash selects), in time linear in the image:
// every key is stored once, so no byte of the string area may belong to two
// keys; values may be shared. Afterwards lookups read it without further
// checks. Keys are 16-bit strings (the string-map form) or
// 8-bit strings (the syllable-hash form); values are 16-bit strings or
// signed 32-bit numbers.
class t_hashMapSerialReader {
 public:
  enum e_keyForm { KEY_STR16, KEY_STR8 };
  enum e_valueForm { VALUE_STR16, VALUE_I32 };

  struct t_entry {
    t_byteSpan m_key;    // key bytes, terminator excluded
    t_byteSpan m_value;  // value string bytes, terminator excluded (string values)
    i32 m_nValue;        // the raw value word (string values: its offset)
  };

  // Why the last Attach refused its image. Verification answers through
  // Refuse, so exactly one cause is recorded.
  enum e_refusal {
    e_accepted = 0,              // attached (or never asked)
    e_refusedShortHeader,        // shorter than the 20-byte header
    e_refusedMagic,              // not the magic number
    e_refusedNoBuckets,          // bucket count 0
    e_refusedRefWidth,           // a key or value reference width other than 4
    e_refusedTotalLength,        // the recorded length is below the header or past the bytes given
    e_refusedBucketsPastEnd,     // the bucket table runs past the recorded length
    e_refusedEmptyBucketOffset,  // a bucket without entries whose offset is not 0xFFFFFFFF
    e_refusedBucketOffset,       // a bucket's entries do not start where the previous bucket's end
    e_refusedEntriesPastEnd,     // entry records run past the recorded length
    e_refusedKeyString,          // a key outside the string area, misaligned or unterminated
    e_refusedValueString,        // a string value outside the string area, misaligned or unterminated
    e_refusedWrongBucket,        // a key stored in a bucket its hash does not select
    e_refusedSharedKey,          // a key whose characters another key already uses
    e_refusedNoMemory,           // no memory for the marks of one verification pass
  };
  static const char* RefusalText(e_refusal r);

  // False, leaving the reader detached, when any part of the image does not
  // check out; GetRefusal tells why. The bytes must stay valid while the
  // reader is attached.
  [[nodiscard]] bool Attach(const void* data, size_t size, e_keyForm keyForm, e_valueForm valueForm);
  e_refusal GetRefusal() const { return m_eRefusal; }
  void Detach() { *this = t_hashMapSerialReader(); }
  bool IsAttached() const { return m_nBucketCount != 0; }

  u32 BucketCount() const { return m_nBucketCount; }
  u32 EntryCount() const { return m_nEntryCount; }
  u32 TotalLength() const { return static_cast<u32>(m_image.Size()); }

  // Looks up a 16-bit key (string-map form) or an 8-bit key (syllable form).
  bool Find(const u16* key, t_entry& out) const;
  bool Find(const char* key, t_entry& out) const;

  // Entry k of bucket b; false past the end.
  bool EntryAt(u32 bucket, u32 k, t_entry& out) const;
  u32 BucketEntryCount(u32 bucket) const;
  // Calls f(const t_entry&) for every entry, buckets in order.
  template <class F>
  void ForEach(F&& f) const {
    for (u32 b = 0; b < m_nBucketCount; ++b)
      for (u32 k = 0, n = BucketEntryCount(b); k < n; ++k) {
        t_entry e;
        if (EntryAt(b, k, e)) f(e);
      }
  }

 private:
  // The refusal funnel: detaches, records why and answers false.
  bool Refuse(e_refusal why);
  // Entry k of bucket b, or the cause that makes it unreadable.
  e_refusal ReadEntry(u32 bucket, u32 k, t_entry& out) const;
  bool FindHashed(u32 h, size_t len, const void* key, bool (*equal)(const u8*, const void*, size_t),
                  t_entry& out) const;
  // Length in bytes of the string at off, terminator excluded; false when it
  // is not terminated inside the string area or is misaligned.
  bool StringAt(u32 off, bool wide, t_byteSpan& out) const;

  t_byteCursor m_image;
  u32 m_nBucketCount = 0;
  u32 m_nEntryCount = 0;
  u32 m_nStringStart = 0;
  e_keyForm m_eKeyForm = KEY_STR16;
  e_valueForm m_eValueForm = VALUE_STR16;
  e_refusal m_eRefusal = e_accepted;
};
