// Node and arc of the syllable network: one node per network position, and
// arcs between nodes each standing for a syllable (or a syllable prefix, a
// letter, a digit, a symbol, an English word state, a slide syllable) that
// the typed units between its nodes can mean. Everything lives in the
// network's arena and is dropped with it.
#pragma once

#include <cstring>
#include <new>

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
// An arc and the two list nodes that hold it (and, for a short text, the
// text) are one piece of the arena: building a network makes thousands of
// arcs a key, and one allocation with its nodes beside it is both the
// cheaper build and the nearer walk. Layout: the arc, its out-list node, its
// in-list node, then the text units.
constexpr size_t c_nArcLinksOffset = HeapRoundUp(sizeof(t_arcPy));
constexpr size_t c_nArcNodeBytes = t_heapLink::NodeBytes(sizeof(t_arcPy*));
constexpr size_t c_nArcPieceBytes = c_nArcLinksOffset + 2 * c_nArcNodeBytes;

// A default arc in heap, in no list yet, with room for its two nodes; null
// when the arena has no room. When text is given, a zero-terminated copy of
// its n units lies in the same piece and the arc's text points to it.
inline t_arcPy* NewArc(t_heap* heap, const u16* text = nullptr, int n = 0) {
  if (!heap || n < 0 || n >= c_nArcTextCapacity) return nullptr;
  const size_t units = text ? static_cast<size_t>(n) + 1 : 0;
  void* mem = heap->Alloc(c_nArcPieceBytes + units * sizeof(u16));
  if (!mem) return nullptr;
  t_arcPy* arc = new (mem) t_arcPy();
  if (text) {
    u16* own = reinterpret_cast<u16*>(static_cast<u8*>(mem) + c_nArcPieceBytes);
    if (n) std::memcpy(own, text, static_cast<size_t>(n) * sizeof(u16));
    own[n] = 0;
    arc->text = own;
  }
  return arc;
}

// Links an arc made by NewArc at the head (or tail) of the out-list of node
// arc->start and of the in-list of node arc->end; the caller has checked both
// nodes against the node array. The nodes are the arc's own, so nothing can
// fail; an arc is linked once.
inline void LinkNewArc(t_node* nodes, t_arcPy* arc, bool atHead) {
  u8* links = reinterpret_cast<u8*>(arc) + c_nArcLinksOffset;
  t_heapLink& out = nodes[arc->start].outArcs;
  t_heapLink& in = nodes[arc->end].inArcs;
  void* a = atHead ? out.LinkHead(links) : out.LinkTail(links);
  void* b = atHead ? in.LinkHead(links + c_nArcNodeBytes) : in.LinkTail(links + c_nArcNodeBytes);
  *static_cast<t_arcPy**>(a) = arc;
  *static_cast<t_arcPy**>(b) = arc;
  NoteUnlinkable(nodes, *arc);
}

// A copy of proto in heap, linked as LinkNewArc links. The caller has
// checked both nodes against the node array. Null when the arena has no room
// (the arc is then in neither list).
inline t_arcPy* NewLinkedArc(t_heap* heap, t_node* nodes, const t_arcPy& proto, bool atHead) {
  if (!heap || !nodes) return nullptr;
  void* mem = heap->Alloc(c_nArcPieceBytes);
  if (!mem) return nullptr;
  t_arcPy* arc = new (mem) t_arcPy(proto);
  LinkNewArc(nodes, arc, atHead);
  return arc;
}
