// A plain word-pair decoder over the sample data's own sources, outside the
// engine: the yardstick that whole-sentence conversion is measured against.
// Typed letters (no separators) become the word sequence w1..wn that
// minimises
//   sum of -ln P(wi | wi-1) - ln P(reading of wi | wi)
// with the sentence start before w1 and the sentence end after wn, over the
// dictionary's words whose readings spell the letters. P(w | v) discounts
// every counted pair by 0.75 and gives the mass taken to the unigram (the
// dictionary's weights and the corpus word counts, each normalised, mixed
// 1:1, as the sample dictionary's frequencies are); a word never counted on
// the left backs off to the unigram whole. The search keeps the 64 best
// partial sentences at each letter, one per last word.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/types.h"
#include "testsupport/sample_data.h"
#include "testsupport/sentence_eval.h"

class t_wordPairDecoder {
 public:
  static constexpr double c_dDiscount = 0.75;
  static constexpr int c_nBeam = 64;

  // Builds the model from the dictionary's entries and, when src has them,
  // the corpus counts (without them every pair backs off to the unigram).
  explicit t_wordPairDecoder(const t_sampleSources& src);
  // Over the dictionary file and the corpus counts folder (words.tsv and
  // pairs.tsv); null, and why in error, when either cannot be read.
  static std::unique_ptr<t_wordPairDecoder> Load(const std::string& dictPath, const std::string& countsFolder,
                                                 std::string* error = nullptr);

  // With unigramOnly the pair probabilities are left out: each word costs
  // -ln P(w) - ln P(reading | w).
  void SetUnigramOnly(bool on) { m_bUnigramOnly = on; }
  // Without boundaries the sentence start and end take no part: the first
  // word costs its unigram and the last word nothing more, the sum that
  // whole-sentence conversion can express.
  void SetBoundaries(bool on) { m_bBoundaries = on; }

  // The best sentence for typed lower-case letters (anything else is left
  // out); empty when no word sequence spells them.
  std::u16string Decode(const std::string& typed) const;

  // -ln P(right | left); left or right 0 name the sentence start and end.
  double PairCost(u32 left, u32 right) const;
  // The word's id (0 when it is not a dictionary or corpus word).
  u32 WordId(const std::u16string& word) const;

 private:
  struct t_entry {
    u32 word = 0;
    double readingCost = 0;  // -ln P(reading | word)
  };
  struct t_left {
    u64 total = 0;     // pairs counted with this word on the left
    u64 distinct = 0;  // distinct right words
  };
  static u64 Key(u32 l, u32 r) { return (static_cast<u64>(l) << 32) | r; }

  std::vector<std::u16string> m_words;       // by id; 0 is the sentence boundary
  std::vector<double> m_unigram;             // by id
  std::unordered_map<std::u16string, u32> m_ids;
  std::unordered_map<std::string, std::vector<t_entry>> m_bySpelling;
  std::unordered_map<u64, u64> m_pairs;
  std::vector<t_left> m_left;                // by id
  size_t m_nMaxSpelling = 0;
  bool m_bUnigramOnly = false;
  bool m_bBoundaries = true;
};

// Decodes each "pinyin<TAB>reference" line of in as EvalLines does for the
// engine (same skipped lines, same totals), writing
// "pinyin<TAB>sentence<TAB>reference<TAB>edits" a line to out when it is not
// null; at most maxLines (0: all).
t_evalTotals EvalReferenceLines(const t_wordPairDecoder& decoder, std::istream& in, std::ostream* out, long maxLines = 0);
