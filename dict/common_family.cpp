#include "dict/common_family.h"

#include "dict/common_family_layout.h"
#include "dict/mapped_table_attach.h"
#include "runtime/byte_cursor.h"
#include "runtime/core_log.h"

using namespace n_commonFamilyLayout;

const char* t_commonFamily::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "accepted";
    case e_refusedNoPath: return "no path";
    case e_refusedNoBlock: return "the file's block cannot be opened";
    case e_refusedShortHeader: return "shorter than its header";
    case e_refusedNoChars: return "no characters";
    case e_refusedPastEnd: return "characters past the end";
  }
  return "unknown";
}

bool t_commonFamily::Refuse(e_refusal why) {
  m_eRefusal = why;
  return false;
}

void t_commonFamily::Detach() {
  m_image.Destroy();
  m_pChars = nullptr;
  m_nCount = 0;
  m_bLoaded = false;
}

bool t_commonFamily::Attach(const u16* path) {
  return AttachMappedTable(*this, path, DataFileBlock(e_slotCommonFamily), e_slotCommonFamily);
}

bool t_commonFamily::Verify(const u8* data, size_t size) {
  const t_byteCursor cur(data, size);
  u32 off, count;
  t_byteSpan chars;
  if (!cur.Has(0, c_nHeaderSize) || !cur.U32At(c_nOffArray, off) || !cur.U32At(c_nOffCount, count))
    return Refuse(e_refusedShortHeader);
  if (count < 1) return Refuse(e_refusedNoChars);
  if (!cur.SpanAt(off, count, c_nCharSize, chars)) return Refuse(e_refusedPastEnd);
  m_pChars = chars.m_pData;
  m_nCount = count;
  return true;
}

bool t_commonFamily::IsCommonFamily(const u16* text) const {
  if (!m_bLoaded || !text || text[0] == 0 || text[1] != 0) return false;
  const u16 c = text[0];
  u32 lo = 0, hi = m_nCount;
  while (lo < hi) {
    const u32 mid = lo + (hi - lo) / 2;
    const u16 v = static_cast<u16>(ReadLe16(m_pChars + c_nCharSize * mid) ^ c_nCharMask);
    if (v == c) return true;
    if (v < c) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return false;
}
