// The correction a corrected arc of the syllable network carries, copied by
// value into arcs and candidate records. Five bytes, packed, no alignment:
// byte 0 the substituted or inserted key (low 8 bits), byte 1 the kind in bits
// 0-1 and the input position in bits 2-7, bytes 2-3 the cost (i16,
// little-endian, lower is more plausible), byte 4 the position inside the arc
// (bits 0-2) and marks. All zero: no correction applies.
#pragma once

#include "runtime/types.h"

// Kind of a single-key correction (2 bits wherever stored).
enum e_adjustType : u8 {
  ADJUST_SUB = 0,  // the key at the position is replaced
  ADJUST_DEL = 1,  // the typed key at the position is dropped
  ADJUST_INS = 2,  // a key is inserted before the position
  ADJUST_TRA = 3,  // the keys at the position and the next one are swapped
  ADJUST_NONE = 4,  // no single-key correction explains the difference (never stored)
};

struct t_KeyCorrectInfo {
  u8 m_aBytes[5] = {};

  // Bit 4 of byte 4: the proposal came from the correction cache.
  static constexpr u8 c_nFromCacheBit = 0x10;
  static constexpr u8 c_nArcPosMask = 0x07;
  static constexpr int c_nMaxPos = 63;

  bool IsEmpty() const {
    return (m_aBytes[0] | m_aBytes[1] | m_aBytes[2] | m_aBytes[3] | m_aBytes[4]) == 0;
  }

  // A new record: key's low 8 bits, kind, position (low 6 bits), cost; the
  // arc position and every mark but the cache bit are 0.
  static t_KeyCorrectInfo Make(u16 key, e_adjustType type, unsigned pos, i16 cost, bool fromCache) {
    t_KeyCorrectInfo r;
    r.m_aBytes[0] = static_cast<u8>(key & 0xFF);
    r.m_aBytes[1] = static_cast<u8>((type & 3) | ((pos & 0x3F) << 2));
    const u16 c = static_cast<u16>(cost);
    r.m_aBytes[2] = static_cast<u8>(c & 0xFF);
    r.m_aBytes[3] = static_cast<u8>(c >> 8);
    r.m_aBytes[4] = fromCache ? c_nFromCacheBit : 0;
    return r;
  }

  u8 Key() const { return m_aBytes[0]; }
  e_adjustType Type() const { return static_cast<e_adjustType>(m_aBytes[1] & 3); }
  int Pos() const { return m_aBytes[1] >> 2; }
  i16 Cost() const { return static_cast<i16>(static_cast<u16>(m_aBytes[2] | (m_aBytes[3] << 8))); }
  int ArcPos() const { return m_aBytes[4] & c_nArcPosMask; }
  void SetArcPos(int p) {
    m_aBytes[4] = static_cast<u8>((m_aBytes[4] & ~c_nArcPosMask) | (p & c_nArcPosMask));
  }
  bool FromCache() const { return (m_aBytes[4] & c_nFromCacheBit) != 0; }
};
static_assert(sizeof(t_KeyCorrectInfo) == 5, "the correction record is five packed bytes");
