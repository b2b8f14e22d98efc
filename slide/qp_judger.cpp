#include "slide/qp_judger.h"

#include "slide/qp_status_transfer_table.h"

void t_qpJudger::Reset() {
  for (u8& s : m_aStates) s = n_prefixTableLayout::c_nNoState;
  m_bQuanpin = 1;
}

bool t_qpJudger::AppendLetter(u16 letter) {
  constexpr u8 c_nNone = n_prefixTableLayout::c_nNoState;
  if (letter == sc_cSeparator) {
    m_aStates[0] = c_nNone;
    return IsQuanpin();
  }
  const t_qpStatusTransferTable* t = t_qpStatusTransferTable::Instance();
  u8 start = c_nNone;
  if (m_bQuanpin) {
    start = t ? t->TransferStatus(n_prefixTableLayout::c_nStartState, letter) : c_nNone;
    m_bQuanpin = t && t->TransferToQuanpin(n_prefixTableLayout::c_nStartState, letter) ? 1 : 0;
  }
  u8 next[sc_nMaxStates] = {c_nNone, c_nNone, c_nNone};
  int n = 0;
  for (int i = 0; i < sc_nMaxStates && m_aStates[i] != c_nNone; ++i) {
    if (!t) break;
    if (t->TransferToQuanpin(m_aStates[i], letter)) m_bQuanpin = 1;
    const u8 s = t->TransferStatus(m_aStates[i], letter);
    if (s != c_nNone && n < sc_nMaxStates) next[n++] = s;
  }
  if (start != c_nNone && n < sc_nMaxStates) next[n++] = start;
  for (int i = 0; i < sc_nMaxStates; ++i) m_aStates[i] = next[i];
  return m_bQuanpin || m_aStates[0] != c_nNone;
}
