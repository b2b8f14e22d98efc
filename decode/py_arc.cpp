#include "decode/py_arc.h"

#include <new>

t_arcPy* NewLinkedArc(t_heap* heap, t_node* nodes, const t_arcPy& proto, bool atHead) {
  if (!heap || !nodes) return nullptr;
  void* mem = heap->Alloc(sizeof(t_arcPy));
  if (!mem) return nullptr;
  t_arcPy* arc = new (mem) t_arcPy(proto);
  t_node& from = nodes[proto.start];
  t_node& to = nodes[proto.end];
  if (!LinkArc(from.outArcs, heap, arc, atHead)) return nullptr;
  if (!LinkArc(to.inArcs, heap, arc, atHead)) {
    // Keep the two lists in step: an arc is in both or in neither.
    for (auto pos = from.outArcs.GetHeadPos(); t_heapLink::GetDataPtr(pos); pos = t_heapLink::GetNextPos(pos)) {
      if (ArcAt(pos) == arc) {
        from.outArcs.DeleteData(pos);
        break;
      }
    }
    return nullptr;
  }
  return arc;
}
