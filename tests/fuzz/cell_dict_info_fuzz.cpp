// The cell-dictionary header as the input manager hands it to the shell:
// any bytes are read bounded, every text comes back terminated.
#include <cstddef>
#include <cstdint>

#include "engine/cell_dict_header.h"
#include "engine/input_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  s_cellDictHeader h;
  CInputManager::e_cellInfoRefusal why = CInputManager::e_cellInfoNone;
  if (CInputManager::ParseCellDictHeader(data, size, h, why)) {
    if (h.m_szName[n_qdixLayout::c_nNameUnits] != 0 || h.m_szCategory[n_qdixLayout::c_nCategoryUnits] != 0 ||
        h.m_szDescription[n_qdixLayout::c_nDescriptionUnits] != 0 ||
        h.m_szExamples[n_qdixLayout::c_nExampleUnits] != 0)
      __builtin_trap();
  } else if (why == CInputManager::e_cellInfoNone) {
    __builtin_trap();
  }
  return 0;
}
