// t_linkOfFixedLen: a pool of at most capacity list nodes linked by 16-bit
// indexes, laid over a caller's memory or over memory of its own
// (adapt/cloud_cache_layout.h). Each node has a next, a previous and a value;
// the capacity is "none". The pool hands out unused nodes, and the lists
// built from them keep their head and tail outside (the cache does).
//
// Every link write is guarded: an index that is not below the capacity is
// never written, so a none at either end of a list stays outside the nodes.
#pragma once

#include <memory>

#include "runtime/types.h"

class t_linkOfFixedLen {
 public:
  t_linkOfFixedLen() = default;
  t_linkOfFixedLen(const t_linkOfFixedLen&) = delete;
  t_linkOfFixedLen& operator=(const t_linkOfFixedLen&) = delete;

  // Lays the pool over memory of at least (capacity + 1) x 6 bytes, or, with
  // null memory, over memory of its own; then Reset. False when the pool is
  // already laid out, the memory is too small or cannot be had.
  [[nodiscard]] bool InitMem(void* memory, unsigned size, u16 capacity);
  bool IsLaidOut() const { return m_pMem != nullptr; }
  // Every node unused: free list empty, high-water mark 0.
  void Reset();

  u16 Capacity() const { return m_nCapacity; }
  u16 None() const { return m_nCapacity; }

  // An unused node, unlinked (next and previous none): the free list's head,
  // else the next never-used node. False when every node is in use.
  [[nodiscard]] bool GetAnUnusedNode(u16& node);
  // Joins the node's neighbours and puts it on the free list; nothing for an
  // index not below the capacity. The list's own head and tail are the
  // caller's to move first.
  void DeleteFromLink(u16 node);
  // Moves a node of the list [head, tail] to its tail.
  void ShiftToTail(u16& head, u16& tail, u16 node);
  // Appends an unlinked node at the tail of [head, tail].
  void AppendToTail(u16& head, u16& tail, u16 node);
  // Puts an unlinked node in front of the list starting at first.
  void PushFront(u16& first, u16 node);

  // Reads answer none (or 0 for the value) for an index not below the capacity.
  u16 Next(u16 node) const { return node < m_nCapacity ? Field(node, c_next) : m_nCapacity; }
  u16 Prev(u16 node) const { return node < m_nCapacity ? Field(node, c_prev) : m_nCapacity; }
  u16 Value(u16 node) const { return node < m_nCapacity ? Field(node, c_value) : 0; }
  void SetValue(u16 node, u16 v) { SetField(node, c_value, v); }
  u16 FreeHead() const;
  u16 HighWater() const;

 private:
  static constexpr int c_next = 0;
  static constexpr int c_prev = 1;
  static constexpr int c_value = 2;
  u16 Field(u16 node, int which) const;
  // Writes only for node < capacity.
  void SetField(u16 node, int which, u16 v);
  void SetHeader(size_t off, u16 v);

  u8* m_pMem = nullptr;
  u16 m_nCapacity = 0;
  std::unique_ptr<u8[]> m_pOwned;
};
