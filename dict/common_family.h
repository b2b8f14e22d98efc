// The common family-name characters (lumo_cf.bin, dict/common_family_layout.h).
#pragma once

#include "runtime/data_file_slots.h"
#include "runtime/mem_sharable.h"
#include "runtime/types.h"

class t_commonFamily {
 public:
  enum e_refusal {
    e_accepted = 0,        // loaded
    e_refusedNoPath,       // no path given
    e_refusedNoBlock,      // the named block could not be opened
    e_refusedShortHeader,  // shorter than the 20-byte header
    e_refusedNoChars,      // a character count below 1
    e_refusedPastEnd,      // the character array runs past the image
  };
  static const char* RefusalText(e_refusal r);

  t_commonFamily() = default;
  t_commonFamily(const t_commonFamily&) = delete;
  t_commonFamily& operator=(const t_commonFamily&) = delete;

  // Maps path under "mem_lumo_cf" and verifies it.
  [[nodiscard]] bool Attach(const u16* path);
  void Detach();
  bool IsLoaded() const { return m_bLoaded; }
  e_refusal GetRefusal() const { return m_eRefusal; }

  // text is exactly one character, and a common family name.
  bool IsCommonFamily(const u16* text) const;

 private:
  template <class Table>
  friend bool AttachMappedTable(Table& t, const u16* path, const u16* blockName, e_dataFileSlot slot);
  bool Verify(const u8* data, size_t size);
  bool Refuse(e_refusal why);
  void Reset() { Detach(); }

  t_fileMapping m_image;
  const u8* m_pChars = nullptr;
  u32 m_nCount = 0;
  bool m_bLoaded = false;
  e_refusal m_eRefusal = e_accepted;
};
