// Orders the characters of a stroke search for the first candidate list: a
// counting sort over 1500 score buckets, exact characters first (their score
// is divided by 8), and the user's own single characters by how recently and
// often they were learnt.
#pragma once

#include "convert/single_word_data_reader.h"
#include "runtime/types.h"

class CSingleWordDataUserDict;

// A record of a candidate list: bits 0-14 the key score (smaller first), bit
// 15 set for a word of the user stroke dictionary.
constexpr u16 c_nStrokeUserKeyBit = 0x8000;
constexpr u16 c_nStrokeKeyMask = 0x7FFF;

struct t_strokeCharRecord {
  u16 key;
  u16 ch;
};

class CSingleWordResultSort {
 public:
  static constexpr int c_nBuckets = 1500;

  // Clears bits and marks every character of the n results; answers the
  // number of items seen.
  static int CreateResultBitArray(const CSingleWordDataSearchResult* results, int n, t_strokeCharBits& bits);
  // Sorts the items of the n results into out (room for max): an item with a
  // score of at most 1499, and below rareThreshold unless showRare, goes into
  // bucket score / 8 when its result is perfect, else into the user score of
  // the character when the user dictionary holds it as a one-character
  // record, else into its score. Buckets ascending, results and items in their
  // order within a bucket. Answers the records written.
  static int SortResult(const CSingleWordDataSearchResult* results, int n, const CSingleWordDataUserDict* userDict,
                        t_strokeCharRecord* out, int max, bool showRare, u32 rareThreshold);
};
