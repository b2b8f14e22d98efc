// The time-aware table lumo_tam.bin: a frequency for a word in a time
// context, kept in a hashed key table (dict/hash_key_table.h) whose keys are
// the word's units followed by the 16-bit context tag and whose values start
// with a u16 frequency.
#pragma once

#include "dict/hash_key_table.h"
#include "runtime/data_file_slots.h"
#include "runtime/mem_sharable.h"
#include "runtime/types.h"

class t_timeAwareDict {
 public:
  static constexpr u32 c_nNotLoaded = 0xFFFFFFFF;
  static constexpr u16 c_nEmphaticTag = 10000;
  // The value part holds at least the u16 frequency.
  static constexpr u32 c_nValueSize = 2;
  // Longest word looked up; a longer one is absent.
  static constexpr int c_nMaxWordUnits = t_hashKeyTable::c_nMaxKeyUnits - 1;

  enum e_refusal {
    e_accepted = 0,
    e_refusedNoPath,   // no path or block name
    e_refusedNoBlock,  // the block cannot be opened
    e_refusedTable,    // the hashed key table fails its check (GetTableError tells which)
  };

  // The process-wide table; null only when memory is exhausted.
  static t_timeAwareDict* Instance();
  static void DestroyInstance();

  t_timeAwareDict() = default;
  ~t_timeAwareDict() { Reset(); }
  t_timeAwareDict(const t_timeAwareDict&) = delete;
  t_timeAwareDict& operator=(const t_timeAwareDict&) = delete;

  // Maps path under blockName and verifies it; true at once when loaded.
  [[nodiscard]] bool Attach(const u16* path, const u16* blockName);
  void Reset();
  bool IsLoaded() const { return m_bLoaded; }
  e_refusal GetRefusal() const { return m_eRefusal; }
  static const char* RefusalText(e_refusal e);
  t_hashKeyTable::e_verifyError GetTableError() const { return m_eTableError; }

  // The frequency of word[0..length) under tag: c_nNotLoaded when word is
  // null or nothing is loaded; 0 when the key is absent. An empty word
  // searches the key made of the tag alone.
  u32 GetTimeAwareFreq(const u16* word, int length, u16 tag) const;
  static u16 GetEmphaticTag() { return c_nEmphaticTag; }

 private:
  template <class Table>
  friend bool AttachMappedTable(Table& t, const u16* path, const u16* blockName, e_dataFileSlot slot);
  bool Verify(const u8* data, size_t size);
  bool Refuse(e_refusal why) {
    m_eRefusal = why;
    return false;
  }

  static t_timeAwareDict* m_timeAwareDict;

  t_fileMapping m_image;
  t_hashKeyTable m_table;
  bool m_bLoaded = false;
  e_refusal m_eRefusal = e_refusedNoBlock;
  t_hashKeyTable::e_verifyError m_eTableError = t_hashKeyTable::e_hkOk;
};
