// Fixed-capacity pool of records taken from a t_heap.
//
// Init takes room for every record; GetObject hands one out zero-filled
// (built with T's default initialisation the first time), GiveBack returns
// it. Records are built only when first handed out: a pool sized for a page
// is mostly unused, and every record handed out is zero-filled anyway. The
// records live in the arena and go with its reset: their destructors never run,
// so a record must own nothing when the arena is reset.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>

#include "runtime/heap.h"
#include "runtime/record_stores.h"
#include "runtime/types.h"

// Records kept from one pool to the next. A pool made over a store takes
// its records from it instead of its arena: those an earlier pool built are
// handed out with only their bytes cleared. At most one pool uses a store at
// a time, and the pool's records go with the next pool made over the store,
// as they would go with the arena's reset. Like the arena, the store never
// runs the records' destructors.
template <class T>
class t_classMemoryStore {
 public:
  explicit t_classMemoryStore(int count) {
    if (count <= 0) return;
    const size_t n = static_cast<size_t>(count);
    m_pEntries = static_cast<T*>(::operator new(n * sizeof(T), std::nothrow));
    m_pStates = new (std::nothrow) u8[n]();
    if (!m_pEntries || !m_pStates) {
      ::operator delete(m_pEntries);
      delete[] m_pStates;
      m_pEntries = nullptr;
      m_pStates = nullptr;
      return;
    }
    m_nCapacity = count;
  }
  ~t_classMemoryStore() {
    ::operator delete(m_pEntries);
    delete[] m_pStates;
  }
  t_classMemoryStore(const t_classMemoryStore&) = delete;
  t_classMemoryStore& operator=(const t_classMemoryStore&) = delete;

  int GetCapacity() const { return m_nCapacity; }

 private:
  template <class>
  friend class t_classMemoryPool;
  T* m_pEntries = nullptr;
  u8* m_pStates = nullptr;  // the pool's record states, kept between pools
  i32 m_nCapacity = 0;
};

template <class T>
class t_classMemoryPool {
  static_assert(alignof(T) <= c_nHeapAlign, "arena pieces are only 8-byte aligned");

 public:
  // count records from heap, all free. On failure (count not positive, or the
  // arena has no room) the pool is empty and hands out nothing.
  // With a store of at least count records, the records are the store's
  // (the free list still comes from heap).
  bool Init(t_heap* heap, int count, t_classMemoryStore<T>* store = nullptr) {
    *this = t_classMemoryPool();
    if (!heap || count <= 0) return false;
    const size_t n = static_cast<size_t>(count);
    if (n > SIZE_MAX / sizeof(T) || n > SIZE_MAX / sizeof(T*)) return false;
    const bool stored = store && store->m_pEntries && store->m_nCapacity >= count;
    void* entries = stored ? store->m_pEntries : heap->Alloc(n * sizeof(T));
    void* stack = heap->Alloc(n * sizeof(T*));
    void* taken = stored ? store->m_pStates : heap->Alloc(n);
    if (!entries || !stack || !taken) return false;
    m_pEntries = static_cast<T*>(entries);
    m_ppFreeStack = static_cast<T**>(stack);
    m_pTaken = static_cast<u8*>(taken);
    if (stored) {
      // What the last pool handed out is free again, and stays built.
      for (size_t i = 0; i < n; ++i)
        if (m_pTaken[i] != e_unbuilt) m_pTaken[i] = e_free;
    } else {
      std::memset(m_pTaken, 0, n);
    }
    for (size_t i = 0; i < n; ++i) m_ppFreeStack[i] = &m_pEntries[n - 1 - i];
    m_pHeap = heap;
    m_nCapacity = count;
    m_nTop = count;
    return true;
  }

  // A free record, zero-filled; null when none is left.
  T* GetObject() {
    if (m_nTop <= 0 || m_nCapacity <= 0 || !m_pEntries) return nullptr;
    T* p = m_ppFreeStack[--m_nTop];
    u8& state = m_pTaken[p - m_pEntries];
    // A record is built the first time it is handed out; after that its
    // bytes are only cleared.
    if (state == e_unbuilt) p = new (p) T;
    record_stores::Clear<sizeof(T)>(p);
    state = e_taken;
    return p;
  }

  // Puts a record handed out by this pool back. A pointer that is not one of
  // this pool's records, or a record already free, is refused.
  bool GiveBack(T* p) {
    if (!p || !m_pEntries || m_nCapacity <= 0 || m_nTop >= m_nCapacity) return false;
    const uintptr_t at = reinterpret_cast<uintptr_t>(p);
    const uintptr_t base = reinterpret_cast<uintptr_t>(m_pEntries);
    if (at < base || (at - base) % sizeof(T) != 0) return false;
    const size_t i = (at - base) / sizeof(T);
    if (i >= static_cast<size_t>(m_nCapacity)) return false;
    if (m_pTaken[i] != e_taken) return false;
    m_pTaken[i] = e_free;
    m_ppFreeStack[m_nTop++] = p;
    return true;
  }

  int GetCapacity() const { return m_nCapacity; }
  int GetFreeCount() const { return m_nTop; }
  t_heap* GetHeap() const { return m_pHeap; }

 private:
  // Records are cleared in 16-byte pieces (runtime/record_stores.h): they are
  // handed out for nearly every word a page weighs.
  T* m_pEntries = nullptr;
  t_heap* m_pHeap = nullptr;
  i32 m_nCapacity = 0;
  T** m_ppFreeStack = nullptr;
  i32 m_nTop = 0;
  enum e_state : u8 { e_unbuilt = 0, e_taken = 1, e_free = 2 };
  u8* m_pTaken = nullptr;  // e_state of record i
};
