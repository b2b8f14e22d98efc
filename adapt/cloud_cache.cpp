/*
 * Caches byte values under byte keys in two tables that share one allocated block. Add picks the
 * table by the sizes of key and value, and lookups ask the short table before the long one. Init
 * lays out both tables, and CopyOut gives the caller bytes of its own.
 */
#include "adapt/cloud_cache.h"

#include <cstring>
#include <new>

#include "adapt/cloud_cache_layout.h"

using namespace n_cloudCacheLayout;

t_cloudCache* t_cloudCache::ms_pInstance = nullptr;

t_cloudCache* t_cloudCache::GetInstance() {
  if (!ms_pInstance) ms_pInstance = new (std::nothrow) t_cloudCache();
  return ms_pInstance;
}

void t_cloudCache::DestroyInstance() {
  delete ms_pInstance;
  ms_pInstance = nullptr;
}

bool t_cloudCache::Init() {
  // An existing block is not laid out again, even if the first attempt failed; the answer is then
  // the current state.
  if (m_pBlock) return IsInForce();
  m_pBlock.reset(new (std::nothrow) u8[c_nCloudBlockBytes]);
  if (!m_pBlock) return false;
  u8* block = m_pBlock.get();
  const bool shortOk = m_short.InitMem(block, c_nShortCacheBytes, c_shortCache.m_nMaxKey, c_shortCache.m_nMaxValue,
                                       c_shortCache.m_nCapacity, c_shortCache.m_nMask);
  // Runs even when the short table failed, and starts right behind that table's bytes.
  const bool longOk = m_long.InitMem(block + c_nShortCacheBytes, c_nLongCacheBytes, c_longCache.m_nMaxKey,
                                     c_longCache.m_nMaxValue, c_longCache.m_nCapacity, c_longCache.m_nMask);
  return shortOk && longOk;
}

bool t_cloudCache::Add(const char* key, int keyLength, const unsigned char* value, unsigned long valueLength) {
  // Checked before the conversion, which would turn a negative length into a huge one.
  if (keyLength < 0) return false;
  const unsigned long k = static_cast<unsigned long>(keyLength);
  // Measured before narrowing: a huge value length must not wrap into a small int.
  if (k <= MaxPairBytes(c_shortCache) && valueLength <= MaxPairBytes(c_shortCache))
    return m_short.Add(key, keyLength, value, static_cast<int>(valueLength), -1);
  if (k <= MaxPairBytes(c_longCache) && valueLength <= MaxPairBytes(c_longCache))
    return m_long.Add(key, keyLength, value, static_cast<int>(valueLength), -1);
  return false;
}

const unsigned char* t_cloudCache::Get(const char* key, int keyLength, int& valueLength) {
  u16 bucket = 0;
  if (const unsigned char* v = m_short.HashGet(key, keyLength, valueLength, bucket)) return v;
  return m_long.HashGet(key, keyLength, valueLength, bucket);
}

bool t_cloudCache::CopyOut(const char* key, int keyLength, unsigned char* out, size_t capacity, int& valueLength) {
  int len = 0;
  const unsigned char* v = Get(key, keyLength, len);
  // A buffer that is too small gets nothing, not a shortened value.
  if (!v || !out || static_cast<size_t>(len) > capacity) {
    valueLength = 0;
    return false;
  }
  std::memcpy(out, v, static_cast<size_t>(len));
  valueLength = len;
  return true;
}

void t_cloudCache::Reset() {
  m_short.Reset();
  m_long.Reset();
}
