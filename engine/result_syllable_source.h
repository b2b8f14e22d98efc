// What a result element asks of the engine above it while it prepares its
// pinyin strings and its diagnostic text: the spelling of a syllable id, the
// most probable syllable text from a node of the syllable network, and
// whether the single-character user detector exists and what it says.
//
// The input manager answers the first two (it owns the syllable tree and the
// conversion interface that forwards to the network); the core engine hands
// its pages a source that forwards to its manager (SyllableSource()).
// A page without a source writes no syllable text: ids without a spelling
// are skipped and nothing follows the candidate's last syllable.
#pragma once

#include "runtime/types.h"

class i_resultSyllableSource {
 public:
  // Units GetMaxPrBackPyStr may write, terminator included.
  static constexpr int sc_nBackPyUnits = 66;

  // The spelling of pinyin syllable id (0-412), zero-terminated; null when
  // the syllable tree is not loaded or the id has no row.
  virtual const u16* PyIdToString(u16 id) const = 0;
  // The most probable syllable text of the arcs out of network node `node`:
  // at most sc_nBackPyUnits - 1 units and a terminator into out, the id of
  // that syllable into pyId; returns the input units the text stands for
  // (0 when there is nothing at that node).
  virtual int GetMaxPrBackPyStr(int node, u16* out, int& pyId) const = 0;

 protected:
  ~i_resultSyllableSource() = default;
};

// The single-character user detector, as the diagnostic text reads it.
enum e_singleWordUser : int {
  e_singleWordUserNoDetector = -1,  // no detector exists: the line is left out
  e_singleWordUserNo = 0,
  e_singleWordUserYes = 1,
};

// The detector lives in the adaptation layer; every input session registers
// the query that reads it as it opens (engine/vorda_input_shell_impl.cpp).
// While none is registered there is no detector.
using t_singleWordUserQuery = e_singleWordUser (*)();
// Registers the query (null clears it); returns the one registered before.
t_singleWordUserQuery SetSingleWordUserQuery(t_singleWordUserQuery query);
e_singleWordUser QuerySingleWordUser();
