// The slide information of one slide syllable, kept per syllable by slide arcs,
// syllable filters and candidates.
#pragma once

#include "runtime/types.h"

struct t_SlideInfo {
  u8 m_bLastSyllable = 0;  // the syllable ends its slide segment
  u8 m_nSavedSegment = 0;  // index of the saved slide segment
  u8 m_nPathIndex = 0;     // path of that segment
  u8 m_nSyllableIndex = 0; // syllable within the path
  u32 m_nEndPoint = 0;     // slide point where the syllable ends
};
static_assert(sizeof(t_SlideInfo) == 8, "t_SlideInfo is copied as 8-byte records");
