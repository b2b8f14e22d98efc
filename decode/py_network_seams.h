// What the syllable network calls in the parts built elsewhere: slide input
// (its engine and the slide arc inserter, in the slide layer above), the
// correction passes, English inside Chinese, and the alternative-syllable
// list. Each is an interface its owner registers or lends; while none is
// there the network builds and runs without it and adds none of its arcs.
#pragma once

#include "decode/input_split.h"
#include "decode/py_arc.h"
#include "runtime/comp_info.h"
#include "runtime/heap.h"
#include "runtime/types.h"

class t_pyNetwork;

// Layout a slide engine works on.
enum e_SlideInputType : u32 {
  SLIDE_INPUT_26KEY = 1,
  SLIDE_INPUT_9KEY = 2,
};

// State of one touch point of a slide gesture.
enum e_SlideAddPointState : u32 {
  SLIDE_POINT_DOWN = 0,  // starts a new slide segment
  SLIDE_POINT_UP = 1,    // ends it; the engine then computes the segment's paths
  SLIDE_POINT_MOVE = 2,  // continues it
};

// Slide input as the network sees it: the slide engine together with the arc
// inserter that lays its paths into the network. The splitter asks it for
// the nodes of each slide segment (t_slideSegNodes).
class t_slideNetworkLink : public t_slideSegNodes {
 public:
  virtual ~t_slideNetworkLink() = default;

  // Installs new key centres in the running engine.
  virtual void SetKeyCenter(e_SlideInputType kind, int (*centres)[2]) = 0;
  virtual void AddPointWithState(float x, float y, e_SlideAddPointState state) = 0;
  // Forgets every segment and cached result, and the chosen slide syllables.
  virtual void Reset() = 0;
  virtual void DeleteLastSlideSegment() = 0;
  virtual void RecordSlideTrace() = 0;
  // Prepares the segments of the input's segs slide positions (separators[i]:
  // apostrophes typed right after slide position i) and answers the node
  // count the expanded input needs. The answer is not capped: more than 63
  // means the input does not fit, and the network then refuses the parse.
  virtual int SetSlideInfo(int segs, const int* separators, const t_compInfo* comp) = 0;
  // Adds the slide arcs of slide segment seg, whose first node is startNode,
  // through t_pyNetwork::AddSlideArc; answers the number of paths laid.
  virtual int InsertPyArcToNetwork(int seg, t_pyNetwork& net, int startNode) = 0;
  // The English-word paths of the first slide segment of the input, into out;
  // false when that segment has fixed syllables or no such words.
  virtual bool GetFirstSegmentEnWords(t_slideEnWords& out) = 0;
};

// The slide layer registers how its link is made: create(kind, centres)
// answers a running engine with a new inserter, or null when none can be
// had; destroy ends both. While nothing is registered slide input stays off.
using t_slideLinkCreate = t_slideNetworkLink* (*)(e_SlideInputType kind, int (*centres)[2]);
using t_slideLinkDestroy = void (*)(t_slideNetworkLink* link);
void SetSlideNetworkFactory(t_slideLinkCreate create, t_slideLinkDestroy destroy);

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

// The alternative-syllable list built after the network.
class t_alternativePySeam {
 public:
  // Whether the last user filter should be offered again.
  virtual bool CheckResetLastFilter() = 0;
  virtual void SetParams(t_node* nodes, int nodeCount, t_slideNetworkLink* slide) = 0;
  virtual void CreateAlternativePyArray() = 0;

 protected:
  ~t_alternativePySeam() = default;
};
