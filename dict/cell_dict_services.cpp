/*
 * Keeps the registered factory and services in two process-wide pointers, null until set; a setter
 * replaces the old pointer without deleting anything.
 */
#include "dict/cell_dict_services.h"

namespace {
t_extDictFactory g_extDictFactory = nullptr;
i_cellDictServices* g_cellDictServices = nullptr;
}  // namespace

void SetExtDictFactory(t_extDictFactory factory) { g_extDictFactory = factory; }
t_extDictFactory GetExtDictFactory() { return g_extDictFactory; }
void SetCellDictServices(i_cellDictServices* services) { g_cellDictServices = services; }
i_cellDictServices* GetCellDictServices() { return g_cellDictServices; }
