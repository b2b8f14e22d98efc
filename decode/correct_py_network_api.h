// The correction builders: short-lived builders, one per input segment, that
// add candidate correction arcs to the syllable network. t_CorrectPyNetworkAPI
// adds the syllables the key-correction model's single-key corrections yield
// (arcs marked 0x4 on the 26-key keyboard, 0x10000 on the nine-key keyboard,
// 0x200 when the correction came from the cache); t_PosCorrectPyNetworkAPI
// adds the syllables reachable only through a neighbouring key of a touch
// point (arcs marked 0x80), through the per-position sequence keys.
// t_CorrectInterface decides afterwards which of them stay.
#pragma once

#include "decode/key_correct_info.h"
#include "decode/py_network_api.h"
#include "runtime/parameters.h"
#include "runtime/types.h"

class t_CorrectPyNetworkAPI : public t_BasePyNetworkAPI {
 public:
  using t_BasePyNetworkAPI::t_BasePyNetworkAPI;

  // Units of the corrected text: the input, one inserted key and the terminator.
  static constexpr int c_nTextUnits = c_nMaxInputUnits + 2;
  // Letters a corrected syllable may span after the adjustment.
  static constexpr int c_nMaxCorrectedLetters = 7;
  // Input positions a correction may lie at.
  static constexpr int c_nMaxCorrectEnd = 64;

  // Arcs of the corrections of [start, end); 1 when at least one was added.
  int CreatePyNetwork(int start, int end, int offset, bool cacheOnly);
  // Adjusts the letter count of a syllable matched at pos on the corrected
  // text to the typed units it spans; false when the correction lies outside
  // the syllable or the syllable would be empty or too long.
  static bool ReplaceCorrectMatchLength(t_KeyCorrectInfo info, int pos, short& len);

 private:
  bool AddCorrected(pyEntry& e, int j, int offset, t_KeyCorrectInfo info, bool nineKey, bool typedText);
};

class t_PosCorrectPyNetworkAPI : public t_BasePyNetworkAPI {
 public:
  using t_BasePyNetworkAPI::t_BasePyNetworkAPI;

  void CreatePyNetwork(int start, int end, int offset);
  // Whole syllables from pos through a weak alternative; answers 0: only arcs
  // through typed keys would continue the walk, and this builder adds none.
  int AddSubSyllableNetFromPos(int pos, int end, int offset);

 private:
  u8 m_bVisited[kMaxPositions] = {};
};
