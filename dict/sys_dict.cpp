/*
 * Reads the system dictionary image: bit-packed word sections followed by a table of fixed-size
 * character records. Attach opens the image and Verify takes field widths and section sizes from
 * its front; the readers lean on those checks instead of repeating them. A lookup turns an id into
 * a place, LocatePinyin for ids that name a section and LocateStroke for a flat byte position, and
 * ReadWord or ReadSingle decodes the record there. WalkRecords goes the other way and makes ids
 * from positions. Both locators refuse every id until Attach has succeeded.
 */
#include "dict/sys_dict.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "dict/stroke_index.h"
#include "dict/sys_tree.h"
#include "runtime/core_log.h"
#include "runtime/data_file_slots.h"

using namespace n_sysDictLayout;

namespace {

// Assembled byte by byte, so p needs no alignment and the host's byte order does not matter. All
// eight bytes must be readable.
inline u64 LoadLe64(const u8* p) {
  return static_cast<u64>(p[0]) | (static_cast<u64>(p[1]) << 8) | (static_cast<u64>(p[2]) << 16) |
         (static_cast<u64>(p[3]) << 24) | (static_cast<u64>(p[4]) << 32) | (static_cast<u64>(p[5]) << 40) |
         (static_cast<u64>(p[6]) << 48) | (static_cast<u64>(p[7]) << 56);
}

// The LSB-first field of width bits (1 to 32) at bit pos, which the caller
// has checked lies inside data; readable is how many bytes from data may be
// loaded.
inline u32 BitsAt(const u8* data, u64 pos, int width, u64 readable) {
  // Example: pos 13 and width 9 give byte 1 and shift 5. The field covers bits 13 to 21, so the
  // careful path loads (5 + 9 + 7) >> 3 = 2 bytes, and the shift then drops the 5 bits that lie
  // before the field.
  const u64 byte = pos >> 3;
  const u8* p = data + byte;
  const int shift = static_cast<int>(pos & 7);
  u64 v = 0;
  if (byte + 8 <= readable) {
    // Eight whole bytes may be loaded: one load (the compiler
    // merges the byte reads) instead of a loop per byte.
    v = LoadLe64(p);
  } else {
    const int bytes = (shift + width + 7) >> 3;  // at most 5
    for (int i = 0; i < bytes; ++i) v |= static_cast<u64>(p[i]) << (8 * i);
  }
  v >>= shift;
  return static_cast<u32>(width == 32 ? v : (v & ((u64{1} << width) - 1)));
}

// Reads LSB-first bit fields from [begin, end) bits of a byte range that the
// caller has checked; a field that would pass end fails. readable is how many
// bytes from data may be loaded (at least those of the range): a record inside
// a larger table can then be read with whole-word loads up to its last field.
class t_bitReader {
 public:
  t_bitReader(const u8* data, u64 beginBit, u64 endBit)
      : m_pData(data), m_nPos(beginBit), m_nEnd(endBit), m_nReadable((endBit + 7) >> 3) {}
  t_bitReader(const u8* data, u64 beginBit, u64 endBit, u64 readable)
      : m_pData(data), m_nPos(beginBit), m_nEnd(endBit), m_nReadable(std::max(readable, (endBit + 7) >> 3)) {}

  [[nodiscard]] bool Take(int width, u32& out) {
    // A field the header gives no bits reads as 0 and succeeds even at the end of the range. It
    // has to leave here, since BitsAt takes widths from 1.
    if (width == 0) {
      out = 0;
      return true;
    }
    // The position is tested first because m_nEnd - m_nPos would wrap for a reader that starts
    // past its end. Comparing width with the remainder also avoids a sum that could overflow.
    if (m_nPos > m_nEnd || static_cast<u64>(width) > m_nEnd - m_nPos) return false;
    out = BitsAt(m_pData, m_nPos, width, m_nReadable);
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
  u64 m_nReadable;
};

u8 ClampU8(u32 v) { return static_cast<u8>(v > 255 ? 255 : v); }

// The fields every character's record holds, in record order.
constexpr e_widthField c_aSingleFixed[] = {e_fieldCode, e_fieldPyId,         e_fieldValidity, e_fieldFreq,
                                           e_fieldFlag, e_fieldFirstStroke, e_fieldUuid,     e_fieldAcaPresence};

}  // namespace

t_sysDict* t_sysDict::ms_pInstance = nullptr;

t_sysDict* t_sysDict::Instance() {
  if (!ms_pInstance) ms_pInstance = new (std::nothrow) t_sysDict();
  return ms_pInstance;
}

void t_sysDict::Delete_S() {
  delete ms_pInstance;
  ms_pInstance = nullptr;
}

// A new dictionary has nothing derived from it yet: the tree and the stroke
// index that exist belong to whoever made them and stay.
t_sysDict::t_sysDict() { ClearFields(); }

t_sysDict::~t_sysDict() { Reset(); }

u32 t_sysDict::Exchange_info_ios(u32 v) { return ShortFlagToFull(v); }

u32 t_sysDict::Exchange_info_android_or_windows_or_linux(u32 v) { return v; }

// Drops the tree and the stroke index as well, since what was derived from this image means
// nothing once another is attached. Attach runs it before opening and again after a refusal.
void t_sysDict::Reset() {
  ClearFields();
  t_sysTree::Delete_S();
  t_bhHash::Delete();
}

// Clears this object alone and leaves the tree and the stroke index standing, which is what the
// constructor needs. m_eRefusal is not cleared: Attach reads it after its Reset to log the reason.
void t_sysDict::ClearFields() {
  m_image.Destroy();
  m_bAttached = false;
  std::memset(m_aHeader, 0, sizeof(m_aHeader));
  m_nVersion = 0;
  m_nGroups = m_nWidthClasses = m_nLengths = 0;
  std::memset(m_aWidth, 0, sizeof(m_aWidth));
  m_nCharRecordSize = 0;
  std::memset(m_aSingleBit, 0, sizeof(m_aSingleBit));
  std::memset(m_aSingleMask, 0, sizeof(m_aSingleMask));
  m_nSingleFixedEnd = 0;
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
  // Only a table allocated by AddHanziStroke may go to free; a view into a mapped cache belongs to
  // its mapping.
  if (m_bFirstStrokeOwned) std::free(m_pFirstStroke);
  m_pFirstStroke = nullptr;
  m_bFirstStrokeOwned = false;
  m_uuidCacheImage.Destroy();
  m_bShortFlags = false;
}

const char* t_sysDict::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "accepted";
    case e_refusedNoPath: return "no path";
    case e_refusedNoBlock: return "the file's block cannot be opened";
    case e_refusedShortHeader: return "shorter than its header";
    case e_refusedHeaderSize: return "header size is not 40";
    case e_refusedVersion: return "version is not 60xxxxxxx";
    case e_refusedGroupCount: return "more than 2 groups";
    case e_refusedWidthClassCount: return "more than 3 width classes";
    case e_refusedLengthCount: return "more than 9 word lengths";
    case e_refusedFlagWidth: return "flag width neither 4 nor 7";
    case e_refusedRecordSize: return "character record size 0";
    case e_refusedFieldWidth: return "a field width above its limit";
    case e_refusedRecordTooSmall: return "character record smaller than its fields";
    case e_refusedTruncated: return "ends inside its tables";
    case e_refusedBitsPerChar: return "bits per character above 32";
    case e_refusedZeroBitsPerChar: return "a width class with words has 0 bits per character";
    case e_refusedSectionReach: return "a section beyond an id's reach";
    case e_refusedTableReach: return "the character table beyond an id's reach";
    case e_refusedSectionsPastEnd: return "sections past the end of the image";
    case e_refusedTablePastEnd: return "character table past the end of the image";
  }
  return "unknown";
}

bool t_sysDict::Refuse(e_refusal why) {
  m_eRefusal = why;
  return false;
}

bool t_sysDict::Attach(const u16* path) {
  // An attached dictionary stays: a second call answers true without looking at path. Reset has to
  // run first to change files.
  if (m_bAttached) return true;
  Reset();
  bool ok;
  if (!path) {
    ok = Refuse(e_refusedNoPath);
  } else if (!m_image.OpenFile(path, DataFileBlock(e_slotSysDict))) {
    ok = Refuse(e_refusedNoBlock);
  } else {
    ok = Verify(t_byteSpan{m_image.GetData(), m_image.GetSize()});
  }
  // Verify fills fields as it goes, so a refusal can leave widths and section sizes set. This
  // Reset clears them again and lets the image go.
  if (!ok) {
    Reset();
    LogAttachRefusal(DataFileName(e_slotSysDict), RefusalText(m_eRefusal));
    return false;
  }
  m_eRefusal = e_accepted;
  m_bAttached = true;
  return true;
}

// Works from front to back, as each step uses counts or widths that the earlier ones have bounded.
// No pointer into the sections or the table is kept until both are known to lie inside the image.
bool t_sysDict::Verify(t_byteSpan image) {
  t_byteCursor cur(image);
  t_byteSpan head;
  if (!cur.SpanAt(0, 1, c_nHeaderSize, head)) return Refuse(e_refusedShortHeader);
  std::memcpy(m_aHeader, head.m_pData, c_nHeaderSize);

  u16 headerSize = 0, groups = 0, widthClasses = 0, lengths = 0;
  if (!cur.U32At(c_nOffVersion, m_nVersion) || !cur.U16At(c_nOffHeaderSize, headerSize) ||
      !cur.U16At(c_nOffGroupCount, groups) || !cur.U16At(c_nOffWidthClassCount, widthClasses) ||
      !cur.U16At(c_nOffLengthCount, lengths))
    return Refuse(e_refusedShortHeader);
  if (headerSize != c_nHeaderSize) return Refuse(e_refusedHeaderSize);
  if (m_nVersion / c_nVersionDivisor != c_nVersionMajor) return Refuse(e_refusedVersion);
  // The reader's slot table has room for these many; more would overrun it.
  if (groups > c_nMaxGroups) return Refuse(e_refusedGroupCount);
  if (widthClasses > c_nMaxWidthClasses) return Refuse(e_refusedWidthClassCount);
  if (lengths > c_nMaxLengths) return Refuse(e_refusedLengthCount);
  m_nGroups = groups;
  m_nWidthClasses = widthClasses;
  m_nLengths = lengths;

  for (const t_widthField& f : c_aWidthFields) m_aWidth[f.m_eField] = m_aHeader[f.m_nOffset];
  m_nCharRecordSize = static_cast<u32>(Width(e_fieldRecordSize));
  if (static_cast<u32>(Width(e_fieldFlag)) == c_nShortFlagWidth) {
    m_bShortFlags = true;
  } else if (static_cast<u32>(Width(e_fieldFlag)) == c_nFullFlagWidth) {
    m_bShortFlags = false;
  } else {
    return Refuse(e_refusedFlagWidth);
  }
  // The size is a divisor in ValidSingleBytePos, GetSingleWordCount and WalkRecords, so 0 must not
  // get past here.
  if (m_nCharRecordSize == 0) return Refuse(e_refusedRecordSize);
  for (const t_widthField& f : c_aWidthFields)
    if (static_cast<u32>(m_aWidth[f.m_eField]) > f.m_nLimit) return Refuse(e_refusedFieldWidth);
  // The fields every single-character record holds must fit in one record.
  const u64 singleBits = static_cast<u64>(Width(e_fieldCode)) + Width(e_fieldPyId) + Width(e_fieldValidity) +
                         Width(e_fieldFreq) + Width(e_fieldFlag) + Width(e_fieldFirstStroke) + Width(e_fieldUuid) +
                         Width(e_fieldAcaPresence) + Width(e_fieldScaPresence);
  // The aca and sca values are not in the sum, as only some records hold them; ReadSingle checks
  // those against the record's end.
  if (singleBits > u64{8} * m_nCharRecordSize) return Refuse(e_refusedRecordTooSmall);
  static_assert(sizeof(c_aSingleFixed) / sizeof(c_aSingleFixed[0]) == c_nSingleFixedFields, "one offset a field");
  // Turns the widths into bit offsets from the record's start. With a code of 16 bits and a pinyin
  // id of 9, the code sits at bit 0, the id at 16 and the validity at 25. A field of width 0 gets
  // mask 0, so the masked loads read it as 0 without a test of its own.
  u32 bit = 0;
  for (int i = 0; i < c_nSingleFixedFields; ++i) {
    const int width = Width(c_aSingleFixed[i]);
    m_aSingleBit[i] = bit;
    m_aSingleMask[i] = width >= 32 ? 0xFFFFFFFFu : static_cast<u32>((u64{1} << width) - 1);
    bit += static_cast<u32>(width);
  }
  m_nSingleFixedEnd = bit;

  if (!cur.Seek(c_nHeaderSize)) return Refuse(e_refusedTruncated);
  for (int g = 0; g < m_nGroups; ++g)
    if (!cur.TakeU32(m_aGroupValue[g])) return Refuse(e_refusedTruncated);
  for (int w = 0; w < m_nWidthClasses; ++w) {
    if (!cur.TakeU32(m_aBitsPerChar[w])) return Refuse(e_refusedTruncated);
    if (m_aBitsPerChar[w] > c_nMaxFieldWidth) return Refuse(e_refusedBitsPerChar);
  }

  u64 total = 0;
  m_nFileOrderCount = 0;
  for (int g = 0; g < m_nGroups; ++g) {
    for (int w = 0; w < m_nWidthClasses; ++w) {
      for (int l = 0; l < m_nLengths; ++l) {
        const int slot = SlotIndex(g, w, l + c_nMinWordLength);
        t_section& s = m_aSection[slot];
        if (!cur.TakeU32(s.m_nSize) || !cur.TakeU32(s.m_nSpare)) return Refuse(e_refusedTruncated);
        // A record's byte position has 22 bits in the id.
        if (s.m_nSize > c_nMaxSectionSize) return Refuse(e_refusedSectionReach);
        // Records of zero bits would never advance a walk.
        if (s.m_nSize != 0 && m_aBitsPerChar[w] == 0) return Refuse(e_refusedZeroBitsPerChar);
        total += s.m_nSize;
        // The cumulative end is the section's end counted from the first section's start: sizes
        // 100, 0 and 50 give 100, 100 and 150. The size limit above and the bounded counts keep
        // the sum within 32 bits.
        s.m_nCumEnd = static_cast<u32>(total);
        m_aFileOrderSlot[m_nFileOrderCount++] = static_cast<u8>(slot);
      }
    }
  }
  m_nTotalSectionSize = static_cast<u32>(total);
  if (!cur.TakeU32(m_nSingleTableSize) || !cur.TakeU32(m_nSingleSpare)) return Refuse(e_refusedTruncated);
  if (m_nSingleTableSize > c_nMaxSectionSize) return Refuse(e_refusedTableReach);
  // Sections and table within an id's reach are within the stroke form's too.
  static_assert(u64{c_nSlotCount + 1} * c_nMaxSectionSize <= c_nMaxStrokeSpace, "stroke ids must reach every record");

  const size_t start = cur.Position();
  t_byteSpan sections, table;
  if (!cur.SpanAt(start, 1, m_nTotalSectionSize, sections)) return Refuse(e_refusedSectionsPastEnd);
  if (!cur.SpanAt(start + m_nTotalSectionSize, 1, m_nSingleTableSize, table)) return Refuse(e_refusedTablePastEnd);
  m_pSectionStart = image.m_pData + start;
  for (int i = 0; i < m_nFileOrderCount; ++i) {
    t_section& s = m_aSection[m_aFileOrderSlot[i]];
    s.m_pData = m_pSectionStart + (s.m_nCumEnd - s.m_nSize);
  }
  m_pSingleTable = table.m_pData;
  return true;
}

// p must be the start of a whole record. With records of 10 bytes and a table of 35, 20 passes, 25
// is not a start, and 30 fails because its record would end at 40.
inline bool t_sysDict::ValidSingleBytePos(u64 p) const {
  return p < m_nSingleTableSize && p % m_nCharRecordSize == 0 && p + m_nCharRecordSize <= m_nSingleTableSize;
}

// Takes a pinyin-form id apart and checks each part against the attached file. Only the record's
// start is checked: a word record that runs past its section is caught later by the bit reader.
inline bool t_sysDict::LocatePinyin(u32 id, t_location& loc) const {
  if (!m_bAttached || id == c_nNoWord || id == c_nSpecialId1 || id == c_nSpecialId2) return false;
  const u32 bytePos = (id >> c_nBytePosShift) & c_nBytePosMask;
  loc.m_nBitPos = IdBitPos(id);
  loc.m_nBytePos = bytePos;
  if ((id & c_nSingleCharMark) == c_nSingleCharMark) {
    // Character records start on whole bytes, so a bit position other than 0 cannot name one.
    if (loc.m_nBitPos != 0 || !ValidSingleBytePos(bytePos)) return false;
    loc.m_bSingle = true;
    loc.m_nLength = 1;
    return true;
  }
  const int group = static_cast<int>(id & c_nGroupMask);
  const int widthClass = static_cast<int>((id >> c_nWidthClassShift) & c_nWidthClassMask);
  const int length = static_cast<int>((id >> c_nLengthShift) & c_nLengthMask) + c_nMinWordLength;
  // These tests also keep the slot index inside m_aSection, since Verify bounded the three counts.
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
  // Stroke positions count bytes across the sections in file order and then through the character
  // table. With 300 bytes of sections, 299 is the last section byte and 340 is byte 40 of the
  // table.
  const u32 v = id & c_nStrokePosMask;
  loc.m_nBitPos = IdBitPos(id);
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
  // With cumulative ends 100, 100 and 150, position 100 passes over the first two and lands in the
  // third, at byte 100 - (150 - 50) = 0.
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
  const t_sectionKey key = SectionOfFileIndex(lo, m_nWidthClasses, m_nLengths);
  loc.m_nLength = key.m_nLength;
  loc.m_nWidthClass = key.m_nWidthClass;
  loc.m_nBytePos = v - (s.m_nCumEnd - s.m_nSize);
  loc.m_pSection = &s;
  return true;
}

// Attach made sure every field a character's record always holds fits in
// one record and where each sits, so only the two optional values are
// checked against the record's end: the sentence search reads many
// characters a key.
bool t_sysDict::ReadSingle(u32 bytePos, t_wordInfo* info, t_wordRank* rank) const {
  const u64 begin = u64{8} * bytePos;
  const u64 end = begin + u64{8} * m_nCharRecordSize;
  const u64 readable = std::max<u64>(m_nSingleTableSize, (end + 7) >> 3);
  u32 v[c_nSingleFixedFields];
  // The last fixed field starts furthest into the record, so if its eight-byte load stays inside
  // the table, the loads of the earlier ones do too.
  if (u64{bytePos} + (m_aSingleBit[c_nSingleFixedFields - 1] >> 3) + 8 <= readable) {
    const u8* rec = m_pSingleTable + bytePos;
    for (int i = 0; i < c_nSingleFixedFields; ++i)
      v[i] = static_cast<u32>(LoadLe64(rec + (m_aSingleBit[i] >> 3)) >> (m_aSingleBit[i] & 7)) & m_aSingleMask[i];
  } else {
    // A record near the table's end: loads no further than the table.
    for (int i = 0; i < c_nSingleFixedFields; ++i) {
      const int width = Width(c_aSingleFixed[i]);
      v[i] = width == 0 ? 0 : BitsAt(m_pSingleTable, begin + m_aSingleBit[i], width, readable);
    }
  }
  const u32 code = v[0], py = v[1], validity = v[2], freq = v[3], flag = v[4], stroke = v[5], uuid = v[6],
            acaP = v[7];
  // GetSysWord and GetSysWordRank answer 0 for a record without a validity bit, and the walk
  // passes over it. SingleField has no such test, so words that use the character still read.
  if ((validity & c_nValidityMask) == 0) return false;
  u64 pos = begin + m_nSingleFixedEnd;
  // The optional values and the presence bit between them.
  auto take = [&](e_widthField field, u32& out) {
    const int width = Width(field);
    // end - pos cannot wrap: the fixed fields fit the record and pos moves only by widths that
    // passed this test.
    if (static_cast<u64>(width) > end - pos) return false;
    out = width == 0 ? 0 : BitsAt(m_pSingleTable, pos, width, readable);
    pos += static_cast<u64>(width);
    return true;
  };
  // The sca presence follows the aca value when there is one, so its place differs between records
  // and the three must be read in this order.
  u32 acaV = 0, scaP = 0, scaV = 0;
  if (acaP == 1 && !take(e_fieldAcaValue, acaV)) return false;
  if (!take(e_fieldScaPresence, scaP)) return false;
  if (scaP != 0 && !take(e_fieldScaValue, scaV)) return false;
  if (rank) {
    rank->pyCount = 1;
    rank->freq = static_cast<u16>(freq);
    rank->flag = static_cast<u8>(FullFlag(flag));
    rank->acaId = acaP == 1 ? static_cast<u8>(acaV) : 0;
  }
  if (!info) return true;
  info->word[0] = static_cast<u16>(code);
  info->word[1] = 0;
  info->pyCount = 1;
  info->pyIds[0] = static_cast<u16>(py);
  info->freq = static_cast<u16>(freq);
  info->flag = static_cast<u8>(FullFlag(flag));
  info->firstStroke = static_cast<u8>(stroke);
  info->uuid = uuid;
  info->acaId = acaP == 1 ? static_cast<u8>(acaV) : 0;
  // Stored sca values count from 0 while 0 in scaId means none, hence the + 1: stored 4 gives 5,
  // and stored 255 is held at 255 instead of wrapping to 0.
  info->scaId = scaP != 0 ? ClampU8(scaV + 1) : 0;
  return true;
}

// Reads fixed field i of the record at bytePos, which must be a valid record start. One load does
// it while eight bytes remain in the table; BitsAt takes over near the end.
inline u32 t_sysDict::SingleField(u64 bytePos, int i) const {
  const u64 byte = bytePos + (m_aSingleBit[i] >> 3);
  if (byte + 8 <= m_nSingleTableSize)
    return static_cast<u32>(LoadLe64(m_pSingleTable + byte) >> (m_aSingleBit[i] & 7)) & m_aSingleMask[i];
  const int width = Width(c_aSingleFixed[i]);
  return width == 0 ? 0 : BitsAt(m_pSingleTable, u64{8} * bytePos + m_aSingleBit[i], width, m_nSingleTableSize);
}

// Decodes a record number for each character, then the frequency, and with fullRecord the flag and
// what follows. endBit is set unless the answer is e_readOutside; without fullRecord it is only
// the end of the frequency, not of the record. info may be partly written when the answer is not
// e_readOk.
t_sysDict::e_readResult t_sysDict::ReadWord(const t_section& sec, int widthClass, int length, u64 startBit,
                                            t_wordInfo* info, bool fullRecord, u64& endBit,
                                            t_wordRank* rank) const {
  t_bitReader r(sec.m_pData, startBit, u64{8} * sec.m_nSize);
  const int bpc = static_cast<int>(m_aBitsPerChar[widthClass]);
  bool charsOk = true;
  for (int i = 0; i < length; ++i) {
    u32 recNo;
    if (!r.Take(bpc, recNo)) return e_readOutside;
    const u64 p = static_cast<u64>(recNo) * m_nCharRecordSize;
    if (p + m_nCharRecordSize > m_nSingleTableSize) {
      // A bad record number does not stop the decoding: the rest of the record must still be
      // passed so that endBit tells the walk where the next one starts.
      charsOk = false;
      continue;
    }
    if (!info) continue;
    // The single-record check at attach time guarantees these fit.
    static_assert(c_aSingleFixed[0] == e_fieldCode && c_aSingleFixed[1] == e_fieldPyId &&
                      c_aSingleFixed[5] == e_fieldFirstStroke,
                  "the fixed fields a word's characters give");
    info->word[i] = static_cast<u16>(SingleField(p, 0));
    info->pyIds[i] = static_cast<u16>(SingleField(p, 1));
    if (i == 0) info->firstStroke = static_cast<u8>(SingleField(p, 5));
  }
  u32 freq, flag = 0, uuid = 0, acaP = 0, acaV = 0, scaP = 0, scaV = 0;
  if (!r.Take(Width(e_fieldFreq), freq)) return e_readOutside;
  if (fullRecord) {
    if (!r.Take(Width(e_fieldFlag), flag)) return e_readOutside;
    // Widened before the next test, because the uuid bit is defined on the full flag.
    flag = FullFlag(flag);
    if ((flag & c_nFlagHasUuid) && !r.Take(Width(e_fieldUuid), uuid)) return e_readOutside;
    if (!r.Take(Width(e_fieldAcaPresence), acaP)) return e_readOutside;
    // Optional values shift whatever follows them, so FieldStart and GetScaInfo must keep to the
    // same rules as this decoder: aca is read at presence 1 exactly, sca at any presence but 0.
    if (acaP == 1 && !r.Take(Width(e_fieldAcaValue), acaV)) return e_readOutside;
    if (!r.Take(Width(e_fieldScaPresence), scaP)) return e_readOutside;
    if (scaP != 0 && !r.Take(Width(e_fieldScaValue), scaV)) return e_readOutside;
  }
  endBit = r.Pos();
  if (!charsOk) return e_readBadChar;
  if (rank) {
    rank->pyCount = static_cast<u16>(length);
    rank->freq = static_cast<u16>(freq);
    rank->flag = static_cast<u8>(flag);
    rank->acaId = acaP == 1 ? static_cast<u8>(acaV) : 0;
  }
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
    // A stroke lookup reads a word only up to its frequency, which leaves these four at 0.
    // Clearing them here gives single characters the same result.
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

// info counts only when the answer is 1; a failed decode may have written part of it. An input
// type other than pinyin or stroke answers 0.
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

// With a null info the decoder checks that a word's record numbers lie in the table but loads no
// character records.
int t_sysDict::GetSysWordRank(u32 id, t_wordRank& rank) const {
  t_location loc;
  if (!LocatePinyin(id, loc)) return 0;
  if (loc.m_bSingle) return ReadSingle(loc.m_nBytePos, nullptr, &rank);
  u64 end;
  const u64 start = u64{8} * loc.m_nBytePos + static_cast<u64>(loc.m_nBitPos);
  return ReadWord(*loc.m_pSection, loc.m_nWidthClass, loc.m_nLength, start, nullptr, true, end, &rank) == e_readOk;
}

u16 t_sysDict::GetSysWordLen(u32 id, InputType type) const {
  t_location loc;
  if (type == INPUT_PINYIN) {
    if (!LocatePinyin(id, loc)) return c_nNoLength;
  } else if (type == INPUT_STROKE) {
    if (!LocateStroke(id, loc)) return c_nNoLength;
  } else {
    return c_nNoLength;
  }
  return static_cast<u16>(loc.m_nLength);
}

// Stops at the first id that is refused or has another length; an empty list answers true. The ids
// are packed little-endian, four bytes each, and are only located, not decoded.
bool t_sysDict::IdsHaveLength(const u8* ids, u32 count, u32 length) const {
  t_location loc;
  for (u32 i = 0; i < count; ++i)
    if (!LocatePinyin(ReadLe32(ids + 4 * static_cast<size_t>(i)), loc) || static_cast<u32>(loc.m_nLength) != length)
      return false;
  return true;
}

// Finds where a field of the record at loc starts without decoding the
// record. A character's record holds every field, the uuid always; a word's
// fields follow its characters, the uuid only when its flag says so. The
// fields asked for (frequency, flag, uuid, aca presence) come in record order
// in e_widthField as well.
static_assert(e_fieldFreq < e_fieldFlag && e_fieldFlag < e_fieldUuid && e_fieldUuid < e_fieldAcaPresence,
              "FieldStart compares fields by record order");
bool t_sysDict::FieldStart(const t_location& loc, e_widthField field, t_fieldPos& f) const {
  if (loc.m_bSingle) {
    const u64 begin = u64{8} * loc.m_nBytePos;
    u64 skip = static_cast<u64>(Width(e_fieldCode)) + Width(e_fieldPyId) + Width(e_fieldValidity);
    if (field > e_fieldFreq) skip += static_cast<u64>(Width(e_fieldFreq));
    // The first stroke lies between flag and uuid in a character's record, so it is passed
    // together with the flag.
    if (field > e_fieldFlag) skip += static_cast<u64>(Width(e_fieldFlag)) + Width(e_fieldFirstStroke);
    if (field > e_fieldUuid) skip += static_cast<u64>(Width(e_fieldUuid));
    f.m_pData = m_pSingleTable;
    f.m_nEnd = begin + u64{8} * m_nCharRecordSize;
    f.m_nReadable = m_nSingleTableSize;
    f.m_bHasUuid = true;
    t_bitReader r(f.m_pData, begin, f.m_nEnd);
    if (!r.Skip(skip)) return false;
    f.m_nBit = r.Pos();
    return true;
  }
  const t_section& s = *loc.m_pSection;
  f.m_pData = s.m_pData;
  f.m_nEnd = u64{8} * s.m_nSize;
  f.m_nReadable = s.m_nSize;
  f.m_bHasUuid = false;
  t_bitReader r(f.m_pData, u64{8} * loc.m_nBytePos + static_cast<u64>(loc.m_nBitPos), f.m_nEnd);
  if (!r.Skip(static_cast<u64>(loc.m_nLength) * m_aBitsPerChar[loc.m_nWidthClass])) return false;
  if (field > e_fieldFreq && !r.Skip(static_cast<u64>(Width(e_fieldFreq)))) return false;
  // A word's flag is read rather than skipped, since it decides whether a uuid follows.
  if (field > e_fieldFlag) {
    u32 raw;
    if (!r.Take(Width(e_fieldFlag), raw)) return false;
    f.m_bHasUuid = (FullFlag(raw) & c_nFlagHasUuid) != 0;
  }
  // When the uuid is asked for but absent, m_nBit points at the aca presence that stands in its
  // place, so callers must look at m_bHasUuid first, as GetUuid does.
  if (field > e_fieldUuid && f.m_bHasUuid && !r.Skip(static_cast<u64>(Width(e_fieldUuid)))) return false;
  f.m_nBit = r.Pos();
  return true;
}

bool t_sysDict::LocateField(u32 id, e_widthField field, t_fieldPos& f) const {
  t_location loc;
  return LocatePinyin(id, loc) && FieldStart(loc, field, f);
}

// FieldStart for the frequency, unfolded: the sentence search asks for it
// of every word it tries.
u16 t_sysDict::GetSysWordFreq(u32 id) const {
  t_location loc;
  u32 v;
  if (!LocatePinyin(id, loc)) return c_nNoFreq;
  if (loc.m_bSingle) {
    // A located character's record holds its frequency (attach checked).
    static_assert(c_aSingleFixed[3] == e_fieldFreq, "the frequency's fixed field");
    return static_cast<u16>(SingleField(loc.m_nBytePos, 3));
  }
  const t_section& s = *loc.m_pSection;
  t_bitReader r(s.m_pData, u64{8} * loc.m_nBytePos + static_cast<u64>(loc.m_nBitPos), u64{8} * s.m_nSize);
  // Only the characters' total width is needed: 3 characters of 15 bits put the frequency 45 bits
  // after the record's start.
  const u64 chars = static_cast<u64>(loc.m_nLength) * m_aBitsPerChar[loc.m_nWidthClass];
  return r.Skip(chars) && r.Take(Width(e_fieldFreq), v) ? static_cast<u16>(v) : c_nNoFreq;
}

u8 t_sysDict::GetFlag(u32 id, InputType type) const {
  t_fieldPos f;
  u32 v;
  if (type != INPUT_PINYIN || !LocateField(id, e_fieldFlag, f)) return 0;
  t_bitReader r(f.m_pData, f.m_nBit, f.m_nEnd, f.m_nReadable);
  return r.Take(Width(e_fieldFlag), v) ? static_cast<u8>(FullFlag(v)) : 0;
}

u32 t_sysDict::GetUuid(u32 id, InputType type) const {
  if (type != INPUT_PINYIN) return 0;
  // LocatePinyin refuses these two ids, so their fixed uuids must be given before the lookup.
  if (id == c_nSpecialId1) return 1;
  if (id == c_nSpecialId2) return 2;
  t_fieldPos f;
  u32 v;
  if (!LocateField(id, e_fieldUuid, f) || !f.m_bHasUuid) return 0;
  t_bitReader r(f.m_pData, f.m_nBit, f.m_nEnd, f.m_nReadable);
  return r.Take(Width(e_fieldUuid), v) ? v : 0;
}

// Answers the stored value plus 1, with 0 for none. Unlike scaId in a decoded word it is not held
// at 255.
int t_sysDict::GetScaInfo(u32 id) const {
  t_fieldPos f;
  u32 acaP, acaV, scaP, scaV = 0;
  if (!LocateField(id, e_fieldAcaPresence, f)) return 0;
  t_bitReader r(f.m_pData, f.m_nBit, f.m_nEnd, f.m_nReadable);
  // The aca value is present exactly when the decoder reads it: presence 1.
  if (!r.Take(Width(e_fieldAcaPresence), acaP) || (acaP == 1 && !r.Take(Width(e_fieldAcaValue), acaV)) ||
      !r.Take(Width(e_fieldScaPresence), scaP) || (scaP != 0 && !r.Take(Width(e_fieldScaValue), scaV)))
    return 0;
  return scaP != 0 ? static_cast<int>(scaV) + 1 : 0;
}

// A stored value of 0 and a missing one both answer 0.
int t_sysDict::GetAcaInfo(u32 id) const {
  t_fieldPos f;
  u32 acaP, acaV;
  if (!LocateField(id, e_fieldAcaPresence, f)) return 0;
  t_bitReader r(f.m_pData, f.m_nBit, f.m_nEnd, f.m_nReadable);
  if (!r.Take(Width(e_fieldAcaPresence), acaP) || acaP != 1 || !r.Take(Width(e_fieldAcaValue), acaV)) return 0;
  return static_cast<int>(acaV);
}

// Turns a pinyin id into the form LocateStroke reads. A word at byte 20 of a section with size 100
// and cumulative end 300 gets 300 - 100 + 20 = 220. The bits outside the position mask are carried
// over, since the word's bit position has to survive; a character starts on a whole byte and needs
// none.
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

// The table is allocated zeroed when the first stroke is filed, so characters nobody filed read as
// 0. When memory runs out the stroke is dropped and the next call tries again.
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
  t_bitReader r(m_pSingleTable, b, b + u64{8} * m_nCharRecordSize, m_nSingleTableSize);
  u32 code;
  return r.Take(Width(e_fieldCode), code) ? static_cast<u16>(code) : 0;
}

u16 t_sysDict::GetSingleWordPyID(u32 n) const {
  if (n >= GetSingleWordCount()) return c_nNoPyId;
  const u64 b = u64{8} * n * m_nCharRecordSize;
  t_bitReader r(m_pSingleTable, b, b + u64{8} * m_nCharRecordSize, m_nSingleTableSize);
  u32 code, py;
  // The id follows the code, so the code is read only to move past it.
  return r.Take(Width(e_fieldCode), code) && r.Take(Width(e_fieldPyId), py) ? static_cast<u16>(py) : c_nNoPyId;
}

// Builds each id from the place its record was read. info is one buffer reused for all records, so
// a visitor must copy what it wants to keep. Records that fail to decode are left out.
bool t_sysDict::WalkRecords(t_recordVisitor& visitor) const {
  if (!m_bAttached) return false;
  t_wordInfo info;
  for (int i = 0; i < m_nFileOrderCount; ++i) {
    const int slot = m_aFileOrderSlot[i];
    const t_section& s = m_aSection[slot];
    const t_sectionKey key = SectionOfFileIndex(i, m_nWidthClasses, m_nLengths);
    const int length = key.m_nLength;
    const int widthClass = key.m_nWidthClass;
    const int group = key.m_nGroup;
    const u64 minBits = static_cast<u64>(Width(e_fieldFreq)) + static_cast<u64>(length) * m_aBitsPerChar[widthClass];
    const u64 sizeBits = u64{8} * s.m_nSize;
    u64 pos = 0;
    // A rest shorter than the smallest possible record ends the section. With two characters of 15
    // bits and a frequency of 10, that is any rest under 40 bits.
    while (pos < sizeBits && sizeBits - pos >= minBits) {
      u64 end;
      const e_readResult res = ReadWord(s, widthClass, length, pos, &info, true, end);
      // end is not set in this case, so there is no place to go on from and the remainder of the
      // section is left.
      if (res == e_readOutside) break;
      if (res == e_readOk) {
        const u32 id = MakeWordId(group, widthClass, length, static_cast<u32>(pos >> 3), static_cast<int>(pos & 7));
        visitor.OnRecord(id, info);
      }
      // Records follow each other bit by bit, without padding: after one that ends at bit 43 the
      // next has byte position 5 and bit position 3.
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
