// The association tactic counts, per context word, how often associations
// were shown after it and whether a commit was one of them. It lives in a
// higher layer (adapt/); the conversion interface owns the one it is given
// (the engine makes it there and hands it over once, before the
// dictionaries are loaded). An interface without one skips this
// bookkeeping: association candidates themselves do not depend on it.
#pragma once

#include "runtime/cand_entry.h"
#include "runtime/types.h"

class t_pyDictInterface;

class i_legendTactic {
 public:
  virtual ~i_legendTactic() = default;
  // 1 when the association user dictionary is loaded (or already was).
  virtual int LoadUsrLegendDict(t_pyDictInterface* facade) = 0;
  // 1 when written or emptied; 0 without a dictionary.
  virtual int SaveLegendDict() = 0;
  virtual int ClearLegendUsrDict() = 0;
  // One more showing of associations after the context word (pinyin: an
  // n_lstring of syllable ids as 16-bit units; word: zero-terminated).
  virtual int UpdateLegendTouchFreq(const u16* pinyin, const u16* word) = 0;
  // Keeps the first association candidates shown.
  virtual int StoreLegendResult(t_candEntry** cands, int n) = 0;
  // Whether a learnt word is one of the associations last shown.
  virtual int IsHitLastLegend(const u16* pinyin, const u16* word) = 0;
  virtual void InitWordNumAndAssocNum(u32 words, u32 assoc) = 0;
  virtual void UpdateWordNumAndAssocNum(u32 words, u32 assoc) = 0;
};
