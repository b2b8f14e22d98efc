#include "adapt/word_length_distribution.h"

void t_wordLengthDistribution::SetDistribution(const s_committedWord* word) {
  if (!word) return;
  const int len = word->m_bAssociation ? 0 : word->m_nWordSize;
  if (len < 0 || len >= static_cast<int>(sc_nBuckets)) return;
  u32& b = m_aBuckets[len];
  if (b < sc_nCountLimit) ++b;
}
