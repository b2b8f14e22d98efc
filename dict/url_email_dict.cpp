#include "dict/url_email_dict.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "dict/dict_folder_path.h"
#include "dict/url_email_layout.h"
#include "runtime/byte_cursor.h"
#include "runtime/byte_writer.h"
#include "runtime/core_log.h"
#include "runtime/file_read.h"
#include "runtime/file_system.h"
#include "runtime/file_write.h"
#include "runtime/lstring.h"
#include "runtime/str16.h"

using namespace n_urlMailLayout;

namespace {

constexpr int c_nCodeCap = 64;
const char c_szNineKeyDigits[] = "22233344455566677778889999";
const char c_szTopRow[] = "pqwertyuio";  // the letter above each digit 0-9

u16 CodeFull(u16 c) {
  if (c >= 'a' && c <= 'z') return static_cast<u16>(2 * c);
  if (c >= 'A' && c <= 'Z') return static_cast<u16>(2 * (c + 32));
  if (c >= '0' && c <= '9') return static_cast<u16>(2 * c_szTopRow[c - '0'] + 1);
  return static_cast<u16>(2u * c + 255u);
}

u16 CodeNine(u16 c) {
  if (c >= 'A' && c <= 'Z') c = static_cast<u16>(c + 32);
  if (c >= 'a' && c <= 'z') return static_cast<u16>(2 * c_szNineKeyDigits[c - 'a'] + 1);
  if (c >= '0' && c <= '9') return static_cast<u16>(2 * c + 1);
  return static_cast<u16>(2u * c + 255u);
}

int Len16(const u16* s, int max) {
  int n = 0;
  while (n <= max && s[n]) ++n;
  return n;
}

bool IsAsciiAlnum(u16 c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

const char* t_UrlMailDict::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "accepted";
    case e_refusedNoFile: return "no image of the data file";
    case e_refusedShortHeader: return "shorter than the file header";
    case e_refusedSectionOutside: return "a section header or its blocks run past the image";
    case e_refusedSectionTotal: return "a section's blocks do not add up to its total";
    case e_refusedNoBlock: return "the user block cannot be made";
    case e_refusedUserHeader: return "user file shorter than its header or of another header size";
    case e_refusedUserCounts: return "user counts above the index slots or a record area too large";
    case e_refusedUserSize: return "user file length differs from what its counts need";
  }
  return "unknown";
}

int CompareInt(const void* a, const void* b) {
  const u32 x = ReadLe32(static_cast<const u8*>(a));
  const u32 y = ReadLe32(static_cast<const u8*>(b));
  // The sign of a - b, without the wrap of a difference of large values.
  return x < y ? -1 : x > y ? 1 : 0;
}

// ---- t_UrlMailDict ---------------------------------------------------------

bool t_UrlMailDict::Refuse(e_refusal why) {
  m_eRefusal = why;
  return false;
}

void t_UrlMailDict::ClearBlocks() {
  m_nTotal = m_nCountA = m_nCountB = m_nCountC = m_nCountD = m_nSizeE = 0;
  m_pA = m_pB = nullptr;
  m_pC = m_pD = m_pE = nullptr;
  m_nMatchStart = m_nMatchEnd = -1;
}

bool t_UrlMailDict::AttachSection(u32 sectionOffset, bool second) {
  m_bAttached = false;
  ClearBlocks();
  u16 path[t_DictFolderPath::c_nCapacity];
  if (!CombinePath(path, t_DictFolderPath::c_nCapacity, t_DictFolderPath::ms_szSysDictFolderPath,
                   DataFileName16(e_slotUrlMail)))
    return Refuse(e_refusedNoFile);
  m_image.Destroy();
  if (!m_image.OpenFile(path, DataFileBlock(e_slotUrlMail))) return Refuse(e_refusedNoFile);
  const t_byteCursor cur(m_image.GetData(), m_image.GetSize());
  u32 hasFreq = 0, urlWords = 0;
  if (!cur.U32At(c_nOffWord0, m_aWord[0]) || !cur.U32At(c_nOffDataOffset, m_aWord[1]) ||
      !cur.U32At(c_nOffWord2, m_aWord[2]) || !cur.U32At(c_nOffWordKey, m_aWord[3]) ||
      !cur.U32At(c_nOffHasFreq, hasFreq) || !cur.U32At(c_nOffUrlHeaderWords, urlWords))
    return Refuse(e_refusedShortHeader);
  m_bHasFreq = hasFreq != 0;
  m_nDecodeKey = m_aWord[3];
  const u64 headerAt = second ? u64{c_nOffUrlSection} + 4ull * urlWords : sectionOffset;
  u32 sec[c_nSectionWords];
  for (u32 k = 0; k < c_nSectionWords; ++k)
    if (headerAt > cur.Size() || !cur.U32At(static_cast<size_t>(headerAt) + 4 * k, sec[k]))
      return Refuse(e_refusedSectionOutside);
  u64 dataAt = m_aWord[1];
  if (second) {
    u32 urlTotal = 0;
    if (!cur.U32At(c_nOffUrlSection + c_nSecTotal, urlTotal)) return Refuse(e_refusedSectionOutside);
    dataAt += urlTotal;
  }
  // Counts are taken as stored and summed in 64 bits, so no total wraps.
  const u64 a = sec[1], b = sec[2], c = sec[3], d = sec[4], e = sec[5];
  if (a > 0x7FFFFFFF || b > 0x7FFFFFFF || c > 0x7FFFFFFF || d > 0x7FFFFFFF || e > 0x7FFFFFFF)
    return Refuse(e_refusedSectionTotal);
  const u64 sum = 4 * (a + b + c + d) + e;
  if (sum != sec[0]) return Refuse(e_refusedSectionTotal);
  if (dataAt > cur.Size() || sum > cur.Size() - dataAt) return Refuse(e_refusedSectionOutside);
  const u8* base = m_image.GetData() + dataAt;
  m_nTotal = static_cast<i32>(sec[0]);
  m_nCountA = static_cast<i32>(a);
  m_nCountB = static_cast<i32>(b);
  m_nCountC = static_cast<i32>(c);
  m_nCountD = static_cast<i32>(d);
  m_nSizeE = static_cast<i32>(e);
  // The image is read-only; the writable pointer type serves the user
  // dictionary, which shares these readers.
  u8* p = const_cast<u8*>(base);
  m_pA = a ? p : nullptr;
  p += 4 * a;
  m_pB = b ? p : nullptr;
  p += 4 * b;
  m_pC = c ? p : nullptr;
  p += 4 * c;
  m_pD = d ? p : nullptr;
  p += 4 * d;
  m_pE = e ? p : nullptr;
  m_bAttached = true;
  m_eRefusal = e_accepted;
  return true;
}

void t_UrlMailDict::SetKeyBoardType(EKeyboardType kb) {
  m_nMatchStart = m_nMatchEnd = -1;
  if (kb == KEYBOARD_9KEY || kb == KEYBOARD_9KEY_SP) m_eSel = e_selNineKey;
  else if (kb == KEYBOARD_26KEY || kb == KEYBOARD_26KEY_SP) m_eSel = e_selFullKey;
}

bool t_UrlMailDict::ChangeStrForCmp(const u16* in, u16* out, int cap, bool nineKey) {
  if (!in || !out || cap <= 0) return false;
  int n = 0;
  for (; in[n]; ++n) {
    if (n >= static_cast<int>(c_nMaxTextUnits) || n + 1 >= cap) {
      out[0] = 0;
      return false;
    }
    out[n] = nineKey ? CodeNine(in[n]) : CodeFull(in[n]);
  }
  out[n] = 0;
  return true;
}

int t_UrlMailDict::SelectedCount() const {
  switch (m_eSel) {
    case e_selNineKey: return m_pD ? m_nCountD : 0;
    case e_selFullKey: return m_pC ? m_nCountC : 0;
    default: return 0;
  }
}

i64 t_UrlMailDict::IndexEntry(int i) const {
  const u8* block = m_eSel == e_selNineKey ? m_pD : m_eSel == e_selFullKey ? m_pC : nullptr;
  if (!block || i < 0 || i >= SelectedCount()) return -1;
  return ReadLe32(block + 4 * static_cast<size_t>(i));
}

t_UrlMailDict::t_record t_UrlMailDict::RecordAt(i64 offset) const {
  t_record r;
  if (!m_pE || offset < 0 || offset >= m_nSizeE) return r;
  const u32 n = m_pE[offset];
  const u64 end = static_cast<u64>(offset) + 1 + n + (m_bHasFreq ? 1 : 0);
  if (n == 0 || n > c_nMaxTextUnits || end > static_cast<u64>(m_nSizeE)) return r;
  r.m_pText = m_pE + offset + 1;
  r.m_nLen = n;
  r.m_nFreq = m_bHasFreq ? m_pE[offset + 1 + n] : 0;
  r.m_bReadable = true;
  return r;
}

bool t_UrlMailDict::RecordCodes(i64 offset, u16* codes, int& n) const {
  const t_record r = RecordAt(offset);
  n = 0;
  if (!r.m_bReadable) return false;
  const bool nine = m_eSel == e_selNineKey;
  for (u32 k = 0; k < r.m_nLen; ++k) {
    const u16 u = Unit(r.m_pText[k]);
    codes[k] = nine ? CodeNine(u) : CodeFull(u);
  }
  n = static_cast<int>(r.m_nLen);
  return true;
}

int t_UrlMailDict::BinarySearchResult(const u16* input, bool prefix) {
  m_nMatchStart = m_nMatchEnd = -1;
  const int count = SelectedCount();
  if (count <= 0 || !input) return 0;
  u16 key[c_nCodeCap];
  if (!ChangeStrForCmp(input, key, c_nCodeCap, m_eSel == e_selNineKey)) return 0;
  const int keyBytes = 2 * Len16(key, c_nCodeCap);
  auto compare = [&](int i) {
    u16 codes[c_nCodeCap];
    int n = 0;
    (void)RecordCodes(IndexEntry(i), codes, n);
    return n_lstring::UicodeCompare(codes, 2 * n, key, keyBytes);
  };
  auto matches = [&](int r) { return r == 0 || (prefix && r == 1); };
  int low = 0, high = count - 1, probe = 0;
  bool found = false;
  while (low <= high) {
    probe = low + (high - low) / 2;
    const int r = compare(probe);
    if (r > (prefix ? 1 : 0)) {
      high = probe - 1;
    } else if (r >= 0) {
      found = matches(r);
      break;
    } else {
      low = probe + 1;
    }
  }
  m_nLow = low;
  m_nProbe = probe;
  m_nHigh = high;
  if (!found) return 0;
  int s = probe, e = probe + 1;
  while (s > 0 && matches(compare(s - 1))) --s;
  while (e < count && matches(compare(e))) ++e;
  m_nMatchStart = s;
  m_nMatchEnd = e;
  return e - s;
}

int t_UrlMailDict::TypedLen() const { return Len16(m_szTyped, 63); }

void t_UrlMailDict::SetTyped(const u16* text, int len) {
  if (len > 63) len = 63;
  if (len < 0) len = 0;
  for (int i = 0; i < len; ++i) m_szTyped[i] = text[i];
  m_szTyped[len] = 0;
}

int t_UrlMailDict::GetWordStrByIndex(int i, u16* out, int cap) const {
  if (!out || cap <= 0) return 0;
  int n = 0;
  const int typed = TypedLen();
  for (int k = 0; k < typed && n + 1 < cap; ++k) out[n++] = m_szTyped[k];
  const t_record r = RecordAt(IndexEntry(i));
  if (r.m_bReadable)
    for (u32 k = 0; k < r.m_nLen && n + 1 < cap; ++k) out[n++] = Unit(r.m_pText[k]);
  out[n] = 0;
  return n;
}

int t_UrlMailDict::GetWordLengthByIndex(int i) const {
  const i64 off = IndexEntry(i);
  int n = TypedLen();
  if (off < 0 || !m_pE || off >= m_nSizeE) return n;
  return n + m_pE[off];
}

int t_UrlMailDict::GetWordFreqByIndex(int i) const {
  const i64 off = IndexEntry(i);
  if (off < 0) return 0;
  const t_record r = RecordAt(off);
  if (m_bHasFreq && r.m_bReadable) return r.m_nFreq;
  return static_cast<int>(off + 1);
}

bool t_UrlMailDict::IsTriggerSym(u16 c) const {
  for (int k = 0; k < m_nCountB && m_pB; ++k)
    if (m_pB[k] == c) return true;
  return false;
}

int t_UrlMailDict::GetFirstTriggerSymNum(const u16* text) const {
  if (!text || !text[0] || m_nCountB <= 0 || !m_pB) return -1;
  int last = -1;
  for (int p = 0; text[p]; ++p)
    if (IsTriggerSym(text[p])) last = p;
  return last;
}

// ---- t_UrlDict -------------------------------------------------------------

bool t_UrlDict::Attach() { return AttachSection(c_nOffUrlSection, false); }

bool t_UrlDict::CheckBloomFilter(u16 c, int position) const {
  if (position >= 5 || !m_pA) return true;
  u32 v;
  if (c >= 'a' && c <= 'z') v = 123u - c;
  else if (c >= 'A' && c <= 'Z') v = 91u - c;
  else if (c >= '0' && c <= '9') v = 89u - c;
  else v = 31;
  const u64 bits = static_cast<u64>(v) << (6 * position);
  const u64 filter = ReadLe32(m_pA);
  return (filter & bits) == bits;
}

int t_UrlDict::GetFirstTriggerSymNum(const u16* text) const {
  if (!text || !text[0] || m_nCountB <= 0 || !m_pB) return -1;
  int last = -1;
  for (int p = 0; text[p]; ++p) {
    if (!CheckBloomFilter(text[p], p)) break;
    if (IsTriggerSym(text[p])) last = p;
  }
  return last;
}

bool t_UrlDict::CheckTrigger(const u16* input, EKeyboardType kb, bool allowTyped) {
  SetKeyBoardType(kb);
  m_szTyped[0] = 0;
  if (!input || !m_bAttached) return false;
  if (GetFirstTriggerSymNum(input) >= 0 && BinarySearchResult(input, true) > 0) return true;
  const int len = Len16(input, 63);
  if (allowTyped && (kb == KEYBOARD_26KEY || kb == KEYBOARD_26KEY_SP) && len >= 4 && input[0] == 'w' &&
      input[1] == 'w' && input[2] == 'w' && input[3] == '.') {
    SetTyped(input, len);
    m_nMatchStart = -1;
    m_nMatchEnd = 0;
    return true;
  }
  return false;
}

// ---- t_MailDict ------------------------------------------------------------

bool t_MailDict::Attach() { return AttachSection(0, true); }

bool t_MailDict::CheckTrigger(const u16* input, EKeyboardType kb, bool allowTyped) {
  SetKeyBoardType(kb);
  if (!input || !m_bAttached || (kb != KEYBOARD_26KEY && kb != KEYBOARD_26KEY_SP)) return false;
  m_szTyped[0] = 0;
  const int t = t_UrlMailDict::GetFirstTriggerSymNum(input);
  if (t < 0) return false;
  const int n = BinarySearchResult(input + t, true);
  if (n == 0) {
    if (!allowTyped) return false;
    SetTyped(input, Len16(input, 63));
    m_nMatchStart = -1;
    m_nMatchEnd = 0;
    return true;
  }
  SetTyped(input, t);
  for (int i = m_nMatchStart; i < m_nMatchEnd; ++i) {
    if (GetWordLengthByIndex(i) < 64) {
      m_nMatchStart = i;
      return true;
    }
  }
  m_nMatchStart = m_nMatchEnd = -1;
  return false;
}

bool t_MailDict::IsMailSuffix(const u16* s) const {
  if (!m_pA || !s || m_nCountA <= 0) return false;
  const int n = Len16(s, 6);
  if (n < 1 || n > 6) return false;
  u32 key = 0;
  for (int i = 0; i < n; ++i) key += static_cast<u32>(s[i] - 96) << (5 * i);
  u8 k[4];
  StoreLe32(k, key);
  return std::bsearch(k, m_pA, static_cast<size_t>(m_nCountA), 4, CompareInt) != nullptr;
}

int t_MailDict::GetLearnMailSuffixStart(const u16* text) const {
  if (!text || !text[0]) return -1;
  int at = -1;
  for (int i = 0; text[i]; ++i)
    if (text[i] == '@') {
      at = i;
      break;
    }
  if (at < 0) return -1;
  int dots = 0, lastDot = -1, i = at + 1;
  for (; text[i]; ++i) {
    const u16 c = text[i];
    if (c == '.') {
      if (lastDot == i - 1) return -1;
      if (++dots > 3) return -1;
      lastDot = i;
    } else if (!IsAsciiAlnum(c) && c != '-' && c != '_') {
      return -1;
    }
  }
  if (dots == 0 || lastDot == i - 1) return -1;
  // The units after the last dot, at most six of them, must be a known suffix.
  u16 suffix[8];
  const int n = i - lastDot - 1;
  if (n > 6) return -1;
  for (int k = 0; k < n; ++k) suffix[k] = text[lastDot + 1 + k];
  suffix[n] = 0;
  return IsMailSuffix(suffix) ? at : -1;
}

// ---- t_MailUsrDict -----------------------------------------------------------

t_MailUsrDict::t_MailUsrDict() {
  m_bHasFreq = true;
  m_aWord[1] = c_nUsrHeaderBytes;
}

void t_MailUsrDict::SetParam(u32 wordKey, int triggerCount, const u8* triggerSymbols, t_heap* heap) {
  m_aWord[3] = wordKey;
  // Learnt bytes keep the low 8 bits of each unit XOR the key's low 8 bits,
  // so they are read back with that same byte of the key.
  m_nDecodeKey = wordKey & 0xFF;
  m_nCountB = triggerCount > 0 && triggerSymbols ? triggerCount : 0;
  m_pB = m_nCountB ? triggerSymbols : nullptr;
  m_pTriggers = m_pB;
  m_pHeap = heap;
}

u8* t_MailUsrDict::Image() const {
  return m_block.GetData() ? m_block.GetData() + t_shareMem::kHeaderArea : nullptr;
}

void t_MailUsrDict::PlaceBlocks() {
  u8* img = Image();
  m_pC = img + c_nUsrOffBlockC;
  m_pD = img + c_nUsrOffBlockD;
  m_pE = img + c_nUsrOffBlockE;
}

void t_MailUsrDict::WriteHeader() {
  u8* img = Image();
  if (!img) return;
  StoreLe32(img + c_nUsrOffWord0, m_aWord[0]);
  StoreLe32(img + c_nUsrOffHeaderSize, m_aWord[1]);
  StoreLe32(img + c_nUsrOffWord2, m_aWord[2]);
  StoreLe32(img + c_nUsrOffWordKey, m_aWord[3]);
  StoreLe32(img + c_nUsrOffCountC, static_cast<u32>(m_nCountC));
  StoreLe32(img + c_nUsrOffCountD, static_cast<u32>(m_nCountD));
  StoreLe32(img + c_nUsrOffSizeE, static_cast<u32>(m_nSizeE));
}

void t_MailUsrDict::AfterRefusedFile() {
  char path[t_fileWrite::sc_nPathCapacity];
  if (!NarrowPathUtf8(m_szPath, path, sizeof(path))) return;
  LogAttachRefusal(path, RefusalText(m_eRefusal));
  // The refused file keeps the user's words for inspection; the dictionary
  // starts empty and its next save writes a new file.
  (void)SetRefusedFileAside(path);
}

// Reads the file into the image, checking it against the block first.
bool t_MailUsrDict::LoadFile() {
  t_fileRead file;
  if (!file.Open(m_szPath)) return false;
  const int size = file.GetFileSize();
  const u8* data = file.Data();
  const t_byteCursor cur(data, data ? static_cast<size_t>(size) : 0);
  u32 h[7];
  for (u32 k = 0; k < 7; ++k)
    if (!cur.U32At(4 * k, h[k])) {
      Refuse(e_refusedUserHeader);
      return true;
    }
  if (h[1] != c_nUsrHeaderBytes) {
    Refuse(e_refusedUserHeader);
    return true;
  }
  const u32 c = h[4], d = h[5], e = h[6];
  if (c > c_nUsrSlots || d > c_nUsrSlots || e > c_nUsrRecordArea) {
    Refuse(e_refusedUserCounts);
    return true;
  }
  const bool empty = c == 0 && d == 0 && e == 0;
  if ((empty && static_cast<u32>(size) != c_nUsrHeaderBytes) ||
      (!empty && (c == 0 || d == 0 || static_cast<u64>(size) != u64{c_nUsrOffBlockE} + e))) {
    Refuse(e_refusedUserSize);
    return true;
  }
  u8* img = Image();
  std::memset(img, 0, c_nUsrImageBytes);
  std::memcpy(img, data, static_cast<size_t>(size));
  m_eRefusal = e_accepted;
  return true;
}

bool t_MailUsrDict::Attach() {
  m_bAttached = false;
  m_eRefusal = e_accepted;
  if (!CombinePath(m_szPath, 512, t_DictFolderPath::ms_szUsrDictFolderPath,
                   reinterpret_cast<const u16*>(u"lumo_umusr.bin")))
    return Refuse(e_refusedNoBlock);
  const u16* name = reinterpret_cast<const u16*>(u"mem_lumo_umusr");
  m_block.Destroy();
  if (!m_block.OpenMem(name) && !m_block.CreateMem(name, static_cast<int>(c_nUsrImageBytes)))
    return Refuse(e_refusedNoBlock);
  if (m_block.GetSize() < t_shareMem::kHeaderArea + c_nUsrImageBytes) {
    m_block.Destroy();
    return Refuse(e_refusedNoBlock);
  }
  u8* area = m_block.GetData();
  const bool loaded = ReadLe32(area) == c_nUsrBlockMarker0 && ReadLe32(area + 4) == c_nUsrBlockMarker1;
  u8* img = Image();
  if (!loaded) {
    std::memset(img, 0, c_nUsrImageBytes);
    m_nCountC = m_nCountD = m_nSizeE = 0;
    if (LoadFile() && m_eRefusal != e_accepted) {
      AfterRefusedFile();
      std::memset(img, 0, c_nUsrImageBytes);
    }
    if (ReadLe32(img + c_nUsrOffHeaderSize) != c_nUsrHeaderBytes) WriteHeader();
  }
  // The image was checked when it entered the block; it is taken as it is.
  m_aWord[0] = ReadLe32(img + c_nUsrOffWord0);
  m_aWord[1] = c_nUsrHeaderBytes;
  m_aWord[2] = ReadLe32(img + c_nUsrOffWord2);
  if (!loaded && ReadLe32(img + c_nUsrOffCountC) == 0) StoreLe32(img + c_nUsrOffWordKey, m_aWord[3]);
  m_aWord[3] = ReadLe32(img + c_nUsrOffWordKey);
  m_nDecodeKey = m_aWord[3] & 0xFF;
  m_nCountC = static_cast<i32>(std::min<u32>(ReadLe32(img + c_nUsrOffCountC), c_nUsrSlots));
  m_nCountD = static_cast<i32>(std::min<u32>(ReadLe32(img + c_nUsrOffCountD), c_nUsrSlots));
  m_nSizeE = static_cast<i32>(std::min<u32>(ReadLe32(img + c_nUsrOffSizeE), c_nUsrRecordArea));
  PlaceBlocks();
  WriteHeader();
  StoreLe32(area, c_nUsrBlockMarker0);
  StoreLe32(area + 4, c_nUsrBlockMarker1);
  m_bAttached = true;
  return true;
}

bool t_MailUsrDict::HasRoomFor(u32 textUnits) const {
  return m_nCountC < static_cast<i32>(c_nUsrSlots) && m_nCountD < static_cast<i32>(c_nUsrSlots) &&
         static_cast<u64>(m_nSizeE) + textUnits + 2 <= c_nUsrRecordArea;
}

bool t_MailUsrDict::CheckFull() const {
  return m_nCountC > static_cast<i32>(c_nUsrTrimAbove) || !HasRoomFor(c_nMaxTextUnits);
}

int t_MailUsrDict::InsertPosition() const {
  if (SelectedCount() <= 0) return 0;
  return m_nProbe == m_nLow ? m_nProbe : m_nProbe + 1;
}

void t_MailUsrDict::InsertEntry(u8* block, i32& count, int pos, u32 value) {
  if (pos < 0) pos = 0;
  if (pos > count) pos = count;
  std::memmove(block + 4 * (pos + 1), block + 4 * pos, 4 * static_cast<size_t>(count - pos));
  StoreLe32(block + 4 * pos, value);
  ++count;
}

void t_MailUsrDict::RemoveRange(u8* block, i32& count, int start, int end) {
  std::memmove(block + 4 * start, block + 4 * end, 4 * static_cast<size_t>(count - end));
  count -= end - start;
  std::memset(block + 4 * count, 0, 4 * static_cast<size_t>(end - start));
}

int t_MailUsrDict::AddWord(const u16* word) {
  if (!word || !m_bAttached) return 0;
  const int len = Len16(word, static_cast<int>(c_nMaxTextUnits));
  if (len == 0 || len > static_cast<int>(c_nMaxTextUnits)) return 0;
  if (CheckFull() && !SaveUsrDict()) return 0;
  SetKeyBoardType(KEYBOARD_26KEY);
  if (BinarySearchResult(word, false) > 0) {
    for (int i = m_nMatchStart; i < m_nMatchEnd; ++i) AddFreq(IndexEntry(i));
    return 0;
  }
  // The save above trimmed or compacted what it could; a word that still
  // does not fit is not learnt.
  if (!HasRoomFor(static_cast<u32>(len))) return 0;
  const u32 offset = static_cast<u32>(m_nSizeE);
  InsertEntry(m_pC, m_nCountC, InsertPosition(), offset);
  SetKeyBoardType(KEYBOARD_9KEY);
  (void)BinarySearchResult(word, false);
  InsertEntry(m_pD, m_nCountD, InsertPosition(), offset);
  u8* rec = m_pE + offset;
  rec[0] = static_cast<u8>(len);
  for (int k = 0; k < len; ++k) rec[1 + k] = static_cast<u8>((word[k] ^ m_aWord[3]) & 0xFF);
  rec[1 + len] = 1;
  m_nSizeE += len + 2;
  WriteHeader();
  return 0;
}

void t_MailUsrDict::AddFreq(i64 offset) {
  const t_record r = RecordAt(offset);
  if (!m_bHasFreq || !r.m_bReadable) return;
  u8* f = m_pE + offset + 1 + r.m_nLen;
  if (*f < c_nUsrMaxFreq) ++*f;
}

void t_MailUsrDict::ClearWordData(i64 offset) {
  const t_record r = RecordAt(offset);
  if (!r.m_bReadable) return;
  std::memset(m_pE + offset, 0, r.m_nLen + 1 + (m_bHasFreq ? 1 : 0));
}

bool t_MailUsrDict::DelWord(const u16* word) {
  if (!word || !m_bAttached || m_nCountC == 0 || m_nCountD == 0) return false;
  SetKeyBoardType(KEYBOARD_9KEY);
  if (BinarySearchResult(word, false) > 0) RemoveRange(m_pD, m_nCountD, m_nMatchStart, m_nMatchEnd);
  SetKeyBoardType(KEYBOARD_26KEY);
  if (BinarySearchResult(word, false) == 0) {
    WriteHeader();
    return false;
  }
  const int s = m_nMatchStart, e = m_nMatchEnd;
  for (int i = s; i < e; ++i) ClearWordData(IndexEntry(i));
  RemoveRange(m_pC, m_nCountC, s, e);
  m_nMatchStart = m_nMatchEnd = -1;
  WriteHeader();
  return true;
}

bool t_MailUsrDict::DelLowerQuarter() {
  if (!m_pHeap || !m_bAttached) return false;
  t_heap scratch(m_pHeap);
  bool changed = false;
  SetKeyBoardType(KEYBOARD_26KEY);
  if (m_nCountC > static_cast<i32>(c_nUsrTrimAbove)) {
    struct t_item {
      i32 m_nEntry;
      i32 m_nFreq;
      i64 m_nOffset;
    };
    const int n = m_nCountC;
    t_item* items = static_cast<t_item*>(scratch.Alloc(sizeof(t_item) * static_cast<size_t>(n)));
    if (!items) return false;
    for (int i = 0; i < n; ++i) items[i] = {i, GetWordFreqByIndex(i), IndexEntry(i)};
    std::sort(items, items + n, [](const t_item& a, const t_item& b) {
      if (a.m_nFreq != b.m_nFreq) return a.m_nFreq > b.m_nFreq;
      return a.m_nOffset > b.m_nOffset;
    });
    t_item* tail = items + n - c_nUsrTrimCount;
    std::sort(tail, items + n, [](const t_item& a, const t_item& b) { return a.m_nOffset < b.m_nOffset; });
    for (int k = static_cast<int>(c_nUsrTrimCount) - 1; k >= 0; --k) {
      const t_record r = RecordAt(tail[k].m_nOffset);
      if (!r.m_bReadable) continue;
      u16 text[c_nMaxTextUnits + 1];
      for (u32 u = 0; u < r.m_nLen; ++u) text[u] = Unit(r.m_pText[u]);
      text[r.m_nLen] = 0;
      (void)DelWord(text);
      SetKeyBoardType(KEYBOARD_26KEY);
    }
    changed = true;
  }
  if (!HasRoomFor(c_nMaxTextUnits)) {
    u8* area = static_cast<u8*>(scratch.Alloc(c_nUsrRecordArea));
    u8* copyD = static_cast<u8*>(scratch.Alloc(4 * c_nUsrSlots));
    if (!area || !copyD) return changed;
    std::memset(area, 0, c_nUsrRecordArea);
    std::memcpy(copyD, m_pD, 4 * c_nUsrSlots);
    u32 next = 0;
    for (int i = 0; i < m_nCountC; ++i) {
      const i64 old = IndexEntry(i);
      const t_record r = RecordAt(old);
      if (!r.m_bReadable) continue;
      const u32 bytes = r.m_nLen + 2;
      std::memcpy(area + next, m_pE + old, bytes);
      StoreLe32(m_pC + 4 * i, next);
      for (int j = 0; j < m_nCountD; ++j)
        if (ReadLe32(m_pD + 4 * j) == static_cast<u32>(old)) {
          StoreLe32(copyD + 4 * j, next);
          break;
        }
      next += bytes;
    }
    std::memset(m_pE, 0, c_nUsrRecordArea);
    std::memcpy(m_pE, area, next);
    std::memcpy(m_pD, copyD, 4 * c_nUsrSlots);
    m_nSizeE = static_cast<i32>(next);
    changed = true;
  }
  WriteHeader();
  return changed;
}

bool t_MailUsrDict::WriteFile(bool empty) {
  t_fileWrite out;
  if (!out.Open(m_szPath, t_fileWrite::sc_nModeCreate)) return false;
  u8 head[c_nUsrHeaderBytes];
  StoreLe32(head + c_nUsrOffWord0, m_aWord[0]);
  StoreLe32(head + c_nUsrOffHeaderSize, m_aWord[1]);
  StoreLe32(head + c_nUsrOffWord2, m_aWord[2]);
  StoreLe32(head + c_nUsrOffWordKey, m_aWord[3]);
  StoreLe32(head + c_nUsrOffCountC, empty ? 0 : static_cast<u32>(m_nCountC));
  StoreLe32(head + c_nUsrOffCountD, empty ? 0 : static_cast<u32>(m_nCountD));
  StoreLe32(head + c_nUsrOffSizeE, empty ? 0 : static_cast<u32>(m_nSizeE));
  bool ok = out.Write(head, sizeof(head)) == 1;
  if (!empty) {
    ok = ok && out.Write(m_pC, 4 * c_nUsrSlots) == 1;
    ok = ok && out.Write(m_pD, 4 * c_nUsrSlots) == 1;
    if (m_nSizeE > 0) ok = ok && out.Write(m_pE, m_nSizeE) == 1;
  }
  if (!ok) {
    out.Abandon();
    return false;
  }
  return out.Close() == 1;
}

bool t_MailUsrDict::SaveUsrDict() {
  if (!m_bAttached || m_nCountC == 0 || m_nCountD == 0) {
    NoteSave(e_saveNothing);
    return false;
  }
  if (CheckFull()) (void)DelLowerQuarter();
  const bool written = WriteFile(false);
  NoteSave(written ? e_saveDone : e_saveFailed);
  return written;
}

bool t_MailUsrDict::ClearUsrDict() {
  if (!m_bAttached) return false;
  if (!WriteFile(true)) return false;
  m_nCountC = m_nCountD = m_nSizeE = 0;
  std::memset(Image() + c_nUsrOffBlockC, 0, c_nUsrImageBytes - c_nUsrOffBlockC);
  WriteHeader();
  return true;
}

// ---- t_UrlMailInterface ------------------------------------------------------

t_UrlMailInterface::t_UrlMailInterface(t_heap* heap)
    : m_pUrl(new (std::nothrow) t_UrlDict()),
      m_pMail(new (std::nothrow) t_MailDict()),
      m_pMailUsr(new (std::nothrow) t_MailUsrDict()) {
  if (m_pUrl) (void)m_pUrl->Attach();
  if (m_pMail) (void)m_pMail->Attach();
  if (m_pMail && m_pMailUsr) {
    const bool mail = m_pMail->IsAttached();
    m_pMailUsr->SetParam(m_pMail->GetWordKey(), mail ? m_pMail->GetTriggerSymCount() : 0,
                         mail ? m_pMail->GetTriggerSym() : nullptr, heap);
  }
  if (m_pMailUsr) (void)m_pMailUsr->Attach();
}

t_UrlMailInterface::~t_UrlMailInterface() {
  delete m_pMailUsr;
  delete m_pMail;
  delete m_pUrl;
}

bool t_UrlMailInterface::Attach() {
  bool any = false;
  if (m_pUrl) any = m_pUrl->Attach() || any;
  if (m_pMail) any = m_pMail->Attach() || any;
  if (m_pMailUsr) any = m_pMailUsr->Attach() || any;
  return any;
}

bool t_UrlMailInterface::IsAttached() const {
  return (m_pUrl && m_pUrl->IsAttached()) || (m_pMail && m_pMail->IsAttached()) ||
         (m_pMailUsr && m_pMailUsr->IsAttached());
}

bool t_UrlMailInterface::CheckUrlMail(const u16* input, EKeyboardType kb, bool allowTyped) {
  const bool u = m_pUrl && m_pUrl->IsAttached() && m_pUrl->CheckTrigger(input, kb, allowTyped);
  const bool m = m_pMail && m_pMail->IsAttached() && m_pMail->CheckTrigger(input, kb, allowTyped && !m_pMailUsr);
  const bool s = m_pMailUsr && m_pMailUsr->IsAttached() && m_pMailUsr->CheckTrigger(input, kb, allowTyped && !m);
  return u || m || s;
}

const t_UrlMailDict* t_UrlMailInterface::DictOf(EDictType type) const {
  const t_UrlMailDict* d = nullptr;
  if (type == e_dictWebAddress) d = m_pUrl;
  else if (type == e_dictMailSuffix) d = m_pMail;
  else if (type == e_dictUsrMailSuffix) d = m_pMailUsr;
  return d && d->IsAttached() ? d : nullptr;
}

int t_UrlMailInterface::GetMatchResultCount(EDictType type, int& start, int& end) const {
  start = end = -1;
  const t_UrlMailDict* d = DictOf(type);
  if (!d) return 0;
  start = d->GetIndexStart();
  end = d->GetIndexOutEnd();
  return end - start;
}

int t_UrlMailInterface::GetWordStrByIndex(int i, EDictType type, u16* out, int cap) const {
  const t_UrlMailDict* d = DictOf(type);
  if (!d) {
    if (out && cap > 0) out[0] = 0;
    return 0;
  }
  return d->GetWordStrByIndex(i, out, cap);
}

int t_UrlMailInterface::GetWordLengthByIndex(int i, EDictType type) const {
  const t_UrlMailDict* d = DictOf(type);
  return d ? d->GetWordLengthByIndex(i) : 0;
}

int t_UrlMailInterface::GetWordFreqByIndex(int i, EDictType type) const {
  const t_UrlMailDict* d = DictOf(type);
  if (!d) return 0;
  const int v = d->GetWordFreqByIndex(i);
  return type == e_dictUsrMailSuffix ? 255 - v : 255 + v;
}

int t_UrlMailInterface::LearnWord(const u16* text) {
  if (!m_pMailUsr || !m_pMail || !text) return 0;
  const int s = m_pMail->GetLearnMailSuffixStart(text);
  const int len = Len16(text, 0x7FFF);
  if (s >= 0 && s < len - 1) (void)m_pMailUsr->AddWord(text + s);
  return 0;
}

bool t_UrlMailInterface::SaveUsrDict() { return m_pMailUsr && m_pMailUsr->SaveUsrDict(); }
bool t_UrlMailInterface::ClearUsrDict() { return m_pMailUsr && m_pMailUsr->ClearUsrDict(); }
bool t_UrlMailInterface::DeleteWord(const u16* word) { return m_pMailUsr && m_pMailUsr->DelWord(word); }
