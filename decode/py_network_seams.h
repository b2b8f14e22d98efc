// What the syllable network calls in the parts built elsewhere or lent to
// it: slide input (the engine, in the slide layer above, behind
// decode/slide_user_interface.h), the correction passes, English inside
// Chinese, and the alternative-syllable list. Each is an interface its owner
// registers or lends; while none is there the network builds and runs
// without it and adds none of its arcs.
#pragma once

#include "decode/input_split.h"
#include "decode/py_arc.h"
#include "decode/slide_user_interface.h"
#include "runtime/comp_info.h"
#include "runtime/heap.h"
#include "runtime/types.h"

class t_pyNetwork;
class t_InsertPyArc;

// The key and position correction passes.
class t_networkCorrection {
 public:
  // Fills the sequence keys of the key map from the touch positions; false
  // when the position model is missing.
  virtual bool SetKeyMapsByPos(t_heap& scratch) = 0;
  // Adds the position-correction arcs of a segment.
  virtual void CreatePosCorrectPyNetwork(t_pyNetwork& net, const t_SplitSegInfo& seg, t_heap& scratch) = 0;
  // Adds the key-correction arcs of a segment; non-zero when it added any.
  virtual int CreateKeyCorrectPyNetwork(t_pyNetwork& net, const t_SplitSegInfo& seg, t_heap& scratch,
                                        bool cacheOnly) = 0;
  // The depth searches over the finished network (26-key, nine-key).
  virtual void DepthSearchCorrectArc(t_pyNetwork& net, t_heap& scratch) = 0;
  virtual void DepthSearchDigitsCorrectArc(t_pyNetwork& net, t_heap& scratch) = 0;

 protected:
  ~t_networkCorrection() = default;
};

// English words typed inside Chinese and in English input.
class t_networkEnglish {
 public:
  // At the start of every parse.
  virtual void InitForUK() = 0;
  virtual void InitUKData() = 0;
  // Adds the English word arcs of seg over the letters in text (units of the
  // segment, chosen texts laid over them); notLast: the segment ends before
  // the input does.
  virtual void ConvertForPY(t_pyNetwork& net, const u16* text, bool notLast, int chosenUnits,
                            const t_SplitSegInfo& seg) = 0;

 protected:
  ~t_networkEnglish() = default;
};

// The alternative-syllable list built after the network (t_AlternativePyArray).
class t_alternativePySeam {
 public:
  // Whether the last user filter should be offered again; asked before the
  // list is rebuilt, so it reads the list of the previous parse.
  virtual bool CheckResetLastFilter() = 0;
  // The network's nodes (nodeCount + 1 in use) and its slide inserter (null
  // while slide input is off), before every build.
  virtual void SetParams(t_node* nodes, int nodeCount, const t_InsertPyArc* insert) = 0;
  // Rebuilds the list; 1 when the previous list was kept, else 0.
  virtual int CreateAlternativePyArray() = 0;

 protected:
  ~t_alternativePySeam() = default;
};
