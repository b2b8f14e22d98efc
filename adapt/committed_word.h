// What the user profile reads of a committed word. The word buffers belong to
// the engine, above this layer: the engine fills this record from the word
// buffer it commits (its Word(), WordSize() and whether it was picked among
// association candidates) and hands it over for the duration of one call.
#pragma once

#include "runtime/types.h"

struct s_committedWord {
  const u16* m_pWord = nullptr;  // zero-terminated; not kept after the call
  int m_nWordSize = 0;           // characters of the word
  bool m_bAssociation = false;   // committed from an association candidate
};
