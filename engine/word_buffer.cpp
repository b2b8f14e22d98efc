#include "engine/word_buffer.h"

#include <cstring>

#include "engine/result_page.h"
#include "runtime/byte_cursor.h"
#include "runtime/byte_writer.h"
#include "runtime/cand_entry.h"
#include "runtime/lstring.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"

namespace L = n_wordBufferLayout;

namespace {

constexpr u16 c_uApostrophe = '\'';
constexpr u16 c_nEmoticonMarkerId = 482;
// Match bits that mark an abbreviated candidate, and one typed as initials.
constexpr u32 c_uAbbreviatedBits = 0x22;
constexpr u32 c_uInitialsBit = 0x20;
// The refusals of the length table, by row: over the limit, odd.
constexpr CVordaCoreWordBuffer::e_refusal c_aLengthRefusals[L::e_lengthFieldCount][2] = {
    {CVordaCoreWordBuffer::e_refusedWordLength, CVordaCoreWordBuffer::e_accepted},
    {CVordaCoreWordBuffer::e_refusedIdLength, CVordaCoreWordBuffer::e_refusedIdLengthOdd},
    {CVordaCoreWordBuffer::e_refusedPinyinLength, CVordaCoreWordBuffer::e_refusedPinyinLengthOdd},
    {CVordaCoreWordBuffer::e_refusedEndLength, CVordaCoreWordBuffer::e_refusedEndLengthOdd},
};

// Word types of an emoticon, picture, address or message part: they keep
// the word's type when text is typed after them, and make a word built of
// several appends a plain one.
bool IsSpecialType(u32 t) {
  switch (t) {
    case 25:
    case 27:
    case 28:
    case 29:
    case 36:
    case 37:
    case 38:
    case 49:
    case 50:
    case 54:
      return true;
    default:
      return false;
  }
}

bool KeepsTypeOnTypedText(u32 t) { return t != 25 && IsSpecialType(t); }

bool IsEmoticonType(u32 t) { return t == e_dictSysEmoticon || t == e_dictSysCloudEmoticon || t == e_dictUsrCloudEmoticon; }

u16 IdOfUnit(u16 c) {
  if (t_Hybrid::IsUpper(c)) return static_cast<u16>(c_nLetterIdBase + (c - 'A'));
  if (t_Hybrid::IsLower(c)) return static_cast<u16>(c_nLetterIdBase + (c - 'a'));
  if (t_Hybrid::IsNumber(c)) return static_cast<u16>(c_nDigitIdBase + (c - '0'));
  return c_nSymbolId;
}

}  // namespace

const char* CVordaCoreWordBuffer::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "accepted";
    case e_refusedShortImage: return "shorter than the word buffer image";
    case e_refusedWordLength: return "a word of more than 64 units";
    case e_refusedIdLength: return "more than 510 id bytes";
    case e_refusedIdLengthOdd: return "an odd number of id bytes";
    case e_refusedPinyinLength: return "more than 510 bytes of pinyin";
    case e_refusedPinyinLengthOdd: return "an odd number of pinyin bytes";
    case e_refusedEndLength: return "more than 512 bytes of end positions";
    case e_refusedEndLengthOdd: return "an odd number of end-position bytes";
    case e_refusedAppendCount: return "more than 66 appends";
  }
  return "unknown";
}

CVordaCoreWordBuffer::CVordaCoreWordBuffer(InputType type) {
  Reset();
  m_eInputType = type;
}

void CVordaCoreWordBuffer::Reset() {
  const e_refusal refusal = m_eRefusal;
  *this = CVordaCoreWordBuffer(e_noInit{});
  m_eRefusal = refusal;
  m_eInputType = t_parameters::GetInstance()->GetInputType();
}

int CVordaCoreWordBuffer::IdByteLength() const { return ReadLe16(m_aIds); }
u16 CVordaCoreWordBuffer::IdAt(int i) const {
  return i >= 0 && i < IdByteLength() / 2 ? n_lstring::UnitAt(m_aIds, i) : u16{0};
}
void CVordaCoreWordBuffer::SetIdByteLength(int n) { StoreLe16(m_aIds, static_cast<u32>(n)); }
void CVordaCoreWordBuffer::SetId(int i, u16 id) { StoreLe16(m_aIds + 2 + 2 * i, id); }
int CVordaCoreWordBuffer::EndCount() const { return ReadLe16(m_aEnds) / 2; }
u16 CVordaCoreWordBuffer::EndAt(int i) const { return i >= 0 && i < EndCount() ? n_lstring::UnitAt(m_aEnds, i) : u16{0}; }
void CVordaCoreWordBuffer::SetEndCount(int n) { StoreLe16(m_aEnds, static_cast<u32>(2 * n)); }
void CVordaCoreWordBuffer::SetEnd(int i, u16 v) { StoreLe16(m_aEnds + 2 + 2 * i, v); }

void CVordaCoreWordBuffer::ClearWordAndIds() {
  std::memset(m_szWord, 0, sizeof m_szWord);
  m_nWordLength = 0;
  std::memset(m_aIds, 0, sizeof m_aIds);
}

int CVordaCoreWordBuffer::Append(const u16* text, const u8* ids, int mode) {
  if (!text) return 0;
  if (m_nAppendCount >= L::c_nAppends) return 0;
  const int n = s_strnlen16(text, L::c_nWordUnits + 1);
  if (n > L::c_nWordUnits) return 0;
  const int idLen = IdByteLength();
  int added = 0;
  int idBytes = 0;
  if (ids) {
    idBytes = n_lstring::ByteLen(ids);
    // The append tables record an append's id bytes in one byte.
    if ((idBytes & 1) || idBytes > 0xFF || idLen + idBytes > L::c_nIdBytes || m_nWordLength + n > L::c_nWordUnits)
      return 0;
    std::memcpy(m_szWord + m_nWordLength, text, static_cast<size_t>(n) * 2);
    std::memcpy(m_aIds + 2 + idLen, ids + 2, static_cast<size_t>(idBytes));
    added = n;
  } else if (mode == e_appendLetters || mode == e_appendLettersB || mode == e_appendAsIs) {
    const bool dropSeparators = mode != e_appendAsIs;
    for (int i = 0; i < n; ++i)
      if (!(dropSeparators && text[i] == c_uApostrophe)) ++added;
    idBytes = 2 * added;
    if (m_nWordLength + added > L::c_nWordUnits || idLen + idBytes > L::c_nIdBytes) return 0;
    int w = m_nWordLength;
    int k = idLen / 2;
    for (int i = 0; i < n; ++i) {
      const u16 c = text[i];
      if (dropSeparators && c == c_uApostrophe) continue;
      m_szWord[w++] = c;
      SetId(k++, dropSeparators ? IdOfUnit(c) : c_nSymbolId);
    }
  } else {
    return 0;
  }
  m_nWordLength = static_cast<u16>(m_nWordLength + added);
  m_szWord[m_nWordLength] = 0;
  SetIdByteLength(idLen + idBytes);
  m_aAppendLengths[m_nAppendCount] = static_cast<u8>(added);
  m_aAppendIdLengths[m_nAppendCount] = static_cast<u8>(idBytes);
  if (!KeepsTypeOnTypedText(m_nType)) m_nType = e_wordTyped;
  ++m_nAppendCount;
  return 1;
}

int CVordaCoreWordBuffer::Append(const CVordaCoreResultElement* element, int skip) {
  if (!element || !element->CandEntry()) return 0;
  const t_candEntry& e = *element->CandEntry();
  const u32 type = e.m_eDictType;
  const int units = element->Word() ? element->WordLength() : 0;
  if (skip < 0) skip = 0;
  if (skip > units) skip = units;
  const int n = units - skip;
  if (m_nWordLength + n > sc_nMaxElementWord || m_nAppendCount >= L::c_nAppends) return 0;

  // The syllable ids of the characters appended; an emoticon's start behind
  // the marker that ends its description.
  const int idLen = IdByteLength();
  const int totalIds = e.m_pPyIds ? n_lstring::UnitLen(e.m_pPyIds) : 0;
  int first = 0;
  int idCount = 0;
  if (m_eInputType <= INPUT_ENGLISH && type != e_wordTyped && type != e_wordNumOrPunct) {
    int last = totalIds;
    if (IsEmoticonType(type)) {
      for (int i = 0; i < totalIds; ++i) {
        if (n_lstring::UnitAt(e.m_pPyIds, i) == c_nEmoticonMarkerId) {
          first = i + 1;
          break;
        }
      }
    } else {
      first = element->GetLengedSize() + skip;
      if (first + n < last) last = first + n;
    }
    for (int i = first; i < last && idLen + 2 * (idCount + 1) <= sc_nMaxElementIdBytes; ++i) ++idCount;
  }

  // The display pinyin of those syllables, and their end positions.
  const bool pinyin = m_eInputType == INPUT_PINYIN;
  const u16* py = pinyin ? element->Pinyin(e_pinyinShown) : nullptr;
  int pyUnits = 0;
  if (py && idCount > 0) {
    int seen = 0;
    while (py[pyUnits] && !(py[pyUnits] == c_uApostrophe && ++seen == idCount)) ++pyUnits;
    if (m_nPinyinBytes + 2 * (pyUnits + 1) > L::c_nPinyinBytes) return 0;
  }
  const int totalEnds = pinyin && e.m_pPySegments ? n_lstring::UnitLen(e.m_pPySegments) : 0;
  int endCount = 0;
  if (first < totalEnds) endCount = idCount < totalEnds - first ? idCount : totalEnds - first;
  if (EndCount() + endCount > L::c_nEndUnits) return 0;

  // Everything fits.
  if (n) std::memcpy(m_szWord + m_nWordLength, element->Word() + skip, static_cast<size_t>(n) * 2);
  m_nWordLength = static_cast<u16>(m_nWordLength + n);
  m_szWord[m_nWordLength] = 0;
  for (int i = 0; i < idCount; ++i) SetId(idLen / 2 + i, n_lstring::UnitAt(e.m_pPyIds, first + i));
  SetIdByteLength(idLen + 2 * idCount);
  if (py && idCount > 0) {
    u16* to = m_szPinyin + m_nPinyinBytes / 2;
    std::memcpy(to, py, static_cast<size_t>(pyUnits) * 2);
    to[pyUnits] = c_uApostrophe;
    to[pyUnits + 1] = 0;
    m_nPinyinBytes = static_cast<u16>(m_nPinyinBytes + 2 * (pyUnits + 1));
  }
  const int heldEnds = EndCount();
  const u32 shift = heldEnds > 0 ? EndAt(heldEnds - 1) : 0;
  for (int i = 0; i < endCount; ++i) {
    const u32 v = n_lstring::UnitAt(e.m_pPySegments, first + i) + shift;
    SetEnd(heldEnds + i, static_cast<u16>(v > 0xFFFF ? 0xFFFF : v));
  }
  SetEndCount(heldEnds + endCount);

  m_aAppendLengths[m_nAppendCount] = static_cast<u8>(n);
  m_aAppendIdLengths[m_nAppendCount] = static_cast<u8>(2 * idCount);
  const u32 match = e.m_uArcMatchType;
  if (match & c_uAbbreviatedBits) m_bHasCorrection = 1;
  if (match & c_uInitialsBit) m_bHasFuzzy = 1;
  m_uMatchBits = match;
  if (type == e_dictCell && e.m_uLearnMark == 0) m_bLearnable = 0;
  m_uCandFlag = static_cast<u8>(e.m_uExtraFlags & 1);
  const bool whole = m_nAppendCount == 0 && skip == 0 && element->GetLengedSize() == 0 && pinyin;
  m_nBigramId = whole ? e.m_nSourceIndex : -1;
  if (m_nAppendCount == 0)
    m_nType = type;
  else if (IsSpecialType(type) && !IsSpecialType(m_nType))
    m_nType = e_wordPlain;
  m_nIndexInResult = element->IndexInResult();
  ++m_nAppendCount;
  return 1;
}

int CVordaCoreWordBuffer::Append(const CVordaCoreWordBuffer& other) {
  if (other.m_nAppendCount < 1 || &other == this) return 0;
  const int idLen = IdByteLength();
  const int otherIds = other.IdByteLength();
  const int ends = EndCount();
  const int otherEnds = other.EndCount();
  if (m_nWordLength + other.m_nWordLength > L::c_nWordUnits || idLen + otherIds > L::c_nIdBytes ||
      m_nAppendCount + other.m_nAppendCount > L::c_nAppends ||
      m_nPinyinBytes + other.m_nPinyinBytes + 2 > L::c_nPinyinBytes + 1 || ends + otherEnds > L::c_nEndUnits)
    return 0;

  std::memcpy(m_szWord + m_nWordLength, other.m_szWord, static_cast<size_t>(other.m_nWordLength) * 2);
  m_nWordLength = static_cast<u16>(m_nWordLength + other.m_nWordLength);
  m_szWord[m_nWordLength] = 0;
  std::memcpy(m_aIds + 2 + idLen, other.m_aIds + 2, static_cast<size_t>(otherIds));
  SetIdByteLength(idLen + otherIds);
  std::memcpy(m_aAppendLengths + m_nAppendCount, other.m_aAppendLengths, static_cast<size_t>(other.m_nAppendCount));
  std::memcpy(m_aAppendIdLengths + m_nAppendCount, other.m_aAppendIdLengths,
              static_cast<size_t>(other.m_nAppendCount));
  m_nAppendCount += other.m_nAppendCount;

  const u32 t = other.m_nType;
  if (m_nAppendCount == 1) {
    m_nType = t;
  } else if (t == e_wordTyped || t == e_wordNumOrPunct || t == 54) {
    m_nType = t;
  } else if (t == e_dictUsrPicture || t == e_dictSysEmoticon || t == e_dictSysCloudEmoticon ||
             t == e_dictUsrCloudEmoticon) {
    m_nType = e_wordPictureMix;
  }

  std::memcpy(m_szPinyin + m_nPinyinBytes / 2, other.m_szPinyin, other.m_nPinyinBytes);
  m_nPinyinBytes = static_cast<u16>(m_nPinyinBytes + other.m_nPinyinBytes);
  m_szPinyin[m_nPinyinBytes / 2] = 0;

  const u32 shift = ends > 0 ? EndAt(ends - 1) : 0;
  for (int i = 0; i < otherEnds; ++i) {
    const u32 v = other.EndAt(i) + shift;
    SetEnd(ends + i, static_cast<u16>(v > 0xFFFF ? 0xFFFF : v));
  }
  SetEndCount(ends + otherEnds);

  if (m_nAppendCount == 1) {
    m_bHasCorrection = other.m_bHasCorrection;
    m_bHasFuzzy = other.m_bHasFuzzy;
    m_bLearnable = other.m_bLearnable;
    m_uCandFlag = other.m_uCandFlag;
    m_nReserved = other.m_nReserved;
    m_bHasLegend = other.m_bHasLegend;
  }
  m_nBigramId = other.m_nBigramId;
  return 1;
}

void CVordaCoreWordBuffer::Back() {
  m_nIndexInResult = -1;
  const int last = m_nAppendCount - 1;
  const int idLen = IdByteLength();
  if (last < 0 || m_nWordLength > L::c_nWordUnits || m_aAppendLengths[last] > m_nWordLength ||
      m_aAppendIdLengths[last] > idLen || (m_aAppendIdLengths[last] & 1)) {
    ClearWordAndIds();
    m_nAppendCount = 0;
    return;
  }
  const int n = m_aAppendLengths[last];
  const int idBytes = m_aAppendIdLengths[last];
  m_nWordLength = static_cast<u16>(m_nWordLength - n);
  std::memset(m_szWord + m_nWordLength, 0, static_cast<size_t>(n) * 2);
  std::memset(m_aIds + 2 + idLen - idBytes, 0, static_cast<size_t>(idBytes));
  SetIdByteLength(idLen - idBytes);
  m_aAppendLengths[last] = 0;
  m_aAppendIdLengths[last] = 0;
  m_nAppendCount = last;
}

void CVordaCoreWordBuffer::BackSpace() {
  if (m_eInputType != INPUT_PINYIN) return;
  if (m_nWordLength > 0) m_szWord[--m_nWordLength] = 0;
  const int heldIds = IdByteLength();
  if (heldIds >= 2) {
    SetId(heldIds / 2 - 1, 0);
    SetIdByteLength((heldIds & ~1) - 2);
  }
  const int n = EndCount();
  if (m_nPinyinBytes <= heldIds + 2 || n < 1) return;
  // The last syllable's letters run from unit s - 1 to just before unit e - 1,
  // each earlier syllable taking its letters and one apostrophe.
  const int s = n == 1 ? 1 : n + EndAt(n - 2);
  const int e = n + EndAt(n - 1);
  const int units = m_nPinyinBytes / 2;
  if (!(1 <= s && s < e && e <= units)) return;
  // The end positions count input codes, which the display pinyin matches
  // only for full pinyin typed in full (double pinyin shows "hk" as "hao"):
  // the last syllable is cut at the apostrophe before it.
  int cut = units - 1;
  while (cut > 0 && m_szPinyin[cut - 1] != c_uApostrophe) --cut;
  // The previous syllable's apostrophe now ends the text.
  for (int i = cut; i < units; ++i) m_szPinyin[i] = 0;
  m_nPinyinBytes = static_cast<u16>(2 * cut);
  SetEnd(n - 1, 0);
  SetEndCount(n - 1);
}

int CVordaCoreWordBuffer::GetLastAppendPyAndWord(u8 (&ids)[sc_nLastIdsBytes], u16 (&word)[sc_nLastWordUnits]) const {
  const int last = m_nAppendCount - 1;
  if (last < 0 || last >= L::c_nAppends) return 0;
  const int n = m_aAppendLengths[last];
  const int idBytes = m_aAppendIdLengths[last];
  const int idLen = IdByteLength();
  if (n > m_nWordLength || idBytes > idLen) return 0;
  StoreLe16(ids, static_cast<u32>(idBytes));
  std::memcpy(ids + 2, m_aIds + 2 + idLen - idBytes, static_cast<size_t>(idBytes));
  word[0] = static_cast<u16>(n);
  std::memcpy(word + 1, m_szWord + m_nWordLength - n, static_cast<size_t>(n) * 2);
  return 1;
}

void CVordaCoreWordBuffer::ConstructWordForNum() {
  Reset();
  m_szWord[0] = '0';
  m_nWordLength = 1;
  SetId(0, c_nDigitIdBase);
  SetIdByteLength(2);
  m_aAppendLengths[0] = 1;
  m_aAppendIdLengths[0] = 2;
  m_nAppendCount = 1;
  m_nType = e_wordNumOrPunct;
}

int CVordaCoreWordBuffer::ConstructWordBufForPunctution(const u16* text) {
  Reset();
  if (!text) return 0;
  const int n = s_strnlen16(text, L::c_nWordUnits);
  std::memcpy(m_szWord, text, static_cast<size_t>(n) * 2);
  m_nWordLength = static_cast<u16>(n);
  SetId(0, c_nSymbolId);
  SetIdByteLength(2);
  m_aAppendLengths[0] = static_cast<u8>(n);
  m_aAppendIdLengths[0] = 2;
  m_nAppendCount = 1;
  m_nType = e_wordNumOrPunct;
  return 1;
}

bool CVordaCoreWordBuffer::WriteImage(u8* out, size_t capacity) const {
  if (!out || capacity < L::c_nImageSize) return false;
  std::memset(out, 0, L::c_nImageSize);
  StoreLe16(out + L::c_nOffWordLength, m_nWordLength);
  for (int i = 0; i < m_nWordLength; ++i) StoreLe16(out + L::c_nOffWord + 2 * i, m_szWord[i]);
  const int idLen = IdByteLength();
  StoreLe16(out + L::c_nOffIdByteLength, static_cast<u32>(idLen));
  std::memcpy(out + L::c_nOffIds, m_aIds + 2, static_cast<size_t>(idLen));
  std::memcpy(out + L::c_nOffAppendLengths, m_aAppendLengths, L::c_nAppends);
  std::memcpy(out + L::c_nOffAppendIdLengths, m_aAppendIdLengths, L::c_nAppends);
  out[L::c_nOffHasCorrection] = m_bHasCorrection;
  out[L::c_nOffHasFuzzy] = m_bHasFuzzy;
  StoreLe32(out + L::c_nOffMatchBits, m_uMatchBits);
  out[L::c_nOffLearnable] = m_bLearnable;
  out[L::c_nOffCandFlag] = m_uCandFlag;
  StoreLe32(out + L::c_nOffAppendCount, static_cast<u32>(m_nAppendCount));
  StoreLe32(out + L::c_nOffIndexInResult, static_cast<u32>(m_nIndexInResult));
  StoreLe32(out + L::c_nOffType, m_nType);
  StoreLe32(out + L::c_nOffInputType, m_eInputType);
  StoreLe32(out + L::c_nOffBigramId, static_cast<u32>(m_nBigramId));
  StoreLe32(out + L::c_nOffReserved, m_nReserved);
  out[L::c_nOffHasLegend] = m_bHasLegend;
  StoreLe16(out + L::c_nOffPinyinByteLength, m_nPinyinBytes);
  for (int i = 0; i < m_nPinyinBytes / 2; ++i) StoreLe16(out + L::c_nOffPinyin + 2 * i, m_szPinyin[i]);
  const int endBytes = 2 * EndCount();
  StoreLe16(out + L::c_nOffEndByteLength, static_cast<u32>(endBytes));
  std::memcpy(out + L::c_nOffEnds, m_aEnds + 2, static_cast<size_t>(endBytes));
  return true;
}

bool CVordaCoreWordBuffer::ReadImage(const u8* data, size_t size) {
  const t_byteCursor c(data, size);
  if (!c.Has(0, L::c_nImageSize)) return Refuse(e_refusedShortImage);
  u16 lengths[L::e_lengthFieldCount];
  for (const L::t_lengthField& f : L::c_aLengthFields) {
    u16 v = 0;
    if (!c.U16At(f.m_nOffset, v)) return Refuse(e_refusedShortImage);
    if (v > f.m_nLimit) return Refuse(c_aLengthRefusals[f.m_eField][0]);
    if (f.m_bEven && (v & 1)) return Refuse(c_aLengthRefusals[f.m_eField][1]);
    lengths[f.m_eField] = v;
  }
  i32 count = 0;
  if (!c.I32At(L::c_nOffAppendCount, count)) return Refuse(e_refusedShortImage);
  if (count < 0 || count > L::c_nAppends) return Refuse(e_refusedAppendCount);

  // The sizes are checked: every field below lies inside the image.
  const u8* p = c.Data();
  CVordaCoreWordBuffer b(e_noInit{});
  b.m_nWordLength = lengths[L::e_lengthWord];
  for (int i = 0; i < b.m_nWordLength; ++i) b.m_szWord[i] = ReadLe16(p + L::c_nOffWord + 2 * i);
  const int idLen = lengths[L::e_lengthIds];
  b.SetIdByteLength(idLen);
  std::memcpy(b.m_aIds + 2, p + L::c_nOffIds, static_cast<size_t>(idLen));
  std::memcpy(b.m_aAppendLengths, p + L::c_nOffAppendLengths, L::c_nAppends);
  std::memcpy(b.m_aAppendIdLengths, p + L::c_nOffAppendIdLengths, L::c_nAppends);
  b.m_bHasCorrection = p[L::c_nOffHasCorrection];
  b.m_bHasFuzzy = p[L::c_nOffHasFuzzy];
  b.m_uMatchBits = ReadLe32(p + L::c_nOffMatchBits);
  b.m_bLearnable = p[L::c_nOffLearnable];
  b.m_uCandFlag = p[L::c_nOffCandFlag];
  b.m_nAppendCount = count;
  b.m_nIndexInResult = static_cast<i32>(ReadLe32(p + L::c_nOffIndexInResult));
  b.m_nType = ReadLe32(p + L::c_nOffType);
  b.m_eInputType = ReadLe32(p + L::c_nOffInputType);
  b.m_nBigramId = static_cast<i32>(ReadLe32(p + L::c_nOffBigramId));
  b.m_nReserved = ReadLe32(p + L::c_nOffReserved);
  b.m_bHasLegend = p[L::c_nOffHasLegend];
  b.m_nPinyinBytes = lengths[L::e_lengthPinyin];
  for (int i = 0; i < b.m_nPinyinBytes / 2; ++i) b.m_szPinyin[i] = ReadLe16(p + L::c_nOffPinyin + 2 * i);
  const int endBytes = lengths[L::e_lengthEnds];
  StoreLe16(b.m_aEnds, static_cast<u32>(endBytes));
  std::memcpy(b.m_aEnds + 2, p + L::c_nOffEnds, static_cast<size_t>(endBytes));
  b.m_eRefusal = e_accepted;
  *this = b;
  return true;
}
