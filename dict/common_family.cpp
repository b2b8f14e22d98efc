#include "dict/common_family.h"

#include "dict/common_family_layout.h"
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
  Detach();
  bool ok = false;
  if (!path) {
    Refuse(e_refusedNoPath);
  } else if (!m_image.OpenFile(path, u"mem_lumo_cf")) {
    Refuse(e_refusedNoBlock);
  } else {
    const t_byteCursor cur(m_image.GetData(), m_image.GetSize());
    u32 off, count;
    t_byteSpan chars;
    if (!cur.Has(0, c_nHeaderSize) || !cur.U32At(c_nOffArray, off) || !cur.U32At(c_nOffCount, count)) {
      Refuse(e_refusedShortHeader);
    } else if (count < 1) {
      Refuse(e_refusedNoChars);
    } else if (!cur.SpanAt(off, count, c_nCharSize, chars)) {
      Refuse(e_refusedPastEnd);
    } else {
      m_pChars = chars.m_pData;
      m_nCount = count;
      ok = true;
    }
  }
  if (!ok) {
    Detach();
    LogAttachRefusal("lumo_cf.bin", RefusalText(m_eRefusal));
    return false;
  }
  m_eRefusal = e_accepted;
  m_bLoaded = true;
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
