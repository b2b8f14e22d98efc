// Slide arcs in the syllable network. A slide gesture is one input position
// (input mode 4) that the slide engine reads as a handful of letter paths,
// each split into syllables. The inserter expands that one position into as
// many network nodes as the paths need: the syllables the user fixed come
// first and are shared by all paths, then every path runs through nodes of
// its own to the segment's common last node, and each path syllable becomes
// a slide arc (ARC_SLIDE).
//
// The network creates the inserter when slide input is switched on and
// deletes it when it goes off; the splitter asks it for the nodes of each
// slide segment. The input's slide positions stand for the last ones of the
// segments the engine saved (at most 8 of each): input segment i is saved
// segment savedCount - segCount + i.
#pragma once

#include "decode/input_split.h"
#include "decode/slide_path_filter.h"
#include "decode/slide_user_interface.h"
#include "runtime/comp_info.h"
#include "runtime/slide_info.h"
#include "runtime/types.h"

class t_pyNetwork;

// Paths of one segment the inserter lays at most; a longer list is cut.
constexpr int c_nMaxSlidePathsPerSegment = 63;

// One slide position of the input.
struct t_slideSegRecord {
  u8 pathCount = 0;                       // paths laid into the network
  u8 maxPathLen = 0;                      // most usable syllables of a path
  u8 nodeEnd = 0;                         // nodes the segment spans, from its first node; 0: none
  u8 firstFiltered = 0;                   // path-filter index of the segment's first chosen syllable
  u8 filteredCount = 0;                   // chosen syllables of the segment; every path begins with them
  u8 separators = 0;                      // apostrophes typed right after the slide code
  const t_slideResPath* paths = nullptr;  // the engine's records; null when it gave none
};

class t_InsertPyArc final : public t_slideSegNodes {
 public:
  static constexpr int kMaxSegments = c_nSlideMaxSavedSegments;

  t_InsertPyArc() = default;
  t_InsertPyArc(const t_InsertPyArc&) = delete;
  t_InsertPyArc& operator=(const t_InsertPyArc&) = delete;

  // Prepares the first min(segs, 8) slide positions of the input
  // (separators[i]: apostrophes right after position i, segs entries) from
  // the engine's current paths and the fixed syllables of comp, cuts paths
  // while the input would need 64 nodes or more, records each segment's
  // added nodes in the settings, and answers the node count. The answer is
  // the true count, not capped: above 63 the input does not fit.
  [[nodiscard]] int SetSlideInfo(t_slideUserInterface* engine, int segs, const int* separators, const t_compInfo* comp);
  void SetSegPathsInfo(int seg, t_slideUserInterface* engine, const int* separators);
  // Nodes segment seg adds to the one position it stands on (sets its nodeEnd).
  int CalSegAddNodeCount(int seg);
  // The segment with the most paths (at least 2; the later one on a tie)
  // loses its last path; false when no segment can.
  bool ReducePaths();
  void SetMaxNoChoosenPathLen(unsigned seg);

  // Adds the slide arcs of segment seg whose first node is startNode, through
  // t_pyNetwork::AddSlideArc; answers the segment's path count (0 when it has
  // no nodes).
  int InsertPyArcToNetwork(int seg, t_pyNetwork& net, int startNode);
  // Nodes (relative to the segment) of syllable k of path `path`, counting
  // the chosen syllables first; false, with (0, 0), for a bad index.
  bool ProduceNodeStartAndOutEnd(int seg, int path, int k, int& start, int& end) const;

  int GetSegNodeEnd(int seg) const override;
  // Saved index of input segment seg, and input index of saved segment
  // saved; -1 when there is none.
  int GetSegIndexInSave(unsigned seg) const;
  int GetSegIndexInput(unsigned saved) const;
  // Syllable k of a path (chosen syllables first); -1 when none.
  int GetSegPathPyID(int seg, int path, int k) const;
  // Fixed syllables (chosen and committed) of saved segment `saved`.
  int GetFilterCountInSlide(unsigned saved) const;
  // Nodes from the start of the slide input to the end of a fixed slide
  // syllable, counting the expansion of the segments before its own.
  int GetSlideNodeAddCount(const t_SlideInfo& info) const;
  // Syllables of a path that lie within the points recorded for the segment.
  int GetUsableSyllables(int seg, int path) const;
  // Slide point at which syllable k of a path ends.
  u32 GetSyllableEndPoint(int seg, int path, int k) const;

  void HandleCommittedAndFiltered(const t_compInfo* comp) { m_filter.SetCommittedAndFilteredInfo(comp); }
  void ResetChoosenAndSelectedInfo() { m_filter.ResetCommittedAndFilteredInfo(); }

  int GetSegCount() const { return static_cast<int>(m_nSegCount); }
  int GetSavedCount() const { return static_cast<int>(m_nSavedCount); }
  const t_slideSegRecord* GetSegRecord(int seg) const { return SegAt(seg); }
  const t_slidePathFilter& GetFilter() const { return m_filter; }

 private:
  const t_slideSegRecord* SegAt(int seg) const {
    return seg >= 0 && seg < static_cast<int>(m_nSegCount) ? &m_aSegs[seg] : nullptr;
  }
  // Path p of a segment; null when the segment has no record for it.
  const t_slideResPath* PathAt(int seg, int path) const;
  // The input length plus the nodes every segment adds.
  int TotalNodes();
  void Clear();

  t_slideSegRecord m_aSegs[kMaxSegments];
  u32 m_nSegCount = 0;
  u32 m_nSavedCount = 0;
  t_slidePathFilter m_filter;
  // Usable syllables of each path, worked out once per SetSlideInfo.
  u8 m_aUsable[kMaxSegments][c_nMaxSlidePathsPerSegment] = {};
};
