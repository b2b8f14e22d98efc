// Fixed-capacity ring of plain records whose slots come, once, from arena 0 of
// the slide constants. Pushing into a full ring drops the oldest element, so
// the ring always holds its newest capacity elements. Element 0 is the oldest.
//
// A ring whose slots could not be had is invalid: it stays empty, pushes do
// nothing, and the slide constants are marked not ready so the engine stays
// off. Reads outside [0, Size()) answer a scratch record inside the ring
// object, never memory outside the slots.
#pragma once

#include <cstring>
#include <type_traits>

#include "slide/slide_const.h"

template <typename T>
class t_ringBuffer {
  static_assert(std::is_trivially_copyable<T>::value, "ring slots are copied as bytes");
  static_assert(alignof(T) <= c_nHeapAlign, "arena pieces are 8-byte aligned");

 public:
  // capacity elements in capacity + 1 slots. Taking the slots fails for a
  // missing owner, a capacity below 1 or a size the arena cannot give.
  t_ringBuffer(t_slideConst* owner, int capacity) : m_pOwner(owner) {
    if (owner && capacity >= 1 && capacity < INT32_MAX &&
        static_cast<size_t>(capacity) + 1 <= SIZE_MAX / sizeof(T)) {
      const size_t slots = static_cast<size_t>(capacity) + 1;
      m_pSlots = static_cast<T*>(owner->Heap(t_slideConst::e_arenaRings).Alloc(slots * sizeof(T)));
      if (m_pSlots) m_nSlots = static_cast<int>(slots);
    }
    if (!m_pSlots && owner) owner->NoteAllocFailure();
  }
  // The slots stay with the arena, which gives them back as a whole.
  ~t_ringBuffer() = default;
  t_ringBuffer(const t_ringBuffer&) = delete;
  t_ringBuffer& operator=(const t_ringBuffer&) = delete;

  bool IsValid() const { return m_pSlots != nullptr; }
  t_slideConst* Owner() const { return m_pOwner; }
  int Capacity() const { return m_nSlots > 0 ? m_nSlots - 1 : 0; }
  int Size() const {
    const int n = m_nHead - m_nTail;
    return n < 0 ? n + m_nSlots : n;
  }
  bool Empty() const { return m_nHead == m_nTail; }
  bool Full() const { return m_pSlots && Size() == Capacity(); }
  void Clear() { m_nHead = m_nTail = 0; }

  void PushBack(const T& v) {
    if (!m_pSlots) return;
    m_pSlots[m_nHead] = v;
    m_nHead = Next(m_nHead);
    if (m_nHead == m_nTail) m_nTail = Next(m_nTail);
  }
  // Drops the n oldest elements (all of them when n exceeds the size).
  void PopFront(int n = 1) {
    if (n <= 0) return;
    const int size = Size();
    if (n >= size) {
      m_nTail = m_nHead;
      return;
    }
    m_nTail = static_cast<int>((static_cast<i64>(m_nTail) + n) % m_nSlots);
  }

  T& At(int i) {
    if (i < 0 || i >= Size()) return m_scratch;
    return m_pSlots[Slot(i)];
  }
  const T& At(int i) const {
    if (i < 0 || i >= Size()) return m_scratch;
    return m_pSlots[Slot(i)];
  }
  T& Front() { return At(0); }
  T& Back() { return At(Size() - 1); }
  const T& Back() const { return At(Size() - 1); }

  // Takes other's elements. Rings of one capacity copy slots and indexes;
  // otherwise the newest elements that fit are pushed.
  void CopyFrom(const t_ringBuffer& other) {
    if (&other == this || !m_pSlots) return;
    if (other.m_nSlots == m_nSlots) {
      std::memcpy(static_cast<void*>(m_pSlots), other.m_pSlots, static_cast<size_t>(m_nSlots) * sizeof(T));
      m_nHead = other.m_nHead;
      m_nTail = other.m_nTail;
      return;
    }
    Clear();
    for (int i = 0; i < other.Size(); ++i) PushBack(other.At(i));
  }

 private:
  int Next(int i) const { return i + 1 == m_nSlots ? 0 : i + 1; }
  int Slot(int i) const { return static_cast<int>((static_cast<i64>(m_nTail) + i) % m_nSlots); }

  t_slideConst* m_pOwner;
  T* m_pSlots = nullptr;
  int m_nSlots = 0;
  int m_nHead = 0;  // next write
  int m_nTail = 0;  // oldest element
  T m_scratch{};
};
