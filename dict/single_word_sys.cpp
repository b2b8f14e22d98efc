#include "dict/single_word_sys.h"

using namespace n_swSysLayout;

const char* t_sysDict_SingleWord::RefusalText(e_refusal e) {
  switch (e) {
    case e_accepted: return "attached";
    case e_refusedAlreadyAttached: return "an image is attached already";
    case e_refusedNoBlock: return "the block cannot be opened";
    case e_refusedShortHeader: return "fewer bytes than the header";
    case e_refusedVersion: return "version / 10,000,000 is not 60";
    case e_refusedStartsOutside: return "the start indexes run past the file";
    case e_refusedStartsDescend: return "a start index lies below the one before it";
    case e_refusedEntriesOutside: return "the entries run past the file";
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
    m_eRefusal = e_refusedAlreadyAttached;
    return false;
  }
  Detach();
  if (!path || !m_image.OpenFile(path, u"mem_single_sys_dic")) {
    m_eRefusal = e_refusedNoBlock;
    return false;
  }
  const t_byteCursor cur(m_image.GetData(), m_image.GetSize());
  u32 version = 0, n = 0;
  t_byteSpan starts, entries;
  m_eRefusal = e_accepted;
  if (!cur.Has(0, c_nHeaderSize) || !cur.U32At(c_nOffVersion, version) || !cur.U32At(c_nOffPyCount, n)) {
    m_eRefusal = e_refusedShortHeader;
  } else if (version / c_nVersionDivisor != c_nVersionMajor) {
    m_eRefusal = e_refusedVersion;
  } else if (n >= 0xFFFF || !cur.SpanAt(c_nOffStarts, u64{n} + 1, 2, starts)) {
    m_eRefusal = e_refusedStartsOutside;
  } else {
    for (u32 i = 1; i <= n && m_eRefusal == e_accepted; ++i)
      if (ReadLe16(starts.m_pData + 2 * i) < ReadLe16(starts.m_pData + 2 * (i - 1))) m_eRefusal = e_refusedStartsDescend;
    if (m_eRefusal == e_accepted &&
        !cur.SpanAt(c_nOffStarts + starts.m_nSize, ReadLe16(starts.m_pData + 2 * n), c_nEntrySize, entries))
      m_eRefusal = e_refusedEntriesOutside;
  }
  if (m_eRefusal != e_accepted) {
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
