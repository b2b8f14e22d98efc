// What a committed word teaches the engine, and where: the user
// dictionaries (through the input manager), the context of the next
// conversion that the context adjuster and the cloud request read, the
// next-letter prediction, e-mail suffixes and picture associations. The
// commit controller decides when a word is learnt and calls this learner
// directly; the core engine owns it and passes its own LearnWord here too.
//
// Every word buffer is checked against its rooms before a field of it is
// read; one that does not fit is refused with nothing learnt.
#pragma once

#include "engine/word_buffer.h"

class CInputManager;

class t_wordLearner {
 public:
  // manager: the engine's input-manager pointer, read at each call (the
  // engine's first activation sets it; null until then, when nothing that
  // needs the manager is learnt).
  explicit t_wordLearner(CInputManager* const& manager) : m_rManager(manager) {}
  virtual ~t_wordLearner() = default;
  t_wordLearner(const t_wordLearner&) = delete;
  t_wordLearner& operator=(const t_wordLearner&) = delete;

  // Learns one committed word; pick is set when it was picked among the
  // association candidates offered after the previous commit (nothing was
  // typed for it). True when a dictionary learnt it. Virtual for the
  // controller's tests, which record what is learnt.
  virtual bool LearnWord(const CVordaCoreWordBuffer& word, bool pick);
  // The pinyin part of LearnWord: the current input, name mode, the
  // application's categories, then the word's own dictionary.
  bool LearnWord_Py(const CVordaCoreWordBuffer& word, bool pick);
  // The context adjuster's precede text forgotten.
  void ClearPrecedeText();

 private:
  CInputManager* const& m_rManager;
};
