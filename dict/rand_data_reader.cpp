#include "dict/rand_data_reader.h"

#include "dict/char_tables_layout.h"
#include "dict/mapped_table_attach.h"

const char* t_RandDataReader::RefusalText(e_refusal e) {
  switch (e) {
    case e_accepted: return "attached";
    case e_refusedNoPath: return "no path";
    case e_refusedNoBlock: return "the block cannot be opened";
    case e_refusedEmpty: return "not one whole value";
  }
  return "unknown";
}

bool t_RandDataReader::Attach(const u16* path) {
  return AttachMappedTable(*this, path, DataFileBlock(e_slotRand), e_slotRand);
}

bool t_RandDataReader::Verify(const u8*, size_t size) {
  const size_t count = size / n_randLayout::c_nValueSize;
  if (count == 0) return Refuse(e_refusedEmpty);
  m_nCount = count > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(count);
  return true;
}
