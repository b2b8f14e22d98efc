#include "dict/lumo_ui.h"

#include "dict/mapped_table_attach.h"

using namespace n_uiLayout;

const char* t_lumo_Ui::RefusalText(e_refusal e) {
  switch (e) {
    case e_accepted: return "attached";
    case e_refusedNoPath: return "no path";
    case e_refusedNoBlock: return "the block cannot be opened";
    case e_refusedShortHeader: return "fewer bytes than the header";
    case e_refusedNoPinyin: return "no pinyin id (P = 0) or more than 16-bit ids";
    case e_refusedTooManyCodes: return "more codes than 16-bit codes can name";
    case e_refusedTablesOutside: return "the end or code table runs past the file";
    case e_refusedEndsDescend: return "an end lies below the one before it";
    case e_refusedEndsMismatch: return "the last end is not the code count";
  }
  return "unknown";
}

void t_lumo_Ui::Detach() {
  m_image.Destroy();
  m_bLoaded = false;
  m_nPyCount = m_nCodeCount = 0;
  m_pEnds = m_pCodes = nullptr;
}

bool t_lumo_Ui::Attach(const u16* path) {
  return AttachMappedTable(*this, path, DataFileBlock(e_slotUi), e_slotUi);
}

bool t_lumo_Ui::Refuse(e_refusal why) {
  m_eRefusal = why;
  return false;
}

bool t_lumo_Ui::Verify(const u8* data, size_t size) {
  const t_byteCursor cur(data, size);
  u32 p, c;
  if (!cur.Has(0, c_nHeaderSize) || !cur.U32At(c_nOffPyCount, p) || !cur.U32At(c_nOffCodeCount, c))
    return Refuse(e_refusedShortHeader);
  if (p == 0 || p > 0xFFFF) return Refuse(e_refusedNoPinyin);
  if (c > 0xFFFF) return Refuse(e_refusedTooManyCodes);
  t_byteSpan ends, codes;
  if (!cur.SpanAt(c_nOffEnds, p, 2, ends) || !cur.SpanAt(c_nOffEnds + ends.m_nSize, c, 2, codes))
    return Refuse(e_refusedTablesOutside);
  u32 prev = 0;
  for (u32 i = 0; i < p; ++i) {
    const u32 e = ReadLe16(ends.m_pData + 2 * i);
    if (e < prev) return Refuse(e_refusedEndsDescend);
    prev = e;
  }
  if (prev != c) return Refuse(e_refusedEndsMismatch);
  m_nPyCount = p;
  m_nCodeCount = c;
  m_pEnds = ends.m_pData;
  m_pCodes = codes.m_pData;
  return true;
}

bool t_lumo_Ui::GetUnicodeFromCode(u32 code, u16& unicode) const {
  if (!m_bLoaded || code >= m_nCodeCount) return false;
  unicode = ReadLe16(m_pCodes + 2 * code);
  return true;
}

bool t_lumo_Ui::convertPyId(int pyId, t_lumo_Scope* scope) const {
  if (!m_bLoaded || !scope || pyId < 0 || static_cast<u32>(pyId) >= m_nPyCount) return false;
  scope->start = pyId == 0 ? 0 : ReadLe16(m_pEnds + 2 * (pyId - 1));
  scope->end = ReadLe16(m_pEnds + 2 * pyId);
  return true;
}

bool t_lumo_Ui::convertPyIdArray(const u16* pyIds, t_lumo_Scope* scopes, int n) const {
  if (!pyIds || !scopes || n < 1) return false;
  bool ok = false;
  for (int i = 0; i < n; ++i) {
    ok = convertPyId(pyIds[i], &scopes[i]);
    if (!ok) break;
  }
  return ok;
}

u16 t_lumo_Ui::GetPyidFromCode(u32 code) const {
  if (!m_bLoaded || code >= m_nCodeCount) return 0xFFFF;
  // The id whose range holds the code: the count of ends not above it (the
  // ends ascend and the last one is the code count, so it is below P).
  u32 lo = 0, hi = m_nPyCount;
  while (lo < hi) {
    const u32 mid = lo + (hi - lo) / 2;
    if (ReadLe16(m_pEnds + 2 * mid) <= code)
      lo = mid + 1;
    else
      hi = mid;
  }
  return static_cast<u16>(lo);
}

u16 t_lumo_Ui::GetCodeFromUnicode(u16 unicode, int pyId) const {
  t_lumo_Scope s;
  if (!convertPyId(pyId, &s)) return 0;
  for (u32 code = s.start; code < s.end; ++code)
    if (ReadLe16(m_pCodes + 2 * code) == unicode) return static_cast<u16>(code);
  return 0;
}
