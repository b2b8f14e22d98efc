/*
 * Finds the pinyin readings of a character by reading a mapped image in place. Attach has the
 * image checked by Verify, which sets table pointers that hold until Detach. A lookup runs in
 * layers: GetToneTermByUnicode turns a code into a 16-bit term, GetReadings expands the term into
 * readings, and the id and string functions format those. Because Verify has bounded the lists
 * that terms name, GetReadings follows them without further range checks.
 */
#include "dict/single_word_tone_string.h"

#include <new>

#include "dict/dict_folder_path.h"
#include "dict/mapped_table_attach.h"
#include "dict/py_tone_string.h"
#include "dict/sw_tone_layout.h"
#include "dict/sys_dict.h"
#include "runtime/byte_cursor.h"
#include "runtime/core_log.h"
#include "runtime/hybrid.h"
#include "runtime/str16.h"

using namespace n_swToneLayout;

CSingleWordToneString* CSingleWordToneString::ms_pInstance = nullptr;

// Null means that the allocation failed, not the attach. The folder path is read at creation, so
// it has to be set before the first call.
CSingleWordToneString* CSingleWordToneString::Instance() {
  if (!ms_pInstance) {
    ms_pInstance = new (std::nothrow) CSingleWordToneString();
    // An unloaded reader answers "no term"; a later Attach may load it.
    if (ms_pInstance) (void)ms_pInstance->Attach(t_DictFolderPath::ms_szSysDictFolderPath);
  }
  return ms_pInstance;
}

// Pointers obtained from Instance dangle after this; the next Instance call creates and attaches a
// new reader.
void CSingleWordToneString::DestroyInstance() {
  delete ms_pInstance;
  ms_pInstance = nullptr;
}

const char* CSingleWordToneString::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "accepted";
    case e_refusedNoFolder: return "no folder";
    case e_refusedPathTooLong: return "path too long";
    case e_refusedNoBlock: return "the file's block cannot be opened";
    case e_refusedShortHeader: return "shorter than its header";
    case e_refusedVersion: return "version is not 60xxxxxxx";
    case e_refusedCodeRange: return "the characters pass U+FFFF";
    case e_refusedTermsPastEnd: return "term table past the end";
    case e_refusedListPastEnd: return "a reading list past the end";
  }
  return "unknown";
}

bool CSingleWordToneString::Refuse(e_refusal why) {
  m_eRefusal = why;
  return false;
}

// m_eRefusal is left alone, so the reason for a failed attach can still be read. The table
// pointers are cleared because they point into the image destroyed here.
void CSingleWordToneString::Detach() {
  m_bLoaded = false;
  m_image.Destroy();
  m_pTerms = m_pLists = nullptr;
  m_nListWords = 0;
  m_nVersion = 0;
  m_nFirstCode = m_nCount = 0;
}

bool CSingleWordToneString::Attach(const u16* folder) { return AttachFolderTable(*this, folder, e_slotSwTone); }

bool CSingleWordToneString::Verify(const u8* data, size_t size) {
  const t_byteCursor cur(data, size);
  u32 version;
  u16 first, count;
  if (!cur.U32At(c_nOffVersion, version) || !cur.U16At(c_nOffFirstCode, first) || !cur.U16At(c_nOffCount, count))
    return Refuse(e_refusedShortHeader);
  if (version / c_nVersionDivisor != c_nVersionMajor) return Refuse(e_refusedVersion);
  // A count of 0 is tested first because the unsigned sum could wrap. First code 0xFFF0 with 16
  // characters ends at 0xFFFF and passes; 17 are refused.
  if (count != 0 && u32{first} + count - 1 > 0xFFFF) return Refuse(e_refusedCodeRange);
  t_byteSpan terms;
  if (!cur.SpanAt(c_nHeaderSize, count, c_nWordSize, terms)) return Refuse(e_refusedTermsPastEnd);
  const size_t listStart = ListTableOffset(count);
  const u32 listWords = static_cast<u32>((size - listStart) / c_nWordSize);
  for (u32 i = 0; i < count; ++i) {
    const u16 term = ReadLe16(terms.m_pData + c_nWordSize * i);
    if (!(term & c_nPresentBit) || !(term & c_nListBit)) continue;
    const u32 index = term & c_nListIndexMask;
    // Checked before the list's first word is read; it also keeps the subtraction below from
    // wrapping. With 12 words, a list at index 10 may hold 2 readings but not 3.
    if (index >= listWords) return Refuse(e_refusedListPastEnd);
    const u32 n = ListLength(ReadLe16(data + listStart + c_nWordSize * index));
    if (n > listWords - index) return Refuse(e_refusedListPastEnd);
  }
  // Stored after the last check, so a refused image leaves no pointers from here behind.
  m_nVersion = version;
  m_nFirstCode = first;
  m_nCount = count;
  m_pTerms = terms.m_pData;
  m_pLists = data + listStart;
  m_nListWords = listWords;
  return true;
}

bool CSingleWordToneString::GetToneTermByUnicode(u16 code, u16& term) const {
  // With first code 0x4E00 and count 3, 0x4E02 is index 2 and 0x4E03 is refused.
  if (!m_bLoaded || code < m_nFirstCode || u32{code} - m_nFirstCode >= m_nCount) return false;
  const u16 t = ReadLe16(m_pTerms + c_nWordSize * (code - m_nFirstCode));
  if (!(t & c_nPresentBit)) return false;
  term = t;
  return true;
}

int CSingleWordToneString::GetReadings(u16 code, t_reading* out, int capacity) const {
  u16 term;
  if (!out || capacity < 1 || !GetToneTermByUnicode(code, term)) return 0;
  if (!(term & c_nListBit)) {
    out[0] = {PyIdOf(term), ToneOf(term)};
    return 1;
  }
  // Verified at attach: the whole list lies inside the image.
  const u8* list = m_pLists + c_nWordSize * (term & c_nListIndexMask);
  // The first word carries the length and is itself the first reading, so the loop starts at 0.
  const u32 n = ListLength(ReadLe16(list));
  int written = 0;
  for (u32 i = 0; i < n && written < capacity; ++i) {
    const u16 r = ReadLe16(list + c_nWordSize * i);
    out[written++] = {PyIdOf(r), ToneOf(r)};
  }
  return written;
}

int CSingleWordToneString::GetPyidsByUniCode(u16 code, u16* ids, int capacity) const {
  if (!ids || capacity < 2) return 0;
  t_reading readings[c_nMaxReadings];
  int n = GetReadings(code, readings, capacity - 1 < c_nMaxReadings ? capacity - 1 : c_nMaxReadings);
  if (n > 0) {
    for (int i = 0; i < n; ++i) ids[i] = readings[i].pyId;
  } else {
    // Also reached while no image is loaded. By the sums in the header, 'c' and 'C' both give 415
    // and '7' gives 446.
    if (t_Hybrid::IsNumber(code)) {
      ids[0] = static_cast<u16>(code - '0' + c_nDigitIdBase);
    } else if (t_Hybrid::IsLower(code)) {
      ids[0] = static_cast<u16>(code - 'a' + c_nLetterIdBase);
    } else if (t_Hybrid::IsUpper(code)) {
      ids[0] = static_cast<u16>(code - 'A' + c_nLetterIdBase);
    } else {
      ids[0] = c_nSymbolId;
    }
    n = 1;
  }
  ids[n] = 0;
  return n;
}

bool CSingleWordToneString::GetToneStringByUnicode(u16 code, u16* out, int capacity) const {
  if (!out || capacity < 1) return false;
  out[0] = 0;
  t_reading readings[c_nMaxReadings];
  const int n = GetReadings(code, readings, c_nMaxReadings);
  if (n == 0) return false;
  int len = 0;
  auto put = [&](u16 c) {
    // Keeps one unit free for the terminator: a string of three units needs a capacity of 4.
    if (len + 1 >= capacity) return false;
    out[len++] = c;
    return true;
  };
  bool ok = put('(');
  for (int i = 0; ok && i < n; ++i) {
    if (i > 0) ok = put(',');
    if (ok) ok = t_pyToneString::pyToneToString(readings[i].pyId, readings[i].tone, out + len, capacity - len);
    if (ok) len += s_strlen16(out + len);
  }
  if (ok) ok = put(')');
  // A string cut off midway is blanked, so the caller gets the full list of readings or none.
  if (!ok) {
    out[0] = 0;
    return false;
  }
  out[len] = 0;
  return true;
}

void CSingleWordToneString::GetToneString(u16 code, bool rareOnly, u16* out, int capacity) const {
  if (!out || capacity < 1) return;
  out[0] = 0;
  if (!m_bLoaded || (rareOnly && !IsRare(code))) return;
  (void)GetToneStringByUnicode(code, out, capacity);
}

bool CSingleWordToneString::IsRare(u16 code) { return t_sysDict::Instance()->GetHzStroke(code) == 0; }
