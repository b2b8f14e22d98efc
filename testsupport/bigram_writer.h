// Writer of lumo_bigram.bin, the word-pair table (dict/bigram_layout.h), for
// the tests, the fuzz seeds and the sample-data tool, and the step that turns
// counted word pairs into the table's scores.
#pragma once

#include <string>
#include <vector>

#include "runtime/types.h"

// One stored pair; a right uuid with n_bigramLayout::c_nSecondListBit goes
// into the left word's second list.
struct t_bigramWriterPair {
  u32 left = 0;
  u32 right = 0;
  u8 scoreIndex = 0;
};

struct t_bigramImageDesc {
  u16 headerSize = 48;
  u16 format = 1;
  u32 leftCount = 0;  // 0: the largest left uuid of the pairs
  u8 leftRecordSize = 7;
  u8 rightRecordSize = 3;
  u8 scoreMask = 0x1F;
  std::vector<i16> scores;  // the score count is their number
  i16 defaultScore = 0;
  std::vector<t_bigramWriterPair> pairs;  // any order
};

// Lays the table out: each left word's first and then second list, sorted by
// right uuid, left words in uuid order. false, with a reason in error, for a
// left uuid outside 1 to the left count, a right uuid of 0 or above 16 bits,
// a pair given twice, a list longer than 16 bits can count, a list start
// beyond 24 bits, or record sizes below the fields they hold.
bool WriteBigramImage(const t_bigramImageDesc& desc, std::vector<u8>& out, std::string* error = nullptr);

// A counted pair of uuids.
struct t_pairCount {
  u32 left = 0;
  u32 right = 0;
  u64 count = 0;
};

struct t_bigramScoreStats {
  u64 pairs = 0;            // stored
  u64 droppedLong = 0;      // beyond the 65,535 most frequent followers of a word
  u64 saturatedLow = 0;     // scores below the lowest level, stored as it
  u64 saturatedHigh = 0;    // scores above the highest level, stored as it
};

// The cost scale of the correction model, the stroke scores and the
// emoticon values: one unit is this much natural log of probability.
constexpr double c_dScoreCostUnit = 0.0755682;
// The system dictionary's frequencies and the word-pair scores, six times
// finer: about 79 units a nat, near the scale of the engine's own costs (a
// key of probability 1/8 costs 246, a sentence word 200), while the rarest
// dictionary entry (about 20 nats) stays within the frequency field's 11
// bits, and the fixed cost of 1400 of a rare character stays behind all but
// the dictionary's rarest entries.
constexpr double c_dWordCostUnit = c_dScoreCostUnit / 6;

// How counted pairs become scores.
struct t_bigramScoreModel {
  double unit = c_dWordCostUnit;  // natural log of probability per unit
  double discount = 0.75;         // taken off every counted pair
  double offset = 0;              // units added to every score, the default's too
};

// Turns counted pairs into a table of at most 26 scores. A pair's score is the
// cost it saves or adds over the right word's own (unigram) cost:
//   (ln P(right) - ln P(right | left)) / unit + offset,
// with absolute discounting: P(right | left) = (count - D) / count(left) +
// D x distinct(left) / count(left) x P(right), and P(right) = unigram[right].
// A count with right 0 is the end of a run of text: it counts in the left
// word's totals and is not stored. An absent pair scores the cost of backing
// off, -ln(D x distinct(left) / count(left)) averaged over the left words by
// the mass they back off with, in units, plus the offset. Scores are
// quantised to evenly spaced levels between their 0.1 and 99.9 percentiles,
// from the highest (index 0) down; scores outside saturate to the end levels,
// and every value is clamped to 16 bits, never wrapped. false when there are
// no pairs, a pair has a count of 0, or a right word has no unigram
// probability above 0.
bool BigramDescFromCounts(const std::vector<t_pairCount>& counts, const std::vector<double>& unigram,
                          t_bigramImageDesc& out, t_bigramScoreStats* stats = nullptr, std::string* error = nullptr,
                          const t_bigramScoreModel& model = t_bigramScoreModel());
