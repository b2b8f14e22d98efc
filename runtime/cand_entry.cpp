#include "runtime/cand_entry.h"

#include <cstdlib>
#include <cstring>

#include "runtime/byte_cursor.h"
#include "runtime/str16.h"

namespace {

constexpr u32 c_uPartialLastSyllable = 0x20;

bool IsEnglishType(u32 t) { return t >= e_dictEnglish && t <= e_dictEnglishC; }
bool IsStrokeType(u32 t) { return t == e_dictStroke || t == e_dictStrokeB; }
// Types whose pinyin fields the copies and Clear treat as present.
bool HasPinyinFields(u32 t) { return IsPinyinDictType(t) || t == e_dictSpecial; }

int LstrUnits(const u8* l) { return l ? ReadLe16(l) / 2 : 0; }
u16 LstrUnit(const u8* l, int i) { return ReadLe16(l + 2 + 2 * static_cast<size_t>(i)); }

// Where the deep copies take their memory from. Both report every failure
// through m_bFailed so that the copy can be undone as a whole.
struct t_mallocMem {
  bool m_bFailed = false;
  void* Get(size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) m_bFailed = true;
    return p;
  }
};

struct t_heapMem {
  t_heap& m_heap;
  bool m_bFailed = false;
  void* Get(size_t n) {
    void* p = m_heap.Alloc(n);
    if (!p) m_bFailed = true;
    return p;
  }
};

struct t_getMem {
  void* (*m_pGet)(void*, size_t);
  void* m_pContext;
  bool m_bFailed = false;
  void* Get(size_t n) {
    void* p = m_pGet(m_pContext, n);
    if (!p) m_bFailed = true;
    return p;
  }
};

template <class Mem>
void* CopyBytes(Mem& mem, const void* src, size_t n, size_t zeroTail) {
  u8* p = static_cast<u8*>(mem.Get(n + zeroTail));
  if (!p) return nullptr;
  if (n) std::memcpy(p, src, n);
  if (zeroTail) std::memset(p + n, 0, zeroTail);
  return p;
}

// Text of a byte length: exactly those bytes, then zeros up to an even length
// and a 16-bit terminator.
template <class Mem>
u16* CopyText(Mem& mem, const u16* src, i32 bytes) {
  if (!src) return nullptr;
  const size_t n = bytes > 0 ? static_cast<size_t>(bytes) : 0;
  return static_cast<u16*>(CopyBytes(mem, src, n, (n & 1) + 2));
}

template <class Mem>
u8* CopyLstr(Mem& mem, const u8* l) {
  if (!l) return nullptr;
  return static_cast<u8*>(CopyBytes(mem, l, static_cast<size_t>(ReadLe16(l)) + 2, 0));
}

}  // namespace

bool IsPinyinDictType(u32 t) {
  if (t >= 1 && t <= 14) return true;
  if (t >= 25 && t <= 31) return true;
  if (t >= 35 && t <= 40) return true;
  switch (t) {
    case 16:
    case 20:
    case 21:
    case 22:
    case 33:
    case 49:
    case 50:
    case 53:
    case 55:
      return true;
    default:
      return false;
  }
}

int t_candEntry::RawSyllableCount() const { return LstrUnits(m_pPySegments); }

int t_candEntry::GetPyWordCount() const { return IsPinyinDictType(m_eDictType) ? RawSyllableCount() : 0; }

int t_candEntry::GetChWordCount() const { return IsPinyinDictType(m_eDictType) ? m_nWordBytes / 2 : 0; }

u16* t_candEntry::GetPyWord() const { return IsPinyinDictType(m_eDictType) ? m_pWord : nullptr; }

u8* t_candEntry::GetPyIdStr() const { return IsPinyinDictType(m_eDictType) ? m_pPyIds : nullptr; }

u8* t_candEntry::GetPySegments() const { return IsPinyinDictType(m_eDictType) ? m_pPySegments : nullptr; }

u16 t_candEntry::GetPyId(int i) const {
  if (i < 0 || i >= GetPyWordCount() || i >= LstrUnits(m_pPyIds)) return 0;
  return LstrUnit(m_pPyIds, i);
}

u16 t_candEntry::GetPySegment(int i) const {
  if (i < 0 || i >= GetPyWordCount()) return 0;
  return LstrUnit(m_pPySegments, i);
}

const u16* t_candEntry::GetPyShowStr(int i) const {
  if (!m_ppPyShowStrs || i < 0 || i >= GetPyWordCount()) return nullptr;
  return m_ppPyShowStrs[i];
}

u16 t_candEntry::GetSlidePySegment(int i) const {
  if (m_pSlidePySegments && IsPinyinDictType(m_eDictType) && i >= 0 && i < LstrUnits(m_pSlidePySegments)) {
    return LstrUnit(m_pSlidePySegments, i);
  }
  return GetPySegment(i);
}

t_SlideInfo t_candEntry::GetSlideInfo(int i) const {
  if (!m_pSlideInfo || i < 0 || i >= GetPyWordCount()) return t_SlideInfo{};
  return m_pSlideInfo[i];
}

u16* t_candEntry::GetBhWord() const { return IsStrokeType(m_eDictType) ? m_pWord : nullptr; }

int t_candEntry::GetBhWordCount() const {
  return IsStrokeType(m_eDictType) && m_nWordBytes > 0 ? m_nWordBytes >> 1 : 0;
}

void t_candEntry::DropPointers() {
  m_pWord = nullptr;
  m_ppPyShowStrs = nullptr;
  m_pPyIds = nullptr;
  m_pPySegments = nullptr;
  m_pExtData = nullptr;
  m_pWordAlt = nullptr;
  m_pCorrectMarks = nullptr;
  m_pSlidePySegments = nullptr;
  m_pSlideInfo = nullptr;
}

void t_candEntry::FreeOwned() {
  // An owning record holds only copies or nulls in these fields (Dup sees to
  // it), so each is freed whatever the type; only the display strings change
  // form with the type.
  if (m_ppPyShowStrs) {
    if (!IsEnglishType(m_eDictType)) {
      // The copy's array ends with a null pointer.
      for (u16** s = m_ppPyShowStrs; *s; ++s) std::free(*s);
    }
    std::free(m_ppPyShowStrs);
  }
  if (m_pCorrectMarks) std::free(m_pCorrectMarks->m_pMarks);
  std::free(m_pCorrectMarks);
  std::free(m_pWord);
  std::free(m_pWordAlt);
  std::free(m_pExtData);
  std::free(m_pPyIds);
  std::free(m_pPySegments);
  std::free(m_pSlidePySegments);
  std::free(m_pSlideInfo);
  DropPointers();
}

void t_candEntry::ClearContextAdjust() {
  m_caMatchInfo = t_caMatchInfo();
  m_uCaCount = 0;
  m_uCaNgram = 0;
  m_uCaUsrScored = 0;
  m_uExtraFlags = 0;
}

void t_candEntry::Clear() {
  if (m_bOwnsData) FreeOwned();
  ClearContextAdjust();
  m_nUsrWordCount = 0;
  m_nCoverLen = 0;
  m_uLearnMark = 0;
  m_pCorrectMarks = nullptr;
  m_eDictType = e_dictNone;
  m_bOwnsData = 0;
  m_uCaAdjust = 0;
  m_uZuciInfo = 0;
  m_eFreqType = 0;
  m_nCorrectScore = 0;
  m_nExtDictFlag = 0;
  m_nSourceIndex = -1;
  m_nWordBytes = 0;
  m_nExtDataBytes = 0;
  m_nMatchLen = 0;
  m_nSubScore = 0;
  m_uArcMatchType = 0;
  m_uWordAttr = 0;
  m_fScore = 0;
  m_nInputFreq = 0;
  m_nFixPos = 0;
  m_nUsrFreq = sc_nNoFreq;
  m_sSortScore = sc_sNoScore;
  m_nAssocLevel = sc_nNoFreq;
  m_bAssocFlag = 0;
  m_nAssocValue = 0;
  std::memset(m_aExtInfo, 0, sizeof m_aExtInfo);
  m_nSysTagA = 0;
  m_nSysTagB = 0;
  m_aSingleInfo[0] = -1;
  for (int i = 1; i <= 12; ++i) {
    if (i != 7) m_aSingleInfo[i] = 0;
  }
}

void t_candEntry::ClearSingleInfo() {
  m_aSingleInfo[0] = -1;
  for (int i = 1; i <= 12; ++i) m_aSingleInfo[i] = 0;
  m_nAssocLevel = sc_nNoFreq;
  m_bAssocFlag = 0;
  m_uCaAdjust = 0;
  m_fScore = 0;
  m_nAssocValue = 0;
  m_sSortScore = sc_sNoScore;
  m_nUsrFreq = sc_nNoFreq;
  m_nInputFreq = 0;
  m_nSysTagA = 0;
  ClearContextAdjust();
  std::memset(m_aExtInfo, 0, sizeof m_aExtInfo);
  if (m_bOwnsData) std::free(m_pExtData);
  m_nExtDataBytes = 0;
  m_pExtData = nullptr;
}

void t_candEntry::Copy(const t_candEntry* src) {
  if (!src || src == this) return;
  if (m_bOwnsData) Clear();
  // Every byte, in pieces: the page copies a record for nearly every word it
  // keeps, and one copy of the whole is compiled into a string instruction.
  record_stores::Copy<sizeof(t_candEntry)>(this, src);
  m_bOwnsData = 0;
}

template <class Mem>
bool t_candEntry::DeepCopy(t_candEntry& d, Mem& mem) const {
  d.m_fScore = m_fScore;
  d.m_nSubScore = m_nSubScore;
  d.m_nWordBytes = m_nWordBytes;
  d.m_nFixPos = m_nFixPos;
  d.m_nMatchLen = m_nMatchLen;
  d.m_nUsrFreq = m_nUsrFreq;
  d.m_sSortScore = m_sSortScore;
  d.m_eFreqType = m_eFreqType;
  d.m_uWordAttr = m_uWordAttr;
  d.m_eDictType = m_eDictType;
  d.m_uArcMatchType = m_uArcMatchType;
  d.m_nSourceIndex = m_nSourceIndex;
  d.m_uCaAdjust = m_uCaAdjust;
  d.m_uZuciInfo = m_uZuciInfo;
  d.m_bCloudCorrect = m_bCloudCorrect;
  d.m_eKeyboardType = m_eKeyboardType;
  d.m_nCorrectScore = m_nCorrectScore;
  d.m_nExtDictFlag = m_nExtDictFlag;
  for (int i = 0; i <= 12; ++i) d.m_aSingleInfo[i] = m_aSingleInfo[i];
  d.m_nSysTagA = m_nSysTagA;
  d.m_nSysTagB = m_nSysTagB;
  d.m_nExtDataBytes = m_nExtDataBytes;
  d.m_nAssocLevel = m_nAssocLevel;
  d.m_bAssocFlag = m_bAssocFlag;
  d.m_nAssocValue = m_nAssocValue;
  d.m_nInputFreq = m_nInputFreq;
  std::memcpy(d.m_aExtInfo, m_aExtInfo, sizeof m_aExtInfo);
  d.m_caMatchInfo = m_caMatchInfo;
  d.m_uCaCount = m_uCaCount;
  d.m_uCaNgram = m_uCaNgram;
  d.m_uCaUsrScored = m_uCaUsrScored;
  d.m_uExtraFlags = m_uExtraFlags;
  d.m_nUsrWordCount = m_nUsrWordCount;
  d.m_nCoverLen = m_nCoverLen;
  d.m_uLearnMark = m_uLearnMark;
  // m_pLinkArc points into the request arena, which a deep copy outlives.
  if (m_eDictType == e_dictNone) return true;

  if (m_pCorrectMarks && m_pCorrectMarks->m_nCount && m_pCorrectMarks->m_pMarks) {
    auto* marks = static_cast<t_candCorrectMarks*>(mem.Get(sizeof(t_candCorrectMarks)));
    if (marks) {
      marks->m_nCount = m_pCorrectMarks->m_nCount;
      marks->m_pMarks = static_cast<u8*>(
          CopyBytes(mem, m_pCorrectMarks->m_pMarks, static_cast<size_t>(marks->m_nCount) * c_nCorrectMarkBytes, 0));
      d.m_pCorrectMarks = marks;
    }
  }

  // The word belongs to every kind of candidate; dropping it would leave a
  // copy with a length and no text.
  d.m_pWord = CopyText(mem, m_pWord, m_nWordBytes);
  d.m_pWordAlt = CopyText(mem, m_pWordAlt, m_nWordBytes);
  if (m_pExtData && m_nExtDataBytes > 0) {
    d.m_pExtData = static_cast<u8*>(CopyBytes(mem, m_pExtData, static_cast<size_t>(m_nExtDataBytes), 0));
  }

  if (HasPinyinFields(m_eDictType)) {
    const int syllables = RawSyllableCount();
    if (m_ppPyShowStrs && syllables > 0) {
      const size_t slots = static_cast<size_t>(syllables) + 1;
      auto** strs = static_cast<u16**>(mem.Get(slots * sizeof(u16*)));
      if (strs) {
        for (size_t i = 0; i < slots; ++i) strs[i] = nullptr;
        d.m_ppPyShowStrs = strs;
        for (int i = 0; i < syllables && m_ppPyShowStrs[i]; ++i) {
          const size_t units = static_cast<size_t>(s_strlen16(m_ppPyShowStrs[i])) + 1;
          strs[i] = static_cast<u16*>(CopyBytes(mem, m_ppPyShowStrs[i], units * 2, 0));
          if (!strs[i]) break;
        }
      }
    }
    d.m_pPyIds = CopyLstr(mem, m_pPyIds);
    d.m_pPySegments = CopyLstr(mem, m_pPySegments);
    d.m_pSlidePySegments = CopyLstr(mem, m_pSlidePySegments);
    if (m_pSlideInfo && syllables > 0) {
      d.m_pSlideInfo = static_cast<t_SlideInfo*>(
          CopyBytes(mem, m_pSlideInfo, static_cast<size_t>(syllables) * sizeof(t_SlideInfo), 0));
    }
  } else if (IsEnglishType(m_eDictType) && m_ppPyShowStrs) {
    const u8* led = reinterpret_cast<const u8*>(m_ppPyShowStrs);
    // A malloc copy holds the zero-terminated form already (at most 255
    // bytes and its zero): its first byte is text, not a length.
    const u8* text = m_bOwnsData ? led : led + 1;
    const size_t n = m_bOwnsData ? std::strlen(reinterpret_cast<const char*>(led)) : led[0];
    d.m_ppPyShowStrs = reinterpret_cast<u16**>(CopyBytes(mem, text, n, 1));
  }
  return !mem.m_bFailed;
}

void t_candEntry::HandOwnedTo(t_candEntry& holder) {
  if (!m_bOwnsData) return;
  holder = *this;
  DropPointers();
  m_bOwnsData = 0;
}

bool t_candEntry::Dup(t_candEntry& dst) const {
  if (&dst == this) return true;
  // The source may share dst's copies (a flat Copy of dst): they are freed
  // only once the new copies are made, when old goes.
  t_candEntry old;
  dst.HandOwnedTo(old);
  dst.Clear();
  dst.DropPointers();
  dst.m_bOwnsData = 1;  // set first, so that a failed copy frees what it made
  t_mallocMem mem;
  if (DeepCopy(dst, mem)) return true;
  dst.Clear();
  dst.DropPointers();
  return false;
}

bool t_candEntry::Dup(t_candEntry& dst, t_heap& heap) const {
  if (&dst == this) return true;
  // dst's malloc copies would leak otherwise; freed after the copy, as above.
  t_candEntry old;
  dst.HandOwnedTo(old);
  dst.DropPointers();
  dst.m_bOwnsData = 0;
  t_heapMem mem{heap};
  if (DeepCopy(dst, mem)) return true;
  dst.Clear();
  dst.DropPointers();
  return false;
}

bool t_candEntry::Dup(t_candEntry& dst, void* (*get)(void* context, size_t bytes), void* context) const {
  if (&dst == this) return true;
  // As above; a record that owns nothing (a fresh one, mostly) needs no
  // holder, and this frame builds none.
  if (dst.m_bOwnsData) return DupOverOwned(dst, get, context);
  dst.DropPointers();
  t_getMem mem{get, context};
  if (get && DeepCopy(dst, mem)) return true;
  dst.Clear();
  dst.DropPointers();
  return false;
}

bool t_candEntry::DupOverOwned(t_candEntry& dst, void* (*get)(void* context, size_t bytes), void* context) const {
  t_candEntry old;
  dst.HandOwnedTo(old);
  return Dup(dst, get, context);
}

void t_candEntry::Inherit(const t_candEntry* src) {
  if (!src) return;
  if (m_nInheritCount >= 0 && m_nInheritCount < sc_nMaxInherit) m_aInheritTypes[m_nInheritCount++] = src->m_eDictType;
  const int slot = src->m_eDictType == e_dictSysEmoticonA ? 0 : src->m_eDictType == e_dictSysEmoticonB ? 1 : -1;
  if (slot >= 0) {
    m_pInheritWord[slot] = src->m_pWord;
    m_nInheritWordBytes[slot] = src->m_nWordBytes;
  }
}

bool isRealEndPrefix(const t_candEntry* cand) {
  if (!cand || !(cand->m_uArcMatchType & c_uPartialLastSyllable)) return false;
  const int n = cand->GetPyWordCount();
  if (n == 0) return true;
  const int last = cand->GetPySegment(n - 1);
  const int prev = n >= 2 ? cand->GetPySegment(n - 2) : 0;
  return last - prev < 2;
}
