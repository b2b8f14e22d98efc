// Whether a short text is a person's name or form of address
// (lumo_name.bin, dict/address_identify_layout.h), for the input manager.
// Decide answers 1 for a name or form of address, 2 for a text that is none,
// 0 while the table is not loaded.
#pragma once

#include "runtime/data_file_slots.h"
#include "runtime/mem_sharable.h"
#include "runtime/types.h"

class t_cmAddressIdentify {
 public:
  enum e_refusal {
    e_accepted = 0,          // loaded
    e_refusedNoPath,         // no folder, or the path does not fit
    e_refusedNoBlock,        // the named block could not be opened
    e_refusedShortHeader,    // shorter than the 16-byte header
    e_refusedHeaderSize,     // the header-size field is not 16
    e_refusedRecordSize,     // a record size below the fields it holds
    e_refusedPastEnd,        // the family or second-character records run past the image
    e_refusedRunPastEnd,     // a family's run of second characters passes K
  };
  static const char* RefusalText(e_refusal r);

  static constexpr int c_nTitleCount = 18;
  static constexpr int c_nShortFirstCount = 6;
  // Kinship titles, and the first characters that make any two-character
  // text a form of address.
  static const u16 c_aTitles[c_nTitleCount + 1];
  static const u16 c_aShortFirsts[c_nShortFirstCount];

  t_cmAddressIdentify();
  t_cmAddressIdentify(const t_cmAddressIdentify&) = delete;
  t_cmAddressIdentify& operator=(const t_cmAddressIdentify&) = delete;

  // On: attaches the system folder's lumo_name.bin and answers whether it
  // loaded; off: resets and answers the loaded flag, now false.
  bool Set(bool on);
  // Maps folder/lumo_name.bin; the test and tool form of Set(true).
  [[nodiscard]] bool Attach(const u16* folder);
  void Reset();
  bool IsLoaded() const { return m_bLoaded; }
  e_refusal GetRefusal() const { return m_eRefusal; }

  int Decide(const u16* text) const;
  bool IsFamilyNames(u16 c) const;
  // The second character is in the first character's run.
  bool IsMerchant(u16 first, u16 second) const;
  // Some character of text (length units) is one of the zero-terminated titles.
  static bool HasFamilyTitle(const u16* titles, const u16* text, int length);
  // The run of second characters of family name c; false when c is none.
  bool FindLeft(u16 c, u32& start, u32& count) const;
  // c among second-character records first..last; false when a bound is not
  // below K or first > last.
  bool FindRight(u16 c, u32 first, u32 last) const;

 private:
  template <class Table>
  friend bool AttachMappedTable(Table& t, const u16* path, const u16* blockName, e_dataFileSlot slot);
  template <class Table>
  friend bool AttachSlotTable(Table& t, const u16* folder, e_dataFileSlot slot);
  bool Verify(const u8* data, size_t size);
  bool Refuse(e_refusal why);

  u16 m_szTitles[c_nTitleCount + 1];
  t_fileMapping m_image;
  const u8* m_pFamilies = nullptr;
  const u8* m_pSeconds = nullptr;
  u32 m_nFamilyCount = 0;
  u32 m_nSecondCount = 0;
  u32 m_nFamilyRecSize = 0;
  u32 m_nSecondRecSize = 0;
  bool m_bLoaded = false;
  e_refusal m_eRefusal = e_accepted;
};
