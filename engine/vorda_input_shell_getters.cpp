// What the Java side copies out of the input session: the candidate and code
// runs, the composing and enter-commit texts, the input texts and
// coordinates, the correction marks and the key-correction texts, and the
// addressing of candidates over all pages. Each getter writes within the
// caller's capacity, terminator included.
#include <algorithm>

#include "decode/py_arc.h"
#include "engine/vorda_input_shell_impl.h"
#include "runtime/str16.h"

namespace {

constexpr u16 kApostrophe = InputCodeBuffer::kApostrophe;
// A slide position in the input text.
constexpr u16 kSlideMark = '~';
// Separates the pinyin from the word in the key-correction texts.
constexpr u16 kCorrectionComma = ',';

// Copies min(capacity - 1, n) values and a 0 after them: the values copied;
// nothing for a capacity below 1.
template <typename T>
int CopyOut(T* out, int capacity, const T* from, u32 n) {
  if (!out || capacity <= 0) return 0;
  const u32 k = std::min(n, static_cast<u32>(capacity - 1));
  std::copy_n(from, k, out);
  out[k] = 0;
  return static_cast<int>(k);
}

// Copies a run: min(units, length) units and a 0 after them.
int CopyRun(u16* out, int units, const u16* run, u32 length) {
  if (units < 0) return 0;
  const u32 k = std::min(length, static_cast<u32>(units));
  std::copy_n(run, k, out);
  out[k] = 0;
  return static_cast<int>(k);
}

}  // namespace

// ---- Addressing ----

CVordaCoreResult* VordaInputShellImpl::PageHolding(int index, int& local) {
  local = 0;
  if (index < 0) return nullptr;
  const u32 i = static_cast<u32>(index);
  if (m_nAssociationLength != 0) {
    if (index >= m_result.Count()) return nullptr;
    local = index;
    return &m_result;
  }
  if (i >= m_nPageStart && i - m_nPageStart < m_nPageCount && static_cast<int>(i - m_nPageStart) < m_result.Count()) {
    local = static_cast<int>(i - m_nPageStart);
    return &m_result;
  }
  if (m_bFloatPageCache && m_pageCache.IsOn() && m_nPageSize > 0) {
    const u32 slot = i / static_cast<u32>(m_nPageSize);
    if (CVordaCoreResult* page = m_pageCache.Page(slot)) {
      const u32 start = m_pageCache.PageStart(slot);
      if (i >= start && static_cast<int>(i - start) < page->Count()) {
        local = static_cast<int>(i - start);
        return page;
      }
    }
  }
  if (i >= m_nPrevResultStart && static_cast<int>(i - m_nPrevResultStart) < m_prevResult.Count()) {
    local = static_cast<int>(i - m_nPrevResultStart);
    return &m_prevResult;
  }
  return nullptr;
}

CVordaCoreResultElement* VordaInputShellImpl::GetResultElement(int index) {
  int local = 0;
  CVordaCoreResult* page = PageHolding(index, local);
  return page ? page->Element(local) : nullptr;
}

void VordaInputShellImpl::ForgetKeptPages() {
  m_prevResult.ClearResult();
  m_nPrevResultStart = 0;
  m_pageCache.Forget();
}

// ---- Runs and texts ----

int VordaInputShellImpl::GetCandidateWords(u16* out, int units, int maxCount) {
  const int count = m_view.candidateCount;
  if (!out) return count;
  if (units < 0) return 0;
  (void)CopyRun(out, units, m_view.candidateRun, m_view.candidateRunLength);
  return std::clamp(maxCount, 0, count);
}

int VordaInputShellImpl::GetCandidateCodes(u16* out, int units, int maxCount) {
  const int count = m_view.codeCount;
  if (!out) return count;
  if (units < 0) return 0;
  (void)CopyRun(out, units, m_view.codeRun, m_view.codeRunLength);
  return std::clamp(maxCount, 0, count);
}

int VordaInputShellImpl::GetComposingText(u16* out, int capacity) {
  if (!out) return static_cast<int>(m_view.composingLength);
  return CopyOut(out, capacity, m_view.composingText, std::min(m_view.composingLength, t_shellView::kComposingCapacity));
}

int VordaInputShellImpl::GetCommitWordPinyin(u16* out, int capacity) {
  if (!out) return 0;
  // Invalidated is told before the length is read as a count.
  if (m_view.commitPinyinLength == t_shellView::kPinyinInvalidated || m_view.commitPinyinLength <= 0) {
    if (capacity > 0) out[0] = 0;
    return 0;
  }
  const u32 n = std::min(static_cast<u32>(m_view.commitPinyinLength), t_shellView::kComposingCapacity);
  return CopyOut(out, capacity, m_view.commitPinyin, n);
}

int VordaInputShellImpl::GetEnterCommittedText(u16* out, int capacity) {
  if (!out) return static_cast<int>(m_view.composingLength);
  return CopyOut(out, capacity, m_view.enterCommitText,
                 std::min(m_view.enterCommitLength, t_shellView::kComposingCapacity));
}

bool VordaInputShellImpl::HasTrailingSeparator() const {
  const u32 n = std::min(m_view.composingLength, t_shellView::kComposingCapacity);
  return n > 0 && m_view.composingText[n - 1] == kApostrophe && m_eKeyboardType != KEYBOARD_26KEY_SP &&
         m_eKeyboardType != KEYBOARD_9KEY_SP && m_eInputType != INPUT_ENGLISH;
}

int VordaInputShellImpl::GetInputText(u16* out, int capacity) {
  if (!out) return -1;
  u16 text[InputCodeBuffer::kCodeSlots + 1];
  const u32 codes = m_codeBuffer.CodeCount();
  for (u32 i = 0; i < codes; ++i)
    text[i] = m_compInfo.GetInputMode(static_cast<int>(i), true) == KEYBOARD_STATE_SLIDE ? kSlideMark
                                                                                         : m_codeBuffer.Codes()[i];
  u32 n = codes;
  if (HasTrailingSeparator()) text[n++] = kApostrophe;
  return CopyOut(out, capacity, text, n);
}

int VordaInputShellImpl::GetInputTextRelativeX(i16* out, int capacity) {
  if (!out) return -1;
  i16 values[InputCodeBuffer::kCodeSlots + 1];
  u32 n = m_codeBuffer.CodeCount();
  std::copy_n(m_codeBuffer.X(), n, values);
  if (HasTrailingSeparator()) values[n++] = sc_nTrailingSeparatorX;
  return CopyOut(out, capacity, values, n);
}

int VordaInputShellImpl::GetInputTextRelativeY(i16* out, int capacity) {
  if (!out) return -1;
  i16 values[InputCodeBuffer::kCodeSlots + 1];
  u32 n = m_codeBuffer.CodeCount();
  std::copy_n(m_codeBuffer.Y(), n, values);
  if (HasTrailingSeparator()) values[n++] = static_cast<i16>(kApostrophe);
  return CopyOut(out, capacity, values, n);
}

int VordaInputShellImpl::GetCommittedAndChoosenInputText(u16* out, int capacity) {
  if (!out) return -1;
  constexpr u32 kRoom = InputCodeBuffer::kChosenSlots + InputCodeBuffer::kCodeSlots + 1;
  u16 text[kRoom];
  const int got = m_codeBuffer.GetCommittedAndRestText(text, kRoom - 1);
  u32 n = got > 0 ? static_cast<u32>(got) : 0;
  const u32 codesEnd = n;
  if (HasTrailingSeparator()) text[n++] = kApostrophe;
  // The syllables the user picked stand over the codes they cover; they
  // never reach past the codes.
  u16 filters[c_nFilterStrUnits];
  const int k = m_compInfo.GetFilterStr(0, c_nCompMaxPositions, filters, false);
  for (u32 j = 0, at = m_codeBuffer.ChosenLength(); j < static_cast<u32>(std::max(k, 0)) && at < codesEnd; ++j, ++at)
    text[at] = filters[j];
  return CopyOut(out, capacity, text, n);
}

int VordaInputShellImpl::GetUnCommittedInputText(u16* out, int capacity) {
  if (!out) return -1;
  return CopyOut(out, capacity, m_codeBuffer.Codes() + m_codeBuffer.ConsumedCount(), m_codeBuffer.OpenCount());
}

int VordaInputShellImpl::GetFloatSelectedCode(u16* out, int capacity) {
  if (!out || capacity <= 0) return 0;
  out[0] = 0;
  const u16 mark = m_codeBuffer.FloatMark();
  if (mark == InputCodeBuffer::kNoFloatMark) return 0;
  // The mark counts codes from the start of the input; the filters count
  // from the end of the consumed codes.
  const int from = static_cast<int>(mark) - static_cast<int>(m_codeBuffer.ConsumedCount());
  const int end = m_compInfo.GetFilterEnd(c_nCompMaxPositions, false);
  if (from < 0 || from >= end) return 0;
  u16 text[c_nFilterStrUnits];
  const int k = m_compInfo.GetFilterStr(from, end, text, false);
  return CopyOut(out, capacity, text, static_cast<u32>(s_strnlen16(text, std::max(k, 0))));
}

int VordaInputShellImpl::GetNextDigitCandidateCode(u16* out, int capacity) {
  if (!out || capacity <= 0) return 0;
  out[0] = 0;
  const u32 consumed = m_codeBuffer.ConsumedCount();
  const int oldEnd = m_compInfo.GetFilterEnd(c_nCompMaxPositions, false);
  if (oldEnd < 0 || static_cast<u32>(oldEnd) >= m_codeBuffer.OpenCount()) return 0;
  const bool rawKeys = m_eKeyboardType == KEYBOARD_26KEY || m_eKeyboardType == KEYBOARD_26KEY_SP;
  const u16* input = (rawKeys ? m_codeBuffer.RawKeys() : m_codeBuffer.Codes()) + consumed;
  const int n = m_compInfo.SetNumberSyllableFilter(input);
  if (n <= 0) return 0;
  const u32 from = consumed + static_cast<u32>(oldEnd);
  const u32 available = m_codeBuffer.CodeCount() - std::min(from, m_codeBuffer.CodeCount());
  const int written = CopyOut(out, capacity, m_codeBuffer.RawKeys() + from, std::min(static_cast<u32>(n), available));
  if (m_codeBuffer.FloatWindowShown() && m_codeBuffer.FloatMark() == InputCodeBuffer::kNoFloatMark)
    m_codeBuffer.SetFloatMark(static_cast<u16>(m_compInfo.GetFilterEnd(c_nCompMaxPositions, true)));
  // A filter step: backspace undoes it.
  m_codeBuffer.SetLastOperation(CODE_OP_FILTER);
  return written;
}

// ---- Correction marks and key-correction texts ----

int VordaInputShellImpl::CorrectMarks(const CVordaCoreResultElement* e, bool shownOnly, i16* out, int capacity) {
  if (!e || !out || capacity <= 0) return 0;
  int w = 0;
  const int n = e->GetCorrectMarkNum();
  for (int i = 0; i < n && w < capacity; ++i) {
    if (shownOnly && !e->GetCorrectMarkShowOrNot(i)) continue;
    const int pos = shownOnly ? e->GetCorrectMarkPos(i) : e->GetCorrectMarkPosBeforeSeg(i);
    out[w++] = static_cast<i16>((e->GetCorrectMarkType(i) << 8) + static_cast<u32>(pos));
  }
  return w;
}

int VordaInputShellImpl::GetComposingCorrectInfo(i16* out, int capacity) {
  (void)CopyOut(out, capacity, m_view.composingInfo, t_shellView::kTextUnits);
  return static_cast<int>(m_view.correctMarkCount);
}

int VordaInputShellImpl::GetCorrectInfo(int kind, int index, i16* out, int capacity) {
  switch (kind) {
    case e_correctShown:
      // The composing view keeps its own count: this only reads.
      return CorrectMarks(GetResultElement(index), true, out, capacity);
    case e_correctAll:
      if (m_eInputType != INPUT_PINYIN || index < 0 || static_cast<u32>(index) >= m_nSeenCount) return 0;
      return CorrectMarks(GetResultElement(index), false, out, capacity);
    case e_correctComposing:
      return GetComposingCorrectInfo(out, capacity);
    default:
      return 0;
  }
}

int VordaInputShellImpl::CorrectionText(int i, u16* out, int capacity) {
  if (i < 0 || i >= m_result.Count()) return -1;
  const CVordaCoreResultElement* e = m_result.Element(i);
  if (!e) return -1;
  if (!out || capacity <= 0) return i;
  const u32 room = static_cast<u32>(capacity - 1);
  u32 n = 0;
  auto put = [&](const u16* s) {
    for (; s && *s && n < room; ++s) out[n++] = *s;
  };
  put(e->Pinyin(e_pinyinAsTyped));
  if (n < room) out[n++] = kCorrectionComma;
  put(e->Word());
  out[n] = 0;
  return i;
}

int VordaInputShellImpl::GetPhoneKeyCorrectIndex(i16* out, int capacity) {
  if (!out || capacity <= 0 || m_eInputType != INPUT_PINYIN) return 0;
  int w = 0;
  for (int i = 0; i < std::min(m_result.Count(), 3) && w < capacity; ++i) {
    const CVordaCoreResultElement* e = m_result.Element(i);
    if (e && (e->ArcMatchType() & ARC_9KEY_CORRECT)) out[w++] = static_cast<i16>(i);
  }
  return w;
}

int VordaInputShellImpl::GetPhoneKeyCorrectInfo(u16* out, int index, int capacity) {
  return CorrectionText(index, out, capacity);
}

int VordaInputShellImpl::GetKeyCorrectInfo(u16* out, int capacity) {
  if (m_eInputType != INPUT_PINYIN) return -1;
  for (int i : {1, 0}) {
    if (i >= m_result.Count()) continue;
    const CVordaCoreResultElement* e = m_result.Element(i);
    if (e && (e->ArcMatchType() & ARC_KEY_CORRECT)) return CorrectionText(i, out, capacity);
  }
  return -1;
}

int VordaInputShellImpl::GetPosCorrectInfo(u16* out, int capacity) {
  if (m_eInputType != INPUT_PINYIN) return -1;
  for (int i : {2, 1, 0}) {
    if (i >= m_result.Count()) continue;
    const CVordaCoreResultElement* e = m_result.Element(i);
    if (e && (e->ArcMatchType() & ARC_WEAK_KEY)) return CorrectionText(i, out, capacity);
  }
  return -1;
}
