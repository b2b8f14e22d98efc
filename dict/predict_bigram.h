// The prediction tables: for a key word (the stroke-form system word id of
// the word just committed) the entries that commonly follow it, each a
// single character or a system word with its reading (dict/predict_layout.h).
// Two instances exist, over lumo_pred.bin and lumo_asso_trigger.bin; the
// dictionary facade creates and owns them.
//
// The image is verified when it is attached: the header, the index against
// the file, the keys in ascending order and every entry of every key inside
// the entry data. Lookups then decode in place.
#pragma once

#include "dict/predict_layout.h"
#include "runtime/byte_cursor.h"
#include "runtime/data_file_slots.h"
#include "runtime/mem_sharable.h"
#include "runtime/types.h"

struct t_preBigInfo {
  u16 kind = 0;       // 1 for a single character, 0 for a word
  u16 weight = 0;     // 10-bit weight
  u32 value = 0;      // the character, or the word's stroke-form system word id
  u16 pyIdCount = 0;  // 0 for a single character
  u16 pyIds[n_predictLayout::c_nMaxPyIds] = {};
};

class t_predictBigram {
 public:
  enum e_refusal {
    e_accepted = 0,
    e_refusedNoPath,        // no path or block name
    e_refusedNoBlock,       // the block cannot be opened
    e_refusedShortHeader,   // fewer bytes than the header
    e_refusedHeaderSize,    // the header size field is not 36
    e_refusedFormat,        // the format field is not 60
    e_refusedRecordSize,    // the index record size is not 8
    e_refusedIndexOutside,  // the index runs past the file
    e_refusedUnsorted,      // index keys not strictly ascending
    e_refusedEntryOutside,  // a key's entries run past the entry data
  };

  // The prediction table and the general trigger table; the dictionary
  // facade creates them when absent and deletes them.
  static t_predictBigram* m_pPredictBigram;
  static t_predictBigram* m_pGeneralTrigger;

  t_predictBigram() = default;
  ~t_predictBigram() { Reset(); }
  t_predictBigram(const t_predictBigram&) = delete;
  t_predictBigram& operator=(const t_predictBigram&) = delete;

  // Maps path under blockName and verifies it; on refusal the table is reset.
  [[nodiscard]] bool Attach(const u16* path, const u16* blockName);
  void Reset();
  bool IsLoaded() const { return m_bLoaded; }
  e_refusal GetRefusal() const { return m_eRefusal; }
  static const char* RefusalText(e_refusal e);
  u32 GetEntryCount() const { return m_nEntries; }

  // Binary search of the index records low .. high (clamped to the index):
  // the key's entry count with offset its position in the entry data, or 0
  // with offset -1 when absent, when the index is empty or low > high.
  int BisearchPredict(u32 key, int low, int high, int& offset) const;
  // Decodes at most max entries of key, in stored order; 0 when not loaded,
  // absent or max < 1.
  int FindBigramPredict(u32 key, t_preBigInfo* out, int max) const;

 private:
  template <class Table>
  friend bool AttachMappedTable(Table& t, const u16* path, const u16* blockName, e_dataFileSlot slot);
  bool Verify(const u8* data, size_t size);
  bool Refuse(e_refusal why) {
    m_eRefusal = why;
    return false;
  }
  // Decodes the entry at pos of the entry data; false when it does not fit.
  bool DecodeEntry(size_t pos, t_preBigInfo* info, size_t& size) const;
  // Whether the count entries from pos all lie inside the entry data.
  bool RunFits(size_t pos, int count) const;

  t_fileMapping m_image;
  bool m_bLoaded = false;
  e_refusal m_eRefusal = e_refusedNoBlock;
  u8 m_aHeader[n_predictLayout::c_nHeaderSize] = {};
  u32 m_nEntries = 0;
  const u8* m_pIndex = nullptr;
  t_byteCursor m_entryData;
};
