// The inner layout of an attached record (celldict/qdix_layout.h): a key and
// four lists of lstrs, p first and p second strings, q third and q fourth.
// Parse checks that every count and string lies inside the record before any
// of them is handed out.
#pragma once

#include "celldict/qdix_layout.h"
#include "runtime/byte_cursor.h"
#include "runtime/types.h"

class t_attachedView {
 public:
  static constexpr int c_nMaxStrings = 1 + 4 * n_qdixLayout::c_nMaxAttachedPairs;

  // A whole record as read from a file (leading total included): its inner
  // length must be total - 4 and every string must lie inside the total.
  [[nodiscard]] bool Parse(const u8* record, size_t total) {
    const t_byteCursor c(record, total);
    u16 inner = 0;
    if (!c.U16At(n_qdixLayout::c_nAttOffInner, inner) || !c.U8At(n_qdixLayout::c_nAttOffP, m_nP) ||
        !c.U8At(n_qdixLayout::c_nAttOffQ, m_nQ))
      return false;
    if (size_t{inner} + n_qdixLayout::c_nAttInnerBias != total) return false;
    return ParseStrings(c, n_qdixLayout::c_nAttOffKey);
  }
  // The same strings walked from a given offset of a cursor whose pair counts
  // were read already (the stored form of the image).
  [[nodiscard]] bool ParseStored(const t_byteCursor& c, u8 p, u8 q, size_t keyOff) {
    m_nP = p;
    m_nQ = q;
    return ParseStrings(c, keyOff);
  }

  int P() const { return m_nP; }
  int Q() const { return m_nQ; }
  const u8* Key() const { return m_apStr[0]; }
  // List 0: first strings, 1: second, 2: third, 3: fourth.
  const u8* Str(int list, int i) const {
    const int base = list < 2 ? 1 + list * m_nP : 1 + 2 * m_nP + (list - 2) * m_nQ;
    return m_apStr[base + i];
  }
  // Bytes up to the end of the last string.
  size_t End() const { return m_nEnd; }

 private:
  bool ParseStrings(const t_byteCursor& c, size_t pos) {
    const int n = 1 + 2 * m_nP + 2 * m_nQ;
    for (int k = 0; k < n; ++k) {
      t_byteSpan s;
      if (!c.LstrAt(pos, s)) return false;
      m_apStr[k] = s.m_pData;
      pos += s.m_nSize;
    }
    m_nEnd = pos;
    return true;
  }

  u8 m_nP = 0;
  u8 m_nQ = 0;
  size_t m_nEnd = 0;
  const u8* m_apStr[c_nMaxStrings] = {};
};
