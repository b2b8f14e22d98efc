// The character index of lumo_tb.bin (dict/char_tables_layout.h): each
// character, letter and digit gets its index in the code space that stroke
// and handwriting input see (a character reading's code + 16384). Verified
// when attached: every list a character names lies inside the list table.
#pragma once

#include "dict/char_tables_layout.h"
#include "runtime/byte_cursor.h"
#include "runtime/data_file_slots.h"
#include "runtime/mem_sharable.h"
#include "runtime/types.h"

class CTableUnicodeIndex {
 public:
  enum e_refusal {
    e_accepted = 0,
    e_refusedNoPath,       // no path
    e_refusedNoBlock,      // the block cannot be opened
    e_refusedShortIndex,   // fewer bytes than the per-character index
    e_refusedListOutside,  // a character's list runs past the list table
  };
  // Readings one character can have in the list table.
  static constexpr int c_nMaxIndexes = n_tbLayout::c_nMaxPairs;

  CTableUnicodeIndex() = default;
  ~CTableUnicodeIndex() { m_image.Destroy(); }
  CTableUnicodeIndex(const CTableUnicodeIndex&) = delete;
  CTableUnicodeIndex& operator=(const CTableUnicodeIndex&) = delete;

  // Maps path under the slot's block (dropping a previous image) and
  // verifies it.
  [[nodiscard]] bool Attach(const u16* path);
  bool IsAttached() const { return m_bLoaded; }
  e_refusal GetRefusal() const { return m_eRefusal; }
  static const char* RefusalText(e_refusal e);

  // Writes the indexes of c into indexes (room for capacity) and answers how
  // many it wrote:
  // - a letter (either case): base + 0 .. 25; a digit: base + 26 .. 35;
  // - a character of U+4E00 to U+9FBA: its one index; with several, all of
  //   them in list order when pyId is -1, else the first whose pinyin id is
  //   pyId (0 when none is);
  // - anything else, a character without an index, or capacity < 1: 0.
  int UnicodeToIndex(u16 c, int* indexes, int capacity, int pyId, int base) const;

 private:
  template <class Table>
  friend bool AttachMappedTable(Table& t, const u16* path, const u16* blockName, e_dataFileSlot slot);
  bool Verify(const u8* data, size_t size);
  bool Refuse(e_refusal why) {
    m_eRefusal = why;
    return false;
  }
  void Reset() {
    m_image.Destroy();
    m_bLoaded = false;
    m_cur = t_byteCursor();
  }

  t_fileMapping m_image;
  bool m_bLoaded = false;
  e_refusal m_eRefusal = e_refusedNoBlock;
  t_byteCursor m_cur;
};
