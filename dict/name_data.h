// Name scores of system words (lumo_ndata.bin, dict/name_data_layout.h), read
// while the name mode is on: how well a word serves as part of a personal
// name. The image is verified when it is attached: at most 256 scores, the
// records inside the image and every score index below the score count. A
// table that is not loaded answers the default score, 0.
#pragma once

#include "runtime/data_file_slots.h"
#include "runtime/mem_sharable.h"
#include "runtime/types.h"

class t_NameData {
 public:
  enum e_refusal {
    e_accepted = 0,          // loaded
    e_refusedNoPath,         // no path, or the folder and file name do not fit a path
    e_refusedNoBlock,        // the named block could not be opened
    e_refusedShortHeader,    // shorter than the 40-byte header
    e_refusedScoreCount,     // more than 256 scores
    e_refusedPastEnd,        // the scores or the records run past the image
    e_refusedScoreIndex,     // a record's score index is not below the score count
  };
  static const char* RefusalText(e_refusal r);

  t_NameData() = default;
  t_NameData(const t_NameData&) = delete;
  t_NameData& operator=(const t_NameData&) = delete;

  // 0 for mode 0; 1 when already loaded; otherwise stores mode and attaches
  // the system folder's lumo_ndata.bin (a failure resets the table).
  bool LoadNameData(int mode);
  [[nodiscard]] bool Attach(const u16* path, const u16* blockName);
  // Resets; answers 1.
  bool UnloadNameData();
  bool IsLoaded() const { return m_bLoaded; }
  int GetMode() const { return m_nMode; }
  e_refusal GetRefusal() const { return m_eRefusal; }

  // The score of the record of id, else the default score (0 while unloaded).
  i32 FindNameScore(u32 id) const;

 private:
  template <class Table>
  friend bool AttachMappedTable(Table& t, const u16* path, const u16* blockName, e_dataFileSlot slot);
  bool Verify(const u8* data, size_t size);
  bool Refuse(e_refusal why);
  void Reset();

  t_fileMapping m_image;
  i16 m_aScores[256] = {};
  u32 m_nScoreCount = 0;
  const u8* m_pRecords = nullptr;
  u32 m_nRecordCount = 0;
  i32 m_nDefaultScore = 0;
  int m_nMode = 0;
  bool m_bLoaded = false;
  e_refusal m_eRefusal = e_accepted;
};
