// Writer of lumo_cor.bin, the key correction model, from its blocks, with
// helpers that build the blocks from small lists: trigram and fourgram
// bitmaps from letter or digit strings, cost tables with one default value
// and a few set entries, and correction caches from whole-input corrections.
#pragma once

#include <string>
#include <vector>

#include "decode/input_adjuster_layout.h"
#include "decode/key_correct_info.h"
#include "runtime/types.h"

struct t_corImageDesc {
  u32 headerWord = 0;
  u32 version = 600000001;
  u32 pyCount = 0;            // N; the unigram and bigram blocks should hold N and N x N bytes
  u32 halfCapacity = 500;     // a result list holds twice this
  i16 dotBias = 0;
  // Bytes of each block, in n_corLayout::e_corBlock order; empty is absent.
  std::vector<u8> blocks[n_corLayout::COR_BLOCK_COUNT];
};

// Header and blocks, without gaps, from offset 72.
std::vector<u8> WriteCorImage(const t_corImageDesc& desc);

// Sets the bit of every three consecutive letters of each string (letters
// 'a'..'z' only; any other unit breaks the run). The bitmap is sized for
// every trigram.
std::vector<u8> TrigramBitmap(const std::vector<std::string>& strings);
void AddTrigrams(std::vector<u8>& bitmap, const std::string& letters);
// The same for four consecutive digits '2'..'9'.
std::vector<u8> FourgramBitmap(const std::vector<std::string>& strings);
void AddFourgrams(std::vector<u8>& bitmap, const std::string& digits);

// A 27 x 27 x 27 cost table of u8, every entry `fill`.
std::vector<u8> TripleTable(u8 fill);
inline void SetTriple(std::vector<u8>& t, int a, int b, int c, u8 v) { t[n_corLayout::TripleIndex(a, b, c)] = v; }
// A nine-key error table of 81 x 26 + 9 x 26 + 27 entries (every index the
// proposal makers compute), every entry `fill`.
std::vector<u8> Err9Table(u8 fill);

// One whole-input correction of a cache: the input, the kind, the position
// and the letter or digit (ignored for deletions and transpositions).
struct t_corCacheEntry {
  std::string input;
  e_adjustType type = ADJUST_SUB;
  int pos = 0;
  char key = 0;
};
// Records sorted by key; an entry whose input is not 2..6 letters (26-key)
// or 2..10 digits '2'..'9' (nine-key) is skipped.
std::vector<u8> Cache26(const std::vector<t_corCacheEntry>& entries);
std::vector<u8> Cache9(const std::vector<t_corCacheEntry>& entries);

// The digit of a letter on the nine-key pad ('2' for a, b, c, ..., '9' for
// w, x, y, z); 0 for anything else.
char NineKeyDigit(char letter);

struct t_sampleSources;
struct t_sampleStats;
// The sample lumo_cor.bin: letter trigrams and digit fourgrams of every
// reading of the sample dictionary (its syllables spelled one after the
// other), syllable unigram and bigram costs from the readings' weights, and
// synthetic error costs from the keyboard neighbour tables (no open data
// exists for typing errors). No correction caches and no dot products.
bool WriteSampleCorModel(const t_sampleSources& src, std::vector<u8>& out, t_sampleStats& stats, std::string* error);
