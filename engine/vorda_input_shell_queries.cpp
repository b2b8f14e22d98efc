// The session's numbered information queries about its candidates, its
// composing state and the core engine. Candidate indexes are numbered over
// all pages (GetResultElement); every index from the host is checked against
// 0 and the candidates shown so far before an element is read.
#include "engine/result_page.h"
#include "engine/vorda_input_shell_impl.h"
#include "runtime/comp_info.h"

namespace {

// The Java side's category of each dictionary type; a type not listed is
// category 1.
struct t_categoryRow {
  u32 dictType;
  int category;
};
constexpr t_categoryRow c_aCategories[] = {
    {1, 14},  {2, 2},   {3, 11},  {4, 12},  {5, 8},   {6, 13},  {7, 21},  {13, 30}, {14, 26},
    {15, 5},  {20, 7},  {21, 10}, {22, 9},  {25, 4},  {27, 3},  {28, 6},  {29, 20}, {32, 19},
    {33, 15}, {34, 22}, {35, 23}, {39, 24}, {40, 25}, {45, 27}, {46, 28}, {47, 29},
};
constexpr int c_nOtherCategory = 1;
// Under stroke input only the stroke dictionary has a category of its own.
constexpr u32 c_nStrokeDictType = 24;
constexpr int c_nStrokeCategory = 11;

int CategoryOf(u32 dictType) {
  for (const t_categoryRow& row : c_aCategories)
    if (row.dictType == dictType) return row.category;
  return c_nOtherCategory;
}

// Match bits that make a shown correction count, and the assembly bit that
// counts alone.
constexpr u32 c_aCorrectionMatchBits[] = {0x4, 0x80, 0x10000};
constexpr u32 c_nCorrectionAssemblyBit = 0x80;
// The re-scoring bit that says the time of day moved the candidate.
constexpr u32 c_nTimeAwareBit = 0x8000;
constexpr u16 c_nApostrophe = 39;

}  // namespace

CVordaCoreResultElement* VordaInputShellImpl::SeenElement(int index) {
  if (index < 0 || static_cast<u32>(index) >= m_nSeenCount) return nullptr;
  return GetResultElement(index);
}

int VordaInputShellImpl::GetCandidateInfo(int index, int item, int& value) {
  const InputType type = m_eInputType;
  switch (item) {
    case e_candInfoCategory: {
      if (!m_bPageHasCandidates || (type == INPUT_ENGLISH && m_codeBuffer.OpenCount() == 1)) {
        value = 0;
        return 0;
      }
      const CVordaCoreResultElement* e = SeenElement(index);
      if (!e) return 1;
      if (type == INPUT_PINYIN || type == INPUT_ENGLISH) {
        value = CategoryOf(e->SourceDictType());
      } else if (type == INPUT_STROKE) {
        value = e->SourceDictType() == c_nStrokeDictType ? c_nStrokeCategory : c_nOtherCategory;
      }
      return 0;
    }
    case e_candInfoWholeMatch: {
      value = 1;
      const bool matchable = type == INPUT_PINYIN || type == INPUT_STROKE;
      if (matchable && m_nAssociationLength == 0 && m_bPageHasCandidates && m_codeBuffer.OpenCount() > 0) {
        const CVordaCoreResultElement* e = SeenElement(index);
        value = e && e->MatchLength() == static_cast<int>(m_codeBuffer.OpenCount()) ? 1 : 0;
      }
      return 0;
    }
    case e_candInfoAssociation:
      value = m_nAssociationLength != 0 ? 1 : 0;
      return 0;
    case e_candInfoName: {
      const CVordaCoreResultElement* e =
          type == INPUT_PINYIN && m_bPageHasCandidates ? SeenElement(index) : nullptr;
      value = e && e->IsNameWord() ? 1 : 0;
      return 0;
    }
    case e_candInfoHighlight: {
      const CVordaCoreResultElement* e = SeenElement(index);
      if (e) {
        SetHighLightType(sc_nHighlightMask);
        value = IsHighLightType(*e) ? 1 : 0;
      } else {
        value = 0;
      }
      return 0;
    }
    case e_candInfoCorrected: {
      if (type != INPUT_PINYIN) return 0;
      const CVordaCoreResultElement* e = SeenElement(index);
      if (!e) return 0;
      bool shown = false;
      for (int i = 0; i < e->GetCorrectMarkNum() && !shown; ++i) shown = e->GetCorrectMarkShowOrNot(i);
      bool matched = false;
      for (u32 bit : c_aCorrectionMatchBits) matched = matched || (e->ArcMatchType() & bit) != 0;
      value = (shown && matched) || (e->GetZuciInfo() & c_nCorrectionAssemblyBit) != 0 ? 1 : 0;
      return 0;
    }
    default:
      return 0;
  }
}

int VordaInputShellImpl::GetComposingInfo(int item, int& value) {
  const InputCodeBuffer& codes = m_codeBuffer;
  switch (item) {
    case e_composingCursor:
      value = static_cast<int>(codes.Cursor());
      break;
    case e_composingChosenLength:
      value = static_cast<int>(codes.ChosenLength());
      break;
    case e_composingLastCode: {
      if (codes.EditMode()) {
        const u32 at = codes.MapPosition(codes.Cursor()).codeIndex;
        value = at == 0 || at > codes.CodeCount() ? 0 : codes.Codes()[at - 1];
      } else if (m_bApostropheGuard) {
        value = c_nApostrophe;
      } else {
        value = codes.CodeCount() == 0 ? 0 : codes.Codes()[codes.CodeCount() - 1];
      }
      break;
    }
    case e_composingOpenCount:
      value = static_cast<int>(codes.OpenCount());
      break;
    case e_composingConsumed:
      value = static_cast<int>(codes.ConsumedCount());
      break;
    case e_composingViewCursor:
      value = m_compInfo.GetFilterEnd(c_nCompMaxPositions, true) < static_cast<int>(codes.ConsumedCount())
                  ? 0
                  : static_cast<int>(m_view.composingCursor);
      break;
    case e_composingLength:
      value = static_cast<int>(m_view.composingLength);
      break;
    case e_composingFilterEnd:
      value = m_compInfo.GetFilterEnd(c_nCompMaxPositions, true);
      break;
    case e_composingBackspaceSlide:
      value = m_nBackspaceSlideMark;
      break;
    case e_composingSlideCodes: {
      int n = 0;
      for (u32 i = 0; i < codes.CodeCount(); ++i)
        if (m_compInfo.GetInputMode(static_cast<int>(i), true) == KEYBOARD_STATE_SLIDE) ++n;
      value = n;
      break;
    }
    case e_composingFilterDetermined:
      value = m_compInfo.IsFilterDetermined(static_cast<int>(codes.CodeCount()), true) ? 1 : 0;
      break;
    case e_composingAssociationCommitted:
      value = m_bAssociationCommitted ? 1 : 0;
      break;
    default:
      value = 0;
      break;
  }
  return 0;
}

int VordaInputShellImpl::GetCoreInfo(int item, int& value) {
  switch (item) {
    case e_coreSingleWordUser:
      value = IsSingleWordUser() ? 1 : 0;
      break;
    case e_corePseudoTime:
      value = static_cast<int>(GetPseudoTime());
      break;
    case e_coreWriteBackTime:
      value = static_cast<int>(GetWriteBackTime());
      break;
    case e_coreSentenceState:
      value = GetSentenceState() ? 1 : 0;
      break;
    case e_coreLastPageHadCandidates:
      value = m_bLastPageHadCandidates ? 1 : 0;
      break;
    default:
      break;
  }
  return 0;
}

int VordaInputShellImpl::GetResultElementType(int index, int kind) {
  if (!m_bPageHasCandidates) return -1;
  const CVordaCoreResultElement* e = SeenElement(index);
  if (!e) return -1;
  if (kind == e_elementMatchBits) return static_cast<int>(e->ArcMatchType());
  if (kind == e_elementAssemblyBits) return static_cast<int>(e->GetZuciInfo());
  return -1;
}

int VordaInputShellImpl::IsContextAwareAdjustCandidate(int index) {
  if (!m_bPageHasCandidates) return 0;
  const CVordaCoreResultElement* e = SeenElement(index);
  return e ? static_cast<int>(e->IsCaAdjust()) : 0;
}

int VordaInputShellImpl::IsTimeAwareAdjustCandidate(int index) {
  return static_cast<int>(static_cast<u32>(IsContextAwareAdjustCandidate(index)) & c_nTimeAwareBit);
}
