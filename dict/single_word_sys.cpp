#include "dict/single_word_sys.h"

using namespace n_swSysLayout;

const char* t_sysDict_SingleWord::AttachErrorText(e_attachError e) {
  switch (e) {
    case e_swOk: return "attached";
    case e_swAlreadyAttached: return "an image is attached already";
    case e_swNoBlock: return "the block cannot be opened";
    case e_swShortHeader: return "fewer bytes than the header";
    case e_swVersion: return "version / 10,000,000 is not 60";
    case e_swStartsOutside: return "the start indexes run past the file";
    case e_swStartsDescend: return "a start index lies below the one before it";
    case e_swEntriesOutside: return "the entries run past the file";
  }
  return "unknown";
}

void t_sysDict_SingleWord::Detach() {
  m_image.Destroy();
  m_bAttached = false;
  m_nPyCount = 0;
  m_pStarts = m_pEntries = nullptr;
}

bool t_sysDict_SingleWord::Attach(const u16* path) {
  if (m_bAttached) {
    m_eError = e_swAlreadyAttached;
    return false;
  }
  Detach();
  if (!path || !m_image.OpenFile(path, u"mem_single_sys_dic")) {
    m_eError = e_swNoBlock;
    return false;
  }
  const t_byteCursor cur(m_image.GetData(), m_image.GetSize());
  u32 version = 0, n = 0;
  t_byteSpan starts, entries;
  m_eError = e_swOk;
  if (!cur.Has(0, c_nHeaderSize) || !cur.U32At(c_nOffVersion, version) || !cur.U32At(c_nOffPyCount, n)) {
    m_eError = e_swShortHeader;
  } else if (version / c_nVersionDivisor != c_nVersionMajor) {
    m_eError = e_swVersion;
  } else if (n >= 0xFFFF || !cur.SpanAt(c_nOffStarts, u64{n} + 1, 2, starts)) {
    m_eError = e_swStartsOutside;
  } else {
    for (u32 i = 1; i <= n && m_eError == e_swOk; ++i)
      if (ReadLe16(starts.m_pData + 2 * i) < ReadLe16(starts.m_pData + 2 * (i - 1))) m_eError = e_swStartsDescend;
    if (m_eError == e_swOk &&
        !cur.SpanAt(c_nOffStarts + starts.m_nSize, ReadLe16(starts.m_pData + 2 * n), c_nEntrySize, entries))
      m_eError = e_swEntriesOutside;
  }
  if (m_eError != e_swOk) {
    Detach();
    return false;
  }
  m_nPyCount = n;
  m_pStarts = starts.m_pData;
  m_pEntries = entries.m_pData;
  m_bAttached = true;
  return true;
}

int t_sysDict_SingleWord::GetChars(int pyId, const u8*& entries) const {
  if (!m_bAttached || pyId < 0 || static_cast<u32>(pyId) >= m_nPyCount) return 0;
  const u16 start = ReadLe16(m_pStarts + 2 * static_cast<size_t>(pyId));
  const u16 end = ReadLe16(m_pStarts + 2 * (static_cast<size_t>(pyId) + 1));
  entries = m_pEntries + size_t{start} * c_nEntrySize;
  return end - start;
}
