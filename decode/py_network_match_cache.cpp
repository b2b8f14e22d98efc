#include "decode/py_network_match_cache.h"

#include <algorithm>
#include <cstring>

#include "runtime/str16.h"

void t_pyMatchCache::Begin(const t_context& c) {
  if (m_bBegun && c == m_context) return;
  Forget();
  m_context = c;
  m_bBegun = true;
}

void t_pyMatchCache::Forget() {
  for (t_slot& s : m_slots) s.valid = false;
  m_nUsed = 0;
  m_bMarks = false;
}

bool t_pyMatchCache::Holds(int pos, const t_window& w) const {
  if (!m_bBegun || pos < 0 || pos >= kPositions || !w.units || w.len < 1 ||
      w.len > t_BasePyNetworkAPI::kMaxMatchUnits)
    return false;
  const t_slot& s = m_slots[SlotIndex(pos, w.prefix)];
  if (!s.valid) return false;
  if (s.exact ? (s.len != w.len || s.wholeAsPrefix != w.wholeAsPrefix) : w.len < s.read) return false;
  for (int i = 0; i < s.read; ++i) {
    if (s.units[i] != w.units[i]) return false;
  }
  return true;
}

const t_pyMatchCache::t_keptEntry* t_pyMatchCache::Find(int pos, const t_window& w, int& n) const {
  n = 0;
  if (!Holds(pos, w)) return nullptr;
  const t_slot& s = m_slots[SlotIndex(pos, w.prefix)];
  ++m_nHits;
  n = s.count;
  return m_pool + s.first;
}

void t_pyMatchCache::Store(int pos, const t_window& w, const pyEntry* entries, int n, int deepest) {
  if (!m_bBegun || pos < 0 || pos >= kPositions || !w.units || w.len < 1 ||
      w.len > t_BasePyNetworkAPI::kMaxMatchUnits || n < 0 || n > t_BasePyNetworkAPI::kMaxEntries || (n > 0 && !entries))
    return;
  t_slot& s = m_slots[SlotIndex(pos, w.prefix)];
  s.valid = false;
  if (m_nUsed + n > kPoolEntries) Compact();
  if (m_nUsed + n > kPoolEntries) Forget();
  for (int i = 0; i < n; ++i) {
    const pyEntry& e = entries[i];
    // A match without its letters is one the walk could not finish; such a
    // window is walked again next time.
    if (!e.text) return;
    t_keptEntry& k = m_pool[m_nUsed + i];
    k.flags = e.flags;
    k.score = e.score;
    k.score16 = e.score16;
    k.pyIdFirst = e.pyIdFirst;
    k.pyIdEnd = e.pyIdEnd;
    k.letterCount = e.letterCount;
    std::memset(k.text, 0, sizeof(k.text));
    const int units = s_strnlen16(e.text, c_nEntryTextUnits);
    (void)s_strncpy16(k.text, e.text, units);
    k.textUnits = static_cast<u8>(units);
  }
  s.first = static_cast<u16>(m_nUsed);
  s.count = static_cast<u16>(n);
  // A walk that stopped short of the window's end read one unit past its
  // deepest frame (whose alternatives all failed); the window's length and
  // the whole-as-prefix offer matter only to frames at the window's end.
  s.exact = deepest >= w.len || deepest < 0 || n >= t_BasePyNetworkAPI::kMaxEntries;
  s.len = static_cast<u8>(w.len);
  s.read = static_cast<u8>(s.exact ? w.len : deepest + 1);
  s.wholeAsPrefix = w.wholeAsPrefix;
  std::memcpy(s.units, w.units, sizeof(u16) * static_cast<size_t>(w.len));
  s.valid = true;
  m_nUsed += n;
  ++m_nStores;
}

void t_pyMatchCache::Compact() {
  t_slot* live[kPositions * 2];
  int count = 0;
  for (t_slot& s : m_slots) {
    if (s.valid) live[count++] = &s;
  }
  std::sort(live, live + count, [](const t_slot* a, const t_slot* b) { return a->first < b->first; });
  // In the order of their places, each run only moves towards the front.
  int used = 0;
  for (int i = 0; i < count; ++i) {
    t_slot& s = *live[i];
    if (s.first != used) std::memmove(m_pool + used, m_pool + s.first, sizeof(t_keptEntry) * s.count);
    s.first = static_cast<u16>(used);
    used += s.count;
  }
  m_nUsed = used;
}
