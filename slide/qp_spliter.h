// The quanpin splitter of one letter path: the eight best ways found so far
// to cut the path's letters into syllables, updated letter by letter and
// scored with the syllable language model (slide/slide_language_model.h).
// Scores are costs: smaller is better.
#pragma once

#include "runtime/types.h"
#include "slide/slide_path_node.h"

class t_qpSpliter {
 public:
  static constexpr int sc_nMaxSplits = 8;
  static constexpr int sc_nMaxCandidates = 2 * sc_nMaxSplits;
  static constexpr int sc_nMaxPending = 6;  // the longest spelling
  static constexpr int sc_nMaxIds = 10;
  static constexpr u16 sc_nMaxScore = 0xFFFF;
  static constexpr u8 sc_nNoLetter = 255;

  struct qpSpliterPath {
    u32 m_aMask[2];  // bit i: a syllable ends after letter i; low word first
    u16 m_nScore;    // saturating sum of the cut syllables' values
    i16 m_nLastId;   // -1 before the first cut
    char m_szPending[sc_nMaxPending + 2];
    u8 m_nPendingLen;
    u8 m_nNewest;    // index of the newest letter; sc_nNoLetter before the first

    void Clear();
    bool IsCut(int i) const { return i >= 0 && i < 64 && ((m_aMask[i >> 5] >> (i & 31)) & 1u); }
  };

  t_qpSpliter() { reset(); }

  void reset();
  void Clear() { reset(); }
  // Extends every split by letter; returns 1.
  int AddLetter(char letter);

  int GetSplitCount() const { return m_nCount; }
  bool GetSpliterBaseLangScoreByIndex(int i, int& score) const;
  bool GetTailUnsplitedPinyinLenByIndex(int i, int& length) const;
  bool IsSpliterIndexQP(int i) const;
  // The syllable ids of split i over the path's nodes; false when the split
  // and the nodes disagree (an id beyond 10, a run of more than 6 letters).
  bool getPyids(int i, const t_slidePathNode* nodes, int nodeCount, short* ids, int& idCount) const;
  static short GetPyid(const char* spelling);

  const qpSpliterPath& Split(int i) const { return m_aSplits[i]; }

 private:
  // The sort key: the score, plus the unsplit-tail cost while letters are
  // pending, saturating.
  static u16 SortKey(const qpSpliterPath& p);

  qpSpliterPath m_aSplits[sc_nMaxSplits];
  i32 m_nCount = 1;
};
