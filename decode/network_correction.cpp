/*
 * Lends the network its correction passes by building a position or key corrector on the spot for
 * one segment and by passing the finished network to the depth searches. SetKeyMapsByPos has to
 * run first in a parse, because the flag it leaves decides whether position arcs are built and is
 * handed on to the later arc search.
 */
#include "decode/network_correction.h"

#include "decode/correct_py_network_api.h"
#include "decode/position_correct.h"
#include "runtime/parameters.h"

bool t_networkCorrectionPasses::SetKeyMapsByPos(t_heap& scratch) {
  // Cleared ahead of the early returns, so a parse without a key map or model cannot inherit the
  // previous parse's answer.
  m_bPosThisParse = false;
  if (!m_pKeys) return false;
  t_PositionCorrect* model = t_PositionCorrect::GetInstance();
  if (!model) {
    // No sequence keys of an earlier parse may stay in force.
    m_pKeys->ClearSequenceKey();
    return false;
  }
  const int installed = model->SetKeyMapsByPos(m_pKeys, scratch);
  const t_parameters* params = t_parameters::GetInstance();
  // The count covers file alternatives only, so user history alone leaves the flag false. The
  // model returns 0 when there are no parameters, and the first test then keeps params from being
  // dereferenced.
  m_bPosThisParse = installed > 0 && params->Is26KeyCorrect() && params->Is26PosionCorrect();
  return true;
}

void t_networkCorrectionPasses::CreatePosCorrectPyNetwork(t_pyNetwork& net, const t_SplitSegInfo& seg,
                                                          t_heap& /*scratch*/) {
  if (!m_bPosThisParse || !net.GetNodes()) return;
  t_PosCorrectPyNetworkAPI api(&net.GetHeap(), net.GetNodes(), net.GetNodeCount());
  api.SetKeyMap(m_pKeys);
  api.CreatePyNetwork(seg.start, seg.end, static_cast<int>(seg.slideOffset));
}

int t_networkCorrectionPasses::CreateKeyCorrectPyNetwork(t_pyNetwork& net, const t_SplitSegInfo& seg,
                                                         t_heap& /*scratch*/, bool cacheOnly) {
  if (!net.GetNodes()) return 0;
  t_CorrectPyNetworkAPI api(&net.GetHeap(), net.GetNodes(), net.GetNodeCount());
  api.SetKeyMap(m_pKeys);
  return api.CreatePyNetwork(seg.start, seg.end, static_cast<int>(seg.slideOffset), cacheOnly);
}

void t_networkCorrectionPasses::DepthSearchCorrectArc(t_pyNetwork& net, t_heap& scratch) {
  m_interface.DepthSearchCorrectArc(scratch, net.GetNodes(), net.GetNodeCount(), m_bPosThisParse);
}

void t_networkCorrectionPasses::DepthSearchDigitsCorrectArc(t_pyNetwork& net, t_heap& scratch) {
  m_interface.DepthSearchDigitsCorrectArc(scratch, net.GetNodes(), net.GetNodeCount());
}
