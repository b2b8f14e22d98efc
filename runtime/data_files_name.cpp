/*
 * Keeps the single table of file names and joins paths of the engine's fixed length.
 */
#include "runtime/data_files_name.h"

#include <new>

#include "runtime/str16.h"

t_dataFilesName* t_dataFilesName::m_ptDataFilesName = nullptr;

t_dataFilesName* t_dataFilesName::getInstance() {
  if (!m_ptDataFilesName) m_ptDataFilesName = new (std::nothrow) t_dataFilesName;
  return m_ptDataFilesName;
}

void t_dataFilesName::destroyInstance() {
  delete m_ptDataFilesName;
  m_ptDataFilesName = nullptr;
}

int t_dataFilesName::catPathAndName(const u16* folder, const u16* name, u16* out, int capacity) {
  // CombinePath is given 512 units, not capacity, so smaller buffers are turned away first.
  if (capacity < kPathCapacity) return 0;
  return CombinePath(out, kPathCapacity, folder, name);
}
