/*
 * Turns a double-pinyin scheme image into key tables and keeps the key map's choice of scheme.
 * SelectSpScheme creates the reader on first use; SetKeyMap picks a section, and SetKeys walks its
 * records, calling SetOneKey for each letter key and each digit group. Table memory is released
 * only by resetting its heap, so a current table living there must be dropped first. User-defined
 * keys have a heap of their own. BuildSpSchemeKeys works from a built-in definition alone and does
 * not touch the image.
 */
#include "decode/sp_scheme.h"

#include <cstring>
#include <new>

#include "dict/mapped_table_attach.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"

namespace {

// No constructor runs, so T must be a type for which zeroed bytes are a usable empty value. The
// division keeps n * sizeof(T) from wrapping.
template <class T>
T* AllocArray(t_heap* heap, size_t n) {
  if (n > SIZE_MAX / sizeof(T)) return nullptr;
  void* p = heap->Alloc(n * sizeof(T));
  if (p) std::memset(p, 0, n * sizeof(T));
  return static_cast<T*>(p);
}

}  // namespace

bool IsValidSpScheme(u32 scheme) {
  return scheme == SP_9KEY_2 || (scheme >= SP_9KEY_4 && scheme <= SP_9KEY_9) ||
         (scheme >= SP_26KEY_12 && scheme <= SP_26KEY_18);
}

// Both ranges rest on consecutive scheme numbers: SP_9KEY_6 and SP_26KEY_15 are each 2 past the
// start of their range and read section 2 + 2 = 4. Every other number, valid or not, falls to
// section 1, so SelectSpScheme checks the number first.
int SpSchemeSection(u32 scheme) {
  // The schemes after the default read the sections after the first, in order.
  const int second = n_spLayout::c_nFirstSchemeSection + 1;
  if (scheme >= SP_9KEY_4 && scheme <= SP_9KEY_9) return second + static_cast<int>(scheme - SP_9KEY_4);
  if (scheme >= SP_26KEY_13 && scheme <= SP_26KEY_18) return second + static_cast<int>(scheme - SP_26KEY_13);
  return n_spLayout::c_nFirstSchemeSection;
}

// ---------------------------------------------------------------------------
// Reader of lumo_sp.bin.

t_shuangPin::t_shuangPin() { (void)Attach(); }

// The spans point into the image, so they are emptied together with it. m_eRefusal is left as it
// is, which keeps the cause readable.
void t_shuangPin::Detach() {
  m_image.Destroy();
  m_bLoaded = false;
  std::memset(m_header, 0, sizeof(m_header));
  m_nKeyCount = 0;
  m_nLengthBits = 0;
  m_codes = t_byteSpan{};
  for (t_byteSpan& s : m_schemes) s = t_byteSpan{};
}

const char* t_shuangPin::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "accepted";
    case e_refusedNoBlock: return "the file's block cannot be opened";
    case e_refusedShortHeader: return "shorter than its header";
    case e_refusedDataOffset: return "data offset inside the header";
    case e_refusedKeyCount: return "key count outside 1 to 27";
    case e_refusedLengthBits: return "more than 8 length bits";
    case e_refusedSectionPastEnd: return "a section past the end";
    case e_refusedNoCodeTable: return "no code table";
    case e_refusedKeyRecords: return "a scheme section shorter than its key records";
  }
  return "unknown";
}

bool t_shuangPin::Refuse(e_refusal why) {
  m_eRefusal = why;
  return false;
}

int t_shuangPin::Attach() {
  // The named-block table finds the data-file slot by the file's own name;
  // which folder the slot was mapped from is the facade's business.
  return AttachMappedTable(*this, DataFileName16(e_slotShuangPin), DataFileBlock(e_slotShuangPin), e_slotShuangPin)
             ? 1
             : 0;
}

// Works on locals and fills the members only after the last check, so a refused image changes
// nothing but m_eRefusal.
bool t_shuangPin::Verify(const u8* data, size_t size) {
  using namespace n_spLayout;
  const t_byteCursor file(data, size);

  u32 dataOffset = 0, keyCount = 0, lengthBits = 0;
  if (!file.Has(0, c_nHeaderSize) || !file.U32At(c_nOffDataOffset, dataOffset) ||
      !file.U32At(c_nOffKeyCount, keyCount) || !file.U32At(c_nOffLengthBits, lengthBits))
    return Refuse(e_refusedShortHeader);
  if (dataOffset < c_nHeaderSize) return Refuse(e_refusedDataOffset);
  if (keyCount < 1 || keyCount > c_nMaxKeyCount) return Refuse(e_refusedKeyCount);
  if (lengthBits > c_nMaxLengthBits) return Refuse(e_refusedLengthBits);

  // Sections lie back to back from the data offset; each must lie in the file.
  t_byteSpan sections[c_nSectionCount];
  // With a data offset of 56 and sizes 100, 0 and 30, section 1 is absent and section 2 starts at
  // 156. An offset past the end of the file is caught only below, at the first present section.
  size_t at = dataOffset;
  for (int i = 0; i < c_nSectionCount; ++i) {
    i32 size = 0;
    if (!file.I32At(SectionSizeOffset(i), size)) return Refuse(e_refusedShortHeader);
    if (size <= 0) continue;
    if (!file.SpanAt(at, static_cast<size_t>(size), 1, sections[i])) return Refuse(e_refusedSectionPastEnd);
    at += static_cast<size_t>(size);
  }
  if (sections[c_nCodeSection].Empty()) return Refuse(e_refusedNoCodeTable);
  // Every scheme section must hold its K key records.
  for (int i = c_nFirstSchemeSection; i <= c_nLastSchemeSection; ++i) {
    if (sections[i].Empty()) continue;
    t_byteCursor cur(sections[i]);
    for (u32 k = 0; k < keyCount; ++k) {
      u8 n = 0;
      if (!cur.TakeU8(n) || !cur.Skip(n)) return Refuse(e_refusedKeyRecords);
    }
  }

  std::memcpy(m_header, file.Data(), c_nHeaderSize);
  m_nKeyCount = keyCount;
  m_nLengthBits = lengthBits;
  m_codes = sections[c_nCodeSection];
  for (int i = c_nFirstSchemeSection; i <= c_nLastSchemeSection; ++i) m_schemes[i] = sections[i];
  return true;
}

int t_shuangPin::SetKeyMap(_keynode*& keys26, _keynode*& keys9, t_heap* heap, ESpType scheme) {
  keys26 = nullptr;
  keys9 = nullptr;
  if (!m_bLoaded && !Attach()) return 0;
  return SetKeys(keys26, keys9, heap, m_schemes[SpSchemeSection(scheme)]) ? 1 : 0;
}

// The answer -1 keeps records that do not fit apart from records without alternatives, which give
// 0. At most 27 records of 255 codes make 6885, so the total fits the u16 count of a key node.
int t_shuangPin::CountAlternatives(t_byteSpan records, int n) const {
  if (records.Empty() || n < 1 || n > static_cast<int>(m_nKeyCount)) return -1;
  t_byteCursor cur(records);
  int total = 0;
  for (int r = 0; r < n; ++r) {
    u8 count = 0;
    if (!cur.TakeU8(count) || !cur.Skip(count)) return -1;
    total += count;
  }
  return total;
}

int t_shuangPin::GetTotalKeyCount(t_byteSpan records, int n) const {
  const int total = CountAlternatives(records, n);
  return total < 0 ? 0 : total;
}

// Counts first, so that both arrays are allocated once at full size, then decodes. The node stays
// empty on every failure. A success returns at least 1, since each record has a count byte, so 0
// can only mean failure.
u32 t_shuangPin::SetOneKey(_keynode& node, t_heap* heap, t_byteSpan records, int n) const {
  node = _keynode{};
  if (!heap || m_codes.Empty()) return 0;
  const int total = CountAlternatives(records, n);
  if (total < 0) return 0;

  u16** letters = AllocArray<u16*>(heap, static_cast<size_t>(total) + 1);
  u16* weights = AllocArray<u16>(heap, static_cast<size_t>(total) + 1);
  if (!letters || !weights) return 0;

  const t_byteCursor codes(m_codes);
  // With 3 length bits the mask is 7, and a head byte of 10 gives length 10 & 7 = 2 and part code
  // 10 >> 3 = 1.
  const u32 lengthMask = (1u << m_nLengthBits) - 1u;
  t_byteCursor cur(records);
  int made = 0;
  for (int r = 0; r < n; ++r) {
    u8 count = 0;
    if (!cur.TakeU8(count)) return 0;  // checked by GetTotalKeyCount
    bool ended = false;
    for (int j = 0; j < count; ++j) {
      u8 c = 0;
      if (!cur.TakeU8(c)) return 0;
      // The remaining codes are still taken from the cursor, so that the next record starts at its
      // count byte and the returned size is right.
      if (ended) continue;
      u8 head = 0;
      if (!codes.U8At(c, head)) {
        ended = true;  // the rest of this key record is skipped
        continue;
      }
      size_t len = head & lengthMask;
      // Byte c was just read, so the subtraction cannot wrap. In a table of 10 bytes, an entry at
      // 8 with length 3 has one byte left and is cut to one letter.
      const size_t avail = codes.Size() - c - 1;
      if (len > avail) len = avail;
      u16* text = AllocArray<u16>(heap, len + 1);
      if (!text) return 0;
      for (size_t i = 0; i < len; ++i) text[i] = codes.Data()[c + 1 + i];
      letters[made] = text;
      weights[made] = static_cast<u16>(head >> m_nLengthBits);
      ++made;
    }
  }
  node.letters = letters;
  node.weights = weights;
  node.count = static_cast<u16>(made);
  return static_cast<u32>(cur.Position());
}

bool t_shuangPin::SetKeys(_keynode*& keys26, _keynode*& keys9, t_heap* heap, t_byteSpan section) {
  keys26 = nullptr;
  keys9 = nullptr;
  if (!m_bLoaded || section.Empty() || !heap) return false;
  _keynode* k26 = AllocArray<_keynode>(heap, m_nKeyCount);
  _keynode* k9 = AllocArray<_keynode>(heap, t_KeyMapping::kSpNineKeyCount);
  if (!k26 || !k9) return false;

  size_t at = 0;
  for (u32 k = 0; k < m_nKeyCount; ++k) {
    const t_byteSpan rest{section.m_pData + at, section.m_nSize - at};
    const u32 used = SetOneKey(k26[k], heap, rest, 1);
    if (used == 0) return false;
    // A digit's group is read from the same place as its first letter, while the walk moves on by
    // one record. Key p (15) begins digit 7, whose node joins p, q, r and s; q is still read next
    // as a letter key.
    const u8 digit = n_spLayout::c_aDigitOfFirstKey[k];
    if (digit != 0) {
      // A digit of the last keys may find fewer records than its group.
      int n = n_spLayout::c_aKeysOfDigit[digit];
      // With 20 records, key t (19) begins digit 8 with a group of 3, but only 20 - 19 = 1 record
      // is left. Without the cut SetOneKey would read on past the last key record.
      if (n > static_cast<int>(m_nKeyCount - k)) n = static_cast<int>(m_nKeyCount - k);
      if (SetOneKey(k9[digit], heap, rest, n) == 0) return false;
    }
    at += used;
  }
  keys26 = k26;
  keys9 = k9;
  return true;
}

// ---------------------------------------------------------------------------
// The key map's double-pinyin members.

int t_KeyMapping::SelectSpScheme(ESpType scheme) {
  // A failed build leaves SP_NONE recorded, so that value is excluded here and never counts as
  // already selected.
  if (scheme != SP_NONE && (scheme == m_eSpType || scheme == m_eSp26Type)) return 1;
  ClearSpKey();
  if (!IsValidSpScheme(scheme)) {
    m_eSpType = m_eSp26Type = SP_USER;
    m_bSelfSpKeyOn = 1;
    return 0;
  }
  m_bSelfSpKeyOn = 0;
  m_eSpType = m_eSp26Type = SP_NONE;
  if (!m_pShuangPin) m_pShuangPin = new (std::nothrow) t_shuangPin();
  if (!m_pShuangPin) return 0;
  if (!m_pShuangPin->SetKeyMap(m_pSp26Keys, m_pSp9Keys, &m_heapSp, scheme)) {
    // Whatever was built before the failure goes; the scheme stays unrecorded
    // so that the next selection tries the file again.
    ClearSpKey();
    // SetKeyMap leaves both pointers null on failure, and ClearSpKey resets the heap only when one
    // of them is set, so the half-built tables have to be released here.
    m_heapSp.Reset();
    return 0;
  }
  m_nSp26KeyCount = m_pShuangPin->GetKeyCount();
  m_eSpType = m_eSp26Type = scheme;
  return 1;
}

void t_KeyMapping::ClearSpKey() {
  // The current table may be one of the two about to go; it is dropped before the reset so that
  // m_pCurKeys does not point into released memory.
  if (m_pCurKeys && (m_pCurKeys == m_pSp26Keys || m_pCurKeys == m_pSp9Keys)) SetCurTable(nullptr, 0, nullptr);
  if (m_pSp26Keys || m_pSp9Keys) m_heapSp.Reset();
  m_pSp26Keys = nullptr;
  m_pSp9Keys = nullptr;
  m_nSp26KeyCount = 0;
}

int t_KeyMapping::init_spkey() {
  if (m_bSelfSpKeyInit && m_pSelfSpKeys) return 1;
  m_pSelfSpKeys = AllocArray<_keynode>(&m_heapSelfSp, kSelfKeyCount);
  if (!m_pSelfSpKeys) return 0;
  std::memset(m_selfSpCharToKey, kNoKey, sizeof(m_selfSpCharToKey));
  m_nSelfSpKeyCount = 0;
  m_bSelfSpKeyInit = 1;
  return 1;
}

void t_KeyMapping::ClearSelfSpKey() {
  if (m_pCurKeys && m_pCurKeys == m_pSelfSpKeys) SetCurTable(nullptr, 0, nullptr);
  m_heapSelfSp.Reset();
  m_pSelfSpKeys = nullptr;
  std::memset(m_selfSpCharToKey, kNoKey, sizeof(m_selfSpCharToKey));
  m_nSelfSpKeyCount = 0;
  m_bSelfSpKeyInit = 0;
}

int t_KeyMapping::InsertSpKey(u16 ch, u16** letters, u16* weights, int n) {
  if (!m_bSelfSpKeyInit || !m_pSelfSpKeys) return 0;
  const t_parameters* params = t_parameters::GetInstance();
  if (!params || !params->IsSpKeyboardType()) return 0;
  if (ch >= 256 || n < 0 || n > kRunTimeKeyRoom || m_nSelfSpKeyCount > kMaxSelfKeyNumber - 1) return 0;
  if (n > 0 && (!letters || !weights)) return 0;
  // Every alternative is checked before anything changes, so a refused call
  // never leaves a key counting strings it does not have.
  for (int j = 0; j < n; ++j) {
    if (!letters[j] || s_strnlen16(letters[j], kMaxSpKeyUnits + 1) > kMaxSpKeyUnits) return 0;
  }
  const bool isNew = m_selfSpCharToKey[ch] == kNoKey;
  // Keys are numbered from 1 in order of first insertion, so record 0 is never given out; a
  // character inserted before keeps its number and has its alternatives replaced.
  const int key = isNew ? m_nSelfSpKeyCount + 1 : m_selfSpCharToKey[ch];
  // The work is done on a copy of the record. The table entry, character map and count change only
  // after the copying has succeeded, so a failed new character uses up no number.
  _keynode node = m_pSelfSpKeys[key];
  if (isNew || !node.letters) {
    if (!AllocKeyRoom(m_heapSelfSp, node)) return 0;
  }
  if (!CopyAlternatives(m_heapSelfSp, node, letters, weights, n, kMaxSpKeyUnits)) return 0;
  node.count = static_cast<u16>(n);
  m_pSelfSpKeys[key] = node;
  if (isNew) {
    m_selfSpCharToKey[ch] = static_cast<u8>(key);
    ++m_nSelfSpKeyCount;
  }
  return 1;
}

// ---------------------------------------------------------------------------
// The built-in schemes. Key order: a..z, then the extra key (typed as the
// apostrophe on the double-pinyin keyboard).

namespace {

// Entry i describes section i + 1, so the order must match SpSchemeSection. In the first entry,
// "viu" puts zh on v, ch on i and sh on u.
const t_spSchemeDef c_builtinSchemes[7] = {
    {"2/12",
     "viu",
     {"a", "ou", "iao", "uang iang", "e", "en", "eng", "ang", "i", "an", "ao", "ai", "ian", "in", "uo o", "un", "iu",
      "uan", "ong iong", "ue ve", "u", "ui v", "ua ia", "ie", "uai ing", "ei", ""},
     {{"a", "aa"}, {"ai", "ai"}, {"an", "an"}, {"ang", "ah"}, {"ao", "ao"}, {"e", "ee"}, {"ei", "ei"}, {"en", "en"},
      {"eng", "eg"}, {"er", "er"}, {"o", "oo"}, {"ou", "ou"}}},
    {"4/13",
     "viu",
     {"a", "ou", "iao", "uang iang", "e", "en", "eng", "ang", "i", "an", "ao", "ai", "ian", "in", "uo o", "un", "iu",
      "uan", "ong iong", "ue ve", "u", "ui", "ua ia", "ie", "uai v", "ei", "ing"},
     {{"a", "oa"}, {"ai", "ol"}, {"an", "oj"}, {"ang", "oh"}, {"ao", "ok"}, {"e", "oe"}, {"ei", "oz"}, {"en", "of"},
      {"eng", "og"}, {"er", "or"}, {"o", "oo"}, {"ou", "ob"}}},
    {"5/14",
     "viu",
     {"a", "in", "ao", "ai", "e", "en", "eng", "ang", "i", "an", "uai ing", "uang iang", "ian", "iao", "uo o", "ie",
      "iu", "uan", "ong iong", "ue ve", "u", "ui v", "ei", "ua ia", "un", "ou", ""},
     {{"a", "aa"}, {"ai", "ai"}, {"an", "an"}, {"ang", "ah"}, {"ao", "ao"}, {"e", "ee"}, {"ei", "ei"}, {"en", "en"},
      {"eng", "eg"}, {"er", "er"}, {"o", "oo"}, {"ou", "ou"}}},
    {"6/15",
     "uai",
     {"a", "iao", "", "ie", "e", "ian", "uang iang", "ong iong", "i", "iu", "ei", "uan", "un", "ui ue ve", "uo o",
      "ai", "ao", "an", "ang", "eng", "u", "v", "en", "ua ia", "uai in", "ou", "ing"},
     {{"a", "oa"}, {"ai", "op"}, {"an", "or"}, {"ang", "os"}, {"ao", "oq"}, {"e", "oe"}, {"ei", "ok"}, {"en", "ow"},
      {"eng", "ot"}, {"er", "oj"}, {"o", "oo"}, {"ou", "oz"}}},
    {"7/16",
     "vui",
     {"a", "ua ia", "uan", "ao", "e", "an", "ang", "uang iang", "i", "ian", "iao", "in", "ie", "iu", "uo o", "ou",
      "ing", "en", "ai", "eng", "u", "ui v", "ei", "uai ue ve", "ong iong", "un", ""},
     {{"a", "aa"}, {"ai", "as"}, {"an", "af"}, {"ang", "ag"}, {"ao", "ad"}, {"e", "ee"}, {"ei", "ew"}, {"en", "er"},
      {"eng", "et"}, {"er", "eq"}, {"o", "oo"}, {"ou", "op"}}},
    {"8/17",
     "aev",
     {"a", "ou", "in uai", "ua ia", "e", "en", "eng", "ang", "i", "an", "ao", "ai", "ui ue ve", "un", "uo o", "uan",
      "ei", "iu", "ong iong", "uang iang", "u", "v", "ian", "ie", "ing", "iao", ""},
     {{"a", "oa"}, {"ai", "ol"}, {"an", "oj"}, {"ang", "oh"}, {"ao", "ok"}, {"e", "oe"}, {"ei", "oq"}, {"en", "of"},
      {"eng", "og"}, {"er", "or"}, {"o", "oo"}, {"ou", "ob"}}},
    {"9/18",
     "viu",
     {"a", "ou", "iao", "uang iang", "e", "en", "eng", "ang", "i", "an", "ao", "ai", "ian", "in", "uo o", "un", "iu",
      "uan", "ong iong", "ue ve", "u", "ui", "ua ia", "ie", "uai v", "ei", "ing"},
     {{"a", "oa"}, {"ai", "ol"}, {"an", "oj"}, {"ang", "oh"}, {"ao", "ok"}, {"e", "oe"}, {"ei", "oz"}, {"en", "of"},
      {"eng", "og"}, {"er", "or"}, {"o", "oo"}, {"ou", "ob"}}},
};

constexpr const char* c_szPlainInitials = "bpmfdtnlgkhjqxrzcsyw";

int KeyIndexOf(char c) {
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c == ';' || c == '\'') return n_spLayout::c_nExtraKey;
  return -1;
}

// At most 7 letters fit beside the closing zero. An equal text with an equal code is stored once
// and counts as success, since ai, an and ao may all put a with code 3 on one key. The same
// letters with another code are a separate alternative.
bool AddAlternative(t_spKeyAlternatives& key, const char* text, size_t len, u8 code) {
  if (len >= sizeof(t_spAlternative::text)) return false;
  for (int i = 0; i < key.count; ++i) {
    const t_spAlternative& a = key.alts[i];
    if (a.code == code && std::strlen(a.text) == len && std::memcmp(a.text, text, len) == 0) return true;
  }
  if (key.count >= t_spKeyAlternatives::kCapacity) return false;
  t_spAlternative& a = key.alts[key.count++];
  std::memcpy(a.text, text, len);
  a.text[len] = 0;
  a.code = code;
  return true;
}

}  // namespace

const t_spSchemeDef* GetBuiltinSpScheme(int section) {
  if (section < n_spLayout::c_nFirstSchemeSection || section > n_spLayout::c_nLastSchemeSection) return nullptr;
  return &c_builtinSchemes[section - n_spLayout::c_nFirstSchemeSection];
}

u8 SpZeroInitialCode(char c) {
  switch (c) {
    case 'a': return 3;
    case 'e': return 5;
    case 'o': return 7;
    default: return 0;
  }
}

// When the answer is false, out may be partly filled and is not to be used.
bool BuildSpSchemeKeys(const t_spSchemeDef& def, t_spKeyAlternatives (&out)[n_spLayout::c_nMaxKeyCount]) {
  for (t_spKeyAlternatives& k : out) k.count = 0;
  for (const char* p = c_szPlainInitials; *p; ++p) {
    if (!AddAlternative(out[*p - 'a'], p, 1, c_spCodeInitial)) return false;
  }
  static const char* const c_retroflex[3] = {"zh", "ch", "sh"};
  if (!def.zhChSh || std::strlen(def.zhChSh) != 3) return false;
  for (int i = 0; i < 3; ++i) {
    const int k = KeyIndexOf(def.zhChSh[i]);
    if (k < 0 || !AddAlternative(out[k], c_retroflex[i], 2, c_spCodeInitial)) return false;
  }
  for (int k = 0; k < n_spLayout::c_nMaxKeyCount; ++k) {
    const char* p = def.finals[k] ? def.finals[k] : "";
    while (*p) {
      while (*p == ' ') ++p;
      const char* end = p;
      while (*end && *end != ' ') ++end;
      if (end > p && !AddAlternative(out[k], p, static_cast<size_t>(end - p), c_spCodeFinal)) return false;
      p = end;
    }
  }
  for (const t_spZeroInitial& z : def.zero) {
    if (!z.syllable || !z.keys) continue;
    const u8 code = SpZeroInitialCode(z.syllable[0]);
    // k1 is -1 unless there are exactly two keys, and k2 is -1 whenever k1 is, so the one test of
    // k2 below covers a wrong length and an unknown key in either place.
    const int k1 = std::strlen(z.keys) == 2 ? KeyIndexOf(z.keys[0]) : -1;
    const int k2 = k1 >= 0 ? KeyIndexOf(z.keys[1]) : -1;
    if (code == 0 || k2 < 0) return false;
    // The syllable er typed as "or" puts e with code 5 on key o and r with code 6 on key r. For
    // the syllable a the second piece is an empty string with code 4. A nonzero code proves the
    // syllable has a first letter, so the length minus one cannot wrap.
    if (!AddAlternative(out[k1], z.syllable, 1, code) ||
        !AddAlternative(out[k2], z.syllable + 1, std::strlen(z.syllable) - 1, static_cast<u8>(code + 1))) {
      return false;
    }
  }
  return true;
}
