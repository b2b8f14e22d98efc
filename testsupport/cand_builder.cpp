#include "testsupport/cand_builder.h"

bool FillCand(t_candEntry& e, const t_candFields& s, t_heap& heap) {
  e.ClearSingleInfo();
  e.m_fScore = s.score;
  e.m_uArcMatchType = s.match;
  e.m_eDictType = s.type;
  e.m_eFreqType = s.freqType;
  e.m_nUsrFreq = s.usrFreq;
  e.m_sSortScore = s.sortScore;
  e.m_uWordAttr = s.attr;
  e.m_nFixPos = s.fixPos;
  e.m_eKeyboardType = s.keyboard;
  e.m_uCaAdjust = s.caAdjust;
  e.m_nMatchLen = s.matchLen;
  e.m_nInputFreq = s.inputFreq;
  e.m_nAssocLevel = s.assocLevel;
  e.m_uCaUsrScored = s.caUsrScored;
  e.m_uCaNgram = s.caNgram;
  e.m_pLinkArc = s.linkArc;
  e.m_nWordBytes = static_cast<i32>(s.word.size() * 2);
  e.m_pWord = heap.DupStrToSz(s.word.data(), s.word.size());
  e.m_pPyIds = s.pyIds.empty() ? nullptr : heap.DupStrToLstr(reinterpret_cast<const u16*>(s.pyIds.data()), s.pyIds.size());
  e.m_pPySegments =
      s.segments.empty() ? nullptr : heap.DupStrToLstr(reinterpret_cast<const u16*>(s.segments.data()), s.segments.size());
  return e.m_pWord && (s.pyIds.empty() || e.m_pPyIds) && (s.segments.empty() || e.m_pPySegments);
}

t_candEntry* t_candBuilder::Make(const t_candFields& want) {
  m_entries.push_back(std::make_unique<t_candEntry>());
  t_candEntry* e = m_entries.back().get();
  if (!FillCand(*e, want, m_heap)) return nullptr;
  return e;
}
