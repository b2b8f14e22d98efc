// A plain reference of the cloud cache's behaviour for tests and the fuzz
// target: two least-recently-used lists with the same bounds and choice of
// cache as t_cloudCache (adapt/cloud_cache_layout.h), kept in standard
// containers. A lookup finds the newest added pair of a key.
#pragma once

#include <list>
#include <string>

#include "runtime/types.h"

class t_cloudCacheModel {
 public:
  // As t_cloudCache::Add on an initialised cache.
  bool Add(const std::string& key, const std::string& value);
  // The value found, or false.
  bool Get(const std::string& key, std::string& value);
  void Reset();

 private:
  struct t_pair {
    std::string m_key;
    std::string m_value;
    u64 m_nAdded;
  };
  struct t_lru {
    std::list<t_pair> m_pairs;  // least recently used first
    size_t m_nCapacity;
  };
  static bool Find(t_lru& c, const std::string& key, std::string& value);

  t_lru m_short{{}, 0};
  t_lru m_long{{}, 0};
  u64 m_nSerial = 0;
  bool m_bSized = false;
  void Size();
};
