/*
 * Maps a table of words listed by pinyin id and of records keyed by character code, checks its
 * offsets once, then answers lookups straight from the mapped bytes. Attach reaches Verify through
 * AttachMappedTable and then may run BuildHash for the prefix probe. Word lists count positions in
 * bytes within m_data, while GetResult and the trailing records count in two-byte units and so
 * read through the longer m_afterData. BuildHash and IsPossiblePrefix must combine the random
 * values in the same way, or the probe would reject listed words.
 */
#include "dict/single_word_dict_reader.h"

#include <cstdlib>

#include "dict/lumo_ui.h"
#include "dict/mapped_table_attach.h"
#include "dict/rand_data_reader.h"
#include "runtime/str16.h"

using namespace n_cellLayout;

namespace {

bool EndsWith(const u16* s, const u16* suffix) {
  const int n = s_strlen16(s), m = s_strlen16(suffix);
  return n >= m && s_strcmp16(s + (n - m), suffix) == 0;
}

bool CopyName(u16* out, const u16* in) {
  const int n = s_strlen16(in);
  // The terminator needs room too: 511 units pass, while 512 are refused with out untouched.
  if (n >= CSingleWordDictReader::c_nPathCapacity) return false;
  for (int i = 0; i <= n; ++i) out[i] = in[i];
  return true;
}

u32 ReadLe24(const u8* p) { return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16); }

}  // namespace

const char* CSingleWordDictReader::RefusalText(e_refusal e) {
  switch (e) {
    case e_accepted: return "attached";
    case e_refusedNoPath: return "no path or block name";
    case e_refusedNoBlock: return "the block cannot be opened";
    case e_refusedPathTooLong: return "the path or block name does not fit 511 units";
    case e_refusedShortHeader: return "fewer bytes than the header";
    case e_refusedVersion: return "version / 10,000,000 is not 60";
    case e_refusedDataOutside: return "the data area runs past the file";
    case e_refusedPyIndexOutside: return "the pinyin index runs past the file";
    case e_refusedPyIndexBad: return "a list end lies below the one before it or past the data area";
    case e_refusedEntryBad: return "a word list does not end with its last entry";
    case e_refusedBucketCount: return "code entries without exactly 4096 buckets";
    case e_refusedCodeTableOutside: return "the buckets or the code entries run past the file";
    case e_refusedCodeOutside: return "a code entry's position lies past the data area";
    case e_refusedTrailOutside: return "the trailing records run past the file";
  }
  return "unknown";
}

void CSingleWordDictReader::FreeHash() {
  // Works on a half-built set as well: calloc left unused buckets with null entries, which free
  // ignores.
  if (!m_pBuckets) return;
  for (u32 i = 0; i < c_nHashBuckets; ++i) std::free(m_pBuckets[i].entries);
  std::free(m_pBuckets);
  m_pBuckets = nullptr;
}

// The remembered path and block name are kept, since Reattach needs them, and so is the last
// refusal.
void CSingleWordDictReader::Reset() {
  FreeHash();
  m_image.Destroy();
  m_bLoaded = false;
  m_eHash = e_hashNotAsked;
  m_nPyCount = m_nCodeCount = m_nTrailCount = 0;
  m_pPyIndex = m_pCodeBuckets = m_pCodes = nullptr;
  m_data = m_afterData = t_byteCursor();
  m_pRand = nullptr;
}

bool CSingleWordDictReader::Attach(const u16* path, const u16* blockName, const t_RandDataReader* randData,
                                   const t_lumo_Ui* ui) {
  // The names may be the remembered ones themselves.
  u16 pathCopy[c_nPathCapacity], blockCopy[c_nPathCapacity];
  const bool named = path && blockName;
  if (named && (!CopyName(pathCopy, path) || !CopyName(blockCopy, blockName))) {
    // This return comes before AttachMappedTable, so the old table is dropped here. The names
    // remembered earlier stay.
    Reset();
    (void)Refuse(e_refusedPathTooLong);
    LogAttachRefusal(DataFileName(e_slotCell), RefusalText(m_eRefusal));
    return false;
  }
  // Stored before the attach is tried, so Reattach can try again a path that failed to attach.
  if (named) {
    (void)CopyName(m_szPath, pathCopy);
    (void)CopyName(m_szBlockName, blockCopy);
  }
  if (!AttachMappedTable(*this, named ? pathCopy : nullptr, named ? blockCopy : nullptr, e_slotCell)) return false;
  if (EndsWith(pathCopy, DataFileName16(e_slotCell)) && randData && randData->IsAttached() && ui && ui->IsAttached()) {
    m_eHash = BuildHash(*randData, *ui);
    if (m_eHash == e_hashBuilt) {
      m_pRand = randData;
    } else {
      // A partial set would make IsPossiblePrefix reject words not yet added. With no set it
      // answers true for everything.
      FreeHash();
    }
  }
  return true;
}

bool CSingleWordDictReader::Reattach(const t_RandDataReader* randData, const t_lumo_Ui* ui) {
  if (!m_szPath[0] || !m_szBlockName[0]) return false;
  u16 path[c_nPathCapacity];
  (void)CopyName(path, m_szPath);
  // The block name is the slot's own, and Attach then stores it over the remembered one.
  return Attach(path, DataFileBlock(e_slotCell), randData, ui);
}

bool CSingleWordDictReader::Verify(const u8* data, size_t size) {
  const t_byteCursor cur(data, size);
  u32 version, pyOff, p, bucketOff, b, codeOff, e, dataOff, d, trail;
  if (!cur.U32At(c_nOffVersion, version) || !cur.U32At(c_nOffPyIndex, pyOff) || !cur.U32At(c_nOffPyCount, p) ||
      !cur.U32At(c_nOffBuckets, bucketOff) || !cur.U32At(c_nOffBucketCount, b) || !cur.U32At(c_nOffCodes, codeOff) ||
      !cur.U32At(c_nOffCodeCount, e) || !cur.U32At(c_nOffData, dataOff) || !cur.U32At(c_nOffDataLength, d) ||
      !cur.U32At(c_nOffTrailCount, trail))
    return Refuse(e_refusedShortHeader);
  // The version rule holds for every block name.
  if (version / c_nVersionDivisor != c_nVersionMajor) return Refuse(e_refusedVersion);
  // m_data has to be set before the word lists are walked, because GetWordEntry reads through it.
  // Passing this check also means dataOff is within the block, so the subtraction below cannot
  // wrap.
  if (!cur.SubAt(dataOff, d, m_data)) return Refuse(e_refusedDataOutside);
  (void)cur.SubAt(dataOff, cur.Size() - dataOff, m_afterData);
  t_byteSpan index;
  if (!cur.SpanAt(pyOff, p, 4, index)) return Refuse(e_refusedPyIndexOutside);
  m_pPyIndex = index.m_pData;
  m_nPyCount = p;
  u32 prev = 0;
  // The index holds list ends only. Ends of 12, 12 and 20 describe the lists 0 to 12, an empty
  // one, and 12 to 20. BuildHash later relies on this walk to step from entry to entry.
  for (u32 i = 0; i < p; ++i) {
    const u32 end = ReadLe32(m_pPyIndex + 4 * i);
    if (end < prev || end > d) return Refuse(e_refusedPyIndexBad);
    for (u32 pos = prev; pos < end;) {
      int chars;
      u16 value;
      // An entry can fit the data area and still cross the end of its list, so its size is also
      // compared with what is left. A two-character entry takes 6 bytes, so two of them fill a
      // 12-byte list exactly.
      if (!GetWordEntry(pos, chars, value) || WordEntrySize(chars) > end - pos) return Refuse(e_refusedEntryBad);
      pos += static_cast<u32>(WordEntrySize(chars));
    }
    prev = end;
  }
  // Without code entries the bucket count is not checked and the pointers stay unset. CodePosition
  // returns before reading them while m_nCodeCount is 0.
  if (e != 0) {
    if (b != c_nBucketCount) return Refuse(e_refusedBucketCount);
    t_byteSpan buckets, codes;
    if (!cur.SpanAt(bucketOff, b, 2, buckets) || !cur.SpanAt(codeOff, e, 4, codes))
      return Refuse(e_refusedCodeTableOutside);
    m_pCodeBuckets = buckets.m_pData;
    m_pCodes = codes.m_pData;
    m_nCodeCount = e;
    for (u32 i = 0; i < e; ++i) {
      const u32 v = ReadLe32(m_pCodes + 4 * i);
      // The position is stored in two fields, the high one moved up by 20 bits: a high field of 1
      // and a low field of 5 give 1048581. A position equal to d is allowed and means data that
      // starts at the very end.
      const u32 pos = (v & c_nPosLowMask) | (((v >> c_nPosHighShift) & c_nPosHighMask) << 20);
      if (pos > d) return Refuse(e_refusedCodeOutside);
    }
  }
  // A table whose pinyin index starts inside the eleventh word (as the older
  // cell-table build writes it: ten header words) has no count there and no
  // trailing records; the word is the first index entry.
  if (pyOff < c_nOffTrailCount + 4) trail = 0;
  // The trailing records begin 2 * d bytes after the data area's start. Checking the last record
  // covers the earlier ones, and it needs just c_nTrailRead bytes, not a whole stride. The 64-bit
  // arithmetic keeps a huge count from wrapping, and the test for 0 does the same for trail - 1.
  if (trail != 0 && !m_afterData.Has(2 * u64{d} + (u64{trail} - 1) * c_nTrailStride, c_nTrailRead))
    return Refuse(e_refusedTrailOutside);
  m_nTrailCount = trail;
  return true;
}

// The first byte shares its bits between the character count and the top of the value; the second
// byte is the value's low part. chars and value are written only on success. m_bLoaded is not
// tested, which lets Verify use this during the attach.
bool CSingleWordDictReader::GetWordEntry(u32 pos, int& chars, u16& value) const {
  u8 head, low;
  if (!m_data.U8At(pos, head) || !m_data.U8At(size_t{pos} + 1, low)) return false;
  const int n = head >> c_nCharCountShift;
  // An entry is its two head bytes and two bytes a character.
  if (!m_data.Has(pos, WordEntrySize(n))) return false;
  chars = n;
  value = static_cast<u16>(((head & c_nValueHighMask) << 8) | low);
  return true;
}

u16 CSingleWordDictReader::WordCharCode(u32 pos, int k) const {
  u16 c = 0;
  return m_data.U16At(size_t{pos} + 2 + 2 * static_cast<size_t>(k), c) ? c : 0;
}

// A list starts where the one before it ends. With ends 12, 12 and 20, id 1 is empty and gives
// false, and id 2 gives 12 to 20. The caller must keep pyId below m_nPyCount.
bool CSingleWordDictReader::ListOf(u32 pyId, u32& start, u32& end) const {
  start = pyId == 0 ? 0 : ReadLe32(m_pPyIndex + 4 * (pyId - 1));
  end = ReadLe32(m_pPyIndex + 4 * pyId);
  return end > start;
}

bool CSingleWordDictReader::GetPyResult(int pyId, u32& data, u32& length) const {
  if (!m_bLoaded || pyId < 0 || static_cast<u32>(pyId) >= m_nPyCount) return false;
  u32 start, end;
  if (!ListOf(static_cast<u32>(pyId), start, end)) return false;
  data = start;
  length = end - start;
  return true;
}

// The low bits of the code choose a bucket and its top four bits are matched inside it: with 4096
// buckets, 0x4E00 looks in bucket 0xE00 for an entry marked 4.
int CSingleWordDictReader::CodePosition(u16 code, u32& pos) const {
  if (!m_bLoaded || m_nCodeCount == 0) return 0;
  const u32 bucket = code & c_nBucketMask;
  const u32 first = ReadLe16(m_pCodeBuckets + 2 * bucket);
  u32 last = bucket + 1 < c_nBucketCount ? ReadLe16(m_pCodeBuckets + 2 * (bucket + 1)) : m_nCodeCount;
  // Verify does not check the bucket starts, so the end is held to the entry count here. A start
  // at or past the end just gives an empty loop.
  if (last > m_nCodeCount) last = m_nCodeCount;
  for (u32 i = first; i < last; ++i) {
    const u32 v = ReadLe32(m_pCodes + 4 * i);
    if (((v >> c_nCodeHighShift) & c_nCodeHighMask) == static_cast<u32>(code >> 12)) {
      pos = (v & c_nPosLowMask) | (((v >> c_nPosHighShift) & c_nPosHighMask) << 20);
      return 1;
    }
  }
  return 0;
}

u32 CSingleWordDictReader::CodeEnd(u16 code) const {
  // Entries store no length, so the end is found by trying the following codes one by one, which
  // can be slow where codes are sparse. The 32-bit counter lets the loop end after 0xFFFF, where a
  // u16 would wrap to 0.
  for (u32 next = u32{code} + 1; next <= 0xFFFF; ++next) {
    u32 pos;
    if (CodePosition(static_cast<u16>(next), pos)) return pos;
  }
  return static_cast<u32>(m_data.Size());
}

bool CSingleWordDictReader::GetCellResult(u16 code, u32& data, u32& length) const {
  u32 pos;
  if (!CodePosition(code, pos)) return false;
  const u32 end = CodeEnd(code);
  // Positions need not rise with the codes. If this code is at 40 and the next at 30, the length
  // would wrap, so the lookup fails.
  if (end < pos) return false;
  data = pos;
  length = end - pos;
  return true;
}

bool CSingleWordDictReader::GetResult(u16 code, const u8*& data, u32& length) const {
  u32 pos;
  if (!CodePosition(code, pos)) return false;
  const u32 end = CodeEnd(code);
  // Positions 10 and 16 mean bytes 20 to 32, a length of 12. Doubled positions can pass the end of
  // m_data, hence the check against m_afterData.
  if (end < pos || !m_afterData.Has(2 * size_t{pos}, 2 * size_t{end - pos})) return false;
  data = m_afterData.Data() + 2 * size_t{pos};
  length = 2 * (end - pos);
  return true;
}

int CSingleWordDictReader::GetSingleWordFirstStroke(u16 code) const {
  const u8* data;
  u32 length;
  if (!GetResult(code, data, length)) return 0;
  const t_byteCursor cur(data, length);
  u16 head, stored, strokeUnit;
  if (!cur.U16At(0, head) || (head >> c_nKindShift) != c_nKindSingle || !cur.U16At(2, stored)) return 0;
  // The extra flag moves the stroke unit two bytes further on, from offset 4 to 6.
  if (!cur.U16At((head & c_nExtraFlag) ? 6 : 4, strokeUnit)) return 0;
  // The character is stored XORed with c_nCharMask, so the mask is undone before the comparison. A
  // record that holds another character gives 0.
  if (static_cast<u16>(stored ^ c_nCharMask) != code) return 0;
  const int stroke = strokeUnit & c_nStrokeMask;
  return stroke >= 1 && stroke <= c_nMaxStroke ? stroke : 0;
}

bool CSingleWordDictReader::GetPreRData(const u8*& data, u32 i, bool& flagA, bool& flagB) const {
  if (!m_bLoaded || i >= m_nTrailCount) return false;
  const size_t at = 2 * m_data.Size() + size_t{i} * c_nTrailStride;
  if (!m_afterData.Has(at, c_nTrailRead)) return false;
  const u8* rec = m_afterData.Data() + at;
  flagA = (rec[c_nTrailOffFlags] & c_nTrailFlagA) != 0;
  flagB = (rec[c_nTrailOffFlags] & c_nTrailFlagB) != 0;
  // With flag B the record itself is the result. Otherwise its first three bytes are a position in
  // two-byte units: 05 01 00 is 261, so the data is at byte 522.
  if (flagB) {
    data = rec;
    return true;
  }
  const size_t pos = 2 * size_t{ReadLe24(rec)};
  // Only two bytes are checked at the target, so a caller reading further must find its own limit.
  // The flags are already set even when this fails.
  if (!m_afterData.Has(pos, 2)) return false;
  data = m_afterData.Data() + pos;
  return true;
}

bool CSingleWordDictReader::AddHash(u32 hash, u16 value) {
  t_hashBucket& b = m_pBuckets[hash & (c_nHashBuckets - 1)];
  // The tag keeps bits 12 to 27 of the hash. Hashes that agree in bucket and tag share one entry,
  // so the set may report a prefix nobody added, but it does not lose one that was.
  const u16 tag = static_cast<u16>(hash >> 12);
  for (u32 i = 0; i < b.count; ++i) {
    if (b.entries[i].tag != tag) continue;
    // The smallest value wins, so the result does not depend on the order of insertion.
    if (value < b.entries[i].value) b.entries[i].value = value;
    return true;
  }
  if (b.count == b.capacity) {
    void* grown = std::realloc(b.entries, (size_t{b.capacity} + 4) * sizeof(t_hashEntry));
    // A failed realloc leaves the old array in place. b.entries still points to it, and FreeHash
    // can release it.
    if (!grown) return false;
    b.entries = static_cast<t_hashEntry*>(grown);
    b.capacity += 4;
  }
  b.entries[b.count++] = {tag, value};
  return true;
}

CSingleWordDictReader::e_hashState CSingleWordDictReader::BuildHash(const t_RandDataReader& rand,
                                                                     const t_lumo_Ui& ui) {
  m_pBuckets = static_cast<t_hashBucket*>(std::calloc(c_nHashBuckets, sizeof(t_hashBucket)));
  if (!m_pBuckets) return e_hashNoMemory;
  for (u32 p = 0; p < m_nPyCount; ++p) {
    u32 start, end;
    if (!ListOf(p, start, end)) continue;
    u32 h0;
    // The first syllable is the list's own pinyin id, so its value is looked up once and the loop
    // over characters starts at 1.
    if (!rand.GetValue(u64{p} * c_nRandStride, h0)) return e_hashRandShort;
    // A list's base value is where it starts, but never 0, which the probe
    // reads as absent.
    const u32 base = start == 0 ? 1 : (start > 0xFFFF ? 0xFFFF : start);
    if (!AddHash(h0, static_cast<u16>(base))) return e_hashNoMemory;
    for (u32 pos = start; pos < end;) {
      int n = 0;
      u16 value = 0;
      if (!GetWordEntry(pos, n, value)) break;  // verified: does not happen
      u32 h = h0;
      for (int k = 1; k < n; ++k) {
        const u16 code = WordCharCode(pos, k);
        // A character the code table does not know ends the word's prefixes.
        if (code < c_nCodeBase || static_cast<u32>(code - c_nCodeBase) >= ui.GetDataSize()) break;
        u32 r;
        // Each syllable's value depends on its place k as well as its id, so ids 7, 9 and 9, 7 get
        // different values to combine. One missing value gives up the whole set, as a gap would
        // reject listed words.
        if (!rand.GetValue(u64{ui.GetPyidFromCode(code - c_nCodeBase)} * c_nRandStride + k, r)) return e_hashRandShort;
        h ^= r;
        // Shorter prefixes get the fixed prefix value and the whole word its own. A value of 0
        // becomes 1, because FindHash returns 0 for an absent hash.
        const u16 v = k < n - 1 ? c_nPrefixValue : (value == 0 ? 1 : value);
        if (!AddHash(h, v)) return e_hashNoMemory;
      }
      pos += static_cast<u32>(WordEntrySize(n));
    }
  }
  return e_hashBuilt;
}

u16 CSingleWordDictReader::FindHash(u32 hash) const {
  if (!m_pBuckets) return 0;
  const t_hashBucket& b = m_pBuckets[hash & (c_nHashBuckets - 1)];
  const u16 tag = static_cast<u16>(hash >> 12);
  for (u32 i = 0; i < b.count; ++i)
    if (b.entries[i].tag == tag) return b.entries[i].value;
  return 0;
}

bool CSingleWordDictReader::IsPossiblePrefix(const u16* pyIds, int n) const {
  if (!m_pBuckets || !m_pRand || !pyIds) return true;
  u32 h = 0;
  // Each prefix length is probed in turn, so the search stops at the first one missing. For ids 7
  // and 9 it probes the value of 7 at place 0, then that XORed with the value of 9 at place 1.
  // True means possible, not certain, since tags can collide.
  for (int j = 0; j < n; ++j) {
    u32 r;
    if (!m_pRand->GetValue(u64{pyIds[j]} * c_nRandStride + static_cast<u64>(j), r)) return true;
    h ^= r;
    if (FindHash(h) == 0) return false;
  }
  return true;
}
