// The system words commonly associated with a single character
// (lumo_shw.bin, dict/char_tables_layout.h): a count per character, and a
// hashed key table keyed by the character whose value names the character's
// list of system word ids (pinyin form). Verified when attached: the hashed
// table, and the list of every character with a count inside it.
#pragma once

#include "dict/char_tables_layout.h"
#include "dict/hash_key_table.h"
#include "runtime/byte_cursor.h"
#include "runtime/data_file_slots.h"
#include "runtime/mem_sharable.h"
#include "runtime/types.h"

class t_singleWordAssociate {
 public:
  enum e_refusal {
    e_accepted = 0,
    e_refusedNoPath,       // no path or block name
    e_refusedNoBlock,      // the block cannot be opened
    e_refusedShortCounts,  // fewer bytes than the count table
    e_refusedTable,        // the hashed key table fails its check (GetTableError tells which)
    e_refusedListOutside,  // a character's word list runs past the table
  };
  static constexpr int c_nMaxAssociateNum = 11;

  static t_singleWordAssociate* Instance();
  static void DestroyInstance();

  t_singleWordAssociate() = default;
  ~t_singleWordAssociate() { Reset(); }
  t_singleWordAssociate(const t_singleWordAssociate&) = delete;
  t_singleWordAssociate& operator=(const t_singleWordAssociate&) = delete;

  // Maps path under blockName and verifies it; true at once when loaded.
  [[nodiscard]] bool Attach(const u16* path, const u16* blockName);
  void Reset();
  bool IsLoaded() const { return m_bLoaded; }
  e_refusal GetRefusal() const { return m_eRefusal; }
  static const char* RefusalText(e_refusal e);
  t_hashKeyTable::e_verifyError GetTableError() const { return m_eTableError; }

  // The count of c with list at its word ids (read them with GetWordId); 0
  // when not loaded, c is outside U+4E00 to U+9F9F, its count is 0 or the
  // table holds no entry for it.
  int GetSingleWordAssociate(u16 c, const u8*& list) const;
  static u32 GetWordId(const u8* list, int i) {
    return ReadLe32(list + static_cast<size_t>(i) * n_shwLayout::c_nWordIdSize);
  }
  static int GetMaxAssociateNum() { return c_nMaxAssociateNum; }

 private:
  template <class Table>
  friend bool AttachMappedTable(Table& t, const u16* path, const u16* blockName, e_dataFileSlot slot);
  bool Verify(const u8* data, size_t size);
  bool Refuse(e_refusal why) {
    m_eRefusal = why;
    return false;
  }

  static t_singleWordAssociate* m_singleWordAssociate;

  t_fileMapping m_image;
  t_hashKeyTable m_table;
  t_byteSpan m_tableBytes;
  const u8* m_pCounts = nullptr;
  bool m_bLoaded = false;
  e_refusal m_eRefusal = e_refusedNoBlock;
  t_hashKeyTable::e_verifyError m_eTableError = t_hashKeyTable::e_hkOk;
};
