#include "adapt/content_matcher.h"

#include <climits>

#include "adapt/file_block.h"
#include "runtime/byte_cursor.h"
#include "runtime/core_log.h"

using namespace n_featureListLayout;

const char* t_contentMatcher::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "accepted";
    case e_cutEntryPastEnd: return "accepted up to an entry past the end";
    case e_refusedNoPath: return "no path";
    case e_refusedNoFile: return "no file";
    case e_refusedUnreadable: return "unreadable";
    case e_refusedTooLarge: return "too large";
    case e_refusedNoBlock: return "no named block";
    case e_refusedShortHeader: return "short header";
    case e_refusedEntryHeader: return "entry header size too small";
    case e_refusedNoMemory: return "no memory";
  }
  return "?";
}

t_contentMatcher::t_contentMatcher() { (void)m_map.Init(sc_nInitialBuckets); }

t_contentMatcher::t_contentMatcher(const u16* path, const u16* blockName) : t_contentMatcher() {
  (void)LoadCharacterData(path, blockName);
}

int t_contentMatcher::Refuse(e_refusal why) {
  m_eRefusal = why;
  if (why != e_refusedNoPath && why != e_refusedNoFile) LogAttachRefusal("lumo_fw_lt.bin", RefusalText(why));
  Empty();
  m_block.Destroy();
  return 0;
}

void t_contentMatcher::Empty() {
  (void)m_map.Init(sc_nInitialBuckets);
  m_words.Reset();
  m_pImage = nullptr;
  m_nImageSize = 0;
  m_nEntries = 0;
  for (u32& f : m_aHeader) f = 0;
}

int t_contentMatcher::LoadCharacterData(const u16* path, const u16* blockName) {
  Empty();
  if (!path || !path[0]) return Refuse(e_refusedNoPath);
  m_block.Destroy();
  t_byteSpan image;
  switch (LoadFileBlock(m_block, blockName, path, 0, c_nMaxFileSize, image)) {
    case e_fileBlockRead:
    case e_fileBlockShared: break;
    case e_fileBlockNoFile: return Refuse(e_refusedNoFile);
    case e_fileBlockUnreadable: return Refuse(e_refusedUnreadable);
    case e_fileBlockTooLarge: return Refuse(e_refusedTooLarge);
    case e_fileBlockNoBlock: return Refuse(e_refusedNoBlock);
  }
  const t_byteCursor cur(image);
  u32 header[c_nHeaderFields];
  for (int f = 0; f < c_nHeaderFields; ++f)
    if (!cur.U32At(FieldOffset(static_cast<e_headerField>(f)), header[f])) return Refuse(e_refusedShortHeader);
  const u32 entryHeader = header[e_fieldEntryHeader];
  if (entryHeader < c_nMinEntryHeader) return Refuse(e_refusedEntryHeader);
  const u16 mask = static_cast<u16>(header[e_fieldCharMask]);
  e_refusal result = e_accepted;
  size_t off = header[e_fieldFirstEntry];
  u32 taken = 0;
  for (; taken < header[e_fieldEntryCount]; ++taken) {
    // A header size beyond the file fits no entry (and would wrap a 32-bit offset).
    if (entryHeader > cur.Size()) {
      result = e_cutEntryPastEnd;
      break;
    }
    u8 n;
    i32 value;
    t_byteSpan chars;
    if (!cur.U8At(off + c_nOffEntryCount, n) || !cur.I32At(off + c_nOffEntryValue, value) ||
        !cur.Has(off, EntrySize(entryHeader, n)) || !cur.SpanAt(off + entryHeader, n, 2, chars)) {
      result = e_cutEntryPastEnd;
      break;
    }
    off += EntrySize(entryHeader, n);
    if (n == 0) continue;
    u16* word = static_cast<u16*>(m_words.Alloc((size_t{n} + 1) * sizeof(u16)));
    if (!word) return Refuse(e_refusedNoMemory);
    bool whole = true;
    for (u32 k = 0; k < n; ++k) {
      word[k] = static_cast<u16>(ReadLe16(chars.m_pData + 2 * k) ^ mask);
      // A zero unit would end the key early and stand for another word.
      if (word[k] == 0) whole = false;
    }
    word[n] = 0;
    if (whole && !m_map.Set(word, value)) return Refuse(e_refusedNoMemory);
  }
  for (int f = 0; f < c_nHeaderFields; ++f) m_aHeader[f] = header[f];
  m_pImage = image.m_pData;
  m_nImageSize = image.m_nSize;
  m_nEntries = taken;
  StampFileBlock(m_block, image.m_nSize, true);
  m_eRefusal = result;
  return 1;
}

bool t_contentMatcher::IsMatch(const u16* word) {
  i32 value;
  if (!word || !m_map.Get(word, value)) return false;
  const i64 sum = i64{m_nValue} + value;
  m_nValue = static_cast<i32>(sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : sum);
  return true;
}

bool t_contentMatcher::EntryOffset(u32 i, size_t& off) const {
  if (i >= m_nEntries) return false;
  const t_byteCursor cur(m_pImage, m_nImageSize);
  size_t at = m_aHeader[e_fieldFirstEntry];
  for (u32 k = 0; k < i; ++k) {
    u8 n;
    if (!cur.U8At(at, n)) return false;
    at += EntrySize(m_aHeader[e_fieldEntryHeader], n);
  }
  off = at;
  return true;
}

bool t_contentMatcher::GetWord(u32 i, u16* out, int cap) const {
  size_t off;
  u8 n;
  const t_byteCursor cur(m_pImage, m_nImageSize);
  if (!out || !EntryOffset(i, off) || !cur.U8At(off, n) || cap < n + 1) return false;
  t_byteSpan chars;
  if (!cur.SpanAt(off + m_aHeader[e_fieldEntryHeader], n, 2, chars)) return false;
  const u16 mask = static_cast<u16>(m_aHeader[e_fieldCharMask]);
  for (u32 k = 0; k < n; ++k) out[k] = static_cast<u16>(ReadLe16(chars.m_pData + 2 * k) ^ mask);
  out[n] = 0;
  return true;
}

int t_contentMatcher::GetWordLength(u32 i) const {
  size_t off;
  u8 n;
  const t_byteCursor cur(m_pImage, m_nImageSize);
  return EntryOffset(i, off) && cur.U8At(off, n) ? n : 0;
}

i32 t_contentMatcher::GetValue(u32 i) const {
  size_t off;
  i32 v;
  const t_byteCursor cur(m_pImage, m_nImageSize);
  return EntryOffset(i, off) && cur.I32At(off + c_nOffEntryValue, v) ? v : 0;
}
