/*
 * Builds arcs in the arena and links each into the out-list of its start node and the in-list of
 * its end node, reporting a link that found no place.
 */
#include "decode/py_arc.h"

#include <new>

t_arcPy* NewArc(t_heap* heap) {
  if (!heap) return nullptr;
  void* mem = heap->Alloc(sizeof(t_arcPy));
  return mem ? new (mem) t_arcPy() : nullptr;
}

bool LinkNewArc(t_heap* heap, t_node* nodes, t_arcPy* arc, bool atHead) {
  if (!heap || !nodes || !arc) return false;
  t_node& from = nodes[arc->start];
  t_node& to = nodes[arc->end];
  if (!LinkArc(from.outArcs, heap, arc, atHead)) return false;
  if (!LinkArc(to.inArcs, heap, arc, atHead)) {
    // Keep the two lists in step: an arc is in both or in neither.
    for (auto pos = from.outArcs.GetHeadPos(); t_heapLink::GetDataPtr(pos); pos = t_heapLink::GetNextPos(pos)) {
      if (ArcAt(pos) == arc) {
        from.outArcs.DeleteData(pos);
        break;
      }
    }
    return false;
  }
  // Only a fully linked arc gets here, so a failed link never marks its nodes for the unlinking
  // walk.
  NoteUnlinkable(nodes, *arc);
  return true;
}

// Null means no memory or a failed link; in both cases neither list holds the arc.
t_arcPy* NewLinkedArc(t_heap* heap, t_node* nodes, const t_arcPy& proto, bool atHead) {
  if (!heap || !nodes) return nullptr;
  void* mem = heap->Alloc(sizeof(t_arcPy));
  if (!mem) return nullptr;
  t_arcPy* arc = new (mem) t_arcPy(proto);
  return LinkNewArc(heap, nodes, arc, atHead) ? arc : nullptr;
}
