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
