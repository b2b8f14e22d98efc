// The order of every page of candidates. CompareFreqCand ranks the
// score-ordered list of a candidate array: the loader's score first, then a
// chain of tie-breakers (exact matches before partial ones, name words in name
// mode, words with a user rank before the others, fuzzy matches after exact
// ones, lower-case letters before upper-case). FixPosCompare orders the
// fixed-position list; FixWordCompare tells whether two candidates carry the
// same word.
//
// Result convention: positive = a goes before b, negative = after, 0 = equal.
//
// Every step compares one key of each record, so the whole chain is a
// lexicographic comparison of keys: a strict weak ordering for any pair of
// records, which the binary inserts and sorts of the array rely on. A score
// that is not a number ranks below every number (the array refuses such
// offers in any case).
#pragma once

#include "decode/py_arc.h"
#include "runtime/cand_entry.h"
#include "runtime/types.h"

// The class of a word for ordering (t_candEntry::m_eFreqType).
enum e_wordFreqType : u32 {
  e_freqPlain = 0,
  e_freqUsrRanked = 1,     // ranked by user data (set by the context adjuster too)
  e_freqFixedPos = 2,      // placed at a fixed page slot
  e_freqEarly = 5,         // before the plain classes
  e_freqEarlier6 = 6,      // after class 5, before the plain classes
  e_freqUsrRankedB = 7,    // ranks with class 1
  e_freqLate = 8,          // after every other class
  e_freqUsrOrdered = 10,   // carries a user order key
  e_freqUsrOrderedB = 11,  // carries a user order key and ranks early
};

// Word attribute bits (t_candEntry::m_uWordAttr).
enum e_candWordAttr : u32 {
  c_uAttrSysSpecial = 0x1,
  c_uAttrName = 0x2,
  c_uAttrNameB = 0x4,
  c_uAttrNameC = 0x8,
  c_uAttrNameBits = 0xE,
  c_uAttrNotWhole = 0x20,        // the system flag c_nSysFlagNotWhole: may not stand as the whole input
  c_uAttrNoContactsMark = 0x80,  // a contacts word shown without its mark
};

// Context-adjustment bits (t_candEntry::m_uCaAdjust) the array reads: a
// system word carrying either takes over the record of the user entry of the
// same word, its user key lowered (by 200 or 300 for 0x200, by 500 for 0x400).
enum e_candCaBits : u16 {
  c_uCaAppCategory = 0x200,  // the loader ranked it for the application's category (dict/app_category.h)
  c_uCaApp = 0x400,          // the context adjuster matched an application pair or category
};

// Keyboard type of a candidate (t_candEntry::m_eKeyboardType).
constexpr u32 c_nKeyboardNineKey = 0;

int CompareCandByKind(const t_candEntry* a, const t_candEntry* b);
int CompareCandByNameMode(const t_candEntry* a, const t_candEntry* b);
int CompareCandByPosAndCase(const t_candEntry* a, const t_candEntry* b);
// forAssoc: the association rank decides before the score.
int CompareFreqCand(bool forAssoc, const t_candEntry* a, const t_candEntry* b);
int FixPosCompare(const t_candEntry* a, const t_candEntry* b);
// 1 when the byte lengths differ, else the memcmp of the words (0 = same word).
int FixWordCompare(const t_candEntry* a, const t_candEntry* b);
