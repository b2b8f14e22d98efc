#include "slide/slide_language_model.h"

namespace {
i_slideLanguageModel* g_pSlideLanguageModel = nullptr;
}

i_slideLanguageModel* SetSlideLanguageModel(i_slideLanguageModel* model) {
  i_slideLanguageModel* prev = g_pSlideLanguageModel;
  g_pSlideLanguageModel = model;
  return prev;
}

i_slideLanguageModel* GetSlideLanguageModel() { return g_pSlideLanguageModel; }
