#include "runtime/dict_base_provider.h"

#include "runtime/data_file_slots.h"

namespace {
// Constant-initialised, so no static initialiser of another file can see it unset.
t_dictBaseProvider* g_pDictBaseProvider = nullptr;
}  // namespace

void SetDictBaseProvider(t_dictBaseProvider* provider) { g_pDictBaseProvider = provider; }
t_dictBaseProvider* GetDictBaseProvider() { return g_pDictBaseProvider; }

bool ReloadDataFile(const u16* path) {
  const int slot = path ? FindDataFileSlot16(path) : -1;
  return slot >= 0 && g_pDictBaseProvider && g_pDictBaseProvider->ReloadSlot(static_cast<unsigned>(slot), path);
}
