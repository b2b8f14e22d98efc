// The system stroke table lumo_bh.bin (convert/bh_layout.h): every character
// with its stroke sequence and a score, found by the strokes typed so far. A
// search answers with up to two ranges of items: the characters whose
// strokes are exactly the typed ones (the perfect result) and those whose
// strokes continue them (the longer result).
//
// The image is verified once at attach: the header's offsets against the
// file, every primary key, link and item start, every secondary entry and
// marker against its group. Searches then read the verified image without
// re-checking; an image that fails stays unattached and finds nothing.
#pragma once

#include "convert/bh_layout.h"
#include "runtime/byte_cursor.h"
#include "runtime/data_file_slots.h"
#include "runtime/heap.h"
#include "runtime/mem_sharable.h"
#include "runtime/types.h"

// A range of items {u16 character, u16 score}, little-endian, either in the
// mapped table or copied into a search arena.
class CSingleWordDataSearchResult {
 public:
  void SetResult(const u8* items, u32 units) {
    m_pItems = items;
    m_nUnits = units;
  }
  // Item i of the range; i below GetDataNumber().
  u16 GetChar(int i) const { return ReadLe16(m_pItems + n_bhLayout::c_nItemSize * i + n_bhLayout::c_nItemOffChar); }
  u16 GetScore(int i) const { return ReadLe16(m_pItems + n_bhLayout::c_nItemSize * i + n_bhLayout::c_nItemOffScore); }
  const u8* GetResult(int i) const { return m_pItems + n_bhLayout::c_nItemSize * i; }
  int GetDataNumber() const { return static_cast<int>(m_nUnits / n_bhLayout::c_nItemUnits); }
  bool Empty() const { return m_pItems == nullptr || m_nUnits == 0; }
  void SetPerfect(bool v) { m_bPerfect = v; }
  bool IsPerfect() const { return m_bPerfect; }
  void Clear() {
    m_pItems = nullptr;
    m_nUnits = 0;
    m_bPerfect = false;
  }

 private:
  const u8* m_pItems = nullptr;
  u32 m_nUnits = 0;
  bool m_bPerfect = false;
};

// A bit per character from U+4000 on: the characters a later stroke group
// allows. A character below U+4000 is never allowed.
class t_strokeCharBits {
 public:
  static constexpr u32 c_nFirst = 0x4000;
  static constexpr u32 c_nBytes = (0x10000 - c_nFirst) / 8;

  void ClearAll();
  void SetAll();
  void Set(u16 c) {
    if (c >= c_nFirst) m_aBits[(c - c_nFirst) >> 3] |= static_cast<u8>(1u << ((c - c_nFirst) & 7));
  }
  bool Test(u16 c) const { return c >= c_nFirst && (m_aBits[(c - c_nFirst) >> 3] >> ((c - c_nFirst) & 7)) & 1; }

 private:
  u8 m_aBits[c_nBytes];
};

class CSingleWordDataReader {
 public:
  enum e_refusal {
    e_accepted = 0,           // attached
    e_refusedNoPath,          // no path given
    e_refusedNoBlock,         // the named block could not be opened (GetBlockRefusal tells why)
    e_refusedShortHeader,     // shorter than the 36-byte header
    e_refusedVersion,         // version / 10,000,000 is not 60
    e_refusedBitsPerCode,     // bits per stroke code is not 3
    e_refusedTableOrder,      // the tables' offsets do not follow the header in order
    e_refusedTablePastEnd,    // a table starts past the end of the file
    e_refusedPrimarySize,     // the primary index is not a whole number of records, or empty
    e_refusedPrimaryCount,    // more primary records than a u16 link can name
    e_refusedSecondarySize,   // the secondary table is not a whole number of units
    e_refusedItemsSize,       // the items are not a whole number of items
    e_refusedItemCount,       // more item units than a u16 start can address
    e_refusedKeyCodes,        // a key with no stroke, a code above 5 or a gap
    e_refusedKeyOrder,        // the keys are not strictly ascending
    e_refusedItemStart,       // an item start is odd, goes back, or lies past the items
    e_refusedShortLink,       // a shorter key's link does not end the keys that begin with it
    e_refusedSecondaryLink,   // a five-stroke key's secondary start lies outside the table or goes back
    e_refusedEntryUnits,      // a secondary entry is empty, too long, has a gap or a bad code
    e_refusedEntryOrder,      // the secondary entries of a group are not strictly ascending
    e_refusedEntryUnterminated,// a group's secondary range does not end with a marker
    e_refusedMarkerIndex,     // a marker's item index goes back or lies past its group
  };
  static const char* RefusalText(e_refusal r);

  static constexpr int c_nMaxWildcardItems = 300;

  CSingleWordDataReader() = default;
  ~CSingleWordDataReader() { Detach(); }
  CSingleWordDataReader(const CSingleWordDataReader&) = delete;
  CSingleWordDataReader& operator=(const CSingleWordDataReader&) = delete;

  // Maps path under "mem_bh_sys_dic" (releasing an earlier mapping) and
  // verifies it. 0, with GetRefusal telling why and a line in the core log,
  // when it cannot be mapped or fails verification.
  [[nodiscard]] bool Attach(const u16* path);
  void Detach();
  bool IsAttached() const { return m_bLoaded; }
  e_refusal GetRefusal() const { return m_eRefusal; }
  t_memSharable::e_refusal GetBlockRefusal() const { return m_image.GetRefusal(); }

  // Packs n codes '1'..'5' (and '6' as the wildcard code 7) five to a unit;
  // answers the number of units (at most capacity; further codes are dropped).
  static int ToNumber(const u16* strokes, int n, u16* out, int capacity);
  // Compares n units as unsigned values: -1, 0 or 1.
  static int Compare(const u16* a, const u16* b, int n);
  // true when a primary key equals key; index is the first record whose key
  // is not below it (the record count when none).
  bool FindIndexByInput(u16 key, int& index) const;

  // Strokes '1'..'5' (n of them, no wildcard). perfect is marked perfect and
  // longer not. 1 when either range is not empty.
  [[nodiscard]] bool GetResult(const u16* strokes, int n, CSingleWordDataSearchResult& perfect,
                               CSingleWordDataSearchResult& longer) const;
  // Strokes with at least one '6' (any stroke). Without bits, both results
  // are copied into heap, up to c_nMaxWildcardItems each; with bits, the
  // characters found are marked in bits and nothing is collected. 1 when
  // anything was collected or marked.
  [[nodiscard]] bool GetResultForQcount(const u16* strokes, int n, CSingleWordDataSearchResult& perfect,
                                        CSingleWordDataSearchResult& longer, t_strokeCharBits* bits,
                                        t_heap& heap) const;

  u32 GetRareThreshold() const { return m_bLoaded ? m_nRareThreshold : 0; }
  u32 GetVersion() const { return m_bLoaded ? m_nVersion : 0; }
  u32 GetBitsPerCode() const { return m_bLoaded ? m_nBitsPerCode : 0; }
  u32 GetKept() const { return m_bLoaded ? m_nKept : 0; }
  int GetPrimaryCount() const { return m_bLoaded ? static_cast<int>(m_nPrimaryCount) : 0; }
  u32 GetItemCount() const { return m_bLoaded ? m_nItemUnits / static_cast<u32>(n_bhLayout::c_nItemUnits) : 0; }

 private:
  struct t_collector;

  bool Refuse(e_refusal why);
  template <class Table>
  friend bool AttachMappedTable(Table& t, const u16* path, const u16* blockName, e_dataFileSlot slot);
  bool Verify(const u8* data, size_t size);
  void Reset() { Detach(); }

  u16 Key(u32 i) const;
  u16 Link(u32 i) const;
  u32 ItemStart(u32 i) const;  // units; the item total for i == count
  u16 SecondaryUnit(u32 i) const;
  const u8* ItemsAt(u32 units) const { return m_pItems + 2 * size_t{units}; }
  // First record whose key is not below key.
  u32 LowerBound(u16 key) const;
  // The secondary range of five-stroke record i: [begin, end) in units.
  bool SecondaryRange(u32 i, u32& begin, u32& end) const;
  // The item units of record i's exact five strokes (before its first entry).
  u32 FirstEntryStart(u32 i) const;
  // Reads the entry at unit pos of a secondary range: its further units and
  // their count, its first item (group-relative) and the unit after its marker.
  bool ReadEntry(u32 pos, u32 end, const u8*& units, u32& count, u32& firstItem, u32& next) const;

  t_fileMapping m_image;
  bool m_bLoaded = false;
  e_refusal m_eRefusal = e_refusedNoPath;
  u32 m_nKept = 0;
  u32 m_nVersion = 0;
  u32 m_nBitsPerCode = 0;
  u32 m_nRareThreshold = 0;
  u32 m_nOffPrimary = 0;
  u32 m_nOffSecondary = 0;
  u32 m_nOffItems = 0;
  const u8* m_pPrimary = nullptr;
  const u8* m_pSecondary = nullptr;
  const u8* m_pItems = nullptr;
  u32 m_nPrimaryCount = 0;
  u32 m_nSecondaryUnits = 0;
  u32 m_nItemUnits = 0;
};
