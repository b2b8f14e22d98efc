// The 38 data-file slots: each data file the facade can map is named by a fixed
// prefix followed by "bin". The named-block table and the engine facade share
// this one table.
#pragma once

#include "runtime/types.h"

constexpr unsigned kDataFileSlotCount = 38;

// The slot prefixes in slot order ("lumo_ndata." is slot 0).
extern const char* const g_szDataFileSlotPrefix[kDataFileSlotCount];

// The slot of a data file, judged by the file's own name (the part after the
// last '/' or '\\'), which must start with the slot's prefix; the first slot in
// slot order wins. -1 when no slot matches. A folder name never selects a slot.
int FindDataFileSlot(const char* path);
// The same for a 16-bit path; -1 also for a path with units that are not text.
int FindDataFileSlot16(const u16* path);
