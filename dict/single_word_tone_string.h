// The readings of every character with their tones, from lumo_sw_ts.bin
// (dict/sw_tone_layout.h): the reading hint of rare characters, "(zhōng,zhòng)",
// and the candidate readings of a word whose reading must be guessed.
//
// The image is verified when it is attached: the header, the version, the
// term table, and every reading list a term names lies inside the image. An
// image that fails leaves the reader unloaded: every character then counts as
// having no term and tone strings come back empty.
#pragma once

#include "runtime/data_file_slots.h"
#include "runtime/mem_sharable.h"
#include "runtime/types.h"

class CSingleWordToneString {
 public:
  // Why the last Attach left the reader unloaded.
  enum e_refusal {
    e_accepted = 0,          // loaded
    e_refusedNoFolder,       // no folder given
    e_refusedPathTooLong,    // folder and file name do not fit a path
    e_refusedNoBlock,        // the named block could not be opened (GetBlockRefusal tells why)
    e_refusedShortHeader,    // shorter than the 8-byte header
    e_refusedVersion,        // version / 10,000,000 is not 60
    e_refusedCodeRange,      // F + N - 1 passes the 16-bit code range
    e_refusedTermsPastEnd,   // the term table runs past the image
    e_refusedListPastEnd,    // a term's reading list runs past the image
  };
  static const char* RefusalText(e_refusal r);

  // One reading: a pinyin id and its tone (0 or 5: none marked).
  struct t_reading {
    u16 pyId;
    u16 tone;
  };
  static constexpr int c_nMaxReadings = 17;

  // The singleton, attached from the system folder when it is created.
  static CSingleWordToneString* Instance();
  static void DestroyInstance();

  CSingleWordToneString() = default;
  CSingleWordToneString(const CSingleWordToneString&) = delete;
  CSingleWordToneString& operator=(const CSingleWordToneString&) = delete;

  // Maps folder/lumo_sw_ts.bin under "mem_sw_tone" and verifies it; false,
  // unloaded, with GetRefusal telling why and a core-log line.
  [[nodiscard]] bool Attach(const u16* folder);
  void Detach();
  bool IsLoaded() const { return m_bLoaded; }
  e_refusal GetRefusal() const { return m_eRefusal; }
  t_memSharable::e_refusal GetBlockRefusal() const { return m_image.GetRefusal(); }
  u32 GetVersion() const { return m_bLoaded ? m_nVersion : 0; }

  // The term of a present character; false outside F to F + N - 1, without
  // bit 14, or while unloaded.
  bool GetToneTermByUnicode(u16 code, u16& term) const;
  // The readings of a present character in stored order, at most capacity;
  // 0 for a character without a term.
  int GetReadings(u16 code, t_reading* out, int capacity) const;
  // The pinyin ids of code followed by a 0, into ids (capacity units,
  // terminator included): every reading of a present character (as many as
  // fit); for a character without a term one id: a digit code + 391, a
  // lowercase letter code + 316, an uppercase letter code + 348, anything
  // else 449. Answers the number written; 0 when capacity is below 2.
  int GetPyidsByUniCode(u16 code, u16* ids, int capacity) const;
  // "(" + each reading with its tone mark, separated by "," + ")", zero-
  // terminated into out (capacity units). false, with out empty when it has
  // room, for a character without a term, a reading the letter tree cannot
  // spell, or a string that does not fit.
  bool GetToneStringByUnicode(u16 code, u16* out, int capacity) const;
  // As GetToneStringByUnicode; with rareOnly only a rare character (IsRare)
  // gets its string. out is empty whenever no string is written.
  void GetToneString(u16 code, bool rareOnly, u16* out, int capacity) const;
  // The first-stroke table of the system dictionary has no stroke for code.
  static bool IsRare(u16 code);

 private:
  template <class Table>
  friend bool AttachMappedTable(Table& t, const u16* path, const u16* blockName, e_dataFileSlot slot);
  template <class Table>
  friend bool AttachFolderTable(Table& t, const u16* folder, e_dataFileSlot slot);
  template <class Table>
  friend bool AttachSlotTable(Table& t, const u16* folder, e_dataFileSlot slot);
  bool Verify(const u8* data, size_t size);
  // The path and block passed on are never null: no path is no folder.
  static constexpr e_refusal e_refusedNoPath = e_refusedNoFolder;
  void Reset() { Detach(); }
  bool Refuse(e_refusal why);

  static CSingleWordToneString* ms_pInstance;

  t_fileMapping m_image;
  const u8* m_pTerms = nullptr;
  const u8* m_pLists = nullptr;
  u32 m_nListWords = 0;
  u32 m_nVersion = 0;
  u16 m_nFirstCode = 0;
  u16 m_nCount = 0;
  bool m_bLoaded = false;
  e_refusal m_eRefusal = e_accepted;
};
