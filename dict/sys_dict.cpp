#include "dict/sys_dict.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "dict/stroke_index.h"
#include "dict/sys_tree.h"

using namespace n_sysDictLayout;

namespace {

// Reads LSB-first bit fields from [begin, end) bits of a byte range that the
// caller has checked; a field that would pass end fails.
class t_bitReader {
 public:
  t_bitReader(const u8* data, u64 beginBit, u64 endBit) : m_pData(data), m_nPos(beginBit), m_nEnd(endBit) {}

  [[nodiscard]] bool Take(int width, u32& out) {
    if (width == 0) {
      out = 0;
      return true;
    }
    if (m_nPos > m_nEnd || static_cast<u64>(width) > m_nEnd - m_nPos) return false;
    const u8* p = m_pData + (m_nPos >> 3);
    const int shift = static_cast<int>(m_nPos & 7);
    const int bytes = (shift + width + 7) >> 3;  // at most 5
    u64 v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<u64>(p[i]) << (8 * i);
    v >>= shift;
    out = static_cast<u32>(width == 32 ? v : (v & ((u64{1} << width) - 1)));
    m_nPos += static_cast<u64>(width);
    return true;
  }
  [[nodiscard]] bool Skip(u64 width) {
    if (m_nPos > m_nEnd || width > m_nEnd - m_nPos) return false;
    m_nPos += width;
    return true;
  }
  u64 Pos() const { return m_nPos; }

 private:
  const u8* m_pData;
  u64 m_nPos;
  u64 m_nEnd;
};

u8 ClampU8(u32 v) { return static_cast<u8>(v > 255 ? 255 : v); }

}  // namespace

t_sysDict* t_sysDict::ms_pInstance = nullptr;

t_sysDict::t_wordInfo::t_wordInfo() { std::memset(this, 0, sizeof(*this)); }

t_sysDict* t_sysDict::Instance() {
  if (!ms_pInstance) ms_pInstance = new (std::nothrow) t_sysDict();
  return ms_pInstance;
}

void t_sysDict::Delete_S() {
  delete ms_pInstance;
  ms_pInstance = nullptr;
}

t_sysDict::t_sysDict() { Reset(); }

t_sysDict::~t_sysDict() { Reset(); }

u32 t_sysDict::Exchange_info_ios(u32 v) { return ShortFlagToFull(v); }

u32 t_sysDict::Exchange_info_android_or_windows_or_linux(u32 v) { return v; }

void t_sysDict::Reset() {
  m_image.Destroy();
  m_bAttached = false;
  std::memset(m_aHeader, 0, sizeof(m_aHeader));
  m_nVersion = 0;
  m_nGroups = m_nWidthClasses = m_nLengths = 0;
  m_nFreqWidth = m_nFlagWidth = 0;
  m_nCharRecordSize = 0;
  m_nCodeWidth = m_nPyIdWidth = m_nValidityWidth = m_nFirstStrokeWidth = m_nUuidWidth = 0;
  m_nAcaPresenceWidth = m_nAcaValueWidth = m_nScaPresenceWidth = m_nScaValueWidth = 0;
  std::memset(m_aGroupValue, 0, sizeof(m_aGroupValue));
  std::memset(m_aBitsPerChar, 0, sizeof(m_aBitsPerChar));
  for (t_section& s : m_aSection) s = t_section();
  std::memset(m_aFileOrderSlot, 0, sizeof(m_aFileOrderSlot));
  m_nFileOrderCount = 0;
  m_pSingleTable = nullptr;
  m_nSingleTableSize = 0;
  m_nSingleSpare = 0;
  m_pSectionStart = nullptr;
  m_nTotalSectionSize = 0;
  UnloadUuidToOffset();
  if (m_bFirstStrokeOwned) std::free(m_pFirstStroke);
  m_pFirstStroke = nullptr;
  m_bFirstStrokeOwned = false;
  m_uuidCacheImage.Destroy();
  m_pfnFlagConverter = nullptr;
  t_sysTree::Delete_S();
  t_bhHash::Delete();
}

bool t_sysDict::Attach(const u16* path) {
  if (m_bAttached) return true;
  Reset();
  if (!path || !m_image.OpenFile(path, u"mem_new_sys_dic")) return false;
  if (!Verify(t_byteSpan{m_image.GetData(), m_image.GetSize()})) {
    Reset();
    return false;
  }
  m_bAttached = true;
  return true;
}

bool t_sysDict::Verify(t_byteSpan image) {
  t_byteCursor cur(image);
  t_byteSpan head;
  if (!cur.SpanAt(0, 1, c_nHeaderSize, head)) return false;
  std::memcpy(m_aHeader, head.m_pData, c_nHeaderSize);

  u16 headerSize = 0, groups = 0, widthClasses = 0, lengths = 0;
  if (!cur.U32At(c_nOffVersion, m_nVersion) || !cur.U16At(c_nOffHeaderSize, headerSize) ||
      !cur.U16At(c_nOffGroupCount, groups) || !cur.U16At(c_nOffWidthClassCount, widthClasses) ||
      !cur.U16At(c_nOffLengthCount, lengths))
    return false;
  if (headerSize != c_nHeaderSize || m_nVersion / c_nVersionDivisor != c_nVersionMajor) return false;
  // The reader's slot table has room for these many; more would overrun it.
  if (groups > c_nMaxGroups || widthClasses > c_nMaxWidthClasses || lengths > c_nMaxLengths) return false;
  m_nGroups = groups;
  m_nWidthClasses = widthClasses;
  m_nLengths = lengths;

  const u8* h = m_aHeader;
  m_nFreqWidth = h[c_nOffFreqWidth];
  m_nFlagWidth = h[c_nOffFlagWidth];
  m_nCharRecordSize = h[c_nOffCharRecordSize];
  m_nCodeWidth = h[c_nOffCodeWidth];
  m_nPyIdWidth = h[c_nOffPyIdWidth];
  m_nValidityWidth = h[c_nOffValidityWidth];
  m_nFirstStrokeWidth = h[c_nOffFirstStrokeWidth];
  m_nUuidWidth = h[c_nOffUuidWidth];
  m_nAcaPresenceWidth = h[c_nOffAcaPresenceWidth];
  m_nAcaValueWidth = h[c_nOffAcaValueWidth];
  m_nScaPresenceWidth = h[c_nOffScaPresenceWidth];
  m_nScaValueWidth = h[c_nOffScaValueWidth];

  if (m_nFlagWidth == c_nShortFlagWidth) {
    m_pfnFlagConverter = Exchange_info_ios;
  } else if (m_nFlagWidth == c_nFullFlagWidth) {
    m_pfnFlagConverter = Exchange_info_android_or_windows_or_linux;
  } else {
    return false;  // no converter for any other layout
  }
  if (m_nCharRecordSize == 0) return false;
  if (m_nFreqWidth > c_nMaxFreqWidth || m_nCodeWidth > c_nMaxCodeWidth || m_nPyIdWidth > c_nMaxPyIdWidth ||
      m_nFirstStrokeWidth > c_nMaxByteFieldWidth || m_nAcaValueWidth > c_nMaxByteFieldWidth ||
      m_nScaValueWidth > c_nMaxByteFieldWidth || m_nValidityWidth > c_nMaxFieldWidth ||
      m_nUuidWidth > c_nMaxFieldWidth || m_nAcaPresenceWidth > c_nMaxFieldWidth ||
      m_nScaPresenceWidth > c_nMaxFieldWidth)
    return false;
  // The fields every single-character record holds must fit in one record.
  const u64 singleBits = static_cast<u64>(m_nCodeWidth) + m_nPyIdWidth + m_nValidityWidth + m_nFreqWidth +
                         m_nFlagWidth + m_nFirstStrokeWidth + m_nUuidWidth + m_nAcaPresenceWidth +
                         m_nScaPresenceWidth;
  if (singleBits > u64{8} * m_nCharRecordSize) return false;

  if (!cur.Seek(c_nHeaderSize)) return false;
  for (int g = 0; g < m_nGroups; ++g)
    if (!cur.TakeU32(m_aGroupValue[g])) return false;
  for (int w = 0; w < m_nWidthClasses; ++w) {
    if (!cur.TakeU32(m_aBitsPerChar[w])) return false;
    if (m_aBitsPerChar[w] > static_cast<u32>(c_nMaxFieldWidth)) return false;
  }

  u64 total = 0;
  m_nFileOrderCount = 0;
  for (int g = 0; g < m_nGroups; ++g) {
    for (int w = 0; w < m_nWidthClasses; ++w) {
      for (int l = 0; l < m_nLengths; ++l) {
        const int slot = SlotIndex(g, w, l + c_nMinWordLength);
        t_section& s = m_aSection[slot];
        if (!cur.TakeU32(s.m_nSize) || !cur.TakeU32(s.m_nSpare)) return false;
        // A record's byte position has 22 bits in the id.
        if (s.m_nSize > c_nMaxSectionSize) return false;
        // Records of zero bits would never advance a walk.
        if (s.m_nSize != 0 && m_aBitsPerChar[w] == 0) return false;
        total += s.m_nSize;
        if (total > c_nMaxStrokeSpace) return false;
        s.m_nCumEnd = static_cast<u32>(total);
        m_aFileOrderSlot[m_nFileOrderCount++] = static_cast<u8>(slot);
      }
    }
  }
  m_nTotalSectionSize = static_cast<u32>(total);
  if (!cur.TakeU32(m_nSingleTableSize) || !cur.TakeU32(m_nSingleSpare)) return false;
  if (m_nSingleTableSize > c_nMaxSectionSize || total + m_nSingleTableSize > c_nMaxStrokeSpace) return false;

  const size_t start = cur.Position();
  t_byteSpan sections, table;
  if (!cur.SpanAt(start, 1, m_nTotalSectionSize, sections)) return false;
  if (!cur.SpanAt(start + m_nTotalSectionSize, 1, m_nSingleTableSize, table)) return false;
  m_pSectionStart = image.m_pData + start;
  for (int i = 0; i < m_nFileOrderCount; ++i) {
    t_section& s = m_aSection[m_aFileOrderSlot[i]];
    s.m_pData = m_pSectionStart + (s.m_nCumEnd - s.m_nSize);
  }
  m_pSingleTable = table.m_pData;
  return true;
}

bool t_sysDict::ValidSingleBytePos(u64 p) const {
  return p < m_nSingleTableSize && p % m_nCharRecordSize == 0 && p + m_nCharRecordSize <= m_nSingleTableSize;
}

bool t_sysDict::LocatePinyin(u32 id, t_location& loc) const {
  if (!m_bAttached || id == c_nNoWord || id == c_nSpecialId1 || id == c_nSpecialId2) return false;
  const u32 bytePos = (id >> c_nBytePosShift) & c_nBytePosMask;
  loc.m_nBitPos = static_cast<int>(id >> c_nBitPosShift);
  loc.m_nBytePos = bytePos;
  if ((id & c_nSingleCharMark) == c_nSingleCharMark) {
    if (loc.m_nBitPos != 0 || !ValidSingleBytePos(bytePos)) return false;
    loc.m_bSingle = true;
    loc.m_nLength = 1;
    return true;
  }
  const int group = static_cast<int>(id & 1);
  const int widthClass = static_cast<int>((id >> 1) & 3);
  const int length = static_cast<int>((id >> 3) & 15) + c_nMinWordLength;
  if (group >= m_nGroups || widthClass >= m_nWidthClasses || length - c_nMinWordLength >= m_nLengths) return false;
  const t_section& s = m_aSection[SlotIndex(group, widthClass, length)];
  if (bytePos >= s.m_nSize) return false;
  loc.m_bSingle = false;
  loc.m_nLength = length;
  loc.m_nWidthClass = widthClass;
  loc.m_pSection = &s;
  return true;
}

bool t_sysDict::LocateStroke(u32 id, t_location& loc) const {
  if (!m_bAttached) return false;
  const u32 v = id & c_nStrokePosMask;
  loc.m_nBitPos = static_cast<int>(id >> c_nBitPosShift);
  if (v >= m_nTotalSectionSize) {
    const u32 p = v - m_nTotalSectionSize;
    if (!ValidSingleBytePos(p)) return false;
    loc.m_bSingle = true;
    loc.m_nBytePos = p;
    loc.m_nLength = 1;
    return true;
  }
  // The first section in file order that ends past v holds it: empty
  // sections end where they start and are passed over.
  int lo = 0, hi = m_nFileOrderCount;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (m_aSection[m_aFileOrderSlot[mid]].m_nCumEnd > v) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  if (lo >= m_nFileOrderCount || m_nLengths == 0 || m_nWidthClasses == 0) return false;
  const t_section& s = m_aSection[m_aFileOrderSlot[lo]];
  loc.m_bSingle = false;
  loc.m_nLength = lo % m_nLengths + c_nMinWordLength;
  loc.m_nWidthClass = (lo / m_nLengths) % m_nWidthClasses;
  loc.m_nBytePos = v - (s.m_nCumEnd - s.m_nSize);
  loc.m_pSection = &s;
  return true;
}

bool t_sysDict::ReadSingle(u32 bytePos, t_wordInfo& info) const {
  const u64 begin = u64{8} * bytePos;
  t_bitReader r(m_pSingleTable, begin, begin + u64{8} * m_nCharRecordSize);
  u32 code, py, validity, freq, flag, stroke, uuid, acaP, acaV = 0, scaP, scaV = 0;
  if (!r.Take(m_nCodeWidth, code) || !r.Take(m_nPyIdWidth, py) || !r.Take(m_nValidityWidth, validity)) return false;
  if ((validity & 0xFF) == 0) return false;
  if (!r.Take(m_nFreqWidth, freq) || !r.Take(m_nFlagWidth, flag) || !r.Take(m_nFirstStrokeWidth, stroke) ||
      !r.Take(m_nUuidWidth, uuid) || !r.Take(m_nAcaPresenceWidth, acaP))
    return false;
  if (acaP == 1 && !r.Take(m_nAcaValueWidth, acaV)) return false;
  if (!r.Take(m_nScaPresenceWidth, scaP)) return false;
  if (scaP != 0 && !r.Take(m_nScaValueWidth, scaV)) return false;
  info.word[0] = static_cast<u16>(code);
  info.word[1] = 0;
  info.pyCount = 1;
  info.pyIds[0] = static_cast<u16>(py);
  info.freq = static_cast<u16>(freq);
  info.flag = static_cast<u8>(m_pfnFlagConverter(flag));
  info.firstStroke = static_cast<u8>(stroke);
  info.uuid = uuid;
  info.acaId = acaP == 1 ? static_cast<u8>(acaV) : 0;
  info.scaId = scaP != 0 ? ClampU8(scaV + 1) : 0;
  return true;
}

t_sysDict::e_readResult t_sysDict::ReadWord(const t_section& sec, int widthClass, int length, u64 startBit,
                                            t_wordInfo* info, bool fullRecord, u64& endBit) const {
  t_bitReader r(sec.m_pData, startBit, u64{8} * sec.m_nSize);
  const int bpc = static_cast<int>(m_aBitsPerChar[widthClass]);
  bool charsOk = true;
  for (int i = 0; i < length; ++i) {
    u32 recNo;
    if (!r.Take(bpc, recNo)) return e_readOutside;
    const u64 p = static_cast<u64>(recNo) * m_nCharRecordSize;
    if (p + m_nCharRecordSize > m_nSingleTableSize) {
      charsOk = false;
      continue;
    }
    if (!info) continue;
    t_bitReader c(m_pSingleTable, 8 * p, 8 * (p + m_nCharRecordSize));
    u32 code, py, skip, stroke = 0;
    // The single-record check at attach time guarantees these fit.
    if (!c.Take(m_nCodeWidth, code) || !c.Take(m_nPyIdWidth, py)) return e_readOutside;
    if (i == 0 && (!c.Take(m_nValidityWidth, skip) || !c.Take(m_nFreqWidth, skip) || !c.Take(m_nFlagWidth, skip) ||
                   !c.Take(m_nFirstStrokeWidth, stroke)))
      return e_readOutside;
    info->word[i] = static_cast<u16>(code);
    info->pyIds[i] = static_cast<u16>(py);
    if (i == 0) info->firstStroke = static_cast<u8>(stroke);
  }
  u32 freq, flag = 0, uuid = 0, acaP = 0, acaV = 0, scaP = 0, scaV = 0;
  if (!r.Take(m_nFreqWidth, freq)) return e_readOutside;
  if (fullRecord) {
    if (!r.Take(m_nFlagWidth, flag)) return e_readOutside;
    flag = m_pfnFlagConverter(flag);
    if ((flag & c_nFlagHasUuid) && !r.Take(m_nUuidWidth, uuid)) return e_readOutside;
    if (!r.Take(m_nAcaPresenceWidth, acaP)) return e_readOutside;
    if (acaP == 1 && !r.Take(m_nAcaValueWidth, acaV)) return e_readOutside;
    if (!r.Take(m_nScaPresenceWidth, scaP)) return e_readOutside;
    if (scaP != 0 && !r.Take(m_nScaValueWidth, scaV)) return e_readOutside;
  }
  endBit = r.Pos();
  if (!charsOk) return e_readBadChar;
  if (info) {
    info->word[length] = 0;
    info->pyCount = static_cast<u16>(length);
    info->freq = static_cast<u16>(freq);
    info->flag = static_cast<u8>(flag);
    info->uuid = uuid;
    info->acaId = acaP == 1 ? static_cast<u8>(acaV) : 0;
    info->scaId = scaP != 0 ? ClampU8(scaV + 1) : 0;
  }
  return e_readOk;
}

int t_sysDict::Decode(const t_location& loc, t_wordInfo& info, bool fullRecord) const {
  if (loc.m_bSingle) {
    if (!ReadSingle(loc.m_nBytePos, info)) return 0;
    if (!fullRecord) {
      info.flag = 0;
      info.uuid = 0;
      info.acaId = 0;
      info.scaId = 0;
    }
    return 1;
  }
  u64 end;
  const u64 start = u64{8} * loc.m_nBytePos + static_cast<u64>(loc.m_nBitPos);
  return ReadWord(*loc.m_pSection, loc.m_nWidthClass, loc.m_nLength, start, &info, fullRecord, end) == e_readOk;
}

int t_sysDict::GetSysWord(u32 id, t_wordInfo& info, InputType type) const {
  t_location loc;
  if (type == INPUT_PINYIN) {
    if (!LocatePinyin(id, loc)) return 0;
    return Decode(loc, info, true);
  }
  if (type == INPUT_STROKE) {
    if (!LocateStroke(id, loc)) return 0;
    return Decode(loc, info, false);
  }
  return 0;
}

u16 t_sysDict::GetSysWordLen(u32 id, InputType type) const {
  t_location loc;
  if (type == INPUT_PINYIN) {
    if (!LocatePinyin(id, loc)) return 65535;
  } else if (type == INPUT_STROKE) {
    if (!LocateStroke(id, loc)) return 65535;
  } else {
    return 65535;
  }
  return static_cast<u16>(loc.m_nLength);
}

// Field numbers for direct reads.
namespace {
enum { c_nFieldFreq, c_nFieldFlag, c_nFieldUuid, c_nFieldAca };
}

// Finds where a field of the record at loc starts without decoding the
// record. A character's record holds every field, the uuid always; a word's
// fields follow its characters, the uuid only when its flag says so.
bool t_sysDict::FieldStart(const t_location& loc, int field, t_fieldPos& f) const {
  if (loc.m_bSingle) {
    const u64 begin = u64{8} * loc.m_nBytePos;
    u64 skip = static_cast<u64>(m_nCodeWidth) + m_nPyIdWidth + m_nValidityWidth;
    if (field > c_nFieldFreq) skip += static_cast<u64>(m_nFreqWidth);
    if (field > c_nFieldFlag) skip += static_cast<u64>(m_nFlagWidth) + m_nFirstStrokeWidth;
    if (field > c_nFieldUuid) skip += static_cast<u64>(m_nUuidWidth);
    f.m_pData = m_pSingleTable;
    f.m_nEnd = begin + u64{8} * m_nCharRecordSize;
    f.m_bHasUuid = true;
    t_bitReader r(f.m_pData, begin, f.m_nEnd);
    if (!r.Skip(skip)) return false;
    f.m_nBit = r.Pos();
    return true;
  }
  const t_section& s = *loc.m_pSection;
  f.m_pData = s.m_pData;
  f.m_nEnd = u64{8} * s.m_nSize;
  f.m_bHasUuid = false;
  t_bitReader r(f.m_pData, u64{8} * loc.m_nBytePos + static_cast<u64>(loc.m_nBitPos), f.m_nEnd);
  if (!r.Skip(static_cast<u64>(loc.m_nLength) * m_aBitsPerChar[loc.m_nWidthClass])) return false;
  if (field > c_nFieldFreq && !r.Skip(static_cast<u64>(m_nFreqWidth))) return false;
  if (field > c_nFieldFlag) {
    u32 raw;
    if (!r.Take(m_nFlagWidth, raw)) return false;
    f.m_bHasUuid = (m_pfnFlagConverter(raw) & c_nFlagHasUuid) != 0;
  }
  if (field > c_nFieldUuid && f.m_bHasUuid && !r.Skip(static_cast<u64>(m_nUuidWidth))) return false;
  f.m_nBit = r.Pos();
  return true;
}

u16 t_sysDict::GetSysWordFreq(u32 id) const {
  t_location loc;
  t_fieldPos f;
  u32 v;
  if (!LocatePinyin(id, loc) || !FieldStart(loc, c_nFieldFreq, f)) return 65535;
  t_bitReader r(f.m_pData, f.m_nBit, f.m_nEnd);
  return r.Take(m_nFreqWidth, v) ? static_cast<u16>(v) : 65535;
}

u8 t_sysDict::GetFlag(u32 id, InputType type) const {
  t_location loc;
  t_fieldPos f;
  u32 v;
  if (type != INPUT_PINYIN || !LocatePinyin(id, loc) || !FieldStart(loc, c_nFieldFlag, f)) return 0;
  t_bitReader r(f.m_pData, f.m_nBit, f.m_nEnd);
  return r.Take(m_nFlagWidth, v) ? static_cast<u8>(m_pfnFlagConverter(v)) : 0;
}

u32 t_sysDict::GetUuid(u32 id, InputType type) const {
  if (type != INPUT_PINYIN) return 0;
  if (id == c_nSpecialId1) return 1;
  if (id == c_nSpecialId2) return 2;
  t_location loc;
  t_fieldPos f;
  u32 v;
  if (!LocatePinyin(id, loc) || !FieldStart(loc, c_nFieldUuid, f) || !f.m_bHasUuid) return 0;
  t_bitReader r(f.m_pData, f.m_nBit, f.m_nEnd);
  return r.Take(m_nUuidWidth, v) ? v : 0;
}

int t_sysDict::GetScaInfo(u32 id) const {
  t_location loc;
  t_fieldPos f;
  u32 acaP, acaV, scaP, scaV = 0;
  if (!LocatePinyin(id, loc) || !FieldStart(loc, c_nFieldAca, f)) return 0;
  t_bitReader r(f.m_pData, f.m_nBit, f.m_nEnd);
  // The aca value is present exactly when the decoder reads it: presence 1.
  if (!r.Take(m_nAcaPresenceWidth, acaP) || (acaP == 1 && !r.Take(m_nAcaValueWidth, acaV)) ||
      !r.Take(m_nScaPresenceWidth, scaP) || (scaP != 0 && !r.Take(m_nScaValueWidth, scaV)))
    return 0;
  return scaP != 0 ? static_cast<int>(scaV) + 1 : 0;
}

int t_sysDict::GetAcaInfo(u32 id) const {
  t_location loc;
  t_fieldPos f;
  u32 acaP, acaV;
  if (!LocatePinyin(id, loc) || !FieldStart(loc, c_nFieldAca, f)) return 0;
  t_bitReader r(f.m_pData, f.m_nBit, f.m_nEnd);
  if (!r.Take(m_nAcaPresenceWidth, acaP) || acaP != 1 || !r.Take(m_nAcaValueWidth, acaV)) return 0;
  return static_cast<int>(acaV);
}

u32 t_sysDict::ConvertOffset(u32 id) const {
  t_location loc;
  if (!LocatePinyin(id, loc)) return c_nNoWord;
  if (loc.m_bSingle) return (loc.m_nBytePos + m_nTotalSectionSize) & c_nStrokePosMask;
  const t_section& s = *loc.m_pSection;
  return (id & ~c_nStrokePosMask) | ((s.m_nCumEnd - s.m_nSize + loc.m_nBytePos) & c_nStrokePosMask);
}

u8 t_sysDict::GetHzStroke(u16 unicode) const {
  const u32 c = unicode;
  if (!m_pFirstStroke || c < c_nStrokeTableFirst || c >= c_nStrokeTableFirst + c_nStrokeTableSize) return 0;
  return m_pFirstStroke[c - c_nStrokeTableFirst];
}

void t_sysDict::AddHanziStroke(u16 unicode, u8 stroke) {
  const u32 c = unicode;
  if (c < c_nStrokeTableFirst || c >= c_nStrokeTableFirst + c_nStrokeTableSize) return;
  if (!m_pFirstStroke) {
    m_pFirstStroke = static_cast<u8*>(std::calloc(c_nStrokeTableSize, 1));
    if (!m_pFirstStroke) return;
    m_bFirstStrokeOwned = true;
  } else if (!m_bFirstStrokeOwned) {
    return;  // a view into the mapped cache is read-only; it holds the same strokes
  }
  m_pFirstStroke[c - c_nStrokeTableFirst] = stroke;
}

u32 t_sysDict::GetSingleWordCount() const { return m_bAttached ? m_nSingleTableSize / m_nCharRecordSize : 0; }

u16 t_sysDict::GetSingleWordUnicode(u32 n) const {
  if (n >= GetSingleWordCount()) return 0;
  const u64 b = u64{8} * n * m_nCharRecordSize;
  t_bitReader r(m_pSingleTable, b, b + u64{8} * m_nCharRecordSize);
  u32 code;
  return r.Take(m_nCodeWidth, code) ? static_cast<u16>(code) : 0;
}

u16 t_sysDict::GetSingleWordPyID(u32 n) const {
  if (n >= GetSingleWordCount()) return 0xFFFF;
  const u64 b = u64{8} * n * m_nCharRecordSize;
  t_bitReader r(m_pSingleTable, b, b + u64{8} * m_nCharRecordSize);
  u32 code, py;
  return r.Take(m_nCodeWidth, code) && r.Take(m_nPyIdWidth, py) ? static_cast<u16>(py) : 0xFFFF;
}

bool t_sysDict::WalkRecords(t_recordVisitor& visitor) const {
  if (!m_bAttached) return false;
  t_wordInfo info;
  for (int i = 0; i < m_nFileOrderCount; ++i) {
    const int slot = m_aFileOrderSlot[i];
    const t_section& s = m_aSection[slot];
    const int length = i % m_nLengths + c_nMinWordLength;
    const int widthClass = (i / m_nLengths) % m_nWidthClasses;
    const int group = i / (m_nLengths * m_nWidthClasses);
    const u64 minBits = static_cast<u64>(m_nFreqWidth) + static_cast<u64>(length) * m_aBitsPerChar[widthClass];
    const u64 sizeBits = u64{8} * s.m_nSize;
    u64 pos = 0;
    while (pos < sizeBits && sizeBits - pos >= minBits) {
      u64 end;
      const e_readResult res = ReadWord(s, widthClass, length, pos, &info, true, end);
      if (res == e_readOutside) break;
      if (res == e_readOk) {
        const u32 id = MakeWordId(group, widthClass, length, static_cast<u32>(pos >> 3), static_cast<int>(pos & 7));
        visitor.OnRecord(id, info);
      }
      pos = end;
    }
  }
  const u32 count = m_nSingleTableSize / m_nCharRecordSize;
  for (u32 n = 0; n < count; ++n) {
    const u32 p = n * m_nCharRecordSize;
    if (ReadSingle(p, info)) visitor.OnRecord(MakeSingleCharId(p), info);
  }
  return true;
}
