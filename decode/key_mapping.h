// The key map of the current keyboard: for each layout a key table listing the
// letter strings every key may stand for, and a map from a typed unit to its
// key. The syllable matcher walks the letter tree through these alternatives.
//
// Tables: the combined nine-key / 26-key table, the half-qwerty table, the
// tables of the selected double-pinyin scheme (built from lumo_sp.bin), the
// self-defined table used by the correction passes and the self-defined
// layouts, the user's own double-pinyin keys, and the per-position sequence
// keys of touch-position correction. Each table has its own unit-to-key map
// (the sequence keys a position-to-key map), so a key number is only ever
// looked up in the table it was made for, and every lookup is bounded by that
// table's record count: any 16-bit unit may be typed.
#pragma once

#include "runtime/heap.h"
#include "runtime/hybrid.h"
#include "runtime/types.h"

class t_shuangPin;

// Double-pinyin schemes. The nine-key keyboard uses 2 and 4 to 9, the 26-key
// keyboard 12 to 18; both numbers of one scheme read the same section of
// lumo_sp.bin. 1 is the user's own layout (the keys given to InsertSpKey).
enum ESpType : u32 {
  SP_NONE = 0,  // nothing selected, also after a scheme failed to load
  SP_USER = 1,
  SP_9KEY_2 = 2,  // the default scheme: section 1
  SP_9KEY_4 = 4,  // section 2, and so on up to
  SP_9KEY_5 = 5,
  SP_9KEY_6 = 6,
  SP_9KEY_7 = 7,
  SP_9KEY_8 = 8,
  SP_9KEY_9 = 9,  // section 7
  SP_26KEY_12 = 12,  // the default scheme: section 1
  SP_26KEY_13 = 13,  // section 2, and so on up to
  SP_26KEY_14 = 14,
  SP_26KEY_15 = 15,
  SP_26KEY_16 = 16,
  SP_26KEY_17 = 17,
  SP_26KEY_18 = 18,  // section 7
};

// True for the scheme numbers backed by a section of lumo_sp.bin.
bool IsValidSpScheme(u32 scheme);
// The section of lumo_sp.bin that holds a scheme (1 to 7); 1 for the defaults
// and for any number that is not a valid scheme.
int SpSchemeSection(u32 scheme);

// One key: `count` alternatives, each a zero-terminated string with a weight.
// In the layout tables the weight is a percentage (100 for the key's own
// letter); in double-pinyin tables it is the part code that pairs the first
// and second key of a syllable (an odd code c on the first key goes with c + 1
// on the second).
struct _keynode {
  u16** letters;
  u16* weights;
  u16 count;
};

// One alternative handed out by GetSelfKey.
struct KeyMapEntry {
  const u16* letters;
  float weight;  // percent / 100
};

class t_KeyMapping {
 public:
  // Record counts of the tables.
  static constexpr int kComboKeyCount = 42;  // keys 0 to 35 in use
  static constexpr int kHalfQwertyKeyCount = 14;
  static constexpr int kSpNineKeyCount = 10;  // one record per phone digit
  static constexpr int kSelfKeyCount = 250;   // keys 1 to 249
  static constexpr int kSeqKeyCount = 65;     // keys 1 to 64
  static constexpr int kSeqPositions = 64;
  // Alternatives a run-time key (self-defined, own double pinyin, sequence) has room for.
  static constexpr int kRunTimeKeyRoom = 9;
  static constexpr int kMaxSpKeyUnits = 6;
  static constexpr int kMaxSeqKeyUnits = 4;
  static constexpr int kMaxSeqKeyAlternatives = 8;
  // Highest key number of the self-defined tables.
  static constexpr int kMaxSelfKeyNumber = 249;
  // Room FindOriginalInputLetters needs by default, terminator included.
  static constexpr int kShowLettersCapacity = 8;
  // A unit-to-key map entry without a key.
  static constexpr u8 kNoKey = 0xFF;

  // The arenas of the key map draw on pool's block pool, except the
  // double-pinyin scheme tables, which have a pool of their own. Builds the
  // combined and half-qwerty tables and allocates the table of the user's own
  // double-pinyin keys.
  explicit t_KeyMapping(t_heap* pool);
  ~t_KeyMapping();
  t_KeyMapping(const t_KeyMapping&) = delete;
  t_KeyMapping& operator=(const t_KeyMapping&) = delete;

  // Puts the table of keyboard `type` in force (the sequence keys for the
  // nine-key and 26-key types when 26-key position correction is on and
  // useSequenceKeys is set). Call it right before reading the table.
  void UpdateKey(EKeyboardType type, bool useSequenceKeys);

  // The table in force and its record count (null and 0 when the selected
  // scheme has no table).
  const _keynode* GetCurKeys() const { return m_pCurKeys; }
  int GetCurKeyCount() const { return m_pCurKeys ? m_nCurKeyCount : 0; }
  // The key of typed unit ch in the table in force; null when ch has none,
  // when no table is in force, or while the sequence keys are (they are found
  // by position).
  const _keynode* GetKeyByChar(u16 ch) const;
  // Its record number, or -1.
  int GetKeyIndex(u16 ch) const;
  // The sequence key of input position pos while the sequence keys are in
  // force; null otherwise or when the position has none.
  const _keynode* GetKeyByPos(int pos) const;
  bool IsSequenceKeysInForce() const { return m_pCurKeys != nullptr && m_pCurKeys == m_pSeqKeys; }

  // Selects a double-pinyin scheme and builds its tables from lumo_sp.bin.
  // 1 when the scheme is (or already was) selected; 0 for a number that is
  // not a scheme (the user's own layout is then recorded) and for a scheme
  // whose tables cannot be built (nothing is recorded, so the next selection
  // tries again).
  int SelectSpScheme(ESpType scheme);
  ESpType GetSpScheme() const { return m_eSpType; }
  // Adds or overwrites the user's own double-pinyin key of unit ch: n
  // alternatives of at most 6 units each. Refused (0, nothing changed) unless
  // the table is allocated, the keyboard is a double-pinyin one, ch is below
  // 256, 0 <= n <= 9, every alternative is given and fits, and a new key
  // still has a number.
  int InsertSpKey(u16 ch, u16** letters, u16* weights, int n);
  // Adds or overwrites the sequence key of input position pos (below 64); an
  // existing key keeps its count. 1 at once when 26-key correction is off or
  // n < 1; 0 (nothing changed) when n exceeds 8 or an alternative is missing
  // or longer than 4 units.
  u32 InsertSequenceKey(u16 pos, u16** letters, u16* weights, int n);
  // The self-defined keys come from SetSelfKey; kept for the host's call.
  int InsertSelfKey(u16 ch, u16** letters, u16* weights, int n);
  // Copies at most `count` alternatives of unit ch from the self-defined
  // table into out and sets count to the number copied. 0 unless 26-key
  // correction is on and ch has a key there.
  int GetSelfKey(u8 ch, KeyMapEntry* out, int& count);
  // The letters to show for a matched alternative keyLetters of typed unit
  // typedChar with weight `weight`: on a nine-key double-pinyin keyboard the
  // letter of the phone digit whose double-pinyin key holds that alternative
  // (the typed unit when none does), the typed unit for other units of a
  // double-pinyin keyboard, otherwise keyLetters itself. out receives at most
  // outCapacity - 1 units and a terminator.
  void FindOriginalInputLetters(const u16* keyLetters, u16* out, u16 typedChar, int weight,
                                int outCapacity = kShowLettersCapacity) const;

  // Self-defined table: allocated once, then filled (letters and phone digits).
  int init_selfkey();
  int SetSelfKey();
  void ClearSelfKey();
  // The user's own double-pinyin table: allocated once until ClearSelfSpKey.
  int init_spkey();
  void ClearSelfSpKey();
  // Drops the tables of the selected scheme.
  void ClearSpKey();
  void ClearSequenceKey();
  int InitSequenceQwertKey();

  // Record count of the selected scheme's 26-key table.
  int GetSp26KeyCount() const { return m_pSp26Keys ? m_nSp26KeyCount : 0; }
  int GetSelfKeyCount() const { return m_nSelfKeyCount; }
  int GetSelfSpKeyCount() const { return m_nSelfSpKeyCount; }
  int GetSeqKeyCount() const { return m_nSeqKeyCount; }

 private:
  void BuildComboKeys();
  void BuildHalfQwertyKeys();
  void SetCurTable(const _keynode* keys, int count, const u8* map);
  // Copies n alternatives into a run-time key record, whose arrays have room
  // for kRunTimeKeyRoom entries; false when the arena has no room.
  static bool CopyAlternatives(t_heap& heap, _keynode& key, u16* const* letters, const u16* weights, int n,
                               int maxUnits);
  static bool AllocKeyRoom(t_heap& heap, _keynode& key);

  // Stands in for the caller's pool when none is given; declared first so
  // that the arenas borrowing it go before it.
  t_heap m_heapOwner;
  t_heap m_heapTables;
  t_heap m_heapSelfStr;
  t_heap m_heapSp;
  t_heap m_heapSeq;
  // The user's own double-pinyin table and its strings, emptied only by
  // ClearSelfSpKey.
  t_heap m_heapSelfSp;

  _keynode* m_pSp26Keys = nullptr;
  _keynode* m_pSp9Keys = nullptr;
  _keynode* m_pHalfQwertKeys = nullptr;
  _keynode* m_pSelfKeys = nullptr;
  _keynode* m_pSelfSpKeys = nullptr;
  _keynode* m_pItutQwertKeys = nullptr;
  _keynode* m_pSeqKeys = nullptr;
  const _keynode* m_pCurKeys = nullptr;
  int m_nCurKeyCount = 0;
  const u8* m_pCurMap = nullptr;  // null while the sequence keys are in force

  // Unit-to-key maps of the layouts (kNoKey: none).
  u8 m_charToKey[256];  // the fixed layout in force
  u8 m_selfCharToKey[256];
  u8 m_selfSpCharToKey[256];
  u8 m_posToSeqKey[kSeqPositions];

  int m_nSp26KeyCount = 0;
  i32 m_nSelfKeyCount = 0;
  u8 m_bSelfKeyInit = 0;
  u8 m_bSelfSpKeyInit = 0;
  // The user's own double-pinyin table is matched while scheme 1 is selected.
  u8 m_bSelfSpKeyOn = 0;
  i32 m_nSelfSpKeyCount = 0;
  u8 m_bSeqKeyInit = 0;
  i32 m_nSeqKeyCount = 0;
  ESpType m_eSpType = SP_NONE;
  ESpType m_eSp26Type = SP_NONE;
  t_shuangPin* m_pShuangPin = nullptr;
};
