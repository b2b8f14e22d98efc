// The application word-pair table lumo_abg.bin: for a pair of words named by
// their uuids, in which kinds of application and on which keyboards the pair
// is typical (dict/app_bigram_layout.h). The facade loads it when the
// application environment is set; the context adjuster asks it.
#pragma once

#include "dict/app_bigram_layout.h"
#include "runtime/byte_cursor.h"
#include "runtime/data_file_slots.h"
#include "runtime/mem_sharable.h"
#include "runtime/types.h"

class t_appBigram {
 public:
  enum e_refusal {
    e_accepted = 0,
    e_refusedNoPath,         // the system folder and the file name do not fit a path
    e_refusedNoBlock,        // the block cannot be opened
    e_refusedShortHeader,    // fewer bytes than the header
    e_refusedFormat,         // the format field is not 1
    e_refusedOuterOutside,   // the outer entries run past the file
    e_refusedOuterUnsorted,  // outer uuids not strictly ascending
    e_refusedInnerOutside,   // an inner list runs past the file
    e_refusedInnerUnsorted,  // an inner list's uuids not strictly ascending
  };

  t_appBigram() = default;
  ~t_appBigram() { Reset(); }
  t_appBigram(const t_appBigram&) = delete;
  t_appBigram& operator=(const t_appBigram&) = delete;

  // When not loaded, maps lumo_abg.bin of the system folder under its block
  // and verifies it; resets on refusal.
  [[nodiscard]] bool LoadAppDict();
  void Reset();
  bool IsLoaded() const { return m_bLoaded; }
  e_refusal GetRefusal() const { return m_eRefusal; }
  static const char* RefusalText(e_refusal r);

  // The inner entry (uuid and flags) of the pair, matched on the low 20 bits
  // of secondUuid; 0 when absent or not loaded.
  u32 SearchAppBigram(u32 firstUuid, u32 secondUuid) const;

  static int GetAppBigramIsName(u32 e) { return Bit(e, n_appBigramLayout::e_bitName); }
  static int GetAppBigramIsShop(u32 e) { return Bit(e, n_appBigramLayout::e_bitShop); }
  static int GetAppBigramIsApp(u32 e) { return Bit(e, n_appBigramLayout::e_bitApp); }
  static int GetAppBigramIsMusic(u32 e) { return Bit(e, n_appBigramLayout::e_bitMusic); }
  static int GetAppBigramIsMap(u32 e) { return Bit(e, n_appBigramLayout::e_bitMap); }
  static int GetAppBigram26QT(u32 e) { return Bit(e, n_appBigramLayout::e_bit26Qt); }
  static int GetAppBigram26JP(u32 e) { return Bit(e, n_appBigramLayout::e_bit26Jp); }
  static int GetAppBigram26QP(u32 e) { return Bit(e, n_appBigramLayout::e_bit26Qp); }
  static int GetAppBigram9QT(u32 e) { return Bit(e, n_appBigramLayout::e_bit9Qt); }
  static int GetAppBigram9JP(u32 e) { return Bit(e, n_appBigramLayout::e_bit9Jp); }
  static int GetAppBigram9QP(u32 e) { return Bit(e, n_appBigramLayout::e_bit9Qp); }

 private:
  static int Bit(u32 e, int bit) { return static_cast<int>((e >> bit) & 1); }
  template <class Table>
  friend bool AttachMappedTable(Table& t, const u16* path, const u16* blockName, e_dataFileSlot slot);
  bool Verify(const u8* data, size_t size);
  bool Refuse(e_refusal why) {
    m_eRefusal = why;
    return false;
  }

  t_fileMapping m_image;
  bool m_bLoaded = false;
  e_refusal m_eRefusal = e_refusedNoBlock;
  u32 m_nOuterCount = 0;
  const u8* m_pData = nullptr;  // the data start
};
