#include "dict/learn_context.h"

namespace {
i_learnContextSource* g_pLearnContextSource = nullptr;
}  // namespace

void SetLearnContextSource(i_learnContextSource* s) { g_pLearnContextSource = s; }
i_learnContextSource* GetLearnContextSource() { return g_pLearnContextSource; }
