// The hashed key table (dict/hash_key_layout.h): keys of 16-bit units found
// in bucket MurmurHash(key bytes) mod K. The time-aware table, the
// linked-syllable table and the single-character associations keep their
// values in one.
//
// Verify checks the whole table once: the bucket count, the part sizes, every
// bucket's entries and every key string against the table's bytes. A table
// that passed is searched without further checks and without allocation.
#pragma once

#include "dict/hash_key_layout.h"
#include "runtime/byte_cursor.h"
#include "runtime/types.h"

class t_hashKeyTable {
 public:
  // How an entry names its key.
  enum e_keyKind {
    e_keyByOffset,  // a u32 offset of a length-prefixed key string
    e_keyChar,      // the key character itself, one u16
  };
  enum e_verifyError {
    e_hkOk = 0,
    e_hkShortHeader,      // fewer bytes than the header
    e_hkNoBuckets,        // bucket count 0: no key could be placed
    e_hkKeyPartSmall,     // the key part cannot hold the key field
    e_hkValuePartSmall,   // the value part is smaller than the owner's value
    e_hkBucketsOutside,   // the bucket table runs past the table
    e_hkEntriesOutside,   // a bucket's entries run past the table
    e_hkKeyOutside,       // a key string runs past the table
    e_hkKeyOdd,           // a key string's byte length is not whole units
  };

  // Longest key the finders look up; no lookup key of the engine comes near.
  static constexpr int c_nMaxKeyUnits = 256;

  // Checks table as a hashed key table whose value parts hold at least
  // valueSize bytes; on success the table is searched by the finders.
  [[nodiscard]] e_verifyError Verify(t_byteSpan table, e_keyKind kind, u32 valueSize);
  void Reset() { *this = t_hashKeyTable(); }
  bool IsValid() const { return m_nBuckets != 0; }

  // The value part of the first entry whose key equals units[0..n); null when
  // there is none (or the table is not valid, or keys are characters).
  const u8* FindUnits(const u16* units, int n) const;
  // The value part of the first entry whose key character is c.
  const u8* FindChar(u16 c) const;
  // MurmurHash of n units as little-endian bytes (0 for n outside 0 .. c_nMaxKeyUnits).
  static u32 HashUnits(const u16* units, int n);

 private:
  // The bucket of a hash: its first entry and entry count (0 when empty).
  void Bucket(u32 hash, const u8*& first, int& count) const;

  t_byteSpan m_table;
  e_keyKind m_eKind = e_keyByOffset;
  u32 m_nBuckets = 0;
  u32 m_nKeyPart = 0;
  u32 m_nStride = 0;
};
