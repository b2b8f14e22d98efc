// The emoticon dictionaries (dict/smile_layout.h): for each pinyin id a list
// of entries, each a pinyin-id string with a candidate text (an emoticon or a
// word) and a 12-bit value, and data looked up by a 16-bit code. The
// syllable-list filler walks the list of an arc's first syllable; the
// association path decodes entries into candidates.
//
// Verified when attached: the version, every table against the file, every
// non-empty list walked entry by entry to its exact end, the buckets
// ascending and every code entry's position inside the entry data. Positions
// handed out are byte positions in the entry data.
#pragma once

#include "dict/smile_layout.h"
#include "runtime/byte_cursor.h"
#include "runtime/data_file_slots.h"
#include "runtime/mem_sharable.h"
#include "runtime/types.h"

class CSmileDictReader {
 public:
  enum e_refusal {
    e_accepted = 0,
    e_refusedNoPath,            // no path or block name
    e_refusedNoBlock,           // the block cannot be opened
    e_refusedShortHeader,       // fewer bytes than the header
    e_refusedVersion,           // version / 10,000,000 is not 60
    e_refusedDataOutside,       // the entry data runs past the file
    e_refusedTooManyPinyin,     // more pinyin ids than 449
    e_refusedPyIndexOutside,    // the pinyin index runs past the file
    e_refusedListOutside,       // a list position lies past the entry data
    e_refusedEntryBad,          // a list does not end with its last entry, or a candidate is over 127 units
    e_refusedBucketCount,       // code entries without exactly 4096 buckets
    e_refusedCodeTableOutside,  // the bucket table or the code entries run past the file
    e_refusedBucketsBad,        // a bucket starts below the one before it or past the entries
    e_refusedCodeOutside,       // a code entry's position lies past the entry data
  };
  // Most positions SearchCandBySubLstrPyId reports.
  static constexpr int c_nMaxSearchResults = 120;

  CSmileDictReader() = default;
  ~CSmileDictReader() { Reset(); }
  CSmileDictReader(const CSmileDictReader&) = delete;
  CSmileDictReader& operator=(const CSmileDictReader&) = delete;

  // Maps path under blockName and verifies it; a refusal leaves the reader
  // empty.
  [[nodiscard]] bool Attach(const u16* path, const u16* blockName);
  void Reset();
  bool IsAttached() const { return m_bLoaded; }
  e_refusal GetRefusal() const { return m_eRefusal; }
  static const char* RefusalText(e_refusal e);

  // The list of pyId: its position and byte length. false when pyId is not
  // below P, when its position equals the one before it (no list) or when the
  // list is empty.
  bool GetPyResult(int pyId, u32& data, u32& length) const;
  // Bytes of the entry at position pos; 0 when no whole entry lies there.
  // Inline: the syllable-list filler walks a list entry by entry with it.
  u32 GetEntrySize(u32 pos) const {
    u8 head;
    if (!m_data.U8At(pos, head)) return 0;
    const int n = head >> n_smileLayout::c_nIdCountShift;
    u16 m;
    if (!m_data.U16At(size_t{pos} + n_smileLayout::CandLengthOffset(n), m) || m > n_smileLayout::c_nMaxCandLength)
      return 0;
    const size_t size = n_smileLayout::EntrySize(n, m);
    return m_data.Has(pos, size) ? static_cast<u32>(size) : 0;
  }
  // Decodes the entry at pos: pyString as a length-prefixed string (byte
  // length, then the ids; room for pyCapacity units), cand as the unit count
  // and then the units (room for candCapacity units), and its 12-bit value.
  // false when no whole entry lies at pos, the candidate is over 127 units or
  // an output has no room.
  bool GetPyIdsAndCand(u32 pos, u16* pyString, int pyCapacity, u16* cand, int candCapacity, u16& value) const;
  // Whether the pinyin-id string a (length-prefixed) is a prefix of b; an
  // empty a is a prefix of everything.
  static bool IsPrefix(const u16* a, const u16* b);

  // Position of a code's data, or -1.
  int GetDataOffset(u16 code) const;
  // The data of a code, running to the data of the next code that has any,
  // or to the end of the entry data.
  bool GetResult(u16 code, u32& data, u32& length) const;
  // The entry data and its length; null and 0 when not attached.
  const u8* GetDictData() const { return m_bLoaded ? m_data.Data() : nullptr; }
  u32 GetDictDataSize() const { return m_bLoaded ? static_cast<u32>(m_data.Size()) : 0; }
  // Positions of the entries of the list of pyString's first id whose pinyin
  // string is longer than pyString and starts with it; at most
  // min(capacity, 120). false when there are none.
  bool SearchCandBySubLstrPyId(const u16* pyString, u32* offsets, int capacity, int& count) const;

 private:
  template <class Table>
  friend bool AttachMappedTable(Table& t, const u16* path, const u16* blockName, e_dataFileSlot slot);
  bool Verify(const u8* data, size_t size);
  bool Refuse(e_refusal why) {
    m_eRefusal = why;
    return false;
  }
  // The list range of pyId without the attached check; false when empty.
  bool ListOf(u32 pyId, u32& start, u32& end) const;

  t_fileMapping m_image;
  bool m_bLoaded = false;
  e_refusal m_eRefusal = e_refusedNoBlock;
  u32 m_nPyCount = 0;
  u32 m_nCodeCount = 0;
  const u8* m_pPyIndex = nullptr;
  const u8* m_pBuckets = nullptr;
  const u8* m_pCodes = nullptr;
  t_byteCursor m_data;
};
