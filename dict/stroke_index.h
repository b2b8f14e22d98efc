// The stroke index: the system dictionary by the first character of each
// entry, for stroke input. Given a character it lists the stroke-form system
// word ids of every single character and every word that begins with it, in
// the order of the dictionary's walk (words in section order, then the single
// characters). A counting sort over the 20,896 code points U+4E00 to U+9F9F:
// one start index per code point into one flat id array.
//
// Built by the index build (Reset, AddOffset for every entry, BuildHash) or
// taken from the cache lumo_bh_serdata.bin after the cache passes every check
// (dict/ser_data.h); a cached index is a read-only view into the mapped file,
// never written or freed here.
#pragma once

#include "dict/ser_data.h"
#include "runtime/mem_sharable.h"
#include "runtime/types.h"

struct t_unicodeAndOffset {
  u16 m_nUnicode = 0;
  u32 m_nOffset = 0;  // stroke-form system word id
};

class t_bhHash {
 public:
  static constexpr u32 c_nFirstCode = n_serDataLayout::c_nFirstCode;
  static constexpr u32 c_nCodeCount = n_serDataLayout::c_nCodeCount;

  static t_bhHash* Instance();
  static void Delete();

  // A fresh, empty index (tests and tools may hold their own).
  t_bhHash();
  ~t_bhHash();
  t_bhHash(const t_bhHash&) = delete;
  t_bhHash& operator=(const t_bhHash&) = delete;

  // Empties the index: not built, no ids, zeroed counts, no build list, and no
  // view into a cache.
  void Reset();
  // Counts one entry. Once built the entry is ignored and the answer is 1; a
  // code outside U+4E00 to U+9F9F answers 0 and is left out; 0 as well when
  // the build list cannot grow, which makes the build fail.
  [[nodiscard]] bool AddOffset(const t_unicodeAndOffset& entry);
  // Turns the counts into start indexes and files the ids: 1, at once when
  // built already. 0, leaving the index unbuilt and empty, when memory runs
  // out or an entry was lost.
  [[nodiscard]] bool BuildHash();
  bool IsBuilt() const { return m_bBuilt; }
  bool IsFromCache() const { return m_bFromCache; }

  // Number of ids of code, and min(that, max) of them copied in walk order.
  // 0 before the index is built or for a code outside the table.
  int GetOffsetNum(u16 code) const;
  int GetOffset(u16 code, u32* ids, int max) const;

  // The built index, for the cache writers: start index of code point number
  // i (0 to 20,895), the id count and id number i.
  u32 StartAt(u32 i) const;
  u32 GetIdCount() const { return m_bBuilt ? m_nIdCount : 0; }
  u32 IdAt(u32 i) const;

  // Stores the built index as folder's lumo_bh_serdata.bin, stamped with the
  // system dictionary's version (0 when none is attached). An existing cache
  // that passes every check stays as it is (1); any other is replaced. 0 when
  // the index is not built, no folder is given or a write fails (the old file
  // then stays).
  [[nodiscard]] bool StoreData2file(const u16* folder) const;
  // Takes the index from the system folder's cache. 1 at once when built
  // already; 0 when the cache is missing or refused (GetCacheRefusal tells
  // why), leaving the index as it was.
  [[nodiscard]] bool ReadDataFromFile();
  e_serDataRefusal GetCacheRefusal() const { return m_eCacheRefusal; }
  // An index taken from the cache copies its ids into memory of its own and
  // lets the image go. false when memory runs out: the index is then empty.
  bool CopyOutOfCache();

 private:
  struct t_range {
    u32 m_nBegin;
    u32 m_nEnd;
  };
  bool Range(u16 code, t_range& r) const;
  void DropIds();

  bool m_bBuilt = false;
  bool m_bFromCache = false;
  bool m_bLost = false;  // an entry could not be listed: the build cannot be complete
  // Owned: counts while building, start indexes once built.
  u32* m_pStart = nullptr;
  u32* m_pIds = nullptr;
  u32 m_nIdCount = 0;
  // Views into the cache image, little-endian.
  const u8* m_pStartView = nullptr;
  const u8* m_pIdView = nullptr;
  t_fileMapping m_cacheImage;
  e_serDataRefusal m_eCacheRefusal = e_serDataOk;

  t_unicodeAndOffset* m_pList = nullptr;
  u32 m_nListCapacity = 0;
  u32 m_nListCount = 0;

  static t_bhHash* ms_pInstance;
};
