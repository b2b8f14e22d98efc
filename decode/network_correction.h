// The correction passes the syllable network is lent (t_networkCorrection):
// the touch-position sequence keys at the start of a parse, the position and
// key correction builders per segment, and the decisions over the finished
// network. The input manager owns one beside the key map and lends it with
// t_pyNetwork::SetCorrection while 26-key or nine-key correction is on.
//
// Whether the current parse has position alternatives is kept here, per
// parse: the user's position-correction setting is only ever read.
#pragma once

#include "decode/correct_interface.h"
#include "decode/key_mapping.h"
#include "decode/py_network.h"
#include "decode/py_network_seams.h"

class t_networkCorrectionPasses final : public t_networkCorrection {
 public:
  // keys: the key map the network matches through (lent, may be null: then
  // no sequence keys and no correction arcs).
  explicit t_networkCorrectionPasses(t_KeyMapping* keys) : m_pKeys(keys) {}
  t_networkCorrectionPasses(const t_networkCorrectionPasses&) = delete;
  t_networkCorrectionPasses& operator=(const t_networkCorrectionPasses&) = delete;
  virtual ~t_networkCorrectionPasses() = default;

  bool SetKeyMapsByPos(t_heap& scratch) override;
  void CreatePosCorrectPyNetwork(t_pyNetwork& net, const t_SplitSegInfo& seg, t_heap& scratch) override;
  int CreateKeyCorrectPyNetwork(t_pyNetwork& net, const t_SplitSegInfo& seg, t_heap& scratch,
                                bool cacheOnly) override;
  void DepthSearchCorrectArc(t_pyNetwork& net, t_heap& scratch) override;
  void DepthSearchDigitsCorrectArc(t_pyNetwork& net, t_heap& scratch) override;

  // The current parse installed file alternatives while position correction
  // is switched on.
  bool IsPosCorrectThisParse() const { return m_bPosThisParse; }
  const t_CorrectInterface& Interface() const { return m_interface; }

 private:
  t_KeyMapping* m_pKeys;
  bool m_bPosThisParse = false;
  t_CorrectInterface m_interface;
};
