// The N best items of one search, kept in a bounded binary heap whose top is
// the worst item kept, and handed back sorted best first. One lives for one
// search of the whole-sentence converter; its slots sit inside the object, so
// a search on the key-press path takes nothing from the general heap.
//
// The comparison object orders by key: Comp::Key(item) gives an unsigned
// key, smaller being better. Equal keys are ordered by the fixed rules of
// Insert and SiftDownTop, so the same inserts give the same result on every
// platform.
#pragma once

#include "runtime/types.h"

// A system word found by a search: its pinyin-form id and frequency value.
struct tag_tSortItem {
  u32 wordId = 0;
  u32 freq = 0;
};

// Orders system words by frequency value, as an unsigned number.
struct tCompCandSys {
  u32 Key(const tag_tSortItem& item) const { return item.freq; }
};

template <typename Item, typename Comp, int MaxN = 48>
class t_topNByHeap {
 public:
  static constexpr int c_nMaxCapacity = MaxN;

  explicit t_topNByHeap(const Comp* comp) : m_pComp(comp) {}
  virtual ~t_topNByHeap() { m_pData = nullptr; }
  t_topNByHeap(const t_topNByHeap&) = delete;
  t_topNByHeap& operator=(const t_topNByHeap&) = delete;

  // Capacity n and an empty heap. Usable only with a comparison object and
  // 1 <= n <= MaxN; otherwise every Insert is refused.
  void Reserve(int n) {
    m_nCapacity = n;
    m_pData = (n > 0 && n <= MaxN) ? m_aSlots : nullptr;
    m_nNext = 1;
    m_bValid = m_pComp != nullptr && m_pData != nullptr;
  }
  bool IsValid() const { return m_bValid != 0; }
  int Count() const { return m_bValid ? m_nNext - 1 : 0; }

  // 1 when item was taken. While the heap is not full every item is taken;
  // once full, only an item whose key is not larger than the top's, which it
  // replaces.
  int Insert(const Item& item) {
    if (!m_bValid) return 0;
    if (m_nNext - 1 < m_nCapacity) {
      int i = m_nNext++;
      m_pData[i] = item;
      // Equal keys move up, so of two equal items the later sits higher.
      while (i > 1 && Key(m_pData[i / 2]) <= Key(m_pData[i])) {
        Swap(i, i / 2);
        i /= 2;
      }
      return 1;
    }
    if (Key(item) > Key(m_pData[1])) return 0;
    m_pData[1] = item;
    SiftDownTop();
    return 1;
  }

  // Moves the top down to its place.
  void SiftDownTop() {
    if (!m_bValid) return;
    const int count = m_nNext - 1;
    int i = 1;
    while (2 * i <= count) {
      const int l = 2 * i;
      const int r = l + 1;
      const u32 k = Key(m_pData[i]);
      int child;
      if (r <= count) {
        if (Key(m_pData[l]) < k && Key(m_pData[r]) < k) break;
        // With equal keys the right child goes up.
        child = Key(m_pData[l]) > Key(m_pData[r]) ? l : r;
      } else {
        if (Key(m_pData[l]) < k) break;
        child = l;
      }
      Swap(i, child);
      i = child;
    }
  }

  // Writes the items into out ascending by key and answers their number; the
  // heap holds the same items afterwards. 0 when invalid or out is null.
  int GetSortedData(Item* out) {
    if (!m_bValid || !out) return 0;
    const int count = m_nNext - 1;
    for (int k = count - 1; k >= 0; --k) {
      out[k] = m_pData[1];
      m_pData[1] = m_pData[m_nNext - 1];
      --m_nNext;
      SiftDownTop();
    }
    // Descending order is itself a heap.
    for (int k = 0; k < count; ++k) m_pData[k + 1] = out[count - 1 - k];
    m_nNext = count + 1;
    return count;
  }

 private:
  u32 Key(const Item& item) const { return m_pComp->Key(item); }
  void Swap(int a, int b) {
    const Item t = m_pData[a];
    m_pData[a] = m_pData[b];
    m_pData[b] = t;
  }

  const Comp* m_pComp;
  int m_nCapacity = 0;
  Item* m_pData = nullptr;  // slots 1..count hold the heap
  int m_nNext = 1;
  u8 m_bValid = 0;
  Item m_aSlots[MaxN + 2] = {};
};
