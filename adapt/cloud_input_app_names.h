// The application list of the cloud request: package names the cloud service
// knows by a number. A known application goes out as its id ("aS"), any
// other as its package name ("au").
//
// The names and their order belong to the cloud service, which numbers them
// 1, 2, ... in its order; they come in as a table through
// SetCloudAppNameTable. None is built into the engine: until a table is
// registered the list is empty and every application goes out by name.
#pragma once

#include "runtime/types.h"

// Registers the cloud service's package names (ASCII, in its order: row i has
// id i + 1). The table is read when a list is first used and must stay alive
// until then; null or a count of 0 registers none. Rows that are null, empty,
// longer than t_AppNameList::c_nMaxNameUnits or not ASCII are skipped (their
// ids stay unused). Not thread-safe: register at start-up.
void SetCloudAppNameTable(const char* const* names, int count);

class t_AppNameList {
 public:
  static constexpr int c_nMaxNames = 137;
  static constexpr int c_nMaxNameUnits = 34;

  // Converts the registered names to 16-bit strings and sorts them; returns
  // the number of names kept (0 for an empty table).
  int Init();
  bool IsBuilt() const { return m_bBuilt; }
  int Count() const { return m_nCount; }
  // The id of the first `units` units of name (compared whole: "com.a" does
  // not find "com.ab"), or -1.
  int GetAppId(const u16* name, int units) const;

 private:
  struct t_row {
    u16 m_szName[c_nMaxNameUnits + 1];
    u16 m_nId;
  };
  void QuickSort(int lo, int hi);
  int Partition(int lo, int hi);

  t_row m_aRows[c_nMaxNames] = {};
  int m_nCount = 0;
  bool m_bBuilt = false;
};
