/*
 * Lists the characters of a pinyin id from a mapped block laid out as header, start indexes and
 * entries. Attach reaches Verify through AttachMappedTable, and Verify proves the indexes and
 * entries lie inside the block. GetChars can therefore check just the id. A second Attach is
 * refused until Detach is called.
 */
#include "dict/single_word_sys.h"

#include "dict/mapped_table_attach.h"

using namespace n_swSysLayout;

const char* t_sysDict_SingleWord::RefusalText(e_refusal e) {
  switch (e) {
    case e_accepted: return "attached";
    case e_refusedAlreadyAttached: return "an image is attached already";
    case e_refusedNoPath: return "no path";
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
  m_bLoaded = false;
  m_nPyCount = 0;
  m_pStarts = m_pEntries = nullptr;
}

bool t_sysDict_SingleWord::Attach(const u16* path) {
  if (m_bLoaded) return Refuse(e_refusedAlreadyAttached);
  return AttachMappedTable(*this, path, DataFileBlock(e_slotSwSys), e_slotSwSys);
}

bool t_sysDict_SingleWord::Verify(const u8* data, size_t size) {
  const t_byteCursor cur(data, size);
  u32 version = 0, n = 0;
  t_byteSpan starts, entries;
  if (!cur.Has(0, c_nHeaderSize) || !cur.U32At(c_nOffVersion, version) || !cur.U32At(c_nOffPyCount, n))
    return Refuse(e_refusedShortHeader);
  if (version / c_nVersionDivisor != c_nVersionMajor) return Refuse(e_refusedVersion);
  // There is one start more than there are ids, and the last is the total of entries. Starts 0, 3,
  // 3 and 5 give id 0 three characters, id 1 none and id 2 two.
  if (n >= 0xFFFF || !cur.SpanAt(c_nOffStarts, u64{n} + 1, 2, starts)) return Refuse(e_refusedStartsOutside);
  // Starts that never descend keep end - start in GetChars from going negative.
  for (u32 i = 1; i <= n; ++i)
    if (ReadLe16(starts.m_pData + 2 * i) < ReadLe16(starts.m_pData + 2 * (i - 1)))
      return Refuse(e_refusedStartsDescend);
  if (!cur.SpanAt(c_nOffStarts + starts.m_nSize, ReadLe16(starts.m_pData + 2 * n), c_nEntrySize, entries))
    return Refuse(e_refusedEntriesOutside);
  // The members are set after the last check, so a refused block does not change them.
  m_nPyCount = n;
  m_pStarts = starts.m_pData;
  m_pEntries = entries.m_pData;
  return true;
}

int t_sysDict_SingleWord::GetChars(int pyId, const u8*& entries) const {
  if (!m_bLoaded || pyId < 0 || static_cast<u32>(pyId) >= m_nPyCount) return 0;
  const u16 start = ReadLe16(m_pStarts + 2 * static_cast<size_t>(pyId));
  const u16 end = ReadLe16(m_pStarts + 2 * (static_cast<size_t>(pyId) + 1));
  // The pointer leads into the mapped image and ends with Detach. An empty list sets it too, so
  // callers must go by the returned count.
  entries = m_pEntries + size_t{start} * c_nEntrySize;
  return end - start;
}
