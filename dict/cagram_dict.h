// The read-only context n-gram table, lumo_cagram.bin: for the context ids of
// system words (their aca and sca values), whether a pair, a triple or a pair
// at a distance is known for the current keyboard, and whether strongly.
//
// The image is verified once when it is attached (dict/cagram_layout.h): the
// counts against the image, and every list reference of every context id
// against the length table and its own entries. Lookups then binary-search
// the mapped bytes in place; an image that fails stays unloaded and every
// lookup answers false.
#pragma once

#include "dict/cagram_layout.h"
#include "runtime/data_file_slots.h"
#include "runtime/hybrid.h"
#include "runtime/mem_sharable.h"
#include "runtime/types.h"

class t_cagram {
 public:
  // Why the last Attach refused its image.
  enum e_refusal {
    e_accepted = 0,             // attached
    e_refusedNoPath,            // no path given, or the folder and file name do not fit a path
    e_refusedNoBlock,           // the named block could not be opened (GetBlockRefusal tells why)
    e_refusedShortHeader,       // shorter than the counts and the length table
    e_refusedIndexPastEnd,      // the index runs past the image
    e_refusedPairsPastEnd,      // the pair entries run past the image
    e_refusedTriplesPastEnd,    // the triple entries run past the image
    e_refusedDistanceTail,      // the distance-pair entries do not fill whole entries
    e_refusedLengthIndex,       // a list reference past the 512-entry length table
    e_refusedListPastEnd,       // a list runs past the entries of its kind
  };
  static const char* RefusalText(e_refusal r);

  t_cagram() = default;
  ~t_cagram() { Reset(); }
  t_cagram(const t_cagram&) = delete;
  t_cagram& operator=(const t_cagram&) = delete;

  // Attaches the system folder's lumo_cagram.bin when not loaded; the loaded flag.
  [[nodiscard]] bool LoadCagram();
  // Drops the image; always 1.
  int UnLoadCagram();
  // Maps the image at path under blockName and verifies it; 1 at once when
  // already loaded. On 0 GetRefusal tells why and the core log says so.
  [[nodiscard]] bool Attach(const u16* path, const u16* blockName);
  bool IsLoaded() const { return m_bLoaded; }
  e_refusal GetRefusal() const { return m_eRefusal; }
  t_memSharable::e_refusal GetBlockRefusal() const { return m_image.GetRefusal(); }
  // id is in 1 to C (false when not loaded).
  bool ValidCAID(u32 id) const { return m_bLoaded && id >= 1 && id <= m_nContextCount; }

  // levels is a bit set (bits 0-2) of the match kinds asked for. True when the
  // n-gram is stored with a class for keyboard that shares a bit with levels;
  // result is then 2 when its strong set shares a bit with levels, else 1.
  // False when not loaded, for an invalid id, or a keyboard above 1.
  [[nodiscard]] bool FindBigram(u32 a, u32 b, char levels, char& result, EKeyboardType keyboard) const;
  [[nodiscard]] bool FindTrigram(u32 a, u32 b, u32 c, char levels, char& result, EKeyboardType keyboard) const;
  [[nodiscard]] bool FindDisgram(u32 a, u32 b, char levels, char& result, EKeyboardType keyboard) const;

 private:
  template <class Table>
  friend bool AttachMappedTable(Table& t, const u16* path, const u16* blockName, e_dataFileSlot slot);
  bool Verify(const u8* data, size_t size);
  bool Refuse(e_refusal why);
  void Reset();
  // The value stored under key in the list of id; false when absent.
  bool FindValue(u32 id, n_cagramLayout::e_list list, u32 key, u32& value) const;
  bool Answer(u32 value, char levels, char& result, EKeyboardType keyboard) const;

  bool m_bLoaded = false;
  e_refusal m_eRefusal = e_accepted;
  t_fileMapping m_image;
  const u8* m_pBase = nullptr;
  const u8* m_pIndex = nullptr;
  const u8* m_aEntries[n_cagramLayout::e_listCount] = {};
  u32 m_aEntryCount[n_cagramLayout::e_listCount] = {};
  u32 m_nContextCount = 0;
};
