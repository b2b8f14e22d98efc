// The path processor's duplicate map: letter strings to table indexes. Keys
// and chain nodes live in fixed pools taken once from an arena and emptied
// as a whole before every use (emptying an arena would give its trunks back
// to the general heap at every step); the bucket array holds at least twice
// the entries it can ever take, so chains stay short without rehashing. Keys
// are hashed with MurmurHash.
#pragma once

#include "runtime/types.h"
#include "slide/slide_const.h"

class t_strHashMap {
 public:
  static constexpr int sc_nBuckets = 2048;

  // Room for `capacity` keys of at most maxKey bytes, from arena; false
  // without memory.
  [[nodiscard]] bool Init(t_slideHeap& arena, int capacity, int maxKey);
  // Forgets every entry.
  void Clear();
  // True (and index set) when key is present.
  bool Find(const char* key, int len, int& index) const;
  // Inserts a copy of key; false when full or the key is too long.
  [[nodiscard]] bool Insert(const char* key, int len, int index);

 private:
  struct t_node {
    t_node* m_pNext;
    const char* m_pKey;
    int m_nLen;
    int m_nIndex;
  };
  t_node** m_pBuckets = nullptr;
  t_node* m_pNodes = nullptr;
  char* m_pKeys = nullptr;
  int m_nCapacity = 0;
  int m_nMaxKey = 0;
  int m_nUsed = 0;
};
