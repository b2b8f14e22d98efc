// Node and arc of the syllable network: one node per network position, and
// arcs between nodes each standing for a syllable (or a syllable prefix, a
// letter, a digit, a symbol, an English word state, a slide syllable) that
// the typed units between its nodes can mean. Everything lives in the
// network's arena and is dropped with it.
#pragma once

#include "decode/key_correct_info.h"
#include "decode/match_bits.h"
#include "decode/slide_user_interface.h"
#include "runtime/heap.h"
#include "runtime/hybrid.h"
#include "runtime/slide_info.h"
#include "runtime/types.h"

// A symbol arc covers [c_nSymbolId, c_nSymbolIdEnd).
constexpr u16 c_nSymbolIdEnd = c_nSymbolId + 1;
// Every arc built by this subsystem weighs its transition 1.0.
constexpr float c_fArcProb = 1.0f;
// score16 of a chosen syllable: a sure match.
constexpr u16 c_nChosenScore16 = 10000;
// Units an arc text may hold, terminator included: a chosen text has up to
// 65 units.
constexpr int c_nArcTextCapacity = 66;

struct t_arcPy {
  i32 start = 0;  // nodes, 0 <= start < end <= node count
  i32 end = 0;
  i32 letterCount = 0;  // input units the arc matched (trailing apostrophes of syllables not counted)
  u32 matchType = 0;    // e_ArcMatchType bits (decode/match_bits.h)
  t_KeyCorrectInfo keyCorrect;
  i16 pyIdFirst = 0;  // ids [pyIdFirst, pyIdEnd)
  i16 pyIdEnd = 0;
  float prob = c_fArcProb;
  float score = 0;
  float matchScore = 0;  // above 0.99 the arc is confident
  u8 weak = 0;     // dropped when a confident arc covers its end
  u8 deleted = 0;  // marked for removal
  u8 kept = 0;     // a correction arc the correction search keeps
  u16* text = nullptr;  // shown letters, zero-terminated; may be null
  u16 score16 = 0;      // match score x 10000
  u8 onlyReading = 0;
  u8 spare = 0;
  u32 slideScore = 0;
  t_SlideInfo slideRef;  // slide arcs only

  bool Has(u32 bits) const { return (matchType & bits) != 0; }
  bool HoldsId(int id) const { return id >= pyIdFirst && id < pyIdEnd; }
};

// The English words of the first slide segment, kept on node 0 for the
// syllable-list filler.
struct t_slideEnWords {
  static constexpr int kMaxWords = c_nSlideMaxEnWords;
  int count = 0;
  u32 offsets[kMaxWords] = {};  // system-dictionary word offsets
  i32 punish[kMaxWords] = {};
};

// Arcs with these bits go when the network's marked arcs are unlinked,
// unless the correction search kept them.
constexpr u32 c_nArcBitsRemovedUnlessKept = c_nArcBitsCorrected;

struct t_node {
  i32 coverStart = -1;  // rewritten by the covering pass
  float prFwd = 0;      // forward reach probability
  float prBack = 0;     // probability of reaching the end from here
  // An arc that starts or ends here may be unlinked: one marked deleted, or
  // born with bits that go unless kept. The unlinking walks only the lists
  // of such nodes; most networks have none.
  u8 mayUnlink = 0;
  t_heapLink outArcs;   // t_arcPy* of the arcs that start here
  t_heapLink inArcs;    // t_arcPy* of the arcs that end here
  const t_slideEnWords* slideEnWords = nullptr;  // node 0 only
};

// Marks arc's nodes when the arc is, or may later be, unlinked; every arc
// is marked as it is linked, and every later mark of deletion goes with a
// call of this.
inline void NoteUnlinkable(t_node* nodes, const t_arcPy& arc) {
  if (arc.deleted || arc.Has(c_nArcBitsRemovedUnlessKept)) nodes[arc.start].mayUnlink = nodes[arc.end].mayUnlink = 1;
}

// Walking an arc list: for (auto pos = list.GetHeadPos(); t_arcPy* a = ArcAt(pos); pos = t_heapLink::GetNextPos(pos))
inline t_arcPy* ArcAt(t_heapLink::t_pos pos) {
  void* p = t_heapLink::GetDataPtr(pos);
  return p ? *static_cast<t_arcPy**>(p) : nullptr;
}
inline const t_arcPy* ArcAt(t_heapLink::t_constPos pos) {
  const void* p = t_heapLink::GetDataPtr(pos);
  return p ? *static_cast<t_arcPy* const*>(p) : nullptr;
}
// Links arc into list at its head or tail; false when the arena has no room.
inline bool LinkArc(t_heapLink& list, t_heap* heap, t_arcPy* arc, bool atHead) {
  void* p = atHead ? list.InsertHead(heap, static_cast<int>(sizeof(t_arcPy*)))
                   : list.InsertTail(heap, static_cast<int>(sizeof(t_arcPy*)));
  if (!p) return false;
  *static_cast<t_arcPy**>(p) = arc;
  return true;
}

// A copy of proto in heap, linked at the head (or tail) of the out-list of
// node proto.start and of the in-list of node proto.end. The caller has
// checked both nodes against the node array. Null when the arena has no room
// (the arc is then in neither list).
t_arcPy* NewLinkedArc(t_heap* heap, t_node* nodes, const t_arcPy& proto, bool atHead);
// The same in two steps for the builders, which fill the arc where it lies
// rather than copy a whole arc written field by field: a default arc in
// heap, in no list yet (null when the arena has no room), then its linking
// as NewLinkedArc links (false when the arena has no room; the arc is then
// in neither list).
t_arcPy* NewArc(t_heap* heap);
bool LinkNewArc(t_heap* heap, t_node* nodes, t_arcPy* arc, bool atHead);
