/*
 * Serves two lookups over one mapped image: pinyin id to a list of entries, and 16-bit code to a
 * position in the same entry data. Verify sets the table pointers and the m_data view, and ListOf
 * and GetEntrySize serve both its checks and the later lookups. A caller gets a range from
 * GetPyResult, steps through it with GetEntrySize and decodes entries with GetPyIdsAndCand.
 * Positions are offsets into m_data and lose their meaning at Reset.
 */
#include "dict/smile_dict_reader.h"

#include "dict/mapped_table_attach.h"

using namespace n_smileLayout;

const char* CSmileDictReader::RefusalText(e_refusal e) {
  switch (e) {
    case e_accepted: return "attached";
    case e_refusedNoPath: return "no path or block name";
    case e_refusedNoBlock: return "the block cannot be opened";
    case e_refusedShortHeader: return "fewer bytes than the header";
    case e_refusedVersion: return "version / 10,000,000 is not 60";
    case e_refusedDataOutside: return "the entry data runs past the file";
    case e_refusedTooManyPinyin: return "more pinyin ids than 449";
    case e_refusedPyIndexOutside: return "the pinyin index runs past the file";
    case e_refusedListOutside: return "a list position lies past the entry data";
    case e_refusedEntryBad: return "a list does not end with its last entry, or a candidate is over 127 units";
    case e_refusedBucketCount: return "code entries without exactly 4096 buckets";
    case e_refusedCodeTableOutside: return "the bucket table or the code entries run past the file";
    case e_refusedBucketsBad: return "a bucket starts below the one before it or past the entries";
    case e_refusedCodeOutside: return "a code entry's position lies past the entry data";
  }
  return "unknown";
}

// GetEntrySize looks at m_data and not at m_bLoaded, so the view has to be emptied along with the
// mapping. m_eRefusal is kept for GetRefusal.
void CSmileDictReader::Reset() {
  m_image.Destroy();
  m_bLoaded = false;
  m_nPyCount = m_nCodeCount = 0;
  m_pPyIndex = m_pBuckets = m_pCodes = nullptr;
  m_data = t_byteCursor();
}

bool CSmileDictReader::Attach(const u16* path, const u16* blockName) {
  return AttachMappedTable(*this, path, blockName, e_slotSplitInput);
}

// Fills m_data, m_pPyIndex and m_nPyCount while still checking, because ListOf and GetEntrySize
// read them. A refusal can therefore leave them set; the lookups by id and code are held back by
// m_bLoaded, which is not set here.
bool CSmileDictReader::Verify(const u8* data, size_t size) {
  const t_byteCursor cur(data, size);
  u32 version, pyOff, p, bucketOff, b, codeOff, e, dataOff, dataLen;
  if (!cur.U32At(c_nOffVersion, version) || !cur.U32At(c_nOffPyIndex, pyOff) || !cur.U32At(c_nOffPyCount, p) ||
      !cur.U32At(c_nOffBuckets, bucketOff) || !cur.U32At(c_nOffBucketCount, b) || !cur.U32At(c_nOffCodes, codeOff) ||
      !cur.U32At(c_nOffCodeCount, e) || !cur.U32At(c_nOffData, dataOff) || !cur.U32At(c_nOffDataLength, dataLen))
    return Refuse(e_refusedShortHeader);
  // Integer division drops the low seven digits, so 600000000 to 609999999 pass.
  if (version / c_nVersionDivisor != c_nVersionMajor) return Refuse(e_refusedVersion);
  if (!cur.SubAt(dataOff, dataLen, m_data)) return Refuse(e_refusedDataOutside);
  if (p > c_nMaxPyCount) return Refuse(e_refusedTooManyPinyin);
  t_byteSpan index;
  if (!cur.SpanAt(pyOff, p, 4, index)) return Refuse(e_refusedPyIndexOutside);
  m_pPyIndex = index.m_pData;
  m_nPyCount = p;
  for (u32 i = 0; i < p; ++i)
    if (ReadLe32(m_pPyIndex + 4 * i) > dataLen) return Refuse(e_refusedListOutside);
  for (u32 i = 0; i < p; ++i) {
    u32 pos, end;
    if (!ListOf(i, pos, end)) continue;
    while (pos < end) {
      // An entry with 2 ids and 3 candidate units takes 2 + 4 + 2 + 6 = 14 bytes. Two of them fill
      // a 28-byte list exactly; in a 20-byte list the second is refused, as 14 exceeds the 6 left.
      // A size of 0 must be refused too, or the walk would not advance.
      const u32 size = GetEntrySize(pos);
      if (size == 0 || size > end - pos) return Refuse(e_refusedEntryBad);
      pos += size;
    }
  }
  // Without code entries the bucket fields are ignored and m_pBuckets stays unset; GetDataOffset
  // tests m_nCodeCount before using it.
  if (e != 0) {
    if (b != c_nBucketCount) return Refuse(e_refusedBucketCount);
    t_byteSpan buckets, codes;
    if (!cur.SpanAt(bucketOff, b, 4, buckets) || !cur.SpanAt(codeOff, e, 4, codes))
      return Refuse(e_refusedCodeTableOutside);
    for (u32 i = 0; i < b; ++i) {
      const u32 first = ReadLe32(buckets.m_pData + 4 * i);
      if (first > e || (i > 0 && first < ReadLe32(buckets.m_pData + 4 * (i - 1)))) return Refuse(e_refusedBucketsBad);
    }
    for (u32 i = 0; i < e; ++i)
      if ((ReadLe32(codes.m_pData + 4 * i) & c_nCodePosMask) > dataLen) return Refuse(e_refusedCodeOutside);
    m_pBuckets = buckets.m_pData;
    m_pCodes = codes.m_pData;
    m_nCodeCount = e;
  }
  return true;
}

// Ids that share a position form a run, and the first of the run owns the list. With positions 0,
// 0, 28, 28, 40 and 60 bytes of data, id 0 gets 0 to 28, id 2 gets 28 to 40, id 4 gets 40 to 60,
// and ids 1 and 3 have none.
bool CSmileDictReader::ListOf(u32 pyId, u32& start, u32& end) const {
  start = ReadLe32(m_pPyIndex + 4 * pyId);
  if (pyId > 0 && ReadLe32(m_pPyIndex + 4 * (pyId - 1)) == start) return false;
  end = static_cast<u32>(m_data.Size());
  for (u32 q = pyId + 1; q < m_nPyCount; ++q) {
    const u32 next = ReadLe32(m_pPyIndex + 4 * q);
    if (next != start) {
      end = next;
      break;
    }
  }
  // A list whose end does not lie after its start is empty.
  return end > start;
}

bool CSmileDictReader::GetPyResult(int pyId, u32& data, u32& length) const {
  if (!m_bLoaded || pyId < 0 || static_cast<u32>(pyId) >= m_nPyCount) return false;
  u32 start, end;
  if (!ListOf(static_cast<u32>(pyId), start, end)) return false;
  data = start;
  length = end - start;
  return true;
}

bool CSmileDictReader::GetPyIdsAndCand(u32 pos, u16* pyString, int pyCapacity, u16* cand, int candCapacity,
                                       u16& value) const {
  if (!m_bLoaded || !pyString || !cand || GetEntrySize(pos) == 0) return false;
  const u8* p = m_data.Data() + pos;
  const int n = p[0] >> c_nIdCountShift;
  const int m = ReadLe16(p + 2 + 2 * n);
  // Checked before the first write, so a false answer leaves the outputs untouched.
  if (pyCapacity < n + 1 || candCapacity < m + 1) return false;
  pyString[0] = static_cast<u16>(2 * n);
  for (int i = 0; i < n; ++i) pyString[1 + i] = ReadLe16(p + 2 + 2 * i);
  cand[0] = static_cast<u16>(m);
  for (int i = 0; i < m; ++i) cand[1 + i] = ReadLe16(p + 4 + 2 * n + 2 * i);
  // First bytes 0x2A and 0x5C mean 2 ids and the value 0xA5C, 2652.
  value = static_cast<u16>(((p[0] & c_nValueHighMask) << 8) | p[1]);
  return true;
}

bool CSmileDictReader::IsPrefix(const u16* a, const u16* b) {
  if (!a || !b) return false;
  if (a[0] > b[0]) return false;
  for (int i = 0; i < a[0] / 2; ++i)
    if (a[1 + i] != b[1 + i]) return false;
  return true;
}

// Codes with equal low 12 bits share a bucket and are told apart by their top 4 bits. Code 0x5123
// searches bucket 0x123 for high part 5; an entry 0x00501234 matches and gives position 0x1234.
// The last bucket has no successor, so it ends at the entry count.
int CSmileDictReader::GetDataOffset(u16 code) const {
  if (!m_bLoaded || m_nCodeCount == 0) return -1;
  const u32 bucket = code & c_nBucketMask;
  const u32 first = ReadLe32(m_pBuckets + 4 * bucket);
  const u32 last = bucket + 1 < c_nBucketCount ? ReadLe32(m_pBuckets + 4 * (bucket + 1)) : m_nCodeCount;
  for (u32 i = first; i < last && i < m_nCodeCount; ++i) {
    const u32 e = ReadLe32(m_pCodes + 4 * i);
    if ((e >> c_nCodeHighShift) == static_cast<u32>(code >> 12)) return static_cast<int>(e & c_nCodePosMask);
  }
  return -1;
}

bool CSmileDictReader::GetResult(u16 code, u32& data, u32& length) const {
  const int at = GetDataOffset(code);
  if (at < 0) return false;
  u32 end = static_cast<u32>(m_data.Size());
  // Tries the following codes one by one, so sparse data means many lookups. The counter is 32
  // bits wide because a u16 would wrap after 0xFFFF and not end the loop.
  for (u32 next = u32{code} + 1; next <= 0xFFFF; ++next) {
    const int n = GetDataOffset(static_cast<u16>(next));
    if (n >= 0) {
      end = static_cast<u32>(n);
      break;
    }
  }
  // A successor stored at a lower position gives no usable range. An equal position is accepted,
  // with length 0.
  if (end < static_cast<u32>(at)) return false;
  data = static_cast<u32>(at);
  length = end - data;
  return true;
}

bool CSmileDictReader::SearchCandBySubLstrPyId(const u16* pyString, u32* offsets, int capacity, int& count) const {
  count = 0;
  if (!pyString || pyString[0] < 2 || !offsets || capacity < 1) return false;
  u32 pos, length;
  if (!GetPyResult(pyString[1], pos, length)) return false;
  const u32 end = pos + length;
  const int room = capacity < c_nMaxSearchResults ? capacity : c_nMaxSearchResults;
  // The id count is a 4-bit field, so 15 ids and the length unit fit.
  u16 py[c_nMaxIds + 1];
  while (pos < end && count < room) {
    const u32 size = GetEntrySize(pos);
    if (size == 0) break;
    const u8* p = m_data.Data() + pos;
    const int n = p[0] >> c_nIdCountShift;
    py[0] = static_cast<u16>(2 * n);
    for (int i = 0; i < n; ++i) py[1 + i] = ReadLe16(p + 2 + 2 * i);
    // An exact match is left out: a search for ids 5, 9 skips the entry 5, 9 and reports 5, 9, 12.
    if (py[0] > pyString[0] && IsPrefix(pyString, py)) offsets[count++] = pos;
    pos += size;
  }
  return count > 0;
}
