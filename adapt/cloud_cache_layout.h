// Layout of the cloud result cache's memory block: the index-linked lists
// (t_linkOfFixedLen), one fixed-capacity cache (t_keyValueCacheFixedLen) and
// the block of the cloud cache that holds a short and a long one
// (t_cloudCache). docs/formats/cloud_cache.md describes it in prose.
//
// The block never leaves memory and is never written to disk; its 16-bit and
// 32-bit fields are still stored little-endian, field by field, so that the
// block needs no alignment and reads the same on every target. Every link is
// a 16-bit index, never a pointer; the capacity of a list is its "none".
#pragma once

#include "runtime/types.h"

namespace n_cloudCacheLayout {

// An index-linked list pool: a header, then capacity nodes.
constexpr size_t c_nLinkHeaderSize = 6;
constexpr size_t c_nOffLinkCapacity = 0;   // u16
constexpr size_t c_nOffLinkFreeHead = 2;   // u16: first free node; the capacity when none
constexpr size_t c_nOffLinkHighWater = 4;  // u16: nodes handed out since the last reset
constexpr size_t c_nLinkNodeSize = 6;
constexpr size_t c_nOffNodeNext = 0;       // u16
constexpr size_t c_nOffNodePrev = 2;       // u16
constexpr size_t c_nOffNodeValue = 4;      // u16
constexpr size_t LinkNodeOffset(size_t node) { return c_nLinkHeaderSize + node * c_nLinkNodeSize; }
constexpr u64 LinkBytes(u64 capacity) { return (capacity + 1) * c_nLinkNodeSize; }

// One cache: a 24-byte area that starts with the header, the bucket heads,
// the item list, the chain list, the key slots, the value slots, the spare
// area.
constexpr size_t c_nHeaderAreaSize = 24;
constexpr size_t c_nOffMaxKey = 0;      // u32: key lengths stay below it
constexpr size_t c_nOffMaxValue = 4;    // u32: value lengths stay below it
constexpr size_t c_nOffCapacity = 8;    // u16: items
constexpr size_t c_nOffMask = 10;       // u16: bucket mask
constexpr size_t c_nOffHead = 12;       // u16: least recently used item; the capacity when none
constexpr size_t c_nOffTail = 14;       // u16: most recently used item; the capacity when none
// The smallest block InitMem lays a cache over.
constexpr size_t c_nMinBlockSize = c_nHeaderAreaSize + 1;

constexpr u64 BucketHeadsOffset() { return c_nHeaderAreaSize; }
constexpr u64 ItemListOffset(u64 mask) { return BucketHeadsOffset() + (mask + 1) * 2; }
constexpr u64 ChainListOffset(u64 mask, u64 capacity) { return ItemListOffset(mask) + LinkBytes(capacity); }
constexpr u64 KeySlotsOffset(u64 mask, u64 capacity) { return ChainListOffset(mask, capacity) + LinkBytes(capacity); }
// A key slot: u16 length, the key bytes, a zero byte.
constexpr u64 KeySlotSize(u64 maxKey) { return maxKey + 2; }
constexpr u64 ValueSlotsOffset(u64 maxKey, u64 mask, u64 capacity) {
  return KeySlotsOffset(mask, capacity) + capacity * KeySlotSize(maxKey);
}
// A value slot: u16 length, the value bytes.
constexpr u64 ValueSlotSize(u64 maxValue) { return maxValue + 2; }
constexpr u64 SpareOffset(u64 maxKey, u64 maxValue, u64 mask, u64 capacity) {
  return ValueSlotsOffset(maxKey, mask, capacity) + capacity * ValueSlotSize(maxValue);
}
constexpr size_t c_nSpareBytesPerItem = 4;  // allocated with the block, not used
constexpr u64 TotalContentSize(u64 maxKey, u64 maxValue, u64 capacity, u64 mask) {
  return SpareOffset(maxKey, maxValue, mask, capacity) + capacity * c_nSpareBytesPerItem;
}
static_assert(TotalContentSize(126, 126, 96, 1023) == (1023 + 13 + 97 * 6) * 2 + (126 + 8 + 126) * 96,
              "the parts add up to the cache's documented size");

// The hash of a key: h = 17, then h = h x 5 + (b - 65) for each byte, in
// unsigned 32-bit arithmetic; the bucket is h AND the mask.
constexpr u32 c_nHashStart = 17;
constexpr u32 c_nHashFactor = 5;
constexpr u32 c_nHashByteBias = 65;

// The two caches of the cloud cache, laid out one after the other in one block.
struct t_cacheShape {
  u32 m_nMaxKey;
  u32 m_nMaxValue;
  u16 m_nCapacity;
  u16 m_nMask;
};
constexpr t_cacheShape c_shortCache = {126, 126, 96, 1023};
constexpr t_cacheShape c_longCache = {254, 254, 32, 1023};
constexpr u64 ShapeSize(const t_cacheShape& s) { return TotalContentSize(s.m_nMaxKey, s.m_nMaxValue, s.m_nCapacity, s.m_nMask); }
constexpr size_t c_nShortCacheBytes = 28196;
constexpr size_t c_nLongCacheBytes = 18980;
constexpr size_t c_nCloudBlockBytes = c_nShortCacheBytes + c_nLongCacheBytes;
static_assert(ShapeSize(c_shortCache) == c_nShortCacheBytes, "short cache block");
static_assert(ShapeSize(c_longCache) == c_nLongCacheBytes, "long cache block");
static_assert(c_nCloudBlockBytes == 47176, "one block holds both caches");
// Pairs of the short cache have keys and values of at most this many bytes,
// pairs of the long cache at most c_longCache's.
constexpr u32 MaxPairBytes(const t_cacheShape& s) { return s.m_nMaxKey - 1; }

}  // namespace n_cloudCacheLayout
