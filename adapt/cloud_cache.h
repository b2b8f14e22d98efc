// The cloud result cache: remembers replies of the cloud prediction service
// so that the same request is answered locally the next time. The key is the
// request as t_CloudInput wrote it, the value the whole reply the host handed
// back. Two least-recently-used caches share one block allocated once by
// Init: a short one for pairs of at most 125 bytes each, a long one for pairs
// of at most 253. Nothing is written to disk.
//
// A process-wide singleton: its owner (the input manager) destroys it. Used
// on the engine's calling thread only.
#pragma once

#include <memory>

#include "adapt/cloud_cache_fixed_len.h"
#include "runtime/types.h"

class t_cloudCache {
 public:
  static t_cloudCache* GetInstance();
  static void DestroyInstance();

  // Allocates the one block and lays both caches over it. True when both are
  // in force; a second call changes nothing and answers the same.
  [[nodiscard]] bool Init();
  bool IsInForce() const { return m_short.IsInForce() && m_long.IsInForce(); }

  // Stores a pair in the short cache when key and value both fit it, else in
  // the long one when they fit that; the result is that cache's answer.
  // False for pairs too large for both, negative key lengths and null bytes.
  [[nodiscard]] bool Add(const char* key, int keyLength, const unsigned char* value, unsigned long valueLength);
  // The stored value for the key and its length, or null: the short cache
  // first, then the long one. The bytes lie inside the cache and the next Add
  // may evict them: use CopyOut where they must outlive it.
  const unsigned char* Get(const char* key, int keyLength, int& valueLength);
  // As Get, copying the value into out (capacity bytes). False, out
  // untouched and valueLength 0, on a miss or when the value does not fit.
  [[nodiscard]] bool CopyOut(const char* key, int keyLength, unsigned char* out, size_t capacity, int& valueLength);
  // Empties both caches.
  void Reset();

  // The two caches, for tests and checks.
  const t_keyValueCacheFixedLen& ShortCache() const { return m_short; }
  const t_keyValueCacheFixedLen& LongCache() const { return m_long; }

  ~t_cloudCache() = default;

 private:
  t_cloudCache() = default;
  t_cloudCache(const t_cloudCache&) = delete;
  t_cloudCache& operator=(const t_cloudCache&) = delete;

  static t_cloudCache* ms_pInstance;

  t_keyValueCacheFixedLen m_short;
  t_keyValueCacheFixedLen m_long;
  std::unique_ptr<u8[]> m_pBlock;
};
