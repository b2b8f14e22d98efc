// The syllable hash: every quanpin spelling the slide engine can cut (the 413
// syllables, and jve, qve, xve for jue, que, xue) with its syllable id, and
// each proper prefix of them that is no syllable itself with -1. The image is
// built into the program (slide/syllable_hash_image.h); it is verified once
// when the singleton is made.
#pragma once

#include "runtime/hash_map.h"
#include "runtime/types.h"

class t_pyTreeInHashMap {
 public:
  static constexpr int sc_nMaxSpelling = 6;  // letters of the longest spelling
  static constexpr int sc_nPrefix = -1;      // a proper prefix of a spelling
  static constexpr int sc_nAbsent = -2;      // no spelling starts this way

  // The singleton; null when the built-in image cannot be attached (no
  // memory to verify it).
  static t_pyTreeInHashMap* Instance();
  static void DestroyIns();

  // The syllable id of spelling, sc_nPrefix for a prefix, sc_nAbsent else
  // (also for null and the empty string).
  int Find(const char* spelling) const;

 private:
  t_pyTreeInHashMap() = default;
  t_hashMapSerialReader m_reader;
  static t_pyTreeInHashMap* ms_pInstance;
};
