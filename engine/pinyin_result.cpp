#include "engine/pinyin_result.h"

#include "runtime/hybrid.h"

namespace {

// A digit choice stands for one id and is a number filter; any other unit is
// one symbol of a symbol run.
constexpr u32 c_uDigitChoiceFlags = c_uFilterSingleId | c_uFilterNumOrLetter;
constexpr u32 c_uSymbolChoiceFlags = c_uFilterSingleId | c_uFilterSymbolRun;

}  // namespace

t_SyllableFilterInfo CVordaCorePinyinResult::Element(int i) const {
  if (i < 0 || i >= m_nCount) return t_SyllableFilterInfo{};
  return m_aRecords[i];
}

int CVordaCorePinyinResult::AddElement(u16 c) {
  if (m_nCount >= sc_nMaxElements) return 0;
  t_SyllableFilterInfo r{};
  r.m_szText[0] = c;
  r.m_nStart = m_aRecords[0].m_nStart;
  r.m_nEnd = static_cast<u8>(r.m_nStart + 1);
  if (t_Hybrid::IsNumber(c)) {
    r.m_uFlags = c_uDigitChoiceFlags;
    r.m_nFirstId = static_cast<u16>(c_nDigitIdBase + (c - '0'));
    r.m_nEndId = static_cast<u16>(r.m_nFirstId + 1);
  } else {
    r.m_uFlags = c_uSymbolChoiceFlags;
    r.m_nFirstId = c_nSymbolId;
    r.m_nEndId = c_nSymbolId + 1;
  }
  m_aRecords[m_nCount++] = r;
  return 1;
}
