/*
 * Classifies a text of two or three characters by checking fixed title characters and two tables
 * read in place from a mapped image. Verify checks the image's sizes and runs before it publishes
 * the table pointers, and the lookups answer false until the loaded flag is set. Each family
 * record names a run of second-character records, so a pair is tested by finding the first
 * character and then searching only its run. Both searches are binary and need ascending
 * characters, in the whole family table and within each run. Reset must come before any reuse,
 * since the pointers lead into the mapping.
 */
#include "dict/address_identify.h"

#include "dict/address_identify_layout.h"
#include "dict/dict_folder_path.h"
#include "dict/mapped_table_attach.h"
#include "runtime/byte_cursor.h"
#include "runtime/core_log.h"
#include "runtime/str16.h"

using namespace n_addressLayout;

const u16 t_cmAddressIdentify::c_aTitles[c_nTitleCount + 1] = {
    0x59D0, 0x54E5, 0x5988, 0x7238, 0x59E8, 0x59B9, 0x8205, 0x5F1F, 0x5976, 0x7237,
    0x7239, 0x5A76, 0x599E, 0x7236, 0x6BCD, 0x59D1, 0x5AC2, 0x53D4, 0};
const u16 t_cmAddressIdentify::c_aShortFirsts[c_nShortFirstCount] = {0x5C0F, 0x5927, 0x6653, 0x8001, 0x554A, 0x963F};

t_cmAddressIdentify::t_cmAddressIdentify() { Reset(); }

const char* t_cmAddressIdentify::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "accepted";
    case e_refusedNoPath: return "no path";
    case e_refusedNoBlock: return "the file's block cannot be opened";
    case e_refusedShortHeader: return "shorter than its header";
    case e_refusedHeaderSize: return "header size is not 16";
    case e_refusedRecordSize: return "a record size below its fields";
    case e_refusedPastEnd: return "records past the end";
    case e_refusedRunPastEnd: return "a family's run past the second characters";
  }
  return "unknown";
}

// Always answers false, so a check can record its reason and fail in one return statement.
bool t_cmAddressIdentify::Refuse(e_refusal why) {
  m_eRefusal = why;
  return false;
}

// Leaves m_eRefusal alone, so the reason for a failed load can still be read afterwards.
void t_cmAddressIdentify::Reset() {
  // The bound is inclusive to copy the closing zero too, which is what stops the scan in
  // HasFamilyTitle.
  for (int i = 0; i <= c_nTitleCount; ++i) m_szTitles[i] = c_aTitles[i];
  m_image.Destroy();
  m_pFamilies = m_pSeconds = nullptr;
  m_nFamilyCount = m_nSecondCount = m_nFamilyRecSize = m_nSecondRecSize = 0;
  m_bLoaded = false;
}

bool t_cmAddressIdentify::Set(bool on) {
  if (!on) {
    Reset();
    return m_bLoaded;
  }
  return Attach(t_DictFolderPath::ms_szSysDictFolderPath);
}

bool t_cmAddressIdentify::Attach(const u16* folder) { return AttachSlotTable(*this, folder, e_slotAddress); }

bool t_cmAddressIdentify::Verify(const u8* data, size_t size) {
  const t_byteCursor cur(data, size);
  u16 headerSize, famSize, secSize;
  u32 families, seconds;
  t_byteSpan famSpan, secSpan;
  if (!cur.Has(0, c_nHeaderSize) || !cur.U16At(c_nOffHeaderSize, headerSize) ||
      !cur.U32At(c_nOffFamilyCount, families) || !cur.U32At(c_nOffSecondCount, seconds) ||
      !cur.U16At(c_nOffFamilyRecSize, famSize) || !cur.U16At(c_nOffSecondRecSize, secSize))
    return Refuse(e_refusedShortHeader);
  if (headerSize != c_nHeaderSize) return Refuse(e_refusedHeaderSize);
  // Larger records are accepted: the stored sizes serve as strides, and bytes after the known
  // fields are skipped.
  if (famSize < c_nMinFamilyRecSize || secSize < c_nMinSecondRecSize) return Refuse(e_refusedRecordSize);
  // The second table starts where the first ends, so the family span must be filled before the
  // right-hand call uses its size.
  if (!cur.SpanAt(c_nHeaderSize, families, famSize, famSpan) ||
      !cur.SpanAt(c_nHeaderSize + famSpan.m_nSize, seconds, secSize, secSpan))
    return Refuse(e_refusedPastEnd);
  for (u32 i = 0; i < families; ++i) {
    const u8* r = famSpan.m_pData + size_t{famSize} * i;
    // The start is a 24-bit little-endian number: bytes 1, 2, 0 give 1 + 512 = 513.
    const u32 start = r[c_nFamOffStart] | (r[c_nFamOffStart + 1] << 8) | (u32{r[c_nFamOffStart + 2]} << 16);
    const u32 count = ReadLe16(r + c_nFamOffCount);
    // Subtracting after the first test avoids a wrapping sum. With 100 seconds and start 90, a
    // count of 10 passes and 11 is refused.
    if (start > seconds || count > seconds - start) return Refuse(e_refusedRunPastEnd);
  }
  m_pFamilies = famSpan.m_pData;
  m_pSeconds = secSpan.m_pData;
  m_nFamilyCount = families;
  m_nSecondCount = seconds;
  m_nFamilyRecSize = famSize;
  m_nSecondRecSize = secSize;
  return true;
}

// On a miss both outputs are 0, as they are cleared before the search.
bool t_cmAddressIdentify::FindLeft(u16 c, u32& start, u32& count) const {
  start = count = 0;
  if (!m_bLoaded) return false;
  u32 lo = 0, hi = m_nFamilyCount;
  while (lo < hi) {
    const u32 mid = lo + (hi - lo) / 2;
    const u8* r = m_pFamilies + size_t{m_nFamilyRecSize} * mid;
    const u16 key = ReadLe16(r + c_nFamOffChar);
    if (key == c) {
      start = r[c_nFamOffStart] | (r[c_nFamOffStart + 1] << 8) | (u32{r[c_nFamOffStart + 2]} << 16);
      count = ReadLe16(r + c_nFamOffCount);
      return true;
    }
    if (key < c) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return false;
}

bool t_cmAddressIdentify::FindRight(u16 c, u32 first, u32 last) const {
  if (!m_bLoaded || first >= m_nSecondCount || last >= m_nSecondCount || first > last) return false;
  // The caller's last is inclusive but hi is exclusive; last is already below the record count, so
  // adding 1 cannot wrap.
  u32 lo = first, hi = last + 1;
  while (lo < hi) {
    const u32 mid = lo + (hi - lo) / 2;
    const u16 key = ReadLe16(m_pSeconds + size_t{m_nSecondRecSize} * mid);
    if (key == c) return true;
    if (key < c) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return false;
}

bool t_cmAddressIdentify::IsFamilyNames(u16 c) const {
  u32 start, count;
  return FindLeft(c, start, count);
}

bool t_cmAddressIdentify::IsMerchant(u16 first, u16 second) const {
  u32 start, count;
  // An empty run must stop here: with start 0 and count 0, the last index would wrap to
  // 4294967295.
  return FindLeft(first, start, count) && count > 0 && FindRight(second, start, start + count - 1);
}

bool t_cmAddressIdentify::HasFamilyTitle(const u16* titles, const u16* text, int length) {
  if (!titles || !text) return false;
  for (int i = 0; i < length; ++i)
    for (const u16* t = titles; *t; ++t)
      if (*t == text[i]) return true;
  return false;
}

int t_cmAddressIdentify::Decide(const u16* text) const {
  if (!m_bLoaded) return 0;
  // Measuring stops at 4, which is enough to tell that a text is too long; null counts as length 0
  // and so answers 1.
  const int n = text ? s_strnlen16(text, 4) : 0;
  if (n > 3) return 2;
  if (n < 2) return 1;
  // Titles and short first characters count only in two-character texts; three characters are
  // judged by the tables alone.
  if (n == 2) {
    if (HasFamilyTitle(m_szTitles, text, 2)) return 1;
    for (u16 c : c_aShortFirsts)
      if (text[0] == c) return 1;
  }
  if (!IsFamilyNames(text[0])) return 2;
  if (n == 2) return 1;
  // For three characters, a leading pair found in the family's run means the text is not a name.
  return IsMerchant(text[0], text[1]) ? 2 : 1;
}
