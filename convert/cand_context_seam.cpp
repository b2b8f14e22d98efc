/*
 * Holds two global pointers, an adjuster and a sink function, both null until set; each setter
 * stores the new value and returns the old one, so a caller can put it back later.
 */
#include "convert/cand_context_seam.h"

namespace {
i_candContextAdjuster* g_pAdjuster = nullptr;
}  // namespace

i_candContextAdjuster* CandContextAdjuster() { return g_pAdjuster; }

i_candContextAdjuster* SetCandContextAdjuster(i_candContextAdjuster* adjuster) {
  i_candContextAdjuster* old = g_pAdjuster;
  g_pAdjuster = adjuster;
  return old;
}

namespace {
t_specialContextSink g_pSpecialSink = nullptr;
}  // namespace

t_specialContextSink SpecialContextSink() { return g_pSpecialSink; }

t_specialContextSink SetSpecialContextSink(t_specialContextSink sink) {
  t_specialContextSink old = g_pSpecialSink;
  g_pSpecialSink = sink;
  return old;
}
