// Numerals followed by measure words, and dates and times written with unit
// words, from the read-only table lumo_qr.bin of the system folder
// (decode/qr_layout.h). The syllable-list filler asks which measure words may
// follow the syllable after a typed number, and whether the digits typed on
// the nine-key keyboard spell a date pattern.
//
// The whole table is verified when it is attached: every section against the
// file, every index entry against the word table, every date pattern against
// the date table. Its units are decoded once into memory of the object's own,
// so lookups read plain 16-bit arrays. An unattached object answers 0, -1 or
// false to everything; GetRefusal tells why it is unattached.
#pragma once

#include "decode/qr_layout.h"
#include "runtime/byte_cursor.h"
#include "runtime/data_file_slots.h"
#include "runtime/mem_sharable.h"
#include "runtime/types.h"

class t_quantifiers {
 public:
  enum e_refusal {
    e_accepted = 0,                // attached
    e_refusedNoPath,               // the system folder and the file name do not fit a path
    e_refusedNoBlock,              // the block of lumo_qr.bin cannot be opened
    e_refusedShortHeader,          // fewer bytes than the header
    e_refusedDataInHeader,         // the data offset points into the header
    e_refusedNoLengthIndex,        // the length index is absent (A count below 1)
    e_refusedSectionsOutside,      // the four sections run past the end of the file
    e_refusedNoMemory,             // the decoded copy could not be allocated
    e_refusedMultiOutside,         // the records of a length run past the word table
    e_refusedSingleOutside,        // a quantifier index offset lies past the word table
    e_refusedSingleRunBad,         // a syllable's single-quantifier run is backwards or not whole pairs
    e_refusedDateNoSegments,       // a date pattern has no segment
    e_refusedDateOutside,          // a date pattern runs past the date table
  };
  static const char* RefusalText(e_refusal r);

  // Date checks keep at most this many levels; CheckDate writes one end per
  // level after ends[0].
  static constexpr int c_nMaxDateLevels = 10;
  static constexpr int c_nDateEndsCapacity = c_nMaxDateLevels + 1;
  // What CalNumValue-like readings give for a number that does not fit.
  static constexpr int c_nValueTooLarge = 0x7FFFFFFF;

  // Attaches at once.
  t_quantifiers();
  ~t_quantifiers();
  t_quantifiers(const t_quantifiers&) = delete;
  t_quantifiers& operator=(const t_quantifiers&) = delete;

  // Joins the system folder with its slot's file, drops what it held, opens
  // the file under the slot's block and verifies it. false (unattached) on
  // any refusal; GetRefusal tells why and the core log has a line saying so.
  [[nodiscard]] bool Attach();
  bool IsAttached() const { return m_bLoaded; }
  e_refusal GetRefusal() const { return m_eRefusal; }
  t_memSharable::e_refusal GetBlockRefusal() const { return m_image.GetRefusal(); }

  // Fields of a quantifier index entry.
  static bool IsSingleQ(short e) { return (static_cast<u16>(e) & n_qrLayout::c_nSingleBit) != 0; }
  static bool IsMultipleQ(short e) { return (static_cast<u16>(e) & n_qrLayout::c_nMultipleBit) != 0; }
  static int GetOffset(short e) { return static_cast<u16>(e) & n_qrLayout::c_nOffsetMask; }

  // For a syllable id inside the quantifier index: the word-table offset of
  // its single quantifiers, or -1 when it has none; multiple = whether
  // multi-syllable quantifiers may follow it. -1 (multiple false) outside.
  int CheckQuantifiers(int pyId, bool& multiple) const;
  // Number of single-quantifier pairs of the syllable; 0 when it has none.
  int GetQuantifiersCount(int pyId) const;
  // Unit i of the word table; the units i .. GetWordUnits() - 1 may be read
  // from it. Null for i outside the table.
  const u16* GetWord(int i) const;
  int GetWordUnits() const { return m_bLoaded ? static_cast<int>(m_nWordUnits) : 0; }
  // Multi-syllable records of L syllables and their word-table offset; 0 and
  // -1 for L outside 1 .. A count.
  int GetLenWordCount(int L) const;
  int GetLenWordOffset(int L) const;
  // Number of multi-syllable records whose pinyin ids equal pyIds[0..n);
  // start = the word-table offset of the first of them. 0 when none.
  int GetMutipleQuantifiersCount(const int* pyIds, int n, int& start) const;
  // The same for a length-prefixed key (byte length first, then the ids),
  // which must hold L ids.
  int BSearchMutipleQ(const u16* key, int L, int& start) const;

  // Date patterns, read at unit i of the date table. An index outside it
  // gives 0 (true for the flag readers); a segment outside 0 .. S - 1, and the
  // missing units of the last segment of a pattern that is not complete, 0.
  int GetDateWordCount() const { return m_bLoaded ? static_cast<int>(m_nDateCount) : 0; }
  int GetDateUnits() const { return m_bLoaded ? static_cast<int>(m_nDateUnits) : 0; }
  int GetDateSegCount(int i) const;
  int GetDateFreq(int i) const;
  bool IsDateComplete(int i) const;
  bool IsDateStartWithNum(int i) const;
  bool IsDateDirectlyShow(int i) const;
  int GetDateLength(int i) const;
  int GetDateIndexNumMin(int i, int j) const;
  int GetDateIndexNumMax(int i, int j) const;
  int GetDateIndexWord(int i, int j) const;
  int GetDateIndexPyId(int i, int j) const;
  int GetDateIndexPyLen(int i, int j) const;

  // Decimal value of the n digits s[0..n); 0 when n < 1 or a unit is not a
  // digit; c_nValueTooLarge when the value does not fit an int.
  static int CalNumValue(const u16* s, int n);
  // The leading decimal digit of v (v itself when at most 9).
  static int Get9KeyEndPrefixNumber(int v);
  static bool CheckShowQuantifiers() { return true; }
  // The nine-key digits of a syllable's letters read as one number; 0 when a
  // letter has no key, -1 when the syllable tree is not loaded or has no
  // spelling for the id.
  static int NineKeyValue(int pyId);

  // Whether the digits of the zero-terminated input spell the date pattern at
  // unit `pattern`, the first number taking `first` digits first (1 when
  // first is 0). `pattern` always moves past the pattern. On success ends[0]
  // is the number of digits read and ends[k + 1] the last input position of
  // number k; on failure the first entries of ends are cleared. A success
  // with first 0 and without force counts only for a pattern marked to show
  // directly. false also when ends has room for fewer ends than the pattern
  // has numbers.
  bool CheckDate(const u16* input, int first, int& pattern, int* ends, int endsCapacity, bool force) const;

 private:
  template <class Table>
  friend bool AttachMappedTable(Table& t, const u16* path, const u16* blockName, e_dataFileSlot slot);
  void Detach();
  void Reset() { Detach(); }
  bool Verify(const u8* data, size_t size);
  e_refusal Check(t_byteCursor cur);
  bool Refuse(e_refusal why) {
    m_eRefusal = why;
    return false;
  }
  // Unit k of the date table, 0 outside.
  u16 DateUnit(i64 k) const;
  // Unit u (0..3) of segment j of the pattern at i; false when it is absent.
  bool SegmentUnit(int i, int j, int numUnit, int wordUnit, u16& out) const;

  t_fileMapping m_image;
  bool m_bLoaded = false;
  e_refusal m_eRefusal = e_refusedNoBlock;
  u32 m_nDataOffset = 0;
  u32 m_nMultiTotal = 0;
  u32 m_nLengthCount = 0;
  u32 m_nSyllableCount = 0;
  u32 m_nWordUnits = 0;
  u32 m_nDateCount = 0;
  u32 m_nDateUnits = 0;
  // One allocation: the decoded sections A, B, C and D, then the number of
  // single-quantifier pairs of every syllable of B.
  u16* m_pUnits = nullptr;
  const u16* m_pLengthIndex = nullptr;
  const u16* m_pQuantIndex = nullptr;
  const u16* m_pWords = nullptr;
  const u16* m_pDates = nullptr;
  const u16* m_pSingleCount = nullptr;
};
