// The correction a corrected arc of the syllable network carries, copied by
// value into arcs and candidate records. Five bytes, packed, no alignment:
// byte 0 the substituted or inserted key (low 8 bits), byte 1 the kind in bits
// 0-1 and the input position in bits 2-7, bytes 2-3 the cost (i16,
// little-endian, lower is more plausible), byte 4 the position inside the arc
// (bits 0-2) and marks. All zero: no correction applies.
#pragma once

#include "runtime/types.h"

struct t_KeyCorrectInfo {
  u8 m_aBytes[5] = {};

  bool IsEmpty() const {
    return (m_aBytes[0] | m_aBytes[1] | m_aBytes[2] | m_aBytes[3] | m_aBytes[4]) == 0;
  }
};
static_assert(sizeof(t_KeyCorrectInfo) == 5, "the correction record is five packed bytes");
