// The attach of a table read from one named block of a mapped file: a table
// already loaded stays as it is; else the block is mapped and its bytes
// verified, and a refusal leaves the table reset, is logged with its named
// cause and answers false. The tables that attach this way befriend the one
// function below; they keep their own refusal enum (with e_refusedNoPath,
// e_refusedNoBlock and e_accepted), Verify, Refuse and Reset.
#pragma once

#include "runtime/core_log.h"
#include "runtime/types.h"

template <class Table>
bool AttachMappedTable(Table& t, const u16* path, const u16* blockName, const char* file) {
  if (t.m_bLoaded) return true;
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
    LogAttachRefusal(file, Table::RefusalText(t.m_eRefusal));
    return false;
  }
  t.m_eRefusal = Table::e_accepted;
  t.m_bLoaded = true;
  return true;
}
