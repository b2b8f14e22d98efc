// The match bits: how an arc of the syllable network, a path of the syllable
// lists and a candidate matched what was typed (t_arcPy::matchType,
// t_pysArc::matchType, t_candEntry::m_uArcMatchType). A path carries the bits
// of its arcs plus its own, and a candidate those of its path plus the
// loader's and the context adjuster's; every stage that sets or reads a bit
// takes its name from here. Chosen-syllable arcs carry the syllable filter's
// own flags, which use the same bits. The values are fixed: the ordering keys of
// convert/compare_cand.cpp and the diagnostic text read them as numbers.
#pragma once

#include "runtime/types.h"

enum e_ArcMatchType : u32 {
  ARC_WHOLE = 0x1,            // whole syllable, or one letter, digit or symbol
  ARC_PREFIX = 0x2,           // syllable prefix
  ARC_KEY_CORRECT = 0x4,      // key-correction arc of the 26-key keyboard
  ARC_FUZZY = 0x8,            // reached through a fuzzy-pinyin link
  ARC_COMPLETED = 0x10,       // completed through a plain letter-tree link
  ARC_PREFIX_AT_END = 0x20,   // syllable prefix that reaches the last node
  ARC_EN_OR_NUM = 0x40,       // English letter or digit arc
  ARC_WEAK_KEY = 0x80,        // a letter came from a key alternative weighted below 100
  ARC_CORRECT_PAST_MARGIN = 0x100,  // a correction past the sure margin
  ARC_CORRECT_CACHED = 0x200,       // the correction came from the correction cache
  ARC_ENGLISH_WORD = 0x400,   // a word of the English state; one unit of it orders by its case
  ARC_URL_MAIL = 0x800,       // a web address or mail match
  ARC_PER_UNIT = 0x1000,      // one arc per typed unit (symbols, symbol-run filters)
  ARC_NUMBER = 0x2000,        // a number the syllable lists read from typed digits
  ARC_CALCULATOR = 0x4000,    // a result of the calculator
  ARC_LONGER_WORD = 0x8000,   // longer than what was typed: ranks after its equals
  ARC_9KEY_CORRECT = 0x10000, // key-correction arc of the nine-key keyboard
  ARC_SLIDE = 0x20000,        // slide syllable
  ARC_RANK_AS_WHOLE = 0x40000,       // a partial match that ranks with the whole ones
  ARC_ONE_LETTER_PREFIX = 0x100000,  // syllable prefix of one letter
  // Bits the syllable lists set on a path of arcs, never on one arc.
  ARC_NO_WHOLE = 0x200000,           // no syllable of the path is whole: all abbreviated
  ARC_ONLY_LAST_WHOLE = 0x400000,    // of two or more syllables only the last is whole
};

// Corrections and key alternatives: such a match is no whole word.
constexpr u32 c_nArcBitsCorrected = ARC_KEY_CORRECT | ARC_WEAK_KEY | ARC_9KEY_CORRECT;
// As above, or one arc per typed unit: such a path is no whole input.
constexpr u32 c_nArcBitsNotWholeInput = c_nArcBitsCorrected | ARC_PER_UNIT;
static_assert(c_nArcBitsCorrected == 0x10084 && c_nArcBitsNotWholeInput == 0x11084, "the groups keep their values");
