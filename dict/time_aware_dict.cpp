/*
 * Answers how frequent a word is in a given context by searching a hashed table with the word's
 * units and a tag as the key. Attach must succeed first; until then lookups answer c_nNotLoaded,
 * which differs from the 0 of an absent key.
 */
#include "dict/time_aware_dict.h"

#include <new>

#include "dict/mapped_table_attach.h"

const char* t_timeAwareDict::RefusalText(e_refusal e) {
  switch (e) {
    case e_accepted: return "attached";
    case e_refusedNoPath: return "no path or block name";
    case e_refusedNoBlock: return "the block cannot be opened";
    case e_refusedTable: return "the hashed key table fails its check";
  }
  return "unknown";
}

t_timeAwareDict* t_timeAwareDict::m_timeAwareDict = nullptr;

t_timeAwareDict* t_timeAwareDict::Instance() {
  if (!m_timeAwareDict) m_timeAwareDict = new (std::nothrow) t_timeAwareDict();
  return m_timeAwareDict;
}

void t_timeAwareDict::DestroyInstance() {
  delete m_timeAwareDict;
  m_timeAwareDict = nullptr;
}

void t_timeAwareDict::Reset() {
  m_image.Destroy();
  m_table.Reset();
  m_bLoaded = false;
}

bool t_timeAwareDict::Attach(const u16* path, const u16* blockName) {
  // A second call keeps the loaded table even for another path; Reset has to come first to switch
  // files.
  if (m_bLoaded) return true;
  m_eTableError = t_hashKeyTable::e_hkOk;
  return AttachMappedTable(*this, path, blockName, e_slotTimeAware);
}

bool t_timeAwareDict::Verify(const u8* data, size_t size) {
  m_eTableError = m_table.Verify(t_byteSpan{data, size}, t_hashKeyTable::e_keyByOffset, c_nValueSize);
  return m_eTableError == t_hashKeyTable::e_hkOk || Refuse(e_refusedTable);
}

u32 t_timeAwareDict::GetTimeAwareFreq(const u16* word, int length, u16 tag) const {
  if (!word || !m_bLoaded) return c_nNotLoaded;
  if (length < 0 || length > c_nMaxWordUnits) return 0;
  // The key lives on the stack: a lookup allocates nothing.
  u16 key[c_nMaxWordUnits + 1];
  for (int i = 0; i < length; ++i) key[i] = word[i];
  // The tag takes the last slot: a word of 2 units under tag 10000 is searched as the 3 units
  // word[0], word[1], 10000.
  key[length] = tag;
  const u8* value = m_table.FindUnits(key, length + 1);
  return value ? ReadLe16(value) : 0;
}
