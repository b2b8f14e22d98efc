#include "convert/py_ct_interface.h"
#include "engine/input_manager.h"

void CInputManager::ReleaseConversionHolds() {
  // Only the pinyin road's filler takes the shared dictionaries' flags.
  if (t_pyCtInterface* ct = GetCtInterface()) ct->ReleaseHolds();
}
