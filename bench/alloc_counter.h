// Counts the general-heap allocations of a benchmark program, so that a
// benchmark can report how many a key press makes: it replaces the global
// allocation functions. Include it in exactly one file of a program.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace n_allocCounter {
inline std::atomic<long> g_nAllocs{0};
// The allocations made so far.
inline long Count() { return g_nAllocs.load(); }
}  // namespace n_allocCounter

// Kept out of line so the compiler does not pair a malloc seen through one
// with a free seen through another.
[[gnu::noinline]] static void* CountedAlloc(size_t n) {
  n_allocCounter::g_nAllocs.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
[[gnu::noinline]] static void Release(void* p) { std::free(p); }

void* operator new(size_t n) {
  if (void* p = CountedAlloc(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) {
  if (void* p = CountedAlloc(n)) return p;
  throw std::bad_alloc();
}
void* operator new(size_t n, const std::nothrow_t&) noexcept { return CountedAlloc(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return CountedAlloc(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
