/*
 * Both caches give each slot a fixed block of 16 ids in one flat array; Clear, which the
 * constructors run, lays out the blocks, and Put and Get rely on that layout.
 */
#include "convert/item_cache.h"

#include <algorithm>
#include <iterator>

int t_ItemCache::PutItemInCache(int id, const u32* items, int n) {
  // The first store for an id stays until Clear; later ones are ignored.
  if (!NeedItemInCache(id) || !items || m_aSlot[id].count != 0) return 1;
  // A negative n becomes 0, which keeps the copy range valid and the slot empty.
  const int k = std::clamp(n, 0, c_nItemCacheIds);
  std::copy(items, items + k, m_aItems + m_aSlot[id].start);
  m_aSlot[id].count = static_cast<i16>(k);
  return 1;
}

int t_ItemCache::GetItemInCache(int id, u32* out) const {
  if (!IsItemInCache(id) || !out) return 0;
  const t_slot& s = m_aSlot[id];
  std::copy(m_aItems + s.start, m_aItems + s.start + s.count, out);
  return s.count;
}

void t_ItemCache::Clear() {
  // The largest start is 412 * 16 = 6592, which fits i16.
  for (int i = 0; i < c_nItemCacheIdBound; ++i) m_aSlot[i] = t_slot{0, static_cast<i16>(i * c_nItemCacheIds)};
  std::fill(std::begin(m_aItems), std::end(m_aItems), 0u);
}

bool t_HalfItemCache::IsItemInCache(int first, int end, u16 ch) const {
  if (!ValidKey(first, end, ch)) return false;
  // ValidKey has already bounded ch, so the index is 0 to 25.
  const t_slot& s = m_aSlot[ch - 'a'];
  return s.count != 0 && s.first == first && s.end == end;
}

int t_HalfItemCache::PutItemInCache(int first, int end, u16 ch, const u32* items, int n) {
  if (!ValidKey(first, end, ch) || !items || IsItemInCache(first, end, ch)) return 1;
  t_slot& s = m_aSlot[ch - 'a'];
  const int k = std::clamp(n, 0, c_nItemCacheIds);
  // A different range under the same letter evicts the old one, even when k is 0; start stays, so
  // the block is reused.
  s.first = static_cast<u16>(first);
  s.end = static_cast<u16>(end);
  s.count = static_cast<u8>(k);
  std::copy(items, items + k, m_aItems + s.start);
  return 1;
}

int t_HalfItemCache::GetItemInCache(int first, int end, u16 ch, u32* out) const {
  if (!IsItemInCache(first, end, ch) || !out) return 0;
  const t_slot& s = m_aSlot[ch - 'a'];
  std::copy(m_aItems + s.start, m_aItems + s.start + s.count, out);
  return s.count;
}

void t_HalfItemCache::Clear() {
  for (int i = 0; i < c_nLetters; ++i) m_aSlot[i] = t_slot{0, 0, 0, static_cast<u16>(i * c_nItemCacheIds)};
  std::fill(std::begin(m_aItems), std::end(m_aItems), 0u);
}
