// Writer of sys_en.bin, the English word trie (convert/en_dict_layout.h), for
// the tests, the fuzz seeds, the benchmarks and the sample-data tool.
//
// Takes (word, frequency code) pairs and a depth D. The first D letters of
// each word go into trie levels, the rest into the suffix record under its
// level D - 1 node; a word shorter than D ends at its node. Child weights are
// the child's share of its parent's words, each word weighing 0.985^f.
// The places whose path could begin a pinyin input come first in the image,
// so that typing pinyin reads few of its pages; given how pinyin input is
// typed, the places a pinyin key is likeliest to read come first of all.
// A word given twice keeps its smaller code.
#pragma once

#include <string>
#include <vector>

#include "runtime/types.h"

struct t_enDictWriterWord {
  std::string word;  // 7-bit characters other than 0
  u32 freq = 0;      // 12-bit frequency code, smaller is more frequent
};

enum e_enDictWriteError : u32 {
  EN_WRITE_OK = 0,
  EN_WRITE_BAD_DEPTH,         // D outside the reader's limits
  EN_WRITE_EMPTY_WORD,        // a word without letters
  EN_WRITE_BAD_LETTER,        // a character 0 or above 127
  EN_WRITE_SUFFIX_TOO_LONG,   // more than 15 letters past D
  EN_WRITE_FREQ_TOO_LARGE,    // a code above 4095
  EN_WRITE_BLOCK_TOO_LARGE,   // more than 255 words share their first D letters
  EN_WRITE_OFFSET_TOO_FAR,    // no layout found that keeps a child within 2^18 bytes of its parent
};

// A spelling pinyin input is typed in (lower-case letters, readings run
// together) and how often it is typed, in any unit.
struct t_enDictTypedSpelling {
  std::string letters;
  u64 weight = 0;
};

// How pinyin input is typed, which orders the places a pinyin key reads.
// A key looks the input up along its letters, so a place is read as often
// as inputs begin with its path: begun says how they begin, words how the
// words of the pinyin dictionary are spelt, a lesser share of what any one
// input may begin with. An input that no word's spelling begins with is
// also looked for among the English words under it: the whole subtree of
// its place is read, for a share of the inputs that begin so.
struct t_enDictPinyinUse {
  // The beginnings of inputs (a text's first words, spelt one after the
  // other, as far as the trie's depth) and how often a text begins so.
  std::vector<t_enDictTypedSpelling> begun;
  // The spellings of the pinyin dictionary's words and how often each is used.
  std::vector<t_enDictTypedSpelling> words;
};

// Writes the image of words at depth D into out. false with the reason in
// why (when given) for a word or depth the format cannot hold. use, when
// given, orders the places pinyin reads: the image holds the same words
// either way.
bool WriteEnDictImage(const std::vector<t_enDictWriterWord>& words, u32 depth, std::vector<u8>& out,
                      e_enDictWriteError* why = nullptr, const t_enDictPinyinUse* use = nullptr);

// Whether a word fits the format at depth D (letters 1..127, suffix short enough).
bool EnDictWordFits(const std::string& word, u32 depth);
