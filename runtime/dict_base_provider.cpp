#include "runtime/dict_base_provider.h"

namespace {
// Constant-initialised, so no static initialiser of another file can see it unset.
t_dictBaseProvider* g_pDictBaseProvider = nullptr;
}  // namespace

void SetDictBaseProvider(t_dictBaseProvider* provider) { g_pDictBaseProvider = provider; }
t_dictBaseProvider* GetDictBaseProvider() { return g_pDictBaseProvider; }
