// Bounds-checked reading of outside bytes (files, mapped images, buffers from
// the Java side). Every reader of the engine goes through this cursor: each
// take either succeeds inside the bytes it was given or fails and leaves its
// output untouched. Values are little-endian, independent of the host.
#pragma once

#include "runtime/types.h"

struct t_byteSpan {
  const u8* m_pData = nullptr;
  size_t m_nSize = 0;

  bool Empty() const { return m_nSize == 0; }
};

class t_byteCursor {
 public:
  t_byteCursor() = default;
  t_byteCursor(const void* data, size_t size)
      : m_pData(static_cast<const u8*>(data)), m_nSize(data ? size : 0) {}
  explicit t_byteCursor(t_byteSpan span) : t_byteCursor(span.m_pData, span.m_nSize) {}

  const u8* Data() const { return m_pData; }
  size_t Size() const { return m_nSize; }

  // True when [off, off + len) lies inside the bytes; safe against wrap-around.
  bool Has(size_t off, size_t len) const { return off <= m_nSize && len <= m_nSize - off; }

  [[nodiscard]] bool U8At(size_t off, u8& out) const {
    if (!Has(off, 1)) return false;
    out = m_pData[off];
    return true;
  }
  [[nodiscard]] bool U16At(size_t off, u16& out) const {
    if (!Has(off, 2)) return false;
    out = static_cast<u16>(m_pData[off] | (m_pData[off + 1] << 8));
    return true;
  }
  [[nodiscard]] bool I16At(size_t off, i16& out) const {
    u16 v;
    if (!U16At(off, v)) return false;
    out = static_cast<i16>(v);
    return true;
  }
  [[nodiscard]] bool U32At(size_t off, u32& out) const {
    if (!Has(off, 4)) return false;
    out = static_cast<u32>(m_pData[off]) | (static_cast<u32>(m_pData[off + 1]) << 8) |
          (static_cast<u32>(m_pData[off + 2]) << 16) | (static_cast<u32>(m_pData[off + 3]) << 24);
    return true;
  }
  [[nodiscard]] bool I32At(size_t off, i32& out) const {
    u32 v;
    if (!U32At(off, v)) return false;
    out = static_cast<i32>(v);
    return true;
  }

  // n records of recSize bytes from off; the product is checked for overflow.
  [[nodiscard]] bool SpanAt(size_t off, size_t count, size_t recSize, t_byteSpan& out) const {
    if (recSize != 0 && count > SIZE_MAX / recSize) return false;
    const size_t len = count * recSize;
    if (!Has(off, len)) return false;
    out.m_pData = m_pData + off;
    out.m_nSize = len;
    return true;
  }
  // A sub-cursor over [off, off + len).
  [[nodiscard]] bool SubAt(size_t off, size_t len, t_byteCursor& out) const {
    if (!Has(off, len)) return false;
    out = t_byteCursor(m_pData + off, len);
    return true;
  }
  // A length-prefixed string at off: u16 byte length, then that many bytes.
  // out covers the whole string, prefix included (the engine's n_lstring form).
  [[nodiscard]] bool LstrAt(size_t off, t_byteSpan& out) const {
    u16 len;
    if (!U16At(off, len)) return false;
    return SpanAt(off, 1, size_t{2} + len, out);
  }

  // Sequential reading from the cursor's position.
  size_t Position() const { return m_nPos; }
  size_t Remaining() const { return m_nSize - m_nPos; }
  [[nodiscard]] bool Seek(size_t pos) {
    if (pos > m_nSize) return false;
    m_nPos = pos;
    return true;
  }
  [[nodiscard]] bool Skip(size_t n) {
    if (!Has(m_nPos, n)) return false;
    m_nPos += n;
    return true;
  }
  [[nodiscard]] bool TakeU8(u8& out) { return U8At(m_nPos, out) && Advance(1); }
  [[nodiscard]] bool TakeU16(u16& out) { return U16At(m_nPos, out) && Advance(2); }
  [[nodiscard]] bool TakeI16(i16& out) { return I16At(m_nPos, out) && Advance(2); }
  [[nodiscard]] bool TakeU32(u32& out) { return U32At(m_nPos, out) && Advance(4); }
  [[nodiscard]] bool TakeI32(i32& out) { return I32At(m_nPos, out) && Advance(4); }
  [[nodiscard]] bool TakeSpan(size_t count, size_t recSize, t_byteSpan& out) {
    return SpanAt(m_nPos, count, recSize, out) && Advance(out.m_nSize);
  }
  [[nodiscard]] bool TakeLstr(t_byteSpan& out) { return LstrAt(m_nPos, out) && Advance(out.m_nSize); }

 private:
  bool Advance(size_t n) {
    m_nPos += n;
    return true;
  }

  const u8* m_pData = nullptr;
  size_t m_nSize = 0;
  size_t m_nPos = 0;
};

// Little-endian reads from a span already checked by a cursor (hot paths read
// verified images through these without re-checking).
inline u16 ReadLe16(const u8* p) { return static_cast<u16>(p[0] | (p[1] << 8)); }
inline u32 ReadLe32(const u8* p) {
  return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
         (static_cast<u32>(p[3]) << 24);
}
