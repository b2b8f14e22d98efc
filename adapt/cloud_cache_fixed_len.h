// t_keyValueCacheFixedLen: a least-recently-used cache of at most capacity
// key/value pairs with bounded lengths, laid out entirely inside one block
// (adapt/cloud_cache_layout.h). The item list keeps the pairs in use order
// (its node values are their buckets); the chain list keeps the hash chains
// (its node values are the items). A full cache evicts its least recently
// used pair for a new one; a successful lookup counts as a use.
//
// Adding, finding and evicting allocate nothing.
#pragma once

#include <memory>

#include "adapt/cloud_cache_link.h"
#include "runtime/types.h"

class t_keyValueCacheFixedLen {
 public:
  t_keyValueCacheFixedLen() = default;
  t_keyValueCacheFixedLen(const t_keyValueCacheFixedLen&) = delete;
  t_keyValueCacheFixedLen& operator=(const t_keyValueCacheFixedLen&) = delete;

  // Bytes of the block for these bounds (exclusive bounds on the lengths).
  static u64 GetTotalContentSize(int maxKey, int maxValue, u16 capacity, u16 mask);

  // Lays the cache over block (which stays the caller's), or with a null
  // block over one of its own, then Reset. False when already laid out, for
  // bounds below 1 or above 65535, when the block is smaller than 25 bytes or
  // than GetTotalContentSize, or when memory cannot be had. Else the result
  // is the in-force flag.
  [[nodiscard]] bool InitMem(u8* block, unsigned size, int maxKey, int maxValue, u16 capacity, u16 mask);
  // Empties the cache; the in-force flag.
  bool Reset();
  bool IsInForce() const { return m_bInForce; }

  // Stores a pair, evicting the least recently used one when full. Refused
  // for negative lengths, null bytes with a non-zero length, a key or value
  // length not below its bound, a cache not in force, or a lifetime that is
  // neither -1 nor positive (it is not used otherwise). A key already held is
  // not looked for: the newer pair is found first, the older ages out.
  [[nodiscard]] bool Add(const char* key, int keyLength, const unsigned char* value, int valueLength, int lifetime);
  // The stored value and its length, or null. The bytes stay valid until the
  // next Add, WashOut or Reset of this cache: copy them before.
  const unsigned char* HashGet(const char* key, int keyLength, int& valueLength, u16& bucket);
  const unsigned char* GetByGivenHash(const char* key, int keyLength, int& valueLength, u16 bucket);
  // Evicts one pair (nothing for an index not below the capacity or not in
  // use) or the least recently used one.
  void WashOutOne(u16 item);
  void WashOutHead();

  u16 Capacity() const { return m_nCapacity; }
  u16 Mask() const { return m_nMask; }
  u32 MaxKey() const { return m_nMaxKey; }
  u32 MaxValue() const { return m_nMaxValue; }
  u16 Head() const;
  u16 Tail() const;
  // Pairs held (a walk of the use list; for tests and checks).
  int Count() const;
  static u32 Hash(const char* key, int keyLength);

 private:
  u16 BucketHead(u16 bucket) const;
  void SetBucketHead(u16 bucket, u16 node);
  void SetHead(u16 v);
  void SetTail(u16 v);
  u8* KeySlot(u16 item) const;
  u8* ValueSlot(u16 item) const;
  // The chain node of item in its bucket, or none.
  u16 FindChainNode(u16 item, u16 bucket) const;

  t_linkOfFixedLen m_items;
  t_linkOfFixedLen m_chains;
  u8* m_pBlock = nullptr;
  std::unique_ptr<u8[]> m_pOwned;
  // The header's values, mirrored from the block for the bounds checks.
  u32 m_nMaxKey = 0;
  u32 m_nMaxValue = 0;
  u16 m_nCapacity = 0;
  u16 m_nMask = 0;
  bool m_bInForce = false;
};
