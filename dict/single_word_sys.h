// The single characters of each pinyin id with their first stroke
// (lumo_sw_sys.bin, dict/char_tables_layout.h), read by the syllable-list
// filler and by the stroke filter of the candidate loader. Verified when
// attached: the version, the start indexes ascending and every entry inside
// the file.
#pragma once

#include "dict/char_tables_layout.h"
#include "runtime/byte_cursor.h"
#include "runtime/data_file_slots.h"
#include "runtime/mem_sharable.h"
#include "runtime/types.h"

class t_sysDict_SingleWord {
 public:
  enum e_refusal {
    e_accepted = 0,
    e_refusedAlreadyAttached,  // an image is attached already
    e_refusedNoPath,           // no path
    e_refusedNoBlock,          // the block cannot be opened
    e_refusedShortHeader,      // fewer bytes than the header
    e_refusedVersion,          // version / 10,000,000 is not 60
    e_refusedStartsOutside,    // the start indexes run past the file
    e_refusedStartsDescend,    // a start index lies below the one before it
    e_refusedEntriesOutside,   // the entries run past the file
  };

  t_sysDict_SingleWord() = default;
  ~t_sysDict_SingleWord() { Detach(); }
  t_sysDict_SingleWord(const t_sysDict_SingleWord&) = delete;
  t_sysDict_SingleWord& operator=(const t_sysDict_SingleWord&) = delete;

  // Maps path under the slot's block and verifies it; false when an image
  // is already attached.
  [[nodiscard]] bool Attach(const u16* path);
  void Detach();
  bool IsAttached() const { return m_bLoaded; }
  e_refusal GetRefusal() const { return m_eRefusal; }
  static const char* RefusalText(e_refusal e);
  u32 GetPyCount() const { return m_nPyCount; }

  // The entries of pyId: their number, with entries at the first 3-byte
  // entry; 0 when pyId is not below N.
  int GetChars(int pyId, const u8*& entries) const;
  // Fields of entry i of a run GetChars handed out.
  static u16 EntryChar(const u8* entries, int i) {
    return ReadLe16(entries + static_cast<size_t>(i) * n_swSysLayout::c_nEntrySize + n_swSysLayout::c_nEntryOffChar);
  }
  // The first stroke 1 to 6, 0 for none.
  static u8 EntryFirstStroke(const u8* entries, int i) {
    const u8 s = entries[static_cast<size_t>(i) * n_swSysLayout::c_nEntrySize + n_swSysLayout::c_nEntryOffInfo] &
                 n_swSysLayout::c_nStrokeMask;
    return s >= 1 && s <= n_swSysLayout::c_nMaxStroke ? s : 0;
  }

 private:
  template <class Table>
  friend bool AttachMappedTable(Table& t, const u16* path, const u16* blockName, e_dataFileSlot slot);
  bool Verify(const u8* data, size_t size);
  bool Refuse(e_refusal why) {
    m_eRefusal = why;
    return false;
  }
  void Reset() { Detach(); }

  t_fileMapping m_image;
  bool m_bLoaded = false;
  e_refusal m_eRefusal = e_refusedNoBlock;
  u32 m_nPyCount = 0;
  const u8* m_pStarts = nullptr;
  const u8* m_pEntries = nullptr;
};
