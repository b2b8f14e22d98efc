// The one road by which a reader attaches a table read from one named block
// of a mapped data file (its slot names it in the log). Any earlier image is dropped; then the block is mapped
// and its bytes verified. A refusal (no path or block name, no block, or the
// reader's own reason from Verify) leaves the reader reset, is logged with
// its named cause and answers false; success records e_accepted.
//
// A reader that attaches this way befriends the function below and declares,
// by the names the function uses:
//   enum e_refusal { e_accepted = 0, e_refusedNoPath, e_refusedNoBlock, ... };
//   static const char* RefusalText(e_refusal);
//   bool Verify(const u8* data, size_t size);  // true, or Refuse(reason)
//   bool Refuse(e_refusal why);                // records why, answers false
//   void Reset();                              // drops the image; keeps m_eRefusal
//   t_fileMapping m_image; e_refusal m_eRefusal; bool m_bLoaded;
// A reader that keeps a loaded table asks m_bLoaded before calling it.
#pragma once

#include <cstddef>

#include "runtime/core_log.h"
#include "runtime/data_file_slots.h"
#include "runtime/str16.h"
#include "runtime/types.h"

template <class Table>
bool AttachMappedTable(Table& t, const u16* path, const u16* blockName, e_dataFileSlot slot) {
  t.Reset();
  bool ok;
  if (!path || !blockName) {
    ok = t.Refuse(Table::e_refusedNoPath);
  } else if (!t.m_image.OpenFile(path, blockName)) {
    ok = t.Refuse(Table::e_refusedNoBlock);
  } else {
    ok = t.Verify(t.m_image.GetData(), t.m_image.GetSize());
  }
  if (!ok) {
    t.Reset();
    LogAttachRefusal(DataFileName(slot), Table::RefusalText(t.m_eRefusal));
    return false;
  }
  t.m_eRefusal = Table::e_accepted;
  t.m_bLoaded = true;
  return true;
}

// The slot's file in folder under the slot's block; no folder, or a path that
// does not fit, refuses as e_refusedNoPath.
template <class Table>
bool AttachSlotTable(Table& t, const u16* folder, e_dataFileSlot slot) {
  constexpr int c_nPathUnits = 512;
  u16 path[c_nPathUnits];
  const bool fits = folder && CombinePath(path, c_nPathUnits, folder, DataFileName16(slot));
  return AttachMappedTable(t, fits ? path : nullptr, DataFileBlock(slot), slot);
}

// The same for a reader that tells a missing folder (e_refusedNoFolder) from
// a path that does not fit (e_refusedPathTooLong); its e_refusedNoPath is
// e_refusedNoFolder, since the path and block it passes on are never null.
template <class Table>
bool AttachFolderTable(Table& t, const u16* folder, e_dataFileSlot slot) {
  constexpr int c_nPathUnits = 512;
  u16 path[c_nPathUnits];
  if (!folder || !CombinePath(path, c_nPathUnits, folder, DataFileName16(slot))) {
    t.Reset();
    (void)t.Refuse(folder ? Table::e_refusedPathTooLong : Table::e_refusedNoFolder);
    LogAttachRefusal(DataFileName(slot), Table::RefusalText(t.m_eRefusal));
    return false;
  }
  return AttachMappedTable(t, path, DataFileBlock(slot), slot);
}
