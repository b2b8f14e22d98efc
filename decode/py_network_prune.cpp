// Thinning and scoring of the finished network: weak arcs under confident
// syllables, nine-key prefixes that two whole syllables explain, forward and
// back reach probabilities, and the unlinking of marked arcs.
#include "decode/py_network.h"
#include "runtime/parameters.h"

namespace {

constexpr double c_dArcStep = 0.99;
constexpr double c_dSkipStep = 0.5 * 0.99;
constexpr float c_fSkipReach = 0.495f;
constexpr double c_dConfident = 0.99;
constexpr u32 c_uCorrectBits = ARC_KEY_CORRECT | ARC_9KEY_CORRECT;
// IsCombinCover counts the middle nodes below this.
constexpr int c_nCombinNodes = 128;

}  // namespace

// The order matters: PurgeCoveredArc leaves prFwd and the deleted marks, and CalcPrBack reads both
// to choose its starting node and to pass over marked arcs. Arcs are marked here but stay linked
// until RemoveDeleted runs.
void t_pyNetwork::PurgeRedundantArc(t_heap& scratch) {
  PurgeCoveredArc(false);
  CalcPrBack();
  if (m_pCorrect && t_parameters::GetInstance()->Is26KeyCorrect()) m_pCorrect->DepthSearchCorrectArc(*this, scratch);
}

// Works in one pass from left to right, so when node i is visited the arcs from earlier nodes have
// already given it their reach. prFwd is the best product along one path, not a sum over paths.
// With all set, single-letter arcs may cover too.
void t_pyNetwork::PurgeCoveredArc(bool all) {
  if (!m_pNodes || m_nNodeCount < 1) return;
  const t_parameters* params = t_parameters::GetInstance();
  const u16* input = params->GetInputStr();
  const int length = params->GetInputLength();
  const bool nineKey = params->GetKeyboardType() == KEYBOARD_9KEY;
  m_pNodes[0].prFwd = 1.0f;
  m_pNodes[0].coverStart = 0;
  for (int i = 1; i <= m_nNodeCount; ++i) {
    // A node whose coverStart is its own index is uncovered; a smaller value is the earliest node
    // from which a confident arc spans it.
    m_pNodes[i].coverStart = i;
    m_pNodes[i].prFwd = 0;
  }
  for (int i = 0; i < m_nNodeCount; ++i) {
    const int n = m_nNodeCount;
    t_node& node = m_pNodes[i];
    // Zero means no live path arrives here. The arcs leaving the node are marked, except
    // correction arcs, and the continue keeps them from covering or reaching later nodes.
    if (node.prFwd == 0) {
      for (auto pos = node.outArcs.GetHeadPos(); t_arcPy* a = ArcAt(pos); pos = t_heapLink::GetNextPos(pos)) {
        if (!a->Has(c_uCorrectBits)) {
          a->deleted = 1;
          NoteUnlinkable(m_pNodes, *a);
        }
      }
      continue;
    }
    for (auto pos = node.outArcs.GetHeadPos(); t_arcPy* a = ArcAt(pos); pos = t_heapLink::GetNextPos(pos)) {
      if (a->Has(ARC_KEY_CORRECT | ARC_PER_UNIT | ARC_9KEY_CORRECT) || a->weak) continue;
      // The score is widened from float first, so 0.99f, about 0.99000001 as a double, still
      // passes.
      if (!(all || a->letterCount > 1) || !(static_cast<double>(a->matchScore) > c_dConfident)) continue;
      const int e = a->end < n ? a->end : n;
      const int span = a->end - a->start;
      const int lastUnit = a->end - 1;
      const bool apostropheEnd = lastUnit >= 0 && lastUnit < length && input[lastUnit] == u'\'';
      for (int j = i + 1; j <= e; ++j) {
        // A confident arc from 0 to 3 sets coverStart of nodes 1, 2 and 3 to 0. A weak arc from 1
        // to 2 is then marked at node 1, because coverStart[2] is no longer 2.
        if (m_pNodes[j].coverStart > i) m_pNodes[j].coverStart = i;
        if (j < n) {
          // m_bSkip[j - 1] is the bare step from node j - 1 to j. A confident arc closes the steps
          // it spans, unless it covers one unit, or one unit and an apostrophe.
          if (!(span == 1 || (span == 2 && apostropheEnd))) m_bSkip[j - 1] = 0;
        } else if (m_pNodes[n].coverStart == 0) {
          // The step into the last node is closed only when a confident arc from node 0 reaches
          // the end.
          m_bSkip[n - 1] = 0;
        }
      }
    }
    // One walk marks and then reaches: an arc's mark reads the other arcs'
    // kinds and the covers, never a reach, and its reach reads only its own
    // mark. Each part stops where it would stop alone (at an arc past the
    // last node, which no builder makes).
    bool marking = true, reaching = true;
    for (auto pos = node.outArcs.GetHeadPos(); t_arcPy* a = ArcAt(pos); pos = t_heapLink::GetNextPos(pos)) {
      if (marking) {
        if (nineKey && a->Has(ARC_PREFIX) && !a->Has(ARC_PREFIX_AT_END) && IsCombinCover(a)) {
          a->deleted = 1;
          NoteUnlinkable(m_pNodes, *a);
        }
        if (!a->Has(c_uCorrectBits) && a->weak) {
          if (a->end > n) {
            marking = false;
          } else if (m_pNodes[a->end].coverStart != a->end) {
            a->deleted = 1;
            NoteUnlinkable(m_pNodes, *a);
          }
        }
      }
      if (!reaching || a->deleted) continue;
      if (a->end > n) {
        reaching = false;
        if (!marking) break;
        continue;
      }
      // From a node at 1.0, an arc with prob 0.8 offers 1.0 * 0.8 * 0.99 = 0.792; the target keeps
      // the larger value.
      const double reach = static_cast<double>(node.prFwd) * a->prob * c_dArcStep;
      if (reach > m_pNodes[a->end].prFwd) m_pNodes[a->end].prFwd = static_cast<float>(reach);
    }
    if (m_bSkip[i] && i != n) {
      const double reach = static_cast<double>(node.prFwd) * c_dSkipStep;
      if (reach > m_pNodes[i + 1].prFwd) m_pNodes[i + 1].prFwd = node.prFwd * c_fSkipReach;
    }
  }
}

// Mirrors the forward pass from right to left, so prBack of node j is final before its incoming
// arcs hand it on.
void t_pyNetwork::CalcPrBack() {
  const int n = m_nNodeCount;
  if (!m_pNodes || n < 1) return;
  // Starts at the last node the forward pass reached, so input with an unreachable tail still gets
  // back values for the part before it.
  int k = n;
  while (k >= 1 && m_pNodes[k].prFwd == 0) --k;
  for (int j = k + 1; j <= n; ++j) m_pNodes[j].prBack = 0;
  if (k < 1) {
    m_pNodes[0].prBack = 1.0f;
    return;
  }
  m_pNodes[k].prBack = 1.0f;
  for (int j = 0; j < k; ++j) m_pNodes[j].prBack = 0;
  for (int j = k; j >= 1; --j) {
    const double back = m_pNodes[j].prBack;
    for (auto pos = m_pNodes[j].inArcs.GetHeadPos(); const t_arcPy* a = ArcAt(pos); pos = t_heapLink::GetNextPos(pos)) {
      // Correction, weak-key and letter or digit arcs stay in the list but lend no back reach.
      if (a->deleted || a->Has(ARC_KEY_CORRECT | ARC_WEAK_KEY | ARC_EN_OR_NUM | ARC_9KEY_CORRECT)) continue;
      if (a->start >= j || a->start < 0) break;
      const double cand = back * a->prob * c_dArcStep;
      if (cand > m_pNodes[a->start].prBack) m_pNodes[a->start].prBack = static_cast<float>(cand);
    }
    if (m_bSkip[j - 1]) {
      const double cand = back * c_dSkipStep;
      if (cand > m_pNodes[j - 1].prBack) m_pNodes[j - 1].prBack = static_cast<float>(cand);
    }
  }
}

// For a prefix arc from 0 to 5, whole arcs 0 to 2 and 2 to 5 give true: the first walk counts node
// 2 as an end, the second finds an arc starting there.
bool t_pyNetwork::IsCombinCover(const t_arcPy* arc) const {
  if (!arc || !m_pNodes || !NodeInside(arc->start) || !NodeInside(arc->end)) return false;
  u8 count[c_nCombinNodes] = {};
  for (auto pos = m_pNodes[arc->start].outArcs.GetHeadPos(); const t_arcPy* a = ArcAt(pos);
       pos = t_heapLink::GetNextPos(pos)) {
    // The counter stops at 255, since wrapping to zero would hide a middle node.
    if (a->Has(ARC_WHOLE) && a->end >= 0 && a->end < c_nCombinNodes && count[a->end] < 255) ++count[a->end];
  }
  for (auto pos = m_pNodes[arc->end].inArcs.GetHeadPos(); const t_arcPy* a = ArcAt(pos);
       pos = t_heapLink::GetNextPos(pos)) {
    if (a->Has(ARC_WHOLE) && a->start >= 0 && a->start < c_nCombinNodes && count[a->start] > 0) return true;
  }
  return false;
}

void t_pyNetwork::RemoveDeleted() {
  const int n = m_nNodeCount;
  if (!m_pNodes || n < 1) return;
  for (int i = 0; i < n; ++i) {
    // Nodes without mayUnlink are not walked, so an arc marked without it would stay in their
    // lists; the marking code above calls NoteUnlinkable with each mark.
    if (!m_pNodes[i].mayUnlink) continue;
    t_heapLink& list = m_pNodes[i].outArcs;
    auto pos = list.GetHeadPos();
    while (const t_arcPy* a = ArcAt(pos)) {
      if (a->deleted || (!a->kept && a->Has(c_nArcBitsRemovedUnlessKept))) {
        // pos is not stepped here: the loop relies on DeleteData moving it to the following arc.
        list.DeleteData(pos);
      } else {
        pos = t_heapLink::GetNextPos(pos);
      }
    }
  }
  for (int j = n; j >= 1; --j) {
    if (!m_pNodes[j].mayUnlink) continue;
    t_heapLink& list = m_pNodes[j].inArcs;
    auto pos = list.GetHeadPos();
    while (const t_arcPy* a = ArcAt(pos)) {
      bool drop;
      if (a->deleted) {
        drop = true;
      } else if (a->kept) {
        // IsExistArcInNode searches the outgoing list of the arc's start node, which the first
        // loop has already thinned, so the two loops must keep this order.
        drop = a->Has(ARC_9KEY_CORRECT) && IsExistArcInNode(a);
      } else {
        drop = a->Has(c_nArcBitsRemovedUnlessKept);
      }
      if (drop) {
        list.DeleteData(pos);
      } else {
        pos = t_heapLink::GetNextPos(pos);
      }
    }
  }
}
