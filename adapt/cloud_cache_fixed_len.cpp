#include "adapt/cloud_cache_fixed_len.h"

#include <cstring>
#include <new>

#include "adapt/cloud_cache_layout.h"
#include "runtime/byte_cursor.h"
#include "runtime/byte_writer.h"

using namespace n_cloudCacheLayout;

namespace {
constexpr int c_nMaxBound = 65535;
}

u64 t_keyValueCacheFixedLen::GetTotalContentSize(int maxKey, int maxValue, u16 capacity, u16 mask) {
  if (maxKey < 0 || maxValue < 0) return 0;
  return TotalContentSize(static_cast<u64>(maxKey), static_cast<u64>(maxValue), capacity, mask);
}

bool t_keyValueCacheFixedLen::InitMem(u8* block, unsigned size, int maxKey, int maxValue, u16 capacity, u16 mask) {
  if (m_pBlock) return false;
  if (maxKey < 1 || maxValue < 1 || maxKey > c_nMaxBound || maxValue > c_nMaxBound) return false;
  const u64 need = GetTotalContentSize(maxKey, maxValue, capacity, mask);
  if (block) {
    if (size < c_nMinBlockSize || size < need) return false;
  } else {
    if (need > SIZE_MAX) return false;
    m_pOwned.reset(new (std::nothrow) u8[static_cast<size_t>(need)]);
    if (!m_pOwned) return false;
    block = m_pOwned.get();
  }
  std::memset(block, 0, c_nHeaderAreaSize);
  if (!m_items.InitMem(block + ItemListOffset(mask), static_cast<unsigned>(LinkBytes(capacity)), capacity) ||
      !m_chains.InitMem(block + ChainListOffset(mask, capacity), static_cast<unsigned>(LinkBytes(capacity)), capacity)) {
    m_pOwned.reset();
    return false;
  }
  m_pBlock = block;
  m_nMaxKey = static_cast<u32>(maxKey);
  m_nMaxValue = static_cast<u32>(maxValue);
  m_nCapacity = capacity;
  m_nMask = mask;
  StoreLe32(m_pBlock + c_nOffMaxKey, m_nMaxKey);
  StoreLe32(m_pBlock + c_nOffMaxValue, m_nMaxValue);
  StoreLe16(m_pBlock + c_nOffCapacity, capacity);
  StoreLe16(m_pBlock + c_nOffMask, mask);
  return Reset();
}

bool t_keyValueCacheFixedLen::Reset() {
  if (!m_pBlock || !m_items.IsLaidOut() || !m_chains.IsLaidOut()) return m_bInForce = false;
  for (u32 b = 0; b <= m_nMask; ++b) SetBucketHead(static_cast<u16>(b), m_nCapacity);
  m_items.Reset();
  m_chains.Reset();
  SetHead(m_nCapacity);
  SetTail(m_nCapacity);
  return m_bInForce = true;
}

u16 t_keyValueCacheFixedLen::Head() const { return m_pBlock ? ReadLe16(m_pBlock + c_nOffHead) : m_nCapacity; }
u16 t_keyValueCacheFixedLen::Tail() const { return m_pBlock ? ReadLe16(m_pBlock + c_nOffTail) : m_nCapacity; }
void t_keyValueCacheFixedLen::SetHead(u16 v) { StoreLe16(m_pBlock + c_nOffHead, v); }
void t_keyValueCacheFixedLen::SetTail(u16 v) { StoreLe16(m_pBlock + c_nOffTail, v); }

u16 t_keyValueCacheFixedLen::BucketHead(u16 bucket) const {
  return ReadLe16(m_pBlock + BucketHeadsOffset() + 2 * static_cast<size_t>(bucket));
}
void t_keyValueCacheFixedLen::SetBucketHead(u16 bucket, u16 node) {
  StoreLe16(m_pBlock + BucketHeadsOffset() + 2 * static_cast<size_t>(bucket), node);
}
u8* t_keyValueCacheFixedLen::KeySlot(u16 item) const {
  return m_pBlock + KeySlotsOffset(m_nMask, m_nCapacity) + static_cast<size_t>(item) * KeySlotSize(m_nMaxKey);
}
u8* t_keyValueCacheFixedLen::ValueSlot(u16 item) const {
  return m_pBlock + ValueSlotsOffset(m_nMaxKey, m_nMask, m_nCapacity) + static_cast<size_t>(item) * ValueSlotSize(m_nMaxValue);
}

u32 t_keyValueCacheFixedLen::Hash(const char* key, int keyLength) {
  u32 h = c_nHashStart;
  for (int i = 0; i < keyLength; ++i) h = h * c_nHashFactor + (static_cast<u32>(static_cast<unsigned char>(key[i])) - c_nHashByteBias);
  return h;
}

bool t_keyValueCacheFixedLen::Add(const char* key, int keyLength, const unsigned char* value, int valueLength,
                                  int lifetime) {
  if (keyLength < 0 || valueLength < 0) return false;
  if ((!key && keyLength > 0) || (!value && valueLength > 0)) return false;
  if (static_cast<u32>(keyLength) >= m_nMaxKey || static_cast<u32>(valueLength) >= m_nMaxValue) return false;
  if (!m_bInForce || (lifetime != -1 && lifetime <= 0)) return false;
  u16 item;
  if (!m_items.GetAnUnusedNode(item)) {
    WashOutHead();
    if (!m_items.GetAnUnusedNode(item)) return false;
  }
  u16 chain;
  if (!m_chains.GetAnUnusedNode(chain)) {
    m_items.DeleteFromLink(item);  // the pair is not stored: its item goes back
    return false;
  }
  const u16 bucket = static_cast<u16>(Hash(key, keyLength) & m_nMask);
  u16 first = BucketHead(bucket);
  m_chains.PushFront(first, chain);
  m_chains.SetValue(chain, item);
  SetBucketHead(bucket, first);
  u16 head = Head(), tail = Tail();
  m_items.AppendToTail(head, tail, item);
  m_items.SetValue(item, bucket);
  SetHead(head);
  SetTail(tail);
  u8* k = KeySlot(item);
  StoreLe16(k, static_cast<u32>(keyLength));
  if (keyLength > 0) std::memcpy(k + 2, key, static_cast<size_t>(keyLength));
  k[2 + keyLength] = 0;
  u8* v = ValueSlot(item);
  StoreLe16(v, static_cast<u32>(valueLength));
  if (valueLength > 0) std::memcpy(v + 2, value, static_cast<size_t>(valueLength));
  return true;
}

const unsigned char* t_keyValueCacheFixedLen::HashGet(const char* key, int keyLength, int& valueLength, u16& bucket) {
  if (keyLength < 0 || (!key && keyLength > 0)) return nullptr;
  bucket = static_cast<u16>(Hash(key, keyLength) & m_nMask);
  return GetByGivenHash(key, keyLength, valueLength, bucket);
}

const unsigned char* t_keyValueCacheFixedLen::GetByGivenHash(const char* key, int keyLength, int& valueLength,
                                                             u16 bucket) {
  if (!m_bInForce || bucket > m_nMask || keyLength < 0 || (!key && keyLength > 0)) return nullptr;
  if (static_cast<u32>(keyLength) >= m_nMaxKey) return nullptr;
  u16 node = BucketHead(bucket);
  // A chain never holds more nodes than the cache has items.
  for (u32 steps = 0; node < m_nCapacity && steps < m_nCapacity; ++steps, node = m_chains.Next(node)) {
    const u16 item = m_chains.Value(node);
    if (item >= m_nCapacity) continue;
    const u8* k = KeySlot(item);
    if (ReadLe16(k) != static_cast<u32>(keyLength)) continue;
    if (keyLength > 0 && std::memcmp(k + 2, key, static_cast<size_t>(keyLength)) != 0) continue;
    u16 head = Head(), tail = Tail();
    m_items.ShiftToTail(head, tail, item);
    SetHead(head);
    SetTail(tail);
    const u8* v = ValueSlot(item);
    valueLength = ReadLe16(v);
    return v + 2;
  }
  return nullptr;
}

u16 t_keyValueCacheFixedLen::FindChainNode(u16 item, u16 bucket) const {
  u16 node = BucketHead(bucket);
  for (u32 steps = 0; node < m_nCapacity && steps < m_nCapacity; ++steps, node = m_chains.Next(node))
    if (m_chains.Value(node) == item) return node;
  return m_nCapacity;
}

void t_keyValueCacheFixedLen::WashOutOne(u16 item) {
  if (!m_bInForce || item >= m_nCapacity) return;
  const u16 bucket = m_items.Value(item);
  if (bucket > m_nMask) return;
  // Only an item in use has a chain node in its bucket.
  const u16 chain = FindChainNode(item, bucket);
  if (chain >= m_nCapacity) return;
  u16 head = Head(), tail = Tail();
  if (item == head) head = m_items.Next(item);
  if (item == tail) tail = m_items.Prev(item);
  SetHead(head);
  SetTail(tail);
  m_items.DeleteFromLink(item);
  if (BucketHead(bucket) == chain) SetBucketHead(bucket, m_chains.Next(chain));
  m_chains.DeleteFromLink(chain);
}

void t_keyValueCacheFixedLen::WashOutHead() { WashOutOne(Head()); }

int t_keyValueCacheFixedLen::Count() const {
  int n = 0;
  for (u16 i = Head(); i < m_nCapacity && n <= m_nCapacity; i = m_items.Next(i)) ++n;
  return n;
}
