// The quanpin judge of one letter path: follows the letters through the
// prefix automaton and tells whether they can be read as whole syllables and
// whether they end in an unfinished syllable that is still a valid prefix.
#pragma once

#include "runtime/types.h"

class t_qpJudger {
 public:
  static constexpr int sc_nMaxStates = 3;
  static constexpr u16 sc_cSeparator = '\'';

  t_qpJudger() { Reset(); }
  void Reset();
  // One letter a to z, or the separator; true while the letters are still
  // readable.
  bool AppendLetter(u16 letter);
  bool IsQuanpin() const { return m_bQuanpin != 0; }
  bool IsTailJianpin() const { return m_aStates[0] != 255; }

 private:
  u8 m_aStates[sc_nMaxStates];  // readings of the unfinished syllable; 255 ends the list
  u8 m_bQuanpin;
};
static_assert(sizeof(t_qpJudger) == 4, "a judge is copied with every path");
