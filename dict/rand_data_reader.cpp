#include "dict/rand_data_reader.h"

#include "dict/char_tables_layout.h"

const char* t_RandDataReader::RefusalText(e_refusal e) {
  switch (e) {
    case e_accepted: return "attached";
    case e_refusedNoBlock: return "the block cannot be opened";
    case e_refusedEmpty: return "not one whole value";
  }
  return "unknown";
}

bool t_RandDataReader::Attach(const u16* path) {
  m_image.Destroy();
  m_nCount = 0;
  if (!path || !m_image.OpenFile(path, u"RandData")) {
    m_eRefusal = e_refusedNoBlock;
    return false;
  }
  const size_t count = m_image.GetSize() / n_randLayout::c_nValueSize;
  if (count == 0) {
    m_image.Destroy();
    m_eRefusal = e_refusedEmpty;
    return false;
  }
  m_nCount = count > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(count);
  m_eRefusal = e_accepted;
  return true;
}
