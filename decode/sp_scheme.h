// Double-pinyin schemes: the reader of lumo_sp.bin, which builds the two key
// tables of one scheme for the key map (one record per letter key for the
// 26-key double-pinyin keyboard, one per phone digit for the nine-key one),
// and the definitions of the built-in schemes from which the sample
// lumo_sp.bin is written.
//
// In the tables the weight of an alternative is its part code: the syllable
// matcher takes an alternative of a syllable's first key only with an odd
// code c, and one of the second key only with code c + 1. Codes 1 and 2 pair
// initials with finals; 3/4, 5/6 and 7/8 spell the syllables without an
// initial that begin with a, e and o (the first key gives that letter, the
// second the rest of the syllable).
#pragma once

#include "decode/key_mapping.h"
#include "decode/sp_layout.h"
#include "runtime/byte_cursor.h"
#include "runtime/data_file_slots.h"
#include "runtime/heap.h"
#include "runtime/mem_sharable.h"
#include "runtime/types.h"

class t_shuangPin {
 public:
  // Attaches at once; a missing or refused file leaves it unattached.
  t_shuangPin();
  ~t_shuangPin() = default;
  t_shuangPin(const t_shuangPin&) = delete;
  t_shuangPin& operator=(const t_shuangPin&) = delete;

  // Why the last Attach left the file unattached. Attach answers through
  // Refuse, so exactly one cause is recorded.
  enum e_refusal {
    e_accepted = 0,            // attached
    e_refusedNoBlock,          // the named block could not be opened (GetBlockRefusal tells why)
    e_refusedShortHeader,      // shorter than the 56-byte header
    e_refusedDataOffset,       // the data offset lies inside the header
    e_refusedKeyCount,         // key count K outside 1 to 27
    e_refusedLengthBits,       // more than 8 length bits
    e_refusedSectionPastEnd,   // a present section runs past the file
    e_refusedNoCodeTable,      // section 0 is absent
    e_refusedKeyRecords,       // a scheme section cannot hold its K key records
  };
  static const char* RefusalText(e_refusal r);

  // Opens lumo_sp.bin of the system folder under its slot's block and checks
  // the whole image: the header, every section against the file, and the K
  // key records of every scheme section against their section. 1 when
  // attached; 0 (unattached, nothing kept) for a missing, short or corrupt
  // file: GetRefusal then tells why, and the core log has a line saying so.
  int Attach();
  bool IsAttached() const { return m_bLoaded; }
  e_refusal GetRefusal() const { return m_eRefusal; }
  t_memSharable::e_refusal GetBlockRefusal() const { return m_image.GetRefusal(); }

  // Builds the 26-key table (K records) and the nine-key table (10 records)
  // of `scheme` in heap, attaching first when needed. 1 on success; 0 with
  // both tables null when the file is not attached, the scheme's section is
  // absent or the heap has no room.
  int SetKeyMap(_keynode*& keys26, _keynode*& keys9, t_heap* heap, ESpType scheme);
  // K, the record count of the 26-key tables; 0 when not attached.
  int GetKeyCount() const { return m_bLoaded ? static_cast<int>(m_nKeyCount) : 0; }

  // Builds both tables from one scheme section; false (both null) when the
  // file is not attached, the section is empty or the heap has no room.
  bool SetKeys(_keynode*& keys26, _keynode*& keys9, t_heap* heap, t_byteSpan section);
  // Builds one key from the n consecutive key records at the start of
  // records; returns the bytes those records take (their n count bytes and
  // their codes), 0 when they do not lie inside records or n is not 1..K.
  // A code outside the code table ends its key record; an entry that would
  // pass the end of the code table is cut there.
  u32 SetOneKey(_keynode& node, t_heap* heap, t_byteSpan records, int n) const;
  // The alternatives of n consecutive key records (the sum of their count
  // bytes); 0 when records is empty, n is not 1..K or a record does not fit.
  int GetTotalKeyCount(t_byteSpan records, int n) const;

 private:
  template <class Table>
  friend bool AttachMappedTable(Table& t, const u16* path, const u16* blockName, e_dataFileSlot slot);
  // The slot table's name and block are never null, so a missing path is a
  // block that cannot be opened.
  static constexpr e_refusal e_refusedNoPath = e_refusedNoBlock;

  void Detach();
  void Reset() { Detach(); }
  bool Verify(const u8* data, size_t size);
  // Records why Attach refused and answers false.
  bool Refuse(e_refusal why);
  // The alternatives of n consecutive key records; -1 when they do not fit.
  int CountAlternatives(t_byteSpan records, int n) const;

  t_fileMapping m_image;
  bool m_bLoaded = false;
  e_refusal m_eRefusal = e_accepted;
  u8 m_header[n_spLayout::c_nHeaderSize] = {};
  u32 m_nKeyCount = 0;
  u32 m_nLengthBits = 0;
  t_byteSpan m_codes;
  t_byteSpan m_schemes[n_spLayout::c_nSectionCount];  // [0] unused
};

// The built-in schemes, one per scheme section of lumo_sp.bin.
//
// Every scheme puts the consonant initials on their own letter keys; zh, ch
// and sh go to the keys named in `zhChSh`. `finals[k]` lists (separated by
// spaces) the finals on key k (0-25 the letters, 26 the extra key). `zero`
// gives, for each syllable without an initial, the two keys that type it.
struct t_spZeroInitial {
  const char* syllable;
  const char* keys;
};
struct t_spSchemeDef {
  const char* name;  // the scheme numbers that read its section
  const char* zhChSh;
  const char* finals[n_spLayout::c_nMaxKeyCount];
  t_spZeroInitial zero[12];
};

// The definition of scheme section `section` (1-7); null for other numbers.
const t_spSchemeDef* GetBuiltinSpScheme(int section);

// One key alternative of a scheme: its letters and part code.
struct t_spAlternative {
  char text[8];
  u8 code;
};
struct t_spKeyAlternatives {
  static constexpr int kCapacity = 16;
  int count;
  t_spAlternative alts[kCapacity];
};
// The part codes used by the built-in schemes.
constexpr u8 c_spCodeInitial = 1;
constexpr u8 c_spCodeFinal = 2;
// First-key code of the syllables without an initial that begin with letter
// c ('a', 'e' or 'o'); 0 for other letters. The second key takes it plus one.
u8 SpZeroInitialCode(char c);

// The alternatives of every key of a built-in scheme, in key order (initials,
// then finals, then the pieces of the syllables without an initial; no
// alternative twice). false for a definition that names an unknown key, a
// syllable without an initial that does not begin with a, e or o, or that
// would give a key more than kCapacity alternatives.
bool BuildSpSchemeKeys(const t_spSchemeDef& def, t_spKeyAlternatives (&out)[n_spLayout::c_nMaxKeyCount]);
