// The engine's pinyin syllables: 413 spellings whose positions in alphabetical
// order are their syllable ids ("a" 0, "ai" 1, ..., "zuo" 412). The letters u
// with umlaut are spelled v ("lv", "lve", "nv", "nve"); after j, q, x and y
// the plain u stands for it ("jue", "xu"). The id bands above the syllables
// are in runtime/hybrid.h.
//
// The letter tree image and the system dictionary are written from this
// table; at run time the engine spells syllables from the letter tree image.
#pragma once

#include "runtime/types.h"

constexpr int c_nPinyinSyllableCount = 413;
constexpr int c_nMaxSyllableLetters = 6;  // "chuang", "shuang", "zhuang"

extern const char* const g_szPinyinSyllable[c_nPinyinSyllableCount];

// The id of a whole syllable spelled by the first len letters of s (lower
// case), or -1. Accepts only the table's own spellings.
int FindPinyinSyllable(const char* s, int len);
