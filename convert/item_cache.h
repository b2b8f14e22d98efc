// Caches of the searches that start a word in the whole-sentence converter:
// the system word ids found for the first arc of a word, so that the same
// first syllable is not searched again while the user types on.
//
// t_ItemCache is keyed by one whole-syllable id, t_HalfItemCache by the id
// range of a syllable prefix together with the arc's first letter (one slot
// per letter, holding one range at a time). Both keep at most 16 ids a key
// and hold ids of the system dictionary they were filled from: their owner
// clears them whenever that dictionary is attached again.
#pragma once

#include "runtime/types.h"

// Ids cached per key.
constexpr int c_nItemCacheIds = 16;
// Keys are pinyin syllable ids, below this bound.
constexpr int c_nItemCacheIdBound = 413;

class t_ItemCache {
 public:
  t_ItemCache() { Clear(); }

  bool IsItemInCache(int id) const { return NeedItemInCache(id) && m_aSlot[id].count != 0; }
  bool NeedItemInCache(int id) const { return id >= 0 && id < c_nItemCacheIdBound; }
  // Stores the first min(n, 16) ids when the slot of id is empty; a store of
  // no ids leaves it empty. Answers 1.
  int PutItemInCache(int id, const u32* items, int n);
  // Copies the ids of id into out (room for 16) and answers their number; 0
  // when nothing is cached for id.
  int GetItemInCache(int id, u32* out) const;
  void Clear();

 private:
  struct t_slot {
    i16 count;
    i16 start;  // index of the slot's first id in m_aItems
  };
  t_slot m_aSlot[c_nItemCacheIdBound];
  u32 m_aItems[c_nItemCacheIdBound * c_nItemCacheIds];
};

class t_HalfItemCache {
 public:
  static constexpr int c_nLetters = 26;

  t_HalfItemCache() { Clear(); }

  // The range [first, end) under the arc letter ch ('a'..'z') is cached.
  bool IsItemInCache(int first, int end, u16 ch) const;
  bool NeedItemInCache(int first) const { return first >= 0 && first < c_nItemCacheIdBound; }
  // When the key is not cached, the slot of ch takes the range and the first
  // min(n, 16) ids (none: the slot is left empty). Answers 1; a key outside
  // the cache's bounds stores nothing.
  int PutItemInCache(int first, int end, u16 ch, const u32* items, int n);
  // Copies the ids of the key into out (room for 16) and answers their
  // number; 0 when the key is not cached.
  int GetItemInCache(int first, int end, u16 ch, u32* out) const;
  void Clear();

 private:
  // A slot is keyed by the range's first and end id, not by its width alone,
  // so that two prefixes under one letter whose ranges have equal widths are
  // told apart.
  struct t_slot {
    u16 first;
    u16 end;
    u8 count;
    u16 start;  // index of the slot's first id in m_aItems
  };
  static bool ValidKey(int first, int end, u16 ch) {
    return first >= 0 && first < c_nItemCacheIdBound && end > first && end <= 0xFFFF && ch >= 'a' && ch <= 'z';
  }

  t_slot m_aSlot[c_nLetters];
  u32 m_aItems[c_nLetters * c_nItemCacheIds];
};
