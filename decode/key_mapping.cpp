/*
 * Keeps the tables that say which letters a key may stand for, and picks the one in force for the
 * keyboard type. The fixed layouts are built once in the constructor; the self keys and the
 * per-position sequence keys are filled at run time into arenas that can be reset. UpdateKey
 * installs a key array together with a map from character to row, and the lookups by character go
 * through that pair. Sequence keys have no character map and are found by input position instead.
 * Run-time rows point into their arenas, so rows and arena have to be cleared together.
 */
#include "decode/key_mapping.h"

#include <cstring>

#include "decode/sp_scheme.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"

namespace {

template <class T>
T* AllocArray(t_heap& heap, size_t n) {
  // Keeps the byte count below from wrapping round to a small block.
  if (n > SIZE_MAX / sizeof(T)) return nullptr;
  void* p = heap.Alloc(n * sizeof(T));
  // Callers rely on the zeroes: they terminate the strings, leave spare list slots null and give
  // an unfilled key a count of 0.
  if (p) std::memset(p, 0, n * sizeof(T));
  return static_cast<T*>(p);
}

u16* DupAscii(t_heap& heap, const char* s) {
  const size_t n = std::strlen(s);
  u16* d = AllocArray<u16>(heap, n + 1);
  if (!d) return nullptr;
  // The cast to u8 prevents a negative char from being sign-extended into a wrong 16-bit unit.
  for (size_t i = 0; i < n; ++i) d[i] = static_cast<u8>(s[i]);
  return d;
}

// Fills key with the one-letter alternatives of `letters`, each weighted 100.
bool SetLetterKey(t_heap& heap, _keynode& key, const char* letters, int count) {
  // count is passed apart from the letters because the two can differ: the combo key for '1'
  // stores its letter but has a count of 0. It is set last, so a key whose allocation failed still
  // offers nothing.
  const int n = static_cast<int>(std::strlen(letters));
  key.letters = AllocArray<u16*>(heap, static_cast<size_t>(n) + 1);
  key.weights = AllocArray<u16>(heap, static_cast<size_t>(n) + 1);
  if (!key.letters || !key.weights) return false;
  for (int i = 0; i < n; ++i) {
    const char one[2] = {letters[i], 0};
    key.letters[i] = DupAscii(heap, one);
    if (!key.letters[i]) return false;
    key.weights[i] = 100;
  }
  key.count = static_cast<u16>(count);
  return true;
}

// The capacity must be at least 1, since out[0] is written either way. With room for one unit only
// the terminator fits.
void PutUnit(u16* out, int capacity, u16 c) {
  if (capacity >= 2) {
    out[0] = c;
    out[1] = 0;
  } else {
    out[0] = 0;
  }
}

constexpr u8 c_uApostrophe = '\'';

// Letter indexes of each phone digit: digit d covers [start[d], start[d + 1]).
constexpr int c_aDigitLetterStart[11] = {0, 0, 0, 3, 6, 9, 12, 15, 19, 22, 26};

// A key is addressed by the first letter of its string, so UpdateKey maps 'e' to the key "er" but
// leaves 'r' unmapped.
const char* const c_aHalfQwerty[t_KeyMapping::kHalfQwertyKeyCount] = {
    "qw", "er", "ty", "ui", "op", "as", "df", "gh", "jk", "l", "zx", "cv", "bn", "m"};

const char* const c_aPhoneLetters[10] = {"", "", "abc", "def", "ghi", "jkl", "mno", "pqrs", "tuv", "wxyz"};

}  // namespace

t_KeyMapping::t_KeyMapping(t_heap* pool)
    : m_heapOwner(),
      m_heapTables(pool ? pool : &m_heapOwner),
      m_heapSelfStr(pool ? pool : &m_heapOwner),
      m_heapSp(),
      m_heapSeq(pool ? pool : &m_heapOwner),
      m_heapSelfSp(pool ? pool : &m_heapOwner) {
  // The maps are filled with kNoKey rather than 0 because row 0 is a real key in some tables, such
  // as the apostrophe in the combo table.
  std::memset(m_charToKey, kNoKey, sizeof(m_charToKey));
  std::memset(m_selfCharToKey, kNoKey, sizeof(m_selfCharToKey));
  std::memset(m_selfSpCharToKey, kNoKey, sizeof(m_selfSpCharToKey));
  std::memset(m_posToSeqKey, kNoKey, sizeof(m_posToSeqKey));
  BuildComboKeys();
  BuildHalfQwertyKeys();
  (void)init_spkey();
}

t_KeyMapping::~t_KeyMapping() {
  m_bSelfKeyInit = m_bSelfSpKeyInit = m_bSelfSpKeyOn = m_bSeqKeyInit = 0;
  // The key arrays come from the arenas and are not deleted one by one; this object is the
  // exception.
  delete m_pShuangPin;
  m_pShuangPin = nullptr;
}

void t_KeyMapping::BuildComboKeys() {
  _keynode* keys = AllocArray<_keynode>(m_heapTables, kComboKeyCount);
  if (!keys) return;
  // The row order is a contract with UpdateKey: 0 is the apostrophe, 1 to 9 are the digits and 10
  // to 35 are 'a' to 'z'.
  bool ok = SetLetterKey(m_heapTables, keys[0], "'", 1) && SetLetterKey(m_heapTables, keys[1], "1", 0);
  for (int d = 2; ok && d <= 9; ++d) {
    ok = SetLetterKey(m_heapTables, keys[d], c_aPhoneLetters[d], static_cast<int>(std::strlen(c_aPhoneLetters[d])));
  }
  for (int i = 0; ok && i < 26; ++i) {
    const char one[2] = {static_cast<char>('a' + i), 0};
    ok = SetLetterKey(m_heapTables, keys[10 + i], one, 1);
  }
  // A partly built table is not installed; with a null pointer every lookup in this layout finds
  // no key.
  m_pItutQwertKeys = ok ? keys : nullptr;
}

void t_KeyMapping::BuildHalfQwertyKeys() {
  _keynode* keys = AllocArray<_keynode>(m_heapTables, kHalfQwertyKeyCount);
  if (!keys) return;
  for (int i = 0; i < kHalfQwertyKeyCount; ++i) {
    if (!SetLetterKey(m_heapTables, keys[i], c_aHalfQwerty[i], static_cast<int>(std::strlen(c_aHalfQwerty[i])))) {
      return;
    }
  }
  m_pHalfQwertKeys = keys;
}

void t_KeyMapping::SetCurTable(const _keynode* keys, int count, const u8* map) {
  m_pCurKeys = keys;
  // A table that could not be allocated gets the count 0, whatever size the caller names.
  m_nCurKeyCount = keys ? count : 0;
  m_pCurMap = map;
}

// The built-in layouts share m_charToKey, so each case clears it before filling in its own rows;
// otherwise characters of the previous layout would still resolve. The self tables bring maps of
// their own.
void t_KeyMapping::UpdateKey(EKeyboardType type, bool useSequenceKeys) {
  const t_parameters* params = t_parameters::GetInstance();
  switch (type) {
    case KEYBOARD_9KEY:
    case KEYBOARD_26KEY:
      if (useSequenceKeys && params && params->Is26PosionCorrect()) {
        // Without a map GetKeyIndex answers -1 for every character, which leaves GetKeyByPos as
        // the way into this table.
        SetCurTable(m_pSeqKeys, kSeqKeyCount, nullptr);
        return;
      }
      std::memset(m_charToKey, kNoKey, sizeof(m_charToKey));
      for (int d = 2; d <= 9; ++d) m_charToKey['0' + d] = static_cast<u8>(d);
      for (int i = 0; i < 26; ++i) m_charToKey['a' + i] = static_cast<u8>(10 + i);
      m_charToKey[c_uApostrophe] = 0;
      SetCurTable(m_pItutQwertKeys, kComboKeyCount, m_charToKey);
      return;
    case KEYBOARD_HALF_QWERTY:
      std::memset(m_charToKey, kNoKey, sizeof(m_charToKey));
      for (int i = 0; i < kHalfQwertyKeyCount; ++i) m_charToKey[static_cast<u8>(c_aHalfQwerty[i][0])] = static_cast<u8>(i);
      SetCurTable(m_pHalfQwertKeys, kHalfQwertyKeyCount, m_charToKey);
      return;
    case KEYBOARD_26KEY_SP:
      // The user's own table replaces the built-in one when it is both initialised and switched
      // on.
      if (m_bSelfSpKeyInit && m_bSelfSpKeyOn) {
        SetCurTable(m_pSelfSpKeys, kSelfKeyCount, m_selfSpCharToKey);
        return;
      }
      std::memset(m_charToKey, kNoKey, sizeof(m_charToKey));
      for (int i = 0; i < 26; ++i) m_charToKey['a' + i] = static_cast<u8>(i);
      m_charToKey[c_uApostrophe] = 26;
      SetCurTable(m_pSp26Keys, m_nSp26KeyCount, m_charToKey);
      return;
    case KEYBOARD_9KEY_SP:
      if (m_bSelfSpKeyInit && m_bSelfSpKeyOn) {
        SetCurTable(m_pSelfSpKeys, kSelfKeyCount, m_selfSpCharToKey);
        return;
      }
      std::memset(m_charToKey, kNoKey, sizeof(m_charToKey));
      for (int d = 1; d <= 9; ++d) m_charToKey['0' + d] = static_cast<u8>(d);
      // The apostrophe shares row 1 with the digit '1'.
      m_charToKey[c_uApostrophe] = 1;
      SetCurTable(m_pSp9Keys, kSpNineKeyCount, m_charToKey);
      return;
    default:
      SetCurTable(m_pSelfKeys, kSelfKeyCount, m_selfCharToKey);
      return;
  }
}

int t_KeyMapping::GetKeyIndex(u16 ch) const {
  // The range check comes before the map is read, as input units are 16 bits wide and the map is
  // indexed by values below 256.
  if (!m_pCurKeys || !m_pCurMap || ch >= 256) return -1;
  const u8 key = m_pCurMap[ch];
  if (key == kNoKey || key >= m_nCurKeyCount) return -1;
  return key;
}

const _keynode* t_KeyMapping::GetKeyByChar(u16 ch) const {
  const int key = GetKeyIndex(ch);
  return key < 0 ? nullptr : &m_pCurKeys[key];
}

const _keynode* t_KeyMapping::GetKeyByPos(int pos) const {
  if (!IsSequenceKeysInForce() || pos < 0 || pos >= kSeqPositions) return nullptr;
  const u8 key = m_posToSeqKey[pos];
  if (key == kNoKey || key >= kSeqKeyCount) return nullptr;
  return &m_pSeqKeys[key];
}

// Gives the key arrays of fixed size, so its alternatives can be replaced later without allocating
// them again. The key is changed only when both arrays were obtained.
bool t_KeyMapping::AllocKeyRoom(t_heap& heap, _keynode& key) {
  u16** letters = AllocArray<u16*>(heap, kRunTimeKeyRoom);
  u16* weights = AllocArray<u16>(heap, kRunTimeKeyRoom);
  if (!letters || !weights) return false;
  key.letters = letters;
  key.weights = weights;
  return true;
}

bool t_KeyMapping::CopyAlternatives(t_heap& heap, _keynode& key, u16* const* letters, const u16* weights, int n,
                                    int maxUnits) {
  // Copies first, then installs them, so that a full arena changes nothing.
  u16* copies[kRunTimeKeyRoom];
  for (int j = 0; j < n; ++j) {
    // The extra zeroed unit ends the string even when the source fills all maxUnits.
    u16* s = AllocArray<u16>(heap, static_cast<size_t>(maxUnits) + 1);
    if (!s) return false;
    (void)s_strncpy16(s, letters[j], s_strnlen16(letters[j], maxUnits));
    copies[j] = s;
  }
  for (int j = 0; j < n; ++j) {
    key.letters[j] = copies[j];
    key.weights[j] = weights[j];
  }
  return true;
}

int t_KeyMapping::InsertSelfKey(u16, u16**, u16*, int) { return 1; }

// Answers 1 without storing anything when key correction is off or n is below 1, and 0 when the
// key is refused or memory runs out.
u32 t_KeyMapping::InsertSequenceKey(u16 pos, u16** letters, u16* weights, int n) {
  const t_parameters* params = t_parameters::GetInstance();
  if (!params || !params->Is26KeyCorrect()) return 1;
  if (n < 1) return 1;
  if (pos >= kSeqPositions || !m_pSeqKeys || n > kMaxSeqKeyAlternatives || !letters || !weights) return 0;
  for (int j = 0; j < n; ++j) {
    // Looking one unit past the limit is enough to tell a string that is too long, without reading
    // it to its end.
    if (!letters[j] || s_strnlen16(letters[j], kMaxSeqKeyUnits + 1) > kMaxSeqKeyUnits) return 0;
  }
  const bool isNew = m_posToSeqKey[pos] == kNoKey;
  if (isNew && m_nSeqKeyCount >= kSeqKeyCount - 1) return 0;
  // Rows are handed out from 1, so the first new position gets row 1 and row 0 stays empty; this
  // is why the table is full at kSeqKeyCount - 1 keys.
  const int key = isNew ? m_nSeqKeyCount + 1 : m_posToSeqKey[pos];
  // The work is done on a copy that is written back at the end, so a failed allocation leaves the
  // row, the position map and the count as they were.
  _keynode node = m_pSeqKeys[key];
  if (isNew && !AllocKeyRoom(m_heapSeq, node)) return 0;
  if (!CopyAlternatives(m_heapSeq, node, letters, weights, n, kMaxSeqKeyUnits)) return 0;
  if (isNew) {
    node.count = static_cast<u16>(n);
    m_posToSeqKey[pos] = static_cast<u8>(key);
    ++m_nSeqKeyCount;
  }
  m_pSeqKeys[key] = node;
  return 1;
}

// count is the capacity of out on entry and the number of entries written on return; a null out
// gives 0 entries but still success. When 0 is returned, count is unchanged.
int t_KeyMapping::GetSelfKey(u8 ch, KeyMapEntry* out, int& count) {
  const t_parameters* params = t_parameters::GetInstance();
  if (!params || !params->Is26KeyCorrect() || !m_pSelfKeys) return 0;
  const u8 key = m_selfCharToKey[ch];
  if (key == kNoKey || key >= kSelfKeyCount) return 0;
  const _keynode& node = m_pSelfKeys[key];
  int n = (out && count > 0) ? count : 0;
  if (n > node.count) n = node.count;
  for (int i = 0; i < n; ++i) {
    out[i].letters = node.letters[i];
    // Weights are stored in hundredths, so 100 becomes 1.0.
    out[i].weight = static_cast<float>(node.weights[i] / 100.0);
  }
  count = n;
  return 1;
}

// On other than SP keyboards this copies the key's letters, cut to the room. On SP keyboards it
// finds which letter key behind the typed digit holds the same alternative with the same weight,
// and answers that letter.
void t_KeyMapping::FindOriginalInputLetters(const u16* keyLetters, u16* out, u16 typedChar, int weight,
                                            int outCapacity) const {
  if (!out || outCapacity < 1) return;
  if (!keyLetters) {
    PutUnit(out, outCapacity, typedChar);
    return;
  }
  const t_parameters* params = t_parameters::GetInstance();
  if (!params || !params->IsSpKeyboardType()) {
    (void)s_strncpy16(out, keyLetters, s_strnlen16(keyLetters, outCapacity - 1));
    return;
  }
  // The typed unit stands when no letter key of the digit holds the alternative.
  PutUnit(out, outCapacity, typedChar);
  if (typedChar < '2' || typedChar > '9') return;
  const int d = typedChar - '0';
  const int keys = GetSp26KeyCount();
  // Digit '7' covers rows 15 to 18, that is 'p' to 's', so a match in row 16 gives 'q'. The search
  // goes on after a match, so the last one stands.
  for (int i = c_aDigitLetterStart[d]; i < c_aDigitLetterStart[d + 1] && i < keys; ++i) {
    const _keynode& rec = m_pSp26Keys[i];
    for (int j = 0; j < rec.count; ++j) {
      if (rec.weights[j] == weight && rec.letters[j] && s_strcmp16(rec.letters[j], keyLetters) == 0) {
        PutUnit(out, outCapacity, static_cast<u16>('a' + i));
      }
    }
  }
}

int t_KeyMapping::init_selfkey() {
  if (!m_bSelfKeyInit || !m_pSelfKeys) {
    // The rows are allocated once and reused by later calls, because they lie in m_heapTables and
    // not in the arena that ClearSelfKey resets.
    m_pSelfKeys = AllocArray<_keynode>(m_heapTables, kSelfKeyCount);
    if (!m_pSelfKeys) return 0;
    m_bSelfKeyInit = 1;
  }
  std::memset(m_selfCharToKey, kNoKey, sizeof(m_selfCharToKey));
  return SetSelfKey();
}

int t_KeyMapping::SetSelfKey() {
  const t_parameters* params = t_parameters::GetInstance();
  if (!params || !(params->Is26KeyCorrect() || params->Is9KeyCorrect())) return 0;
  if (m_nSelfKeyCount >= kMaxSelfKeyNumber || !m_pSelfKeys) return 0;
  ClearSelfKey();
  // Maps a character to a new row with one alternative of weight 100. Rows start at 1: 'A' to 'Z'
  // take 1 to 26, 'a' to 'z' 27 to 52 and '2' to '9' 53 to 60, so kSelfKeyCount must be above 60.
  const auto add = [this](u16 ch, u16 letter) {
    if (m_selfCharToKey[ch] != kNoKey) return true;
    const int key = m_nSelfKeyCount + 1;
    _keynode& node = m_pSelfKeys[key];
    if (!AllocKeyRoom(m_heapSelfStr, node)) return false;
    u16* s = AllocArray<u16>(m_heapSelfStr, 2);
    if (!s) return false;
    s[0] = letter;
    node.letters[0] = s;
    node.weights[0] = 100;
    node.count = 1;
    m_selfCharToKey[ch] = static_cast<u8>(key);
    ++m_nSelfKeyCount;
    return true;
  };
  for (u16 c = 'A'; c <= 'Z'; ++c) {
    // Capitals get rows of their own but offer the lower-case letter.
    if (!add(c, static_cast<u16>(c - 'A' + 'a'))) return 0;
  }
  for (u16 c = 'a'; c <= 'z'; ++c) {
    if (!add(c, c)) return 0;
  }
  for (u16 c = '2'; c <= '9'; ++c) {
    if (!add(c, c)) return 0;
  }
  return 1;
}

void t_KeyMapping::ClearSelfKey() {
  // The rows are wiped along with the arena because their letter and weight arrays live in it; a
  // row left behind would point to released memory.
  if (m_pSelfKeys) std::memset(m_pSelfKeys, 0, sizeof(_keynode) * kSelfKeyCount);
  std::memset(m_selfCharToKey, kNoKey, sizeof(m_selfCharToKey));
  m_heapSelfStr.Reset();
  m_nSelfKeyCount = 0;
}

int t_KeyMapping::InitSequenceQwertKey() {
  if (!m_bSeqKeyInit || !m_pSeqKeys) {
    m_pSeqKeys = AllocArray<_keynode>(m_heapTables, kSeqKeyCount);
    if (!m_pSeqKeys) return 0;
    m_bSeqKeyInit = 1;
  }
  // Forgets all sequence keys but does not give back their strings; that takes ClearSequenceKey.
  std::memset(m_pSeqKeys, 0, sizeof(_keynode) * kSeqKeyCount);
  std::memset(m_posToSeqKey, kNoKey, sizeof(m_posToSeqKey));
  m_nSeqKeyCount = 0;
  return 1;
}

void t_KeyMapping::ClearSequenceKey() {
  // The rows still point into the arena after the reset, so the call that zeroes them must follow
  // at once.
  m_heapSeq.Reset();
  (void)InitSequenceQwertKey();
}
