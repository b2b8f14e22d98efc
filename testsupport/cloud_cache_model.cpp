/*
 * Models the two caches as lists ordered by use: adding evicts from the front, and a hit moves its
 * pair to the back.
 */
#include "testsupport/cloud_cache_model.h"

#include "adapt/cloud_cache_layout.h"

using namespace n_cloudCacheLayout;

// Capacities are set on first use; Add would otherwise pop from an empty list.
void t_cloudCacheModel::Size() {
  if (m_bSized) return;
  m_short.m_nCapacity = c_shortCache.m_nCapacity;
  m_long.m_nCapacity = c_longCache.m_nCapacity;
  m_bSized = true;
}

bool t_cloudCacheModel::Add(const std::string& key, const std::string& value) {
  Size();
  t_lru* c = nullptr;
  // Key and value must both fit the same cache; a pair too big for the long one is refused.
  if (key.size() <= MaxPairBytes(c_shortCache) && value.size() <= MaxPairBytes(c_shortCache))
    c = &m_short;
  else if (key.size() <= MaxPairBytes(c_longCache) && value.size() <= MaxPairBytes(c_longCache))
    c = &m_long;
  if (!c) return false;
  if (c->m_pairs.size() >= c->m_nCapacity) c->m_pairs.pop_front();
  c->m_pairs.push_back({key, value, ++m_nSerial});
  return true;
}

bool t_cloudCacheModel::Find(t_lru& c, const std::string& key, std::string& value) {
  auto best = c.m_pairs.end();
  for (auto it = c.m_pairs.begin(); it != c.m_pairs.end(); ++it)
    if (it->m_key == key && (best == c.m_pairs.end() || it->m_nAdded > best->m_nAdded)) best = it;
  if (best == c.m_pairs.end()) return false;
  value = best->m_value;
  c.m_pairs.splice(c.m_pairs.end(), c.m_pairs, best);
  return true;
}

bool t_cloudCacheModel::Get(const std::string& key, std::string& value) {
  Size();
  // The short list answers first, even when the long one holds the key too.
  return Find(m_short, key, value) || Find(m_long, key, value);
}

void t_cloudCacheModel::Reset() {
  m_short.m_pairs.clear();
  m_long.m_pairs.clear();
}
