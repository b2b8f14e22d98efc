// The hand association controller: learns which character follows which as
// the user picks handwriting candidates one at a time, and offers the most
// used followers of a character. A process-wide singleton over the shared
// table of dict/hand_assoc_share_dict.h, kept in the user folder's
// lumo_swab.bin.
#pragma once

#include "dict/hand_assoc_share_dict.h"
#include "runtime/types.h"

class SingleWordHandAssocController : public HandAssocShareDict {
 public:
  // The controller, made and loaded from the user folder on first call;
  // null when the block cannot be had or the file's count is negative (the
  // next call tries again).
  static SingleWordHandAssocController* GetInstance();
  static void DestroyInstance();
  // The instance when one exists; never creates it.
  static SingleWordHandAssocController* PeekInstance() { return ms_pInstance; }

  SingleWordHandAssocController();
  ~SingleWordHandAssocController() override = default;

  // The user picked text from the handwriting candidates: learns the pair
  // (previous pick, text) unless either is punctuation. false for a text of
  // more than 5 units (the previous pick is forgotten), after punctuation and
  // for the first pick.
  bool SelectHandWCandidate(const u16* text);
  bool LearnAssocBigram(const u16* first, const u16* second);
  // The followers of first, most used first (see DictMethods).
  bool GetSingleWordAssocGrams(const u16* first, t_SingleHandAssocBigram* out, int max, int& count, DictMeta* meta);
  bool DeleteAssocBigram(const u16* first, const u16* second);
  // A null text, or a single character outside U+4E00 to U+9FBA.
  static bool IsSinglePunct(const u16* text);
  // Replaces lumo_swab.bin by the table; false when a step fails (the old
  // file stays).
  bool SaveUsrDict() const { return Save(); }
  const u16* GetPrevious() const { return m_szPrevious; }

 private:
  static SingleWordHandAssocController* ms_pInstance;
  u16 m_szPrevious[n_handAssocLayout::c_nTextUnits] = {};
};
