/*
 * Holds the one installed language model pointer and an adapter that answers from the key
 * correction model.
 */
#include "slide/slide_language_model.h"

#include "decode/input_adjuster.h"

namespace {

i_slideLanguageModel* g_pSlideLanguageModel = nullptr;

class t_keyCorrectionLanguageModel : public i_slideLanguageModel {
 public:
  u8 GetugmLM(short pyId) const override {
    // Looked up on each call, so a model attached later is used without reinstalling the adapter.
    const t_InputAdjuster* model = t_InputAdjuster::PeekInstance();
    return model ? model->GetugmLM(pyId) : 0;
  }
  u8 GetbgmLM(short pyId1, short pyId2) const override {
    const t_InputAdjuster* model = t_InputAdjuster::PeekInstance();
    return model ? model->GetbgmLM(pyId1, pyId2) : 0;
  }
};

}  // namespace

i_slideLanguageModel& KeyCorrectionLanguageModel() {
  static t_keyCorrectionLanguageModel model;
  return model;
}

// Returning the previous model lets a caller put it back after a temporary change.
i_slideLanguageModel* SetSlideLanguageModel(i_slideLanguageModel* model) {
  i_slideLanguageModel* prev = g_pSlideLanguageModel;
  g_pSlideLanguageModel = model;
  return prev;
}

i_slideLanguageModel* GetSlideLanguageModel() { return g_pSlideLanguageModel; }
