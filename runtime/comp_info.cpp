#include "runtime/comp_info.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "runtime/cand_entry.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"

namespace {
t_sysTreeReadyQuery g_pSysTreeReadyQuery = nullptr;
}  // namespace

void SetSysTreeReadyQuery(t_sysTreeReadyQuery query) { g_pSysTreeReadyQuery = query; }
bool IsSysTreeReady() { return g_pSysTreeReadyQuery && g_pSysTreeReadyQuery(); }

// ---- half-commit handler ----

void t_compInfo::t_candidateCommittedHandler::Reset() {
  // Records past the count are kept cleared by every path that drops one, so
  // only those in use are cleared here.
  m_aCands.ClearFirst(m_nCount);
  m_nCount = 0;
  m_nParseStart = 0;
}

void t_compInfo::t_candidateCommittedHandler::CopyFrom(const t_candidateCommittedHandler& other) {
  if (this == &other) return;
  if (!m_aCands.CopyFrom(other.m_aCands, m_nCount, other.m_nCount)) {
    Reset();
    return;
  }
  m_nCount = other.m_nCount;
  m_nParseStart = other.m_nParseStart;
}

t_SlideInfo t_compInfo::t_candidateCommittedHandler::GetCommittedLastSlideInfo() const {
  if (m_nCount == 0) return t_SlideInfo{};
  const t_committedCand& c = m_aCands[m_nCount - 1];
  if (c.m_nSyllableCount == 0) return t_SlideInfo{};
  return c.m_aSlideInfo[c.m_nSyllableCount - 1];
}

u32 t_compInfo::t_candidateCommittedHandler::GetCommitCeilLen() const {
  if (m_nCount == 0) return 0;
  const t_SlideInfo s = GetCommittedLastSlideInfo();
  // The last slide syllable did not end its segment: one more position of
  // that segment still belongs to the committed text.
  if (s.m_bLastSyllable == 0 && s.m_nEndPoint != 0) return m_nParseStart + 1u;
  return m_nParseStart;
}

void t_compInfo::t_candidateCommittedHandler::AddLastCommittedMatchLength() {
  if (m_nCount == 0 || m_nParseStart >= c_nCompMaxPositions) return;
  t_committedCand& c = m_aCands[m_nCount - 1];
  if (c.m_nSyllableCount > 0) c.m_aSlideInfo[c.m_nSyllableCount - 1].m_bLastSyllable = 1;
  ++c.m_nMatchLen;
  ++m_nParseStart;
}

// ---- filter handler ----

void t_compInfo::t_syllableFilteredHandler::Reset() {
  // As with the half commits, filters past the count are already cleared.
  m_aFilters.ClearFirst(m_nCount);
  m_nCount = 0;
}

void t_compInfo::t_syllableFilteredHandler::CopyFrom(const t_syllableFilteredHandler& other) {
  if (this == &other) return;
  if (!m_aFilters.CopyFrom(other.m_aFilters, m_nCount, other.m_nCount)) {
    Reset();
    return;
  }
  m_nCount = other.m_nCount;
}

u32 t_compInfo::t_syllableFilteredHandler::GetFilteredPoint() const {
  return m_nCount ? m_aFilters[m_nCount - 1].m_slideInfo.m_nEndPoint : 0;
}

void t_compInfo::t_syllableFilteredHandler::AddLastFilteredMatchLength() {
  if (m_nCount == 0) return;
  t_SyllableFilterInfo& f = m_aFilters[m_nCount - 1];
  if (f.m_nEnd == f.m_nStart && f.m_nEnd < c_nCompMaxPositions) f.m_nEnd = static_cast<u8>(f.m_nStart + 1);
}

// ---- positions ----

int t_compInfo::SetInputMode(int start, int end, u32 mode) {
  if (!CheckStartAndOutEnd(start, end)) return 0;
  for (int i = start; i < end; ++i)
    m_aPositions[i].m_uMode = static_cast<u8>((m_aPositions[i].m_uMode & ~c_uModeMask) | (mode & c_uModeMask));
  if (mode == KEYBOARD_STATE_SYMBOL) SetSymbolLength(start, end);
  return 1;
}

int t_compInfo::SetSymbolLength(int start, int end) {
  if (!CheckStartAndOutEnd(start, end)) return 0;
  for (int i = start; i < end; ++i) m_aPositions[i].m_nSymbolLen = static_cast<u8>(end - 1 - i);
  return 1;
}

int t_compInfo::SetCaps(int start, int end, bool caps) {
  if (!CheckStartAndOutEnd(start, end)) return 0;
  for (int i = start; i < end; ++i) {
    u8& m = m_aPositions[i].m_uMode;
    m = static_cast<u8>(caps ? (m | c_uCapsBit) : (m & ~c_uCapsBit));
  }
  return 1;
}

int t_compInfo::SetInputDevice(int start, int end, u32 device) {
  if (!CheckStartAndOutEnd(start, end) || device > 1) return 0;
  for (int i = start; i < end; ++i) {
    u8& m = m_aPositions[i].m_uMode;
    m = static_cast<u8>(device ? (m | c_uDeviceBit) : (m & ~c_uDeviceBit));
  }
  return 1;
}

int t_compInfo::SetCoordinate(int start, int end, const i16* xs, const i16* ys) {
  if (!CheckStartAndOutEnd(start, end) || !xs || !ys) return 0;
  for (int i = start; i < end; ++i) {
    m_aPositions[i].m_nX = xs[i - start];
    m_aPositions[i].m_nY = ys[i - start];
  }
  return 1;
}

int t_compInfo::SetPointCount(int start, int end, u32 n) {
  if (!CheckStartAndOutEnd(start, end)) return 0;
  for (int i = start; i < end; ++i) m_aPositions[i].m_nPointCount = n;
  return 1;
}

i16 t_compInfo::GetAbscissa(int pos, bool absolute) const {
  const t_position* p = PositionAt(pos, absolute);
  return p ? p->m_nX : 0;
}
i16 t_compInfo::GetOrdinate(int pos, bool absolute) const {
  const t_position* p = PositionAt(pos, absolute);
  return p ? p->m_nY : 0;
}
u32 t_compInfo::GetPointCount(int pos, bool absolute) const {
  const t_position* p = PositionAt(pos, absolute);
  return p ? p->m_nPointCount : 0;
}
u32 t_compInfo::GetSymbolLength(int pos, bool absolute) const {
  const t_position* p = PositionAt(pos, absolute);
  return p ? p->m_nSymbolLen + 1u : 1u;
}

int t_compInfo::GetSlideSegCount(int n, bool absolute) const {
  int count = 0;
  const int first = GetAbsoluteIndex(0, absolute);
  const int end = n > 0 ? std::min(first + n, c_nCompMaxPositions) : first;
  for (int a = std::max(first, 0); a < end; ++a)
    if ((m_aPositions[a].m_uMode & c_uModeMask) == KEYBOARD_STATE_SLIDE) ++count;
  return count;
}

// Asked on every key by the sentence search and the correction, where a
// slide position is rare: the answer comes at the first one.
bool t_compInfo::HasSlideSegment(int n, bool absolute) const {
  const int first = GetAbsoluteIndex(0, absolute);
  const int end = n > 0 ? std::min(first + n, c_nCompMaxPositions) : first;
  for (int a = std::max(first, 0); a < end; ++a)
    if ((m_aPositions[a].m_uMode & c_uModeMask) == KEYBOARD_STATE_SLIDE) return true;
  return false;
}

u32 t_compInfo::GetPointCountBySlideIndex(int k) const {
  if (k < 0) return 0;
  for (const t_position& p : m_aPositions)
    if ((p.m_uMode & c_uModeMask) == KEYBOARD_STATE_SLIDE && k-- == 0) return p.m_nPointCount;
  return 0;
}

// ---- half-commits ----

int t_compInfo::SetHalfCommitted(const t_compCandElement* elem) {
  if (!elem || m_committed.m_nCount >= c_nCompMaxHalfCommits) return 0;
  const t_candEntry* e = elem->CandEntry();
  if (!e) return 0;
  const int syllables = static_cast<int>(e->GetPyWordCount());
  const int chars = static_cast<int>(e->GetChWordCount());
  const int match = elem->MatchLength();
  // Counts come from the candidate (for cloud results from the reply): a
  // record that cannot hold them is refused rather than cut short.
  if (syllables < 0 || syllables > c_nCompMaxCandUnits || chars < 0 || chars > c_nCompMaxCandUnits) return 0;
  if (match < 0 || m_committed.m_nParseStart + match > c_nCompMaxPositions) return 0;
  const u16* word = reinterpret_cast<const u16*>(e->GetPyWord());
  if (chars > 0 && !word) return 0;
  if (!m_committed.m_aCands.Make()) return 0;

  t_committedCand& c = m_committed.m_aCands[m_committed.m_nCount];
  std::memset(static_cast<void*>(&c), 0, sizeof c);
  c.m_nSyllableCount = static_cast<u8>(syllables);
  c.m_nCharCount = static_cast<u8>(chars);
  c.m_nMatchLen = static_cast<u8>(match);
  c.m_uArcMatchType = e->m_uArcMatchType;
  c.m_eDictType = static_cast<u32>(e->m_eDictType);
  for (int i = 0; i < syllables; ++i) {
    c.m_aPyIds[i] = static_cast<u16>(e->GetPyId(i));
    c.m_aPySegments[i] = static_cast<u16>(e->GetPySegment(i));
    c.m_aSlidePySegments[i] = static_cast<u16>(e->GetSlidePySegment(i));
    c.m_aSlideInfo[i] = e->GetSlideInfo(i);
  }
  if (chars > 0) std::memcpy(c.m_szWord, word, chars * sizeof(u16));
  ++m_committed.m_nCount;
  m_committed.m_nParseStart = static_cast<u8>(m_committed.m_nParseStart + match);
  return 1;
}

t_compInfo::t_committedCand t_compInfo::GetHalfCommittedInfo(u32 i) const {
  t_committedCand c;
  if (m_committed.m_nCount == 0) {
    std::memset(static_cast<void*>(&c), 0, sizeof c);
    return c;
  }
  return m_committed.m_aCands[std::min(i, m_committed.m_nCount - 1)];
}

int t_compInfo::RollBackLastCommit() {
  if (m_committed.m_nCount == 0) return 0;
  t_committedCand& c = m_committed.m_aCands[m_committed.m_nCount - 1];
  const int match = c.m_nMatchLen;
  m_committed.m_nParseStart = static_cast<u8>(m_committed.m_nParseStart >= match ? m_committed.m_nParseStart - match : 0);
  std::memset(static_cast<void*>(&c), 0, sizeof c);
  --m_committed.m_nCount;
  return match;
}

// ---- filters ----

int t_compInfo::CalFilterParseStartIndex(bool absolute) const {
  if (absolute || m_committed.m_nCount == 0) return 0;
  const int p = m_committed.m_nParseStart;
  const t_SlideInfo s = m_committed.GetCommittedLastSlideInfo();
  for (u32 i = 0; i < m_filtered.m_nCount; ++i) {
    const t_SyllableFilterInfo& f = m_filtered.m_aFilters[i];
    if (f.m_nStart > p) return static_cast<int>(i);
    if (f.m_nStart == p) {
      // A filter at the parse start still belongs to the committed text when
      // it is the part of the same slide segment the commit already covers.
      const bool coveredSlide = s.m_nEndPoint != 0 && f.m_slideInfo.m_nEndPoint != 0 &&
                                f.m_slideInfo.m_nSavedSegment == s.m_nSavedSegment &&
                                s.m_nEndPoint >= f.m_slideInfo.m_nEndPoint;
      if (!coveredSlide) return static_cast<int>(i);
    }
  }
  return static_cast<int>(m_filtered.m_nCount);
}

int t_compInfo::GetSyllableFilterCount(bool absolute) const {
  return static_cast<int>(m_filtered.m_nCount) - CalFilterParseStartIndex(absolute);
}

t_SyllableFilterInfo t_compInfo::GetSyllableFilterInfo(u32 i, bool absolute) const {
  const int first = CalFilterParseStartIndex(absolute);
  const int n = static_cast<int>(m_filtered.m_nCount) - first;
  if (n <= 0) return t_SyllableFilterInfo{};
  t_SyllableFilterInfo f = m_filtered.m_aFilters[first + static_cast<int>(std::min<u32>(i, n - 1))];
  if (!absolute) {
    const int p = m_committed.m_nParseStart;
    f.m_nStart = static_cast<u8>(f.m_nStart > p ? f.m_nStart - p : 0);
    f.m_nEnd = static_cast<u8>(f.m_nEnd > p ? f.m_nEnd - p : 0);
  }
  return f;
}

int t_compInfo::GetFilterEnd(u32 i, bool absolute) const {
  if (GetSyllableFilterCount(absolute) <= 0) return 0;
  return GetSyllableFilterInfo(i, absolute).m_nEnd;
}

int t_compInfo::SetSyllableFilter(const t_SyllableFilterInfo& f) {
  if (m_filtered.m_nCount >= c_nCompMaxFilters) return 0;
  if (f.m_nStart > f.m_nEnd || f.m_nEnd > c_nCompMaxPositions) return 0;
  t_SyllableFilterInfo stored = f;
  stored.m_szText[c_nFilterTextUnits - 1] = 0;
  if (m_filtered.m_nCount > 0) {
    t_SyllableFilterInfo& last = m_filtered.m_aFilters[m_filtered.m_nCount - 1];
    if (last.m_nEnd > f.m_nStart) {
      if (last.m_nStart == f.m_nStart) {
        last = stored;
        return 1;
      }
      const t_parameters* params = t_parameters::GetInstance();
      if (!params || params->GetSplitTypeFor9Key() != SPLIT_9KEY_ONE_SEPARATES) return 0;
    }
  }
  if (!m_filtered.m_aFilters.Make()) return 0;
  m_filtered.m_aFilters[m_filtered.m_nCount++] = stored;
  return 1;
}

int t_compInfo::SetNumberSyllableFilter(const u16* input) {
  if (!input) return 0;
  const int e = GetFilterEnd(64, false);
  const int len = s_strnlen16(input, c_nCompMaxPositions + 1);
  if (len <= e) return 0;
  const int start = std::max(GetFilterEnd(64, true), static_cast<int>(m_committed.m_nParseStart));
  const u16 c = input[e];
  const bool symbolMode = GetInputMode(e, false) == KEYBOARD_STATE_SYMBOL;
  const t_parameters* params = t_parameters::GetInstance();
  const bool splitByOne = params && params->GetSplitTypeFor9Key() == SPLIT_9KEY_ONE_SEPARATES;

  t_SyllableFilterInfo f;
  f.m_nStart = static_cast<u8>(std::min(start, c_nCompMaxPositions));
  if (t_Hybrid::IsNumber(c) && !symbolMode && IsSysTreeReady()) {
    f.m_nFirstId = static_cast<u16>(c - '0' + c_nDigitIdBase);
    f.m_szText[0] = c;
  } else if (splitByOne && c == '\'' && !symbolMode && IsSysTreeReady()) {
    f.m_nFirstId = static_cast<u16>(c_nDigitIdBase + 1);
    f.m_szText[0] = '1';
  } else {
    // The run's recorded length may exceed what is left of the input: take
    // only the units that are there.
    const int L = std::min<int>(std::max<u32>(GetSymbolLength(e, false), 1u), len - e);
    if (start + L > c_nCompMaxPositions) return 0;
    f.m_nFirstId = c_nSymbolId;
    f.m_nEndId = c_nSymbolId + 1;
    f.m_nEnd = static_cast<u8>(start + L);
    f.m_uFlags = c_uFilterSymbolRun | c_uFilterSingleId;
    std::memcpy(f.m_szText, input + e, L * sizeof(u16));
    f.m_szText[L] = 0;
    return SetSyllableFilter(f) ? f.m_nEnd - f.m_nStart : 0;
  }
  if (start + 1 > c_nCompMaxPositions) return 0;
  f.m_nEndId = static_cast<u16>(f.m_nFirstId + 1);
  f.m_nEnd = static_cast<u8>(start + 1);
  f.m_uFlags = c_uFilterNumOrLetter | c_uFilterSingleId;
  return SetSyllableFilter(f) ? 1 : 0;
}

int t_compInfo::SetContinuousNumberSyllableFilter(unsigned n, const u16* input) {
  for (unsigned i = 0; i < n; ++i)
    if (SetNumberSyllableFilter(input) == 0) return 0;
  return 1;
}

int t_compInfo::GetContinuousNumFilterCount(bool absolute) const {
  const int n = GetSyllableFilterCount(absolute);
  int end = 0;
  for (int i = 0; i < n; ++i) {
    const t_SyllableFilterInfo f = GetSyllableFilterInfo(i, absolute);
    if (f.m_nFirstId < c_nDigitIdBase || f.m_nFirstId >= c_nDigitIdBase + 10) break;
    end = f.m_nEnd;
  }
  return end;
}

bool t_compInfo::IsFilterDetermined(int pos, bool absolute) const {
  if (GetFilterEnd(64, absolute) != pos) return false;
  const int n = GetSyllableFilterCount(false);
  for (int i = 0; i < n; ++i)
    if (GetSyllableFilterInfo(i, false).m_nFirstId < c_nLetterIdBase) return false;
  return true;
}

bool t_compInfo::CheckBreakChoosen(int pos) const {
  for (u32 i = 0; i < m_filtered.m_nCount; ++i) {
    const t_SyllableFilterInfo& f = m_filtered.m_aFilters[i];
    if (f.m_nStart < pos && pos < f.m_nEnd) return true;
  }
  return false;
}

bool t_compInfo::HasHalfSlideFilter(int pos) const {
  if (m_filtered.m_nCount == 0) return false;
  const t_SyllableFilterInfo& f = m_filtered.m_aFilters[m_filtered.m_nCount - 1];
  const int at = GetAbsoluteIndex(pos, false) - 1;
  return f.m_nStart == at && f.m_nEnd == at;
}

int t_compInfo::GetFilterStr(int start, int end, u16* out, bool absolute) const {
  if (!out) return 0;
  out[0] = 0;
  if (!CheckStartAndOutEnd(start, end)) return 0;
  int total = 0;
  const int n = GetSyllableFilterCount(absolute);
  for (int i = 0; i < n; ++i) {
    const t_SyllableFilterInfo f = GetSyllableFilterInfo(i, absolute);
    if (f.m_nStart < start || f.m_nEnd > end) continue;
    const int k = s_strnlen16(f.m_szText, c_nFilterTextUnits - 1);
    if (total + k > c_nFilterStrUnits - 1) break;
    std::memcpy(out + total, f.m_szText, k * sizeof(u16));
    total += k;
  }
  out[total] = 0;
  return total;
}

int t_compInfo::GetFilterShowStrLength(const t_compCandElement* elem) const {
  u16 text[c_nFilterStrUnits];
  const int k = GetFilterStr(0, c_nCompMaxPositions, text, false);
  if (k == 0 || !elem) return 0;
  const u16* pinyin = elem->Pinyin(0);
  const int limit = pinyin ? s_strlen16(pinyin) : 0;
  return std::min(k + elem->CalSepBeforePos(k - 1), limit);
}

int t_compInfo::RollBackLastFilter() {
  if (m_filtered.m_nCount > 0) m_filtered.m_aFilters[--m_filtered.m_nCount] = t_SyllableFilterInfo{};
  return 0;
}

void t_compInfo::SetFilterEnd(u32 i, int end) {
  if (i >= m_filtered.m_nCount) return;
  t_SyllableFilterInfo& f = m_filtered.m_aFilters[i];
  if (end < f.m_nStart || end > c_nCompMaxPositions) return;
  f.m_nEnd = static_cast<u8>(end);
}

// ---- whole state ----

void t_compInfo::CopyFrom(const t_compInfo& other) {
  if (this == &other) return;
  m_committed.CopyFrom(other.m_committed);
  m_filtered.CopyFrom(other.m_filtered);
  std::copy(std::begin(other.m_aPositions), std::end(other.m_aPositions), m_aPositions);
  m_bCalcular = other.m_bCalcular;
  m_nTime = other.m_nTime;
}

int t_compInfo::ResetAll() {
  m_bCalcular = false;
  std::memset(m_aPositions, 0, sizeof m_aPositions);
  m_committed.Reset();
  m_filtered.Reset();
  return 1;
}

int t_compInfo::ResetSegment(int start, int end) {
  if (!CheckStartAndOutEnd(start, end)) return 0;
  std::memset(&m_aPositions[start], 0, (end - start) * sizeof(t_position));
  int cumulative = 0;
  for (u32 i = 0; i < m_committed.m_nCount; ++i) {
    cumulative += m_committed.m_aCands[i].m_nMatchLen;
    if (cumulative > start) {
      for (u32 j = i; j < m_committed.m_nCount; ++j)
        m_committed.m_aCands[j] = t_committedCand{};
      m_committed.m_nCount = i;
      break;
    }
  }
  for (u32 i = 0; i < m_filtered.m_nCount; ++i) {
    if (m_filtered.m_aFilters[i].m_nEnd > start) {
      for (u32 j = i; j < m_filtered.m_nCount; ++j) m_filtered.m_aFilters[j] = t_SyllableFilterInfo{};
      m_filtered.m_nCount = i;
      break;
    }
  }
  return 1;
}

int t_compInfo::CopyInputMode(t_compInfo* dst) const {
  if (!dst) return 0;
  dst->ResetAll();
  for (int i = 0; i < c_nCompMaxPositions; ++i) dst->m_aPositions[i].m_uMode = m_aPositions[i].m_uMode & c_uModeMask;
  return 1;
}

int t_compInfo::CheckModeMatchInput() {
  const t_parameters* params = t_parameters::GetInstance();
  if (!params) return 1;
  const u16* input = params->GetInputStr();
  const int ps = m_committed.m_nParseStart;
  const int end = std::min(ps + params->GetInputLength(), c_nCompMaxPositions);
  const EKeyboardType kb = params->GetKeyboardType();
  const bool nineKey = kb == KEYBOARD_9KEY || kb == KEYBOARD_9KEY_SP;
  int result = 1;
  for (int p = ps; p < end; ++p) {
    const u16 c = input[p - ps];
    const u32 m = GetInputMode(p, true);
    if (m != KEYBOARD_STATE_SYMBOL && m != KEYBOARD_STATE_SLIDE && c != '\'') {
      const bool foreign = nineKey ? !t_Hybrid::IsNumber(c)
                                   : !t_Hybrid::IsLower(c) && !(t_Hybrid::IsNumber(c) && m == KEYBOARD_STATE_KEEP);
      if (foreign) {
        SetInputMode(p, p + 1, KEYBOARD_STATE_SYMBOL);
        result = 0;
      }
    }
    if (params->GetInputType() == INPUT_ENGLISH && c == '\'' && GetInputMode(p, true) != KEYBOARD_STATE_SYMBOL)
      SetInputMode(p, p + 1, KEYBOARD_STATE_SYMBOL);
  }
  // Separators right after the filters are symbols, unless '1' stands for them.
  const bool splitByOne = params->GetSplitTypeFor9Key() == SPLIT_9KEY_ONE_SEPARATES;
  for (int p = std::max(GetFilterEnd(64, true), ps); p < end; ++p) {
    if (input[p - ps] == '\'' && GetInputMode(p, true) != KEYBOARD_STATE_SYMBOL && !splitByOne)
      SetInputMode(p, p + 1, KEYBOARD_STATE_SYMBOL);
    if (GetInputMode(p, true) != KEYBOARD_STATE_SYMBOL) break;
  }
  return result;
}

int t_compInfo::TrailingRunLength(int last) const {
  const int ps = m_committed.m_nParseStart;
  if (last < ps || last >= c_nCompMaxPositions) return 0;
  const t_position& q = m_aPositions[last];
  if ((q.m_uMode & c_uModeMask) != KEYBOARD_STATE_SYMBOL) return 1;
  int k = 1;
  for (int j = last - 1; j >= ps; --j) {
    const t_position& p = m_aPositions[j];
    if ((p.m_uMode & c_uModeMask) != KEYBOARD_STATE_SYMBOL || p.m_nSymbolLen != q.m_nSymbolLen + (last - j)) break;
    ++k;
  }
  return k;
}

int t_compInfo::HandleBackSpace(e_BackSpaceType type, unsigned len, t_slideSegmentOwner* engine) {
  switch (type) {
    case BACKSPACE_FILTER:
      return RollBackLastFilter();
    case BACKSPACE_COMMIT:
      return RollBackLastCommit();
    case BACKSPACE_CODES:
    case BACKSPACE_SLIDE: {
      if (len > static_cast<unsigned>(c_nCompMaxPositions)) return 0;
      const int absLen = GetAbsoluteIndex(static_cast<int>(len), false);
      // Nothing open: there is no unit to remove (and no position before 0).
      const int k = len == 0 ? 0 : TrailingRunLength(absLen - 1);
      if (k == 0) return 0;
      if (engine && GetInputMode(absLen - k, true) == KEYBOARD_STATE_SLIDE) engine->DeleteLastSlideSegment();
      ResetSegment(absLen - k, c_nCompMaxPositions);
      return -k;
    }
    default:
      return 0;
  }
}

int t_compInfo::HandleBackSpace(unsigned& len, t_slideSegmentOwner* engine) {
  if (len == 0) {
    if (GetCommitCeilLen() == 0) {
      ResetAll();
      return BACKSPACE_RESET;
    }
    len = static_cast<unsigned>(RollBackLastCommit());
    for (u32 i = 0; i < m_filtered.m_nCount; ++i) m_filtered.m_aFilters[i] = t_SyllableFilterInfo{};
    m_filtered.m_nCount = 0;
    return BACKSPACE_COMMIT;
  }
  const int rel = static_cast<int>(len);
  const int absLen = GetAbsoluteIndex(rel, false);
  if (len > static_cast<unsigned>(c_nCompMaxPositions) || absLen > c_nCompMaxPositions) return BACKSPACE_NONE;
  if (GetSyllableFilterCount(false) > 0 && GetFilterEnd(64, false) >= rel) {
    RollBackLastFilter();
    return BACKSPACE_FILTER;
  }
  const u32 points = GetPointCount(rel - 1, false);
  const u32 fp = GetFilteredPoint();
  if (HasHalfSlideFilter(rel)) {
    if (points != 0 && points <= fp) {
      RollBackLastFilter();
      return BACKSPACE_FILTER;
    }
    SetPointCount(absLen - 1, absLen, fp);
    AddLastFilteredMatchLength();
    return BACKSPACE_CODES;
  }
  if (static_cast<u32>(absLen) == GetCommitCeilLen() && len == 1) {
    SetPointCount(absLen - 1, absLen, GetCommittedLastSlideInfo().m_nEndPoint);
    AddLastCommittedMatchLength();
    len = 0;
    return BACKSPACE_SLIDE;
  }
  const int k = TrailingRunLength(absLen - 1);
  if (k == 0) return BACKSPACE_NONE;
  len -= static_cast<unsigned>(k);
  if (engine && GetInputMode(static_cast<int>(len), false) == KEYBOARD_STATE_SLIDE) engine->DeleteLastSlideSegment();
  ResetSegment(absLen - k, c_nCompMaxPositions);
  return BACKSPACE_CODES;
}

void t_compInfo::SetTime(const char* s) {
  m_nTime = 0xFFFF;
  if (!s || strnlen(s, 7) != 6) return;
  if (s[2] < '0' || s[2] > '2' || s[3] < '0' || s[3] > '9') return;
  m_nTime = static_cast<u16>((s[2] - '0') * 10 + (s[3] - '0'));
}

bool t_compInfo::ReadsAsExpression(const u16* text, int len, bool withWords) {
  if (!text || len < 2) return false;
  auto isDigit = [](u16 c) { return c >= u'0' && c <= u'9'; };
  auto isOperator = [](u16 c) {
    return c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'^' || c == u'!' || c == u'%';
  };
  const u16 first = text[0];
  if (!isDigit(first) && first != u'-' && first != u'(' && !(withWords && first >= u'a' && first <= u'z')) return false;
  bool digit = false;
  bool operatorAfterNumber = false;
  for (int i = 0; i < len; ++i) {
    const u16 c = text[i];
    if (isDigit(c)) {
      digit = true;
    } else if (isOperator(c)) {
      if (i > 0 && (isDigit(text[i - 1]) || text[i - 1] == u')')) operatorAfterNumber = true;
    } else if (c != u'.' && c != u'(' && c != u')' && c != u'=' && !(withWords && ((c >= u'a' && c <= u'z') || c == u','))) {
      return false;
    }
  }
  return digit && (operatorAfterNumber || withWords);
}
