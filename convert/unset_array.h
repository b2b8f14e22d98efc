// Fixed tables whose entries are written before they are read: the owner's
// constructor leaves them as the allocator gave them.
#pragma once

#include <type_traits>

// Room for N entries that the owner's constructor leaves as the allocator
// gave it: its entries are written before they are read (or the table is
// cleared at its first use), so the pages the road never reaches are never
// touched.
template <class T, int N>
struct t_unsetArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                "entries are taken over as they were written");
  // NOLINTNEXTLINE(modernize-use-equals-default): a defaulted one would construct the entries.
  t_unsetArray() {}
  T& operator[](int i) { return a[i]; }
  const T& operator[](int i) const { return a[i]; }
  T* begin() { return a; }
  T* end() { return a + N; }
  const T* begin() const { return a; }
  const T* end() const { return a + N; }
  union {
    T a[N];
  };
};
