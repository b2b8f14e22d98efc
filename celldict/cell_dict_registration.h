// The cell-dictionary layer's side of the dictionaries' seam
// (dict/cell_dict_services.h): the exchange format and the extension
// dictionary, registered once at start-up so that the dictionary facade
// reaches them without including this layer. Tests register too.
#pragma once

// Registers this layer's services (the exchange members; BuildUpdateApp
// through the patch decoder) and the extension-dictionary factory.
// Idempotent; not synchronised (call before any facade is made).
void RegisterCellDictionaries();
