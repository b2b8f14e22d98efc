// Little-endian, field-by-field building of stored layouts (caches, user data,
// and the test writers' images), independent of struct layout and pointer size.
#pragma once

#include <vector>

#include "runtime/types.h"

// Stores v little-endian at p, which must have room for it.
inline void StoreLe16(u8* p, u32 v) {
  p[0] = static_cast<u8>(v);
  p[1] = static_cast<u8>(v >> 8);
}
inline void StoreLe32(u8* p, u32 v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(v >> (8 * i));
}

class t_byteWriter {
 public:
  void PutU8(u8 v) { m_buf.push_back(v); }
  void PutU16(u32 v) {
    m_buf.push_back(static_cast<u8>(v));
    m_buf.push_back(static_cast<u8>(v >> 8));
  }
  void PutU32(u32 v) {
    for (int i = 0; i < 4; ++i) m_buf.push_back(static_cast<u8>(v >> (8 * i)));
  }
  void PutBytes(const void* p, size_t n) {
    const u8* b = static_cast<const u8*>(p);
    m_buf.insert(m_buf.end(), b, b + n);
  }
  void PutZeros(size_t n) { m_buf.insert(m_buf.end(), n, 0); }
  // Overwrites bytes already written (offsets patched once a table's place is known).
  void PatchU8(size_t off, u32 v) { m_buf.at(off) = static_cast<u8>(v); }
  void PatchU16(size_t off, u32 v) {
    m_buf.at(off) = static_cast<u8>(v);
    m_buf.at(off + 1) = static_cast<u8>(v >> 8);
  }
  void PatchU32(size_t off, u32 v) {
    for (int i = 0; i < 4; ++i) m_buf.at(off + i) = static_cast<u8>(v >> (8 * i));
  }
  void AlignTo(size_t a) {
    while (m_buf.size() % a) m_buf.push_back(0);
  }

  size_t Size() const { return m_buf.size(); }
  const std::vector<u8>& Bytes() const { return m_buf; }
  std::vector<u8> Take() { return std::move(m_buf); }

 private:
  std::vector<u8> m_buf;
};
