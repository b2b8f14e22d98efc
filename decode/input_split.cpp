/*
 * Cuts the current input into typed segments, kept in a fixed array that the caller reads one by
 * one. A parse runs in passes: the syllable filters first, then the input behind them in runs of
 * one input mode, then, for pinyin input, possibly one more segment over the whole input. Input,
 * modes and filters come from the t_parameters singleton, while the slide nodes handed to
 * InitSplitInfo shift positions and decide whether a slide position counts as one. A separate
 * look-up at the end lists the symbols of a key.
 */
#include "decode/input_split.h"

#include <cstring>

#include "runtime/parameters.h"
#include "runtime/str16.h"

namespace {

const t_compInfo& Comp() { return t_parameters::GetInstance()->GetCompInfo(); }
int InputLength() { return t_parameters::GetInstance()->GetInputLength(); }
u32 ModeAt(int pos) { return Comp().GetInputMode(pos, false); }
bool IsPinyinMode(u32 mode) { return mode == KEYBOARD_STATE_NORMAL || mode == KEYBOARD_STATE_MIXED; }

// A segment record cleared in pieces of at most 64 bytes: one clear of the
// whole record is compiled into a string instruction, slow to start for its
// size, and every parse writes its segments afresh.
void ClearSegment(t_SplitSegInfo& seg) {
  constexpr size_t c_nPiece = 64;
  // Keeps the three clears below valid: the third takes what is left after 128 bytes, which must
  // be 1 to 64.
  static_assert(sizeof(t_SplitSegInfo) > 2 * c_nPiece && sizeof(t_SplitSegInfo) <= 3 * c_nPiece);
  u8* p = reinterpret_cast<u8*>(&seg);
  std::memset(p, 0, c_nPiece);
  std::memset(p + c_nPiece, 0, c_nPiece);
  std::memset(p + 2 * c_nPiece, 0, sizeof(t_SplitSegInfo) - 2 * c_nPiece);
}

}  // namespace

void t_splitInputString::Clear() {
  // Segments are read only below the count and each is written whole when it
  // is added: nothing of the old ones needs clearing.
  m_nCount = 0;
  m_nCursor = 0;
  m_pInsertPyArc = nullptr;
}

// The link is kept as a bare pointer and read during the parse, so it has to be set after Clear,
// which nulls it, and before ParseInputString. Null is accepted and means no slide results.
int t_splitInputString::InitSplitInfo(const t_slideSegNodes* link) {
  Clear();
  m_pInsertPyArc = link;
  m_nCount = ParseInputString();
  return static_cast<int>(m_nCount);
}

u32 t_splitInputString::ParseInputString() {
  const InputType inputType = t_parameters::GetInstance()->GetInputType();
  const int end = SplitChoosen(0);
  if (inputType == INPUT_ENGLISH) {
    (void)SplitNoChoosen(FindNoEnChoosenEnd(end), SPLIT_COMMON_PY);
  } else {
    (void)SplitNoChoosen(end, SPLIT_COMMON_PY);
  }
  // Passes may overlap: five NORMAL positions without filters give [0, 5) as SPLIT_COMMON_PY and
  // then [0, 5) again as SPLIT_EN_IN_CN, so the count is 2.
  if (inputType == INPUT_PINYIN) (void)SplitNoChoosen(FindNoEnAndCnChoosenEnd(end), SPLIT_EN_IN_CN);
  return m_nCount;
}

// The pointer leads into the member array, whose records the next parse overwrites. Null marks the
// end; only Clear rewinds the cursor.
t_SplitSegInfo* t_splitInputString::GetNextSegment() {
  if (m_nCursor >= m_nCount) return nullptr;
  return &m_aSegments[m_nCursor++];
}

int t_splitInputString::SetSegmentInfo(int index, const t_SyllableFilterInfo* filter, e_SplitType type,
                                       int slideOffset) {
  if (index < 0 || index >= c_nMaxSplitSegments || !filter) return 0;
  t_SplitSegInfo& seg = m_aSegments[index];
  ClearSegment(seg);
  seg.pyIdFrom = static_cast<i16>(filter->m_nFirstId);
  seg.pyIdTo = static_cast<i16>(filter->m_nEndId);
  seg.start = filter->m_nStart;
  seg.end = filter->m_nEnd;
  seg.type = type;
  seg.filterFlags = filter->m_uFlags;
  seg.slideOffset = slideOffset > 0 ? static_cast<u32>(slideOffset) : 0;
  (void)s_strncpy16(seg.text, filter->m_szText, s_strnlen16(filter->m_szText, c_nSplitTextUnits));
  return 1;
}

int t_splitInputString::SplitChoosen(int start) {
  const t_compInfo& comp = Comp();
  const int filters = comp.GetSyllableFilterCount(false);
  int result = start;
  int lastSlide = -1;
  for (int i = 0; i < filters; ++i) {
    const t_SyllableFilterInfo f = comp.GetSyllableFilterInfo(static_cast<u32>(i), false);
    if (f.m_nEnd < start) continue;
    const int offset = GetSlideOffset(f.m_nStart);
    e_SplitType type = SPLIT_CHOOSEN;
    if (f.m_uFlags & c_uFilterSlide) {
      const int slide = f.m_slideInfo.m_nSavedSegment;
      // Slide filters must come with non-decreasing saved segments; one that falls back behind the
      // last kept slide is dropped and does not move the result.
      if (slide < lastSlide) continue;
      lastSlide = slide;
      type = SPLIT_SLIDE;
    }
    if (SetSegmentInfo(static_cast<int>(m_nCount), &f, type, offset)) ++m_nCount;
    // A slide filter's end includes the extra nodes of earlier slides; taking the offset off gives
    // an input position again. With end 6 and offset 2 the next pass starts at 4. The result moves
    // on even when the array is full and the segment was not stored.
    result = (type == SPLIT_SLIDE) ? f.m_nEnd - offset : f.m_nEnd;
  }
  return result < 0 ? 0 : result;
}

int t_splitInputString::SplitNoChoosen(int start, e_SplitType type) {
  const int length = InputLength();
  while (start < length) {
    const int next = AddCommonSeg(start, length, type);
    // Stops the loop when a step makes no progress, which would otherwise repeat forever.
    if (next <= start) break;
    start = next;
  }
  return start;
}

int t_splitInputString::FindModeWithCnEn(int start) {
  const int length = InputLength();
  const t_compInfo& comp = Comp();
  const u32 first = comp.GetInputMode(start, false);
  for (int p = start + 1; p < length; ++p) {
    const u32 m = comp.GetInputMode(p, false);
    // NORMAL and MIXED count as one mode: for NORMAL, MIXED, NORMAL, KEEP from 0 the run ends at
    // 3.
    if (m != first && !(IsPinyinMode(m) && IsPinyinMode(first))) return p;
  }
  return length;
}

int t_splitInputString::FindSegmentEnd(int start, e_SplitType& type) {
  int end = FindModeWithCnEn(start);
  const int length = InputLength();
  if (end > length) end = length;
  switch (ModeAt(start)) {
    case KEYBOARD_STATE_NORMAL:
    case KEYBOARD_STATE_MIXED:
      if (type != SPLIT_EN_IN_CN) type = SPLIT_COMMON_PY;
      break;
    case KEYBOARD_STATE_KEEP:
      type = SPLIT_NUMBER;
      break;
    case KEYBOARD_STATE_SYMBOL:
      type = SPLIT_SYMBOL;
      break;
    case KEYBOARD_STATE_SLIDE:
      type = SPLIT_SLIDE;
      // Each slide position is its own segment, even when its neighbours are slides too, because
      // each is matched to its own slide result.
      end = start + 1;
      break;
    default:
      break;
  }
  return end;
}

int t_splitInputString::AddCommonSeg(int start, int limit, e_SplitType type) {
  e_SplitType t = type;
  const int end = FindSegmentEnd(start, t);
  // The SPLIT_EN_IN_CN pass stores a segment only if a single run covers the input from 0 to the
  // limit; otherwise it just steps over the runs.
  if (type == SPLIT_EN_IN_CN && !(t == SPLIT_EN_IN_CN && end == limit && start == 0)) return end;
  if (end > limit || start >= end) return end;
  const t_parameters* params = t_parameters::GetInstance();
  if (params->GetInputType() == INPUT_ENGLISH && t == SPLIT_COMMON_PY) {
    const u32 mode = ModeAt(start);
    if (mode == KEYBOARD_STATE_MIXED) t = SPLIT_EN_IN_CN;
    else if (mode == KEYBOARD_STATE_NORMAL) t = SPLIT_EN_OR_NUM;
  }
  // A slide position without a result is treated as a plain key press. This follows the English
  // retyping above, so such a letter or digit stays SPLIT_COMMON_PY for English input as well.
  if (t == SPLIT_SLIDE && !HasSlideSegResult(start)) {
    const u16 key = params->GetInputChar(static_cast<unsigned>(start));
    t = ((key >= '2' && key <= '9') || (key >= 'a' && key <= 'z')) ? SPLIT_COMMON_PY : SPLIT_SYMBOL;
  }
  const int slideOffset = GetSlideOffset(start);
  // Written where it is kept: the record is large, and copying it in costs
  // as much again as writing it.
  if (m_nCount >= c_nMaxSplitSegments) return end;
  t_SplitSegInfo& seg = m_aSegments[m_nCount++];
  ClearSegment(seg);
  seg.pyIdFrom = c_nSplitNoId;
  seg.pyIdTo = c_nSplitNoId;
  seg.start = static_cast<u8>(start);
  seg.end = static_cast<u8>(end);
  seg.type = t;
  seg.slideOffset = static_cast<u32>(slideOffset);
  return end;
}

// Walks back over the trailing letter filters that start in MIXED mode, so that the common pass
// covers their input again. If all filters are of that kind, it starts where the first one does.
int t_splitInputString::FindNoEnChoosenEnd(int end) {
  if (t_parameters::GetInstance()->GetInputType() != INPUT_ENGLISH) return end;
  const t_compInfo& comp = Comp();
  const int filters = comp.GetSyllableFilterCount(false);
  if (filters <= 0) return end;
  for (int i = filters - 1; i >= 0; --i) {
    const t_SyllableFilterInfo f = comp.GetSyllableFilterInfo(static_cast<u32>(i), false);
    const bool letter = f.m_nFirstId >= c_nLetterIdBase && f.m_nFirstId < c_nDigitIdBase;
    if (!(letter && ModeAt(f.m_nStart) == KEYBOARD_STATE_MIXED)) return f.m_nEnd;
  }
  return comp.GetSyllableFilterInfo(0, false).m_nStart;
}

// Like FindNoEnChoosenEnd, but for pinyin input, and it steps back over every filter with an id
// below the digits that starts in a pinyin mode.
int t_splitInputString::FindNoEnAndCnChoosenEnd(int end) {
  if (t_parameters::GetInstance()->GetInputType() != INPUT_PINYIN) return end;
  const t_compInfo& comp = Comp();
  const int filters = comp.GetSyllableFilterCount(false);
  if (filters <= 0) return end;
  for (int i = filters - 1; i >= 0; --i) {
    const t_SyllableFilterInfo f = comp.GetSyllableFilterInfo(static_cast<u32>(i), false);
    if (!(f.m_nFirstId < c_nDigitIdBase && IsPinyinMode(ModeAt(f.m_nStart)))) return f.m_nEnd;
  }
  return comp.GetSyllableFilterInfo(0, false).m_nStart;
}

int t_splitInputString::SlidePositionsBefore(int pos) const {
  int n = 0;
  for (int p = 0; p < pos && p < c_nCompMaxPositions; ++p) {
    if (ModeAt(p) == KEYBOARD_STATE_SLIDE) ++n;
  }
  return n;
}

// Sums the nodes beyond the first of each slide position before pos, the n-th slide position
// taking the n-th slide segment. Node ends of 3 and 1 give 2 + 0 = 2.
int t_splitInputString::GetSlideOffset(int pos) const {
  if (pos <= 0 || pos >= c_nCompMaxPositions || !m_pInsertPyArc) return 0;
  int offset = 0;
  int seg = 0;
  for (int p = 0; p < pos; ++p) {
    if (ModeAt(p) != KEYBOARD_STATE_SLIDE) continue;
    const int nodes = m_pInsertPyArc->GetSegNodeEnd(seg++);
    if (nodes > 1) offset += nodes - 1;
  }
  return offset;
}

bool t_splitInputString::HasSlideSegResult(int pos) const {
  if (!m_pInsertPyArc) return false;
  return m_pInsertPyArc->GetSegNodeEnd(SlidePositionsBefore(pos)) >= 1;
}

// On a nine-key layout '1' writes five units, itself and four symbols, so out needs room for 5. A
// zero key, null out or other keyboard gives 0 and leaves out untouched.
u32 t_symbolInterface::FindSymbolKeyCount(u16 ch, u16* out) const {
  if (ch == 0 || !out) return 0;
  const EKeyboardType kb = t_parameters::GetInstance()->GetKeyboardType();
  const bool nineKey = kb == KEYBOARD_9KEY || kb == KEYBOARD_9KEY_SP;
  const bool qwerty = kb == KEYBOARD_26KEY || kb == KEYBOARD_26KEY_SP;
  if (!nineKey && !qwerty) return 0;
  out[0] = ch;
  if (nineKey && ch == '1') {
    static const u16 c_aOneSymbols[] = {u'@', u'!', u'.', u'/'};
    for (int i = 0; i < 4; ++i) out[1 + i] = c_aOneSymbols[i];
    return 5;
  }
  return 1;
}
