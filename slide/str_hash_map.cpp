#include "slide/str_hash_map.h"

#include <cstring>

#include "runtime/hash_map.h"

bool t_strHashMap::Init(t_slideHeap& arena, int capacity, int maxKey) {
  m_pBuckets = static_cast<t_node**>(arena.Alloc(sizeof(t_node*) * sc_nBuckets));
  m_pNodes = static_cast<t_node*>(arena.Alloc(sizeof(t_node) * static_cast<size_t>(capacity)));
  m_pKeys = static_cast<char*>(arena.Alloc(static_cast<size_t>(capacity) * static_cast<size_t>(maxKey)));
  if (!m_pBuckets || !m_pNodes || !m_pKeys) {
    m_pBuckets = nullptr;
    return false;
  }
  m_nCapacity = capacity;
  m_nMaxKey = maxKey;
  Clear();
  return true;
}

void t_strHashMap::Clear() {
  if (m_pBuckets) std::memset(m_pBuckets, 0, sizeof(t_node*) * sc_nBuckets);
  m_nUsed = 0;
}

bool t_strHashMap::Find(const char* key, int len, int& index) const {
  if (!m_pBuckets) return false;
  for (const t_node* n = m_pBuckets[MurmurHash(key, len) % sc_nBuckets]; n; n = n->m_pNext) {
    if (n->m_nLen == len && std::memcmp(n->m_pKey, key, static_cast<size_t>(len)) == 0) {
      index = n->m_nIndex;
      return true;
    }
  }
  return false;
}

bool t_strHashMap::Insert(const char* key, int len, int index) {
  if (!m_pBuckets || m_nUsed >= m_nCapacity || len < 0 || len > m_nMaxKey) return false;
  char* k = m_pKeys + static_cast<size_t>(m_nUsed) * static_cast<size_t>(m_nMaxKey);
  std::memcpy(k, key, static_cast<size_t>(len));
  t_node* n = m_pNodes + m_nUsed++;
  t_node*& head = m_pBuckets[MurmurHash(key, len) % sc_nBuckets];
  *n = {head, k, len, index};
  head = n;
  return true;
}
