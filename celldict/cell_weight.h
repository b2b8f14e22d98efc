// The single-precision weight of a cell-dictionary word, stored little-endian
// in its attribute bytes. Weights are kept whole, non-negative and small
// enough to convert to i32, so that no reader meets a NaN or an overflowing
// conversion.
#pragma once

#include <cmath>
#include <cstring>

#include "celldict/qdix_layout.h"
#include "runtime/byte_cursor.h"
#include "runtime/types.h"

inline float LoadWeight(const u8* p) {
  const u32 bits = ReadLe32(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

inline void StoreWeight(u8* p, float f) {
  u32 bits;
  std::memcpy(&bits, &f, sizeof bits);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(bits >> (8 * i));
}

// NaN and negative values give 0, values past the i32 range the largest
// whole weight; the rest lose their fraction.
inline float CellWholeWeight(float f) {
  if (!(f >= 0.0f)) return 0.0f;
  if (f >= n_qdixLayout::c_fMaxWeight) return n_qdixLayout::c_fMaxWeight;
  return std::trunc(f);
}

// A weight as the builder and the verifier accept it.
inline bool IsCellWholeWeight(float f) { return f >= 0.0f && f <= n_qdixLayout::c_fMaxWeight && std::trunc(f) == f; }
