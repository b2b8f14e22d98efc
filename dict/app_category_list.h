// Application package names and their category ids (lumo_aid.bin,
// dict/app_category_layout.h): the facade stores the category of the
// application the user types in. Records of each name length are found by
// binary search; the last length's records run to the end of the image, so
// names of every length listed are found.
#pragma once

#include "dict/app_category.h"
#include "runtime/data_file_slots.h"
#include "runtime/mem_sharable.h"
#include "runtime/types.h"

class t_appCategoryList {
 public:
  enum e_refusal {
    e_accepted = 0,          // loaded
    e_refusedNoPath,         // no path given
    e_refusedNoBlock,        // the named block could not be opened
    e_refusedShortHeader,    // shorter than the 28-byte header
    e_refusedHeaderSize,     // the header-size field is not 28
    e_refusedNoLengths,      // a length count of 0
    e_refusedNoRecords,      // a record total of 0
    e_refusedStartsPastEnd,  // the start table runs past the image
    e_refusedStartOrder,     // a start before the previous one or past the record area
  };
  static const char* RefusalText(e_refusal r);

  t_appCategoryList() = default;
  t_appCategoryList(const t_appCategoryList&) = delete;
  t_appCategoryList& operator=(const t_appCategoryList&) = delete;

  // Maps path under "mem_lumo_appid" and verifies it.
  [[nodiscard]] bool Attach(const u16* path);
  void Detach();
  bool IsAttached() const { return m_bLoaded; }
  e_refusal GetRefusal() const { return m_eRefusal; }

  // start[n - 1]; 0xFFFFFFFF for n = 0, n above L or no table.
  u32 GetStartPosWithLen(u32 n) const;
  // The category id of the zero-terminated package name, 0 when not found, for
  // an empty name or one of more than 64 units.
  u8 GetAppCategoryID(const u16* name) const;

 private:
  template <class Table>
  friend bool AttachMappedTable(Table& t, const u16* path, const u16* blockName, e_dataFileSlot slot);
  bool Verify(const u8* data, size_t size);
  bool Refuse(e_refusal why);
  void Reset() { Detach(); }

  t_fileMapping m_image;
  const u8* m_pStarts = nullptr;
  const u8* m_pRecords = nullptr;
  u32 m_nAreaSize = 0;
  u32 m_nLengths = 0;
  bool m_bLoaded = false;
  e_refusal m_eRefusal = e_accepted;
};
