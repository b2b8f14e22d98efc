// The table of random 32-bit numbers of rand.bin (dict/char_tables_layout.h)
// from which the cell table's reader hashes pinyin sequences.
#pragma once

#include "runtime/byte_cursor.h"
#include "runtime/data_file_slots.h"
#include "runtime/mem_sharable.h"
#include "runtime/types.h"

class t_RandDataReader {
 public:
  enum e_refusal {
    e_accepted = 0,
    e_refusedNoPath,   // no path
    e_refusedNoBlock,  // the block cannot be opened
    e_refusedEmpty,    // not one whole value
  };

  t_RandDataReader() = default;
  ~t_RandDataReader() { Detach(); }
  t_RandDataReader(const t_RandDataReader&) = delete;
  t_RandDataReader& operator=(const t_RandDataReader&) = delete;

  // Maps path under the slot's block (dropping a previous image); trailing
  // bytes short of a value are ignored.
  [[nodiscard]] bool Attach(const u16* path);
  void Detach() {
    m_image.Destroy();
    m_nCount = 0;
    m_bLoaded = false;
  }
  bool IsAttached() const { return m_bLoaded; }
  e_refusal GetRefusal() const { return m_eRefusal; }
  static const char* RefusalText(e_refusal e);

  // The image's first byte (its values little-endian u32), null when not
  // attached; GetCount values may be read from it.
  const u8* GetRandData() const { return m_nCount ? m_image.GetData() : nullptr; }
  u32 GetCount() const { return m_nCount; }
  // Value i; false past the table.
  [[nodiscard]] bool GetValue(u64 i, u32& out) const {
    if (i >= m_nCount) return false;
    out = ReadLe32(m_image.GetData() + 4 * i);
    return true;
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
  u32 m_nCount = 0;
  bool m_bLoaded = false;
  e_refusal m_eRefusal = e_refusedNoBlock;
};
