// The syllable language model the quanpin splitter scores its cuts with: a
// unigram and a bigram value per pinyin id, smaller is likelier. The key
// correction model owns these tables; whoever builds the engine installs an
// adapter to it here (KeyCorrectionLanguageModel). Without one every value is
// 0, so cuts are ranked by their letters alone.
#pragma once

#include "runtime/types.h"

class i_slideLanguageModel {
 public:
  virtual ~i_slideLanguageModel() = default;
  // Unigram value of a pinyin id; 0 when the id is out of range.
  virtual u8 GetugmLM(short pyId) const = 0;
  // Bigram value of (pyId1, pyId2); 0 when either id is out of range.
  virtual u8 GetbgmLM(short pyId1, short pyId2) const = 0;
};

// The key correction model's tables (t_InputAdjuster), which the engine
// installs when it registers: values 0 while no model is attached. It never
// attaches one itself, so scoring never touches a file.
i_slideLanguageModel& KeyCorrectionLanguageModel();

// Installs model for all later cuts (null: none) and returns the previous
// one. The model must outlive its installation. Not synchronised.
i_slideLanguageModel* SetSlideLanguageModel(i_slideLanguageModel* model);
i_slideLanguageModel* GetSlideLanguageModel();
