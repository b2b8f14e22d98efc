/*
 * Finds the category of a package name in a mapped table grouped by name length. Attach maps the
 * image, and Verify checks the header and the start table before keeping pointers into the image.
 * GetAppCategoryID then takes the range between two neighbouring starts and binary-searches its
 * fixed-size records; it relies on the records being sorted bytewise, which the format lays down.
 */
#include "dict/app_category_list.h"

#include <cstring>

#include "dict/app_category_layout.h"
#include "dict/mapped_table_attach.h"
#include "runtime/byte_cursor.h"
#include "runtime/core_log.h"
#include "runtime/str16.h"

using namespace n_appCategoryLayout;

const char* t_appCategoryList::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "accepted";
    case e_refusedNoPath: return "no path";
    case e_refusedNoBlock: return "the file's block cannot be opened";
    case e_refusedShortHeader: return "shorter than its header";
    case e_refusedHeaderSize: return "header size is not 28";
    case e_refusedNoLengths: return "no name lengths";
    case e_refusedNoRecords: return "no records";
    case e_refusedStartsPastEnd: return "start table past the end";
    case e_refusedStartOrder: return "starts out of order or past the records";
  }
  return "unknown";
}

bool t_appCategoryList::Refuse(e_refusal why) {
  m_eRefusal = why;
  return false;
}

void t_appCategoryList::Detach() {
  m_image.Destroy();
  m_pStarts = m_pRecords = nullptr;
  m_nAreaSize = m_nLengths = 0;
  m_bLoaded = false;
}

bool t_appCategoryList::Attach(const u16* path) {
  return AttachMappedTable(*this, path, DataFileBlock(e_slotAppCategory), e_slotAppCategory);
}

bool t_appCategoryList::Verify(const u8* data, size_t size) {
  const t_byteCursor cur(data, size);
  u32 headerSize, lengths, total;
  t_byteSpan starts;
  if (!cur.Has(0, c_nHeaderSize) || !cur.U32At(c_nOffHeaderSize, headerSize) ||
      !cur.U32At(c_nOffLengthCount, lengths) || !cur.U32At(c_nOffRecordTotal, total))
    return Refuse(e_refusedShortHeader);
  if (headerSize != c_nHeaderSize) return Refuse(e_refusedHeaderSize);
  if (lengths == 0) return Refuse(e_refusedNoLengths);
  if (total == 0) return Refuse(e_refusedNoRecords);
  if (!cur.SpanAt(c_nHeaderSize, lengths, c_nStartSize, starts)) return Refuse(e_refusedStartsPastEnd);
  // The start table is known to fit by now, so this cannot wrap: 3 lengths in an image of 100
  // bytes leave 100 - 40 = 60 bytes of records.
  const size_t area = size - RecordAreaOffset(lengths);
  u32 prev = 0;
  for (u32 i = 0; i < lengths; ++i) {
    const u32 s = ReadLe32(starts.m_pData + c_nStartSize * i);
    // Starts are offsets into the record area. Two equal neighbours are allowed and mean that no
    // name has the shorter length.
    if (s < prev || s > area) return Refuse(e_refusedStartOrder);
    prev = s;
  }
  m_pStarts = starts.m_pData;
  m_pRecords = starts.m_pData + starts.m_nSize;
  m_nAreaSize = static_cast<u32>(area);
  m_nLengths = lengths;
  return true;
}

u32 t_appCategoryList::GetStartPosWithLen(u32 n) const {
  if (!m_bLoaded || n == 0 || n > m_nLengths) return c_nNoStart;
  return ReadLe32(m_pStarts + c_nStartSize * (n - 1));
}

u8 t_appCategoryList::GetAppCategoryID(const u16* name) const {
  if (!m_bLoaded || !name) return 0;
  // Looking one unit past the limit tells a name of 64 units from a longer one, which would
  // otherwise be searched by its first 64.
  const u32 n = static_cast<u32>(s_strnlen16(name, c_nMaxNameLength + 1));
  // A name of no characters has no start; one of the longest length ends
  // where the record area ends.
  if (n == 0 || n > c_nMaxNameLength || n > m_nLengths) return 0;
  const u32 start = GetStartPosWithLen(n);
  const u32 end = n < m_nLengths ? GetStartPosWithLen(n + 1) : m_nAreaSize;
  if (start >= end) return 0;
  u8 key[c_nMaxNameLength];
  for (u32 i = 0; i < n; ++i) key[i] = static_cast<u8>(name[i]);
  const size_t rec = RecordSize(n);
  // Bytes short of a whole record are left out: 14 bytes at 4 a record give 3 records.
  size_t lo = 0, hi = (end - start) / rec;
  const u8* base = m_pRecords + start;
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    const u8* r = base + rec * mid;
    const int c = std::memcmp(r + 1, key, n);
    if (c == 0) return r[0];
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return 0;
}
