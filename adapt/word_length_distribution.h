// Distributions the user profile accumulates from committed words: a fixed
// number of counting buckets filled from one input type.
#pragma once

#include "adapt/committed_word.h"
#include "runtime/types.h"

template <class T, unsigned N, class INPUT>
class t_baseDistribution {
 public:
  static constexpr unsigned sc_nBuckets = N;

  virtual ~t_baseDistribution() = default;
  virtual void SetDistribution(INPUT input) = 0;

  T GetBucket(unsigned i) const { return i < N ? m_aBuckets[i] : T{}; }
  void Clear() {
    for (T& b : m_aBuckets) b = T{};
  }

 protected:
  T m_aBuckets[N] = {};
};

// How many words of each length the user commits: bucket i counts words of i
// characters, bucket 0 also the words picked among association candidates.
class t_wordLengthDistribution : public t_baseDistribution<u32, 64u, const s_committedWord*> {
 public:
  // A bucket stays at this value once it reaches it.
  static constexpr u32 sc_nCountLimit = 0xFFFFFFFEu;

  // Nothing for a null word; a word of more than 63 characters is not counted.
  void SetDistribution(const s_committedWord* word) override;
};
