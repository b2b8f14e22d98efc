// Clearing and copying a small record of known size with plain 16-byte
// stores, unrolled at compile time.
//
// One memset or memcpy of a record of a few hundred bytes is compiled into a
// string instruction (always for some sizes, and wherever the compiler weighs
// the code for size, which the profiled build does in much of the inline code
// of headers), and its start-up costs more than the stores themselves at this
// size. Pieces of 64 bytes given to memset or memcpy do not help there: each
// becomes a string instruction of its own. A vector store is never turned into
// one, and straight-line code holds no loop to be recognised as a fill.
#pragma once

#include <cstddef>
#include <cstring>
#include <utility>

namespace record_stores {

constexpr size_t c_nPiece = 16;
// Unaligned, and free to alias any record.
typedef unsigned char t_piece __attribute__((vector_size(c_nPiece), aligned(1), may_alias));

template <size_t... I>
inline void ClearAt(unsigned char* b, std::index_sequence<I...>) {
  const t_piece zero = {};
  ((*reinterpret_cast<t_piece*>(b + c_nPiece * I) = zero), ...);
}

template <size_t... I>
inline void CopyAt(unsigned char* t, const unsigned char* f, std::index_sequence<I...>) {
  ((*reinterpret_cast<t_piece*>(t + c_nPiece * I) = *reinterpret_cast<const t_piece*>(f + c_nPiece * I)), ...);
}

// Zeroes the n bytes at p.
template <size_t n>
inline void Clear(void* p) {
  auto* b = static_cast<unsigned char*>(p);
  if constexpr (n < c_nPiece) {
    std::memset(b, 0, n);
  } else {
    ClearAt(b, std::make_index_sequence<n / c_nPiece>{});
    // The tail as one piece ending at the record's end, over bytes already cleared.
    if constexpr (n % c_nPiece != 0) *reinterpret_cast<t_piece*>(b + n - c_nPiece) = t_piece{};
  }
}

// Copies the n bytes at from to to; the two do not overlap.
template <size_t n>
inline void Copy(void* to, const void* from) {
  auto* t = static_cast<unsigned char*>(to);
  const auto* f = static_cast<const unsigned char*>(from);
  if constexpr (n < c_nPiece) {
    std::memcpy(t, f, n);
  } else {
    CopyAt(t, f, std::make_index_sequence<n / c_nPiece>{});
    if constexpr (n % c_nPiece != 0)
      *reinterpret_cast<t_piece*>(t + n - c_nPiece) = *reinterpret_cast<const t_piece*>(f + n - c_nPiece);
  }
}

}  // namespace record_stores
