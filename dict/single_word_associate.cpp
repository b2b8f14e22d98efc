/*
 * Answers which system words go with a character, using one mapped block that holds a byte count
 * per character followed by a hashed table. The table's value for a character is an offset to its
 * list of word ids. Attach reaches Verify through AttachMappedTable, and Verify sets the pointers
 * that GetSingleWordAssociate reads later. The lookup makes no bounds check on the list itself, so
 * it depends on Verify having passed.
 */
#include "dict/single_word_associate.h"

#include <new>

#include "dict/mapped_table_attach.h"

using namespace n_shwLayout;

const char* t_singleWordAssociate::RefusalText(e_refusal e) {
  switch (e) {
    case e_accepted: return "attached";
    case e_refusedNoPath: return "no path or block name";
    case e_refusedNoBlock: return "the block cannot be opened";
    case e_refusedShortCounts: return "fewer bytes than the count table";
    case e_refusedTable: return "the hashed key table fails its check";
    case e_refusedListOutside: return "a character's word list runs past the table";
  }
  return "unknown";
}

t_singleWordAssociate* t_singleWordAssociate::m_singleWordAssociate = nullptr;

t_singleWordAssociate* t_singleWordAssociate::Instance() {
  if (!m_singleWordAssociate) m_singleWordAssociate = new (std::nothrow) t_singleWordAssociate();
  return m_singleWordAssociate;
}

void t_singleWordAssociate::DestroyInstance() {
  delete m_singleWordAssociate;
  m_singleWordAssociate = nullptr;
}

void t_singleWordAssociate::Reset() {
  m_image.Destroy();
  m_table.Reset();
  m_tableBytes = t_byteSpan();
  m_pCounts = nullptr;
  m_bLoaded = false;
}

bool t_singleWordAssociate::Attach(const u16* path, const u16* blockName) {
  // While a table is loaded the arguments are not looked at, so changing to another path needs
  // Reset first.
  if (m_bLoaded) return true;
  m_eTableError = t_hashKeyTable::e_hkOk;
  return AttachMappedTable(*this, path, blockName, e_slotSingleAssoc);
}

bool t_singleWordAssociate::Verify(const u8* data, size_t size) {
  const t_byteCursor cur(data, size);
  t_byteCursor tableCur;
  // Passing 0 for a short block keeps the subtraction from wrapping to a huge length.
  if (!cur.SubAt(c_nOffTable, cur.Size() < c_nOffTable ? 0 : cur.Size() - c_nOffTable, tableCur))
    return Refuse(e_refusedShortCounts);
  m_eTableError = m_table.Verify(t_byteSpan{tableCur.Data(), tableCur.Size()}, t_hashKeyTable::e_keyChar, c_nValueSize);
  if (m_eTableError != t_hashKeyTable::e_hkOk) return Refuse(e_refusedTable);
  for (size_t i = 0; i < c_nCountTableSize; ++i) {
    const u8 count = cur.Data()[i];
    if (count == 0) continue;
    const u8* value = m_table.FindChar(static_cast<u16>(c_nFirstChar + i));
    t_byteSpan list;
    // List offsets count from the start of the hashed table, not of the block. A counted character
    // without an entry is let through, and the lookup returns 0 for it.
    if (value && !tableCur.SpanAt(ReadLe32(value), count, c_nWordIdSize, list)) return Refuse(e_refusedListOutside);
  }
  m_tableBytes = t_byteSpan{tableCur.Data(), tableCur.Size()};
  m_pCounts = cur.Data();
  return true;
}

int t_singleWordAssociate::GetSingleWordAssociate(u16 c, const u8*& list) const {
  if (!m_bLoaded || c < c_nFirstChar || c > c_nLastChar) return 0;
  const u8 count = m_pCounts[c - c_nFirstChar];
  if (count == 0) return 0;
  const u8* value = m_table.FindChar(c);
  if (!value) return 0;
  // The list lies inside the attached block, so the pointer must not be used after Reset.
  list = m_tableBytes.m_pData + ReadLe32(value);
  return count;
}
