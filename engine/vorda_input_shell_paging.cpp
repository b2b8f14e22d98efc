// Paging, the two candidate filters, refreshing, the numbered settings the
// session keeps itself, the renderer table and the candidate-word run.
#include <algorithm>

#include "engine/candidate_run_writer.h"
#include "engine/vorda_input_shell_impl.h"
#include "runtime/str16.h"

// ---- Renderer table and the candidate run ----

int VordaInputShellImpl::AssembleFunctions(InputType type, EKeyboardType keyboard) {
  using S = VordaInputShellImpl;
  t_functions& f = m_functions;
  switch (type) {
    case INPUT_PINYIN:
    case INPUT_ENGLISH:
    // The calculator's board shows its page as the pinyin one does.
    case INPUT_PINYIN_CALC:
      f.makeComposingText = &S::MakeComposingText_PY;
      f.makeEnterCommitText = &S::MakeEnterCommitText_PY;
      f.makeCandidateWord = &S::MakeCandidateWord_CN;
      f.makeCandidateCode = &S::MakeCandidateCode_PYPhone;
      f.commitInput = &S::CommitInput_CN;
      f.commitInputOriginal = &S::CommitInput_PYOriginal;
      f.commitInputCode = &S::CommitInputCode_PYPhone;
      // The nine-key pads type digits and apostrophes only.
      f.inputInvalid = keyboard == KEYBOARD_9KEY || keyboard == KEYBOARD_9KEY_SP ? &S::InputInvalid_PYPhone
                                                                                 : &S::InputInvalid_STUB;
      return 0;
    case INPUT_STROKE:
      f.makeComposingText = &S::MakeComposingText_BH;
      f.makeCandidateWord = &S::MakeCandidateWord_CN;
      f.makeCandidateCode = &S::MakeCandidateCode_BH;
      f.commitInput = &S::CommitInput_CN;
      f.commitInputOriginal = &S::CommitInput_BHOriginal;
      f.commitInputCode = &S::CommitInputCode_BH;
      f.inputInvalid = &S::InputInvalid_BH;
      return 0;
    default:
      f.inputInvalid = &S::InputInvalid_STUB;
      return -1;
  }
}

int VordaInputShellImpl::MakeCandidateWord_CN(u16* run, u32 room, u32& length, int start, int n) {
  t_candidateRunWriter writer(run, room);
  const int count = m_result.Count();
  const int first = std::max(start, 0);
  const int end = start > count || n > count - start ? count : start + n;
  // The words are read from the records: a key shows the page but reads
  // the element of its first candidate only.
  constexpr int kLook = static_cast<int>(t_candidateRunWriter::kMaxRecordUnits) + 1;
  u16 scratch[kLook];
  for (int i = first; i < end; ++i) {
    int units = 0;
    const u16* word = m_result.ShownWord(i, scratch, kLook, units);
    // The word's zero-terminated copy would end at a zero unit inside it.
    const u32 n = word ? static_cast<u32>(s_strnlen16(word, units)) : 0;
    // A word the format leaves out takes no room; the first one that does
    // not fit ends the run, so that the records keep the page's order.
    if (!writer.Add(word, n) && !t_candidateRunWriter::LeavesOut(n)) break;
  }
  length = writer.Length();
  return 0;
}

// ---- Paging ----

int VordaInputShellImpl::PageDown() {
  return static_cast<int>(m_nAssociationLength != 0 ? TurnAssociationPageDown() : TurnPageDown());
}

int VordaInputShellImpl::PageUp() {
  return static_cast<int>(m_nAssociationLength != 0 ? TurnAssociationPageUp() : TurnPageUp());
}

int VordaInputShellImpl::TurnPageDown() {
  // No page shown (after a commit, say): the records of the last conversion
  // may name dictionary memory that a learnt word has since moved.
  if (m_nPageCount == 0 || !HasNextPage()) return static_cast<int>(m_view.resultFlags);
  const u32 pageSize = static_cast<u32>(m_nPageSize);
  // The page shown is kept: in the cache slot of its number, else as the
  // page before. The engine empties the page it turns, also when the turn
  // fails, so the copy also puts the page back then.
  const CVordaCoreResult* kept = &m_prevResult;
  if (m_bFloatPageCache && m_pageCache.IsOn()) {
    // The page in the cache's last slot is shown as the last page: no page
    // follows it that could be cached in turn.
    const u32 number = m_nPageStart / pageSize;
    if (number + 1 >= m_pageCache.SlotCount()) return static_cast<int>(m_view.resultFlags);
    if (!m_pageCache.Store(number, m_result, m_nPageStart)) return static_cast<int>(m_view.resultFlags);
    kept = m_pageCache.Page(number);
  } else if (!m_prevResult.Copy(m_result)) {
    return static_cast<int>(m_view.resultFlags);
  } else {
    m_nPrevResultStart = m_nPageStart;
  }

  if (!PageDown(m_result) || m_result.Count() <= 0) {
    (void)m_result.Copy(*kept);
    return static_cast<int>(m_view.resultFlags);
  }
  const u32 count = static_cast<u32>(m_result.Count());
  const u32 end = m_nPageStart + m_nPageCount + count;
  bool last = !HasNextPage() || count > pageSize;
  if (m_bFloatPageCache && m_pageCache.IsOn())
    last = last || (m_nPageStart + m_nPageCount) / pageSize + 1 >= m_pageCache.SlotCount();
  m_nSeenCount = std::max(m_nSeenCount, end);
  if (last) m_nTotalCount = m_nSeenCount;

  m_nPageStart += m_nPageCount;
  m_nPageCount = count;
  RenderCandidates(0, static_cast<int>(count));
  m_view.candidateCount = static_cast<u16>(count);
  m_view.resultFlags = (m_view.resultFlags & ~static_cast<u32>(RESULT_FIRST_PAGE)) | c_uResultPageTurn;
  if (last) m_view.resultFlags |= RESULT_LAST_PAGE;
  return static_cast<int>(m_view.resultFlags);
}

int VordaInputShellImpl::TurnPageUp() {
  if (m_nPageCount == 0 || !HasPrevPage()) return static_cast<int>(m_view.resultFlags);
  if (!m_prevResult.Copy(m_result)) return static_cast<int>(m_view.resultFlags);
  m_nPrevResultStart = m_nPageStart;
  const bool turned = PageUp(m_result);
  // A page larger than a page, or one that would start before the first
  // candidate (pages of other sizes on the way down), is refused.
  if (!turned || m_result.Count() <= 0 || m_result.Count() > m_nPageSize ||
      static_cast<u32>(m_result.Count()) > m_nPageStart) {
    // The engine goes back to the page shown, which stays.
    if (turned) (void)PageDown(m_result);
    (void)m_result.Copy(m_prevResult);
    return static_cast<int>(m_view.resultFlags);
  }
  const u32 count = static_cast<u32>(m_result.Count());
  m_nPageStart -= count;
  m_nPageCount = count;
  RenderCandidates(0, static_cast<int>(count));
  m_view.candidateCount = static_cast<u16>(count);
  m_view.resultFlags = (m_view.resultFlags & ~static_cast<u32>(RESULT_LAST_PAGE)) | c_uResultPageTurn;
  if (m_nPageStart == 0) m_view.resultFlags |= RESULT_FIRST_PAGE;
  return static_cast<int>(m_view.resultFlags);
}

// The association list is one page held whole; its pages are windows on it.
int VordaInputShellImpl::TurnAssociationPageDown() {
  const u32 next = m_nPageStart + m_nPageCount;
  const u32 end = std::min(m_nSeenCount, static_cast<u32>(std::max(m_result.Count(), 0)));
  if (next >= end) return static_cast<int>(m_view.resultFlags);
  const u32 n = std::min(static_cast<u32>(m_nPageSize), end - next);
  m_nPageStart = next;
  m_nPageCount = n;
  RenderCandidates(static_cast<int>(next), static_cast<int>(n));
  m_view.candidateCount = static_cast<u16>(n);
  m_view.resultFlags = (m_view.resultFlags & ~static_cast<u32>(RESULT_FIRST_PAGE)) | c_uResultPageTurn;
  if (next + n >= end) m_view.resultFlags |= RESULT_LAST_PAGE;
  return static_cast<int>(m_view.resultFlags);
}

int VordaInputShellImpl::TurnAssociationPageUp() {
  if (m_nPageStart == 0) return static_cast<int>(m_view.resultFlags);
  const u32 start = m_nPageStart > static_cast<u32>(m_nPageSize) ? m_nPageStart - static_cast<u32>(m_nPageSize) : 0;
  const u32 n = m_nPageStart - start;
  m_nPageStart = start;
  m_nPageCount = n;
  RenderCandidates(static_cast<int>(start), static_cast<int>(n));
  m_view.candidateCount = static_cast<u16>(n);
  m_view.resultFlags = (m_view.resultFlags & ~static_cast<u32>(RESULT_LAST_PAGE)) | c_uResultPageTurn;
  if (start == 0) m_view.resultFlags |= RESULT_FIRST_PAGE;
  return static_cast<int>(m_view.resultFlags);
}

int VordaInputShellImpl::PageFirst() {
  m_view.resultFlags = 0;
  if (m_nAssociationLength == 0) {
    // A refresh that converted nothing turned no page either.
    if (HandleRefresh(e_refreshConvert) == 0 && m_view.resultFlags != 0) m_view.resultFlags |= c_uResultPageTurn;
    return static_cast<int>(m_view.resultFlags);
  }
  if (m_nPageStart == 0 || !m_bPageHasCandidates) return static_cast<int>(m_view.resultFlags);
  // The whole list is the page: the first window is shown again.
  const u32 n = static_cast<u32>(std::min(std::max(m_result.Count(), 0), m_nPageSize));
  m_nPageStart = 0;
  m_nPageCount = n;
  RenderCandidates(0, static_cast<int>(n));
  m_view.candidateCount = static_cast<u16>(n);
  m_view.resultFlags |= c_uResultPageTurn | RESULT_FIRST_PAGE;
  return static_cast<int>(m_view.resultFlags);
}

// ---- Filters ----

int VordaInputShellImpl::SingleFilter() {
  m_view.resultFlags = 0;
  if (m_eInputType != INPUT_PINYIN) return 0;
  if (!SingleFilter(m_result)) return 0;
  return FilterDone(true);
}

int VordaInputShellImpl::SetStrokeFilter(u32 type) {
  m_view.resultFlags = 0;
  if (m_eInputType != INPUT_PINYIN) return 0;
  if (!StrokeFilter(type, m_result)) return 0;
  return FilterDone(false);
}

int VordaInputShellImpl::FilterDone(bool single) {
  ClearPageState();
  (void)m_prevResult.Copy(m_result);
  m_nPrevResultStart = 0;
  const u32 count = static_cast<u32>(std::max(m_result.Count(), 0));
  m_nSeenCount = count;
  if (!HasNextPage()) m_nTotalCount = count;
  if (count != 0) {
    m_nPageCount = count;
    m_bPageHasCandidates = true;
  }
  // The run writer leaves out what does not fit: the count is not capped.
  if (count != 0 || !single) {
    RenderCandidates(0, static_cast<int>(count));
    RenderComposing(0);
  }
  m_view.candidateCount = static_cast<u16>(std::min<u32>(count, 0xFFFF));
  m_view.resultFlags = c_uResultConverted;
  if (!HasNextPage()) m_view.resultFlags |= RESULT_LAST_PAGE;
  if (!HasPrevPage()) m_view.resultFlags |= RESULT_FIRST_PAGE;
  return static_cast<int>(m_view.resultFlags);
}

// ---- Refresh ----

int VordaInputShellImpl::HandleRefresh(u32 argument) {
  if (m_codeBuffer.OpenCount() == 0) {
    m_view.resultFlags = 0;
    return 0;
  }
  switch (argument & 0xFFFF) {
    case e_refreshConvert:
      return HandleInputText();
    case e_refreshComposing: {
      if (!m_bPageHasCandidates) {
        m_view.resultFlags = 0;
        return 0;
      }
      const int index = static_cast<int>(argument >> 16);
      RenderComposing(index < m_result.Count() ? index : 0);
      m_view.resultFlags = RESULT_COMPOSING;
      return 0;
    }
    default:
      return 0;
  }
}

int VordaInputShellImpl::Refresh(u32 argument) {
  m_view.resultFlags = 0;
  (void)HandleRefresh(argument);
  return static_cast<int>(m_view.resultFlags);
}

int VordaInputShellImpl::RefreshCandidates() {
  m_view.resultFlags = 0;
  m_nSelectedIndex = -1;
  (void)HandleInputText();
  m_view.resultFlags |= RESULT_COMPOSING | RESULT_CANDIDATE_WORDS;
  return static_cast<int>(m_view.resultFlags);
}

// ---- Settings ----

int VordaInputShellImpl::SetShellSetting(int id, int value) {
  const bool on = value != 0;
  switch (id) {
    case e_settingAssociationRounds:
      m_nAssociationRoundsMax = value;
      return 0;
    case e_settingEditMode:
      m_codeBuffer.SetEditMode(on);
      return 0;
    case e_settingFullJian: {
      m_commitWord.Reset();
      // Under full-jian input code i stands at position 2i (a, ', b, ', c).
      u64 spaced = 0;
      for (u32 i = 0; i < 32; ++i) {
        if (on && (m_uInvalidMask & Bit(i))) spaced |= Bit(2 * i);
        if (!on && (m_uInvalidMask & Bit(2 * i))) spaced |= Bit(i);
      }
      m_uInvalidMask = spaced;
      return ToggleFullJian(m_composerHost, on);
    }
    case e_settingCapsLock:
      ToggleCapsLock(on);
      return 0;
    case e_settingWholeSentence:
      SetZhengJu(on);
      return 0;
    case e_settingPageSize: {
      // 0 when pages hold what was asked; otherwise the size they hold, so
      // that a host showing fewer skips none at a page turn.
      if (value < 1 || value > sc_nMaxShellPageSize) return m_nPageSize;
      // The engine keeps a size of its own bounds: pages are as large as it says.
      const int kept = SetPageSize(value);
      if (kept != m_nPageSize) {
        m_nPageSize = kept;
        // Slots are numbered by pages of the old size: a new cache is made.
        if (m_pageCache.IsOn() && !m_pageCache.Make(static_cast<u32>(m_nPageSize))) m_bFloatPageCache = false;
      }
      return kept == value ? 0 : kept;
    }
    case e_settingAssociationLimit:
      m_nAssociationLimit = std::clamp(value, 0, sc_nMaxAssociationLimit);
      return 0;
    case e_settingFloatPageCache:
      m_bFloatPageCache = on;
      Reset();
      m_pageCache.Free();
      if (on && !m_pageCache.Make(static_cast<u32>(m_nPageSize))) m_bFloatPageCache = false;
      return 0;
    default:
      return 0;
  }
}
