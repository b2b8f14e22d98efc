#include "dict/table_unicode_index.h"

#include "dict/mapped_table_attach.h"

using namespace n_tbLayout;

const char* CTableUnicodeIndex::RefusalText(e_refusal e) {
  switch (e) {
    case e_accepted: return "attached";
    case e_refusedNoPath: return "no path";
    case e_refusedNoBlock: return "the block cannot be opened";
    case e_refusedShortIndex: return "fewer bytes than the per-character index";
    case e_refusedListOutside: return "a character's list runs past the list table";
  }
  return "unknown";
}

bool CTableUnicodeIndex::Attach(const u16* path) {
  return AttachMappedTable(*this, path, DataFileBlock(e_slotTb), e_slotTb);
}

bool CTableUnicodeIndex::Verify(const u8* data, size_t size) {
  const t_byteCursor cur(data, size);
  if (!cur.Has(0, c_nOffLists)) return Refuse(e_refusedShortIndex);
  for (size_t i = 0; i < c_nCharCount; ++i) {
    const u16 v = ReadLe16(cur.Data() + c_nOffIndex + 2 * i);
    if (!(v & c_nListBit)) continue;
    const size_t first = c_nOffLists + size_t{static_cast<u16>(v & c_nListMask)} * c_nPairSize;
    u16 head;
    if (!cur.U16At(first + 2, head)) return Refuse(e_refusedListOutside);
    t_byteSpan pairs;
    if (!cur.SpanAt(first, head >> c_nPairCountShift, c_nPairSize, pairs)) return Refuse(e_refusedListOutside);
  }
  m_cur = cur;
  return true;
}

int CTableUnicodeIndex::UnicodeToIndex(u16 c, int* indexes, int capacity, int pyId, int base) const {
  if (!indexes || capacity < 1) return 0;
  if (c >= u'0' && c <= u'9') {
    indexes[0] = base + (c - c_nDigitOffset);
    return 1;
  }
  if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
    indexes[0] = base + ((c | 0x20) - u'a');
    return 1;
  }
  if (!m_bLoaded || c < c_nFirstChar || c > c_nLastChar) return 0;
  const u16 v = ReadLe16(m_cur.Data() + c_nOffIndex + 2 * size_t{static_cast<u16>(c - c_nFirstChar)});
  if (v == 0) {
    if (c != c_nSpecialChar) return 0;
    indexes[0] = c_nSpecialIndex;
    return 1;
  }
  if (!(v & c_nListBit)) {
    indexes[0] = v + c_nIndexBase;
    return 1;
  }
  // The list was checked at attach time.
  const u8* pairs = m_cur.Data() + c_nOffLists + size_t{static_cast<u16>(v & c_nListMask)} * c_nPairSize;
  const int n = ReadLe16(pairs + 2) >> c_nPairCountShift;
  int written = 0;
  for (int k = 0; k < n && written < capacity; ++k) {
    const u8* pair = pairs + static_cast<size_t>(k) * c_nPairSize;
    if (pyId != -1 && (ReadLe16(pair + 2) & c_nPairPyMask) != pyId) continue;
    indexes[written++] = ReadLe16(pair) + c_nIndexBase;
    if (pyId != -1) break;
  }
  return written;
}
