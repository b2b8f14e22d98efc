/*
 * Keeps one process-wide object of settings and request state, and works out the answers that
 * conversion stages need from it. A new input string displaces the previous one, is classified for
 * the nine-key split and is stored with its length, so keyboard type, input type, the split switch
 * and the composition copy must be in place before the string arrives. Later queries match that
 * string with the composition copy by input position, and the slide node counts turn network
 * lengths back into such positions.
 */
#include "runtime/parameters.h"

#include <algorithm>
#include <new>

#include "runtime/byte_cursor.h"
#include "runtime/str16.h"

t_parameters* t_parameters::ms_pInstance = nullptr;

// When the allocation fails the pointer stays null and null is returned; the next call tries
// again.
t_parameters* t_parameters::MakeInstance() {
  if (!ms_pInstance) ms_pInstance = new (std::nothrow) t_parameters();
  return ms_pInstance;
}

// Pointers obtained earlier dangle after this, and the next GetInstance builds a new object with
// default settings.
void t_parameters::DestroyInstance() {
  delete ms_pInstance;
  ms_pInstance = nullptr;
}

// Because the string is emptied here, the next accepted SetInputStr records an empty last input.
void t_parameters::SetInputType(InputType t) {
  m_eInputType = t;
  m_szInput[0] = 0;
  m_nInputLength = 0;
}

int t_parameters::SetInputStr(const u16* s) {
  // Looking one unit past the limit is enough to tell 63 units (accepted) from 64 (refused).
  if (!s || s_strnlen16(s, c_nMaxInputUnits + 1) > c_nMaxInputUnits) return 0;
  s_strcpy16(m_szLastInput, m_szInput);
  m_eSplitType9Key = Get9KeyInputSplitType(s);
  int i = 0;
  for (; s[i]; ++i) {
    u16 c = s[i];
    // With split type 1 and normal mode at that position, 64126 is stored as 64'26. The swap is
    // unit for unit, so positions shared with the composition state do not move.
    if (m_eSplitType9Key == SPLIT_9KEY_ONE_SEPARATES && c == '1' &&
        m_compInfo.GetInputMode(i, false) == KEYBOARD_STATE_NORMAL)
      c = '\'';
    m_szInput[i] = c;
  }
  m_szInput[i] = 0;
  m_nInputLength = i;
  return 1;
}

u16 t_parameters::GetInputChar(unsigned i) const {
  return i < static_cast<unsigned>(GetInputLength()) ? m_szInput[i] : 0;
}

int t_parameters::GetInputLengthWithoutSeg() const {
  int n = 0;
  for (const u16* p = m_szInput; *p; ++p)
    if (*p != '\'') ++n;
  return n;
}

int t_parameters::CopyCompinfo(const t_compInfo& c) {
  m_compInfo.CopyFrom(c);
  return m_compInfo.CheckModeMatchInput();
}

// Reads the pointer directly, so that asking never creates the singleton; without one the answer
// is false.
bool t_parameters::GetIsHalfChosen() {
  return ms_pInstance && ms_pInstance->m_compInfo.GetCommittedCount() > 0;
}

void t_parameters::SetSlideAddNodeCount(int i, i32 n) {
  if (i >= 0 && i < c_nSlideSegmentSlots) m_aSlideAddNodeCount[i] = n;
}

i32 t_parameters::GetSlideAddNodeCount(int i) const {
  return (i >= 0 && i < c_nSlideSegmentSlots) ? m_aSlideAddNodeCount[i] : 0;
}

void t_parameters::SetAppName(const u16* s) {
  if (!s || s_strnlen16(s, c_nAppNameUnits) >= c_nAppNameUnits) return;
  s_strcpy16(m_szAppName, s);
}

// Clamping happens on the signed value, so a negative n becomes 8 and not a huge unsigned size.
void t_parameters::SetPageSize(int n) {
  // The upper bound protects every page array sized from this value.
  m_nPageSize = static_cast<u32>(std::clamp<int>(n, c_nMinPageSize, c_nMaxPageSize));
}

void t_parameters::UpdatePageStartByPageDown() {
  if (!HaveNextPage()) return;
  m_nLastPageStart = m_nPageStart;
  m_nPageStart += m_nPageSize;
}

void t_parameters::UpdatePageStartByPageUp() {
  if (!HavePrevPage()) return;
  m_nLastPageStart = m_nPageStart;
  // The comparison comes first because the subtraction is unsigned: start 15 with a page size
  // since raised to 32 gives 0, not a wrapped value.
  m_nPageStart = m_nPageSize > m_nPageStart ? 0 : m_nPageStart - m_nPageSize;
}

bool t_parameters::CharExistInString(const u16* s, u16 c) {
  if (!s) return false;
  for (int i = 0; i < 64 && s[i]; ++i)
    if (s[i] == c) return true;
  return false;
}

bool t_parameters::ExistContinuousCharInString(const u16* s, u16 c) {
  if (!s) return false;
  // The bound keeps both units of a pair within the first 64, and s[i] being nonzero means s[i +
  // 1] is at worst the terminator.
  for (int i = 0; i + 1 < 64 && s[i]; ++i)
    if (s[i] == c && s[i + 1] == c) return true;
  return false;
}

// The tests run from the strongest sign that '1' is a key: 123 starts with it, 2103 also holds a 0
// and 2113 doubles it, while 213 passes them all and separates. A null s counts as having no '1'.
e_9KeyInputSplitType t_parameters::Get9KeyInputSplitType(const u16* s) const {
  if (!m_b9KeySplitWord || m_eKeyboardType != KEYBOARD_9KEY || m_eInputType != INPUT_PINYIN)
    return SPLIT_9KEY_NOT_APPLICABLE;
  if (s && s[0] == '1') return SPLIT_9KEY_ONE_IS_KEY;
  if (!CharExistInString(s, '1')) return SPLIT_9KEY_NO_ONE;
  if (CharExistInString(s, '0')) return SPLIT_9KEY_ONE_IS_KEY;
  if (ExistContinuousCharInString(s, '1')) return SPLIT_9KEY_ONE_IS_KEY;
  return SPLIT_9KEY_ONE_SEPARATES;
}

bool t_parameters::HasPySyllableFilter() const {
  const int n = m_compInfo.GetSyllableFilterCount(false);
  for (int i = 0; i < n; ++i)
    if (m_compInfo.GetSyllableFilterInfo(i, false).m_nFirstId < c_nLetterIdBase) return true;
  return false;
}

// True also when there are no filters, as in AllSyllableFilterIsEn; a caller that needs at least
// one must check the count itself.
bool t_parameters::AllSyllableFilterIsPy() const {
  const int n = m_compInfo.GetSyllableFilterCount(false);
  for (int i = 0; i < n; ++i)
    if (m_compInfo.GetSyllableFilterInfo(i, false).m_nFirstId > c_nMaxPinyinId) return false;
  return true;
}

bool t_parameters::AllSyllableFilterIsEn() const {
  const int n = m_compInfo.GetSyllableFilterCount(false);
  for (int i = 0; i < n; ++i) {
    const u16 id = m_compInfo.GetSyllableFilterInfo(i, false).m_nFirstId;
    if (id < c_nLetterIdBase || id >= c_nDigitIdBase) return false;
  }
  return true;
}

// Stops at the first filter of another kind. A letter filter followed by a symbol run from 1 to 4
// gives a count of 2 and a covered length of 1 + 3 = 4.
int t_parameters::GetNumOrEnChoosenEnd(int& count) const {
  count = 0;
  int covered = 0;
  const int n = m_compInfo.GetSyllableFilterCount(false);
  for (int i = 0; i < n; ++i) {
    const t_SyllableFilterInfo f = m_compInfo.GetSyllableFilterInfo(i, false);
    if (!(f.m_uFlags & (c_uFilterNumOrLetter | c_uFilterSymbolRun))) break;
    ++count;
    covered += (f.m_uFlags & c_uFilterSymbolRun) ? f.m_nEnd - f.m_nStart : 1;
  }
  return covered;
}

bool t_parameters::AllInputModeIsMatch(u32 mode) const {
  const int n = GetInputLength();
  for (int i = 0; i < n; ++i)
    if (m_compInfo.GetInputMode(i, false) != mode) return false;
  return true;
}

void t_parameters::GetParseInputStr(u16* out) const {
  if (!out) return;
  out[0] = 0;
  const int len = GetInputLength();
  const int k = std::max(0, m_compInfo.GetFilterStr(0, len, out, false));
  // Capping at the input length keeps the tail from going negative when the filters reach past the
  // current string.
  const int end = std::min(m_compInfo.GetFilterEnd(64, false), len);
  const int tail = len - end;
  if (k + tail < 64) {
    for (int i = 0; i < tail; ++i) out[k + i] = m_szInput[end + i];
    out[k + tail] = 0;
  }
}

// A slide unit at input i stands for its own node plus the added ones. If unit 0 added 3 nodes, it
// spans 4: len 6 runs past it and gives 6 - 3 = 3, while len 2 ends inside it.
int t_parameters::CalSlideMatchCompLen(int len, bool whole) const {
  if (len < 1 || !m_bSlideOpen) return len;
  const int inputLen = GetInputLength();
  if (inputLen == 0) return len;
  const int n = std::min(len, inputLen);
  int added = 0;
  int k = 0;
  for (int i = 0; i < n; ++i) {
    if (m_compInfo.GetInputMode(i, false) != KEYBOARD_STATE_SLIDE) continue;
    // Counts are indexed by the order of slide units, not by input position.
    added += GetSlideAddNodeCount(k++);
    const int d = added + i + 1 - len;
    if (d >= 0) {
      // This reduces to i + 1 when whole is set, counting the unit that len ends in. Otherwise it
      // is i, or i + 1 if len ends exactly on the unit's last node (d is 0).
      const int r = whole ? len - (added - d) : len - (added - std::max(d - 1, 0));
      return std::max(r, 0);
    }
  }
  return std::max(len - added, 0);
}

u16 t_parameters::GetSingleFilterShow(unsigned pos, u32 mask) const {
  const int p = CalSlideMatchCompLen(static_cast<int>(std::min(pos, 64u)), false);
  if (p >= GetInputLength()) return 0;
  u16 shown = m_szInput[p];
  if (p < m_compInfo.GetFilterEnd(64, false)) {
    const int n = m_compInfo.GetSyllableFilterCount(false);
    for (int i = 0; i < n; ++i) {
      const t_SyllableFilterInfo f = m_compInfo.GetSyllableFilterInfo(i, false);
      // Only filters covering one or two input units qualify; if several match, the last one wins.
      if (f.m_nStart == p && (f.m_nEnd == p + 1 || f.m_nEnd == p + 2) && (f.m_uFlags & mask)) shown = f.m_szText[0];
    }
  }
  return shown;
}

// True means no mismatch was found, which includes the cases where there is nothing to compare.
bool t_parameters::GetSameSymbol(const u8* ids, const u8* ends, u16* out, u32 outUnits) const {
  if (!ids || !ends || !out || outUnits == 0) return true;
  // Both are length-prefixed strings of 16-bit values; a syllable past the
  // shown text's units has no unit to show and so cannot match.
  const int nIds = ReadLe16(ids) / 2;
  const int nEnds = ReadLe16(ends) / 2;
  const int n = std::min(nIds, nEnds);
  if (nIds < static_cast<int>(m_compInfo.GetSymbolLength(0, false))) return true;
  auto id = [&](int i) { return ReadLe16(ids + 2 + 2 * i); };
  if (nIds == 1 && id(0) == c_nSymbolId) {
    out[0] = GetSingleFilterShow(0, c_uFilterSymbolRun);
    return true;
  }
  for (int i = 0; i < n; ++i) {
    if (id(i) != c_nSymbolId) continue;
    // Ends are exclusive, so end - 1 is the syllable's last position; an end of 0 has none and
    // stops the comparison.
    const u16 end = ReadLe16(ends + 2 + 2 * i);
    if (end == 0) return true;
    if (static_cast<u32>(i) >= outUnits) return false;
    if (out[i] != GetSingleFilterShow(end - 1u, c_uFilterSymbolRun)) return false;
  }
  return true;
}
