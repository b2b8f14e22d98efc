#include "decode/correct_interface.h"

#include <initializer_list>

#include "decode/input_adjuster.h"
#include "decode/usr_correct.h"
#include "dict/py_tree.h"
#include "runtime/lstring.h"
#include "runtime/num_utils.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"

namespace {

constexpr double c_dCostScale = -0.0755682;
constexpr u32 c_uAnyCorrect = ARC_KEY_CORRECT | ARC_WEAK_KEY | ARC_9KEY_CORRECT;

// Letter ids of the two-letter prefixes "ch", "sh", "zh" over the first letter
// id; every other first letter reads base + 0.
int TwoLetterPrefixOffset(u16 first) {
  switch (first) {
    case 'c': return 0;
    case 's': return 4;
    case 'z': return 14;
    default: return 0;
  }
}

// One depth of a search: the arc taken there and the path's sums with it.
struct t_frame {
  int node;
  int next;
  t_arcPy* arc;
  t_heapLink::t_pos pos;
  int index;  // list place of the arc at pos
  u32 matchTypes;
  u8 hasKey;
  u8 hasPos;
  int lm;
  int lmPos;
  int keyCount;
};

// A remembered path: arc pointers closed by null.
struct t_path {
  t_arcPy** arcs = nullptr;
  bool Has() const { return arcs && arcs[0]; }
};

bool MakePath(t_heap& heap, int room, t_path& out) {
  out.arcs = static_cast<t_arcPy**>(heap.Alloc(sizeof(t_arcPy*) * static_cast<size_t>(room)));
  if (!out.arcs) return false;
  out.arcs[0] = nullptr;
  return true;
}

void CopyFrames(const t_frame* frames, int depth, t_path& to) {
  for (int i = 0; i <= depth; ++i) to.arcs[i] = frames[i].arc;
  to.arcs[depth + 1] = nullptr;
}

void CopyPath(const t_path& from, t_path& to) {
  int i = 0;
  for (; from.arcs[i]; ++i) to.arcs[i] = from.arcs[i];
  to.arcs[i] = nullptr;
}

t_arcPy* NthWith(const t_path& p, u32 bits, int n) {
  for (int i = 0; p.arcs && p.arcs[i]; ++i) {
    if (p.arcs[i]->Has(bits) && n-- == 0) return p.arcs[i];
  }
  return nullptr;
}

i64 Clamp64(i64 v) { return v > 0x7FFFFFFF ? 0x7FFFFFFF : (v < -0x7FFFFFFF ? -0x7FFFFFFF : v); }

bool NoSlideSegment(const t_parameters* params) {
  return !params->GetCompInfo().HasSlideSegment(c_nCompMaxPositions, false);
}

}  // namespace

int t_CorrectInterface::CalGEM(float x) {
  if (!(x > 0)) return c_nFloorCost;
  return static_cast<int>(e_log::__ieee754_log(static_cast<double>(x)) / c_dCostScale);
}

int t_CorrectInterface::LmId(const t_arcPy* arc, int letterBase) {
  if (!arc) return 0;
  if (!arc->Has(ARC_PREFIX) || (arc->letterCount != 1 && arc->letterCount != 2)) return arc->pyIdFirst;
  const u16 first = arc->text ? arc->text[0] : 0;
  const bool letter = first >= 'a' && first <= 'z';
  if (arc->letterCount == 1) return letterBase + (letter ? first - 'a' : 0);
  return letterBase + (letter ? TwoLetterPrefixOffset(first) : 0);
}

t_CorrectInterface::t_models t_CorrectInterface::Models(int nodeCount) {
  t_models m;
  m.adjuster = t_InputAdjuster::GetInstance();
  const t_UsrCorrect* usr = t_UsrCorrect::GetInstance();
  // A user model that has learnt no syllables answers 0 for every pair of
  // arcs: the search need not ask it for each.
  const bool learnt = usr && usr->KeyPart() && usr->KeyPart()->GetLMCount() != 0;
  m.usr = usr && usr->UsrKeyIsAttached() && learnt ? usr : nullptr;
  const t_parameters* params = t_parameters::GetInstance();
  m.keyboard26 = params && params->GetKeyboardType() == KEYBOARD_26KEY;
  m.cap = nodeCount < c_nMaxSearchNodes ? nodeCount : c_nMaxSearchNodes;
  const t_pyTree* tree = t_pyTree::GetInstance();
  m.letterBase = tree ? tree->GetSyllableCount() : 0;
  return m;
}

namespace {

int BaseLM(const t_CorrectInterface::t_models& m, int index, const t_arcPy* prev, const t_arcPy* arc) {
  if (!m.adjuster) return 0;
  const int id = t_CorrectInterface::LmId(arc, m.letterBase);
  if (index < 1 || !prev) return m.adjuster->GetugmLM(static_cast<short>(id));
  return m.adjuster->GetbgmLM(static_cast<short>(t_CorrectInterface::LmId(prev, m.letterBase)), static_cast<short>(id));
}

int UsrLM(const t_CorrectInterface::t_models& m, int index, const t_arcPy* prev, const t_arcPy* arc) {
  if (!m.keyboard26 || !m.usr || index < 0) return 0;
  int u = 0;
  if (index == 0) {
    if (arc->end != m.cap) return 0;
    u = m.usr->GetUsrLM(arc->pyIdFirst, arc->pyIdEnd, -1, -1);
  } else {
    if (!prev) return 0;
    u = m.usr->GetUsrLM(arc->pyIdFirst, arc->pyIdEnd, prev->pyIdFirst, prev->pyIdEnd);
  }
  return u != 0 ? u - t_CorrectInterface::c_nUsrNeutral : 0;
}

}  // namespace

int t_CorrectInterface::CorrectionCost(const t_arcPy* arc) {
  return arc->Has(ARC_KEY_CORRECT | ARC_9KEY_CORRECT) ? arc->keyCorrect.Cost() : 0;
}

int t_CorrectInterface::PosErrorCost(const t_arcPy* arc) {
  if (!arc->Has(ARC_WEAK_KEY)) return 0;
  const float p = static_cast<float>(arc->score16) / 10000.0f;
  if (p <= c_fMinPathScore) return c_nFloorCost;
  if (p < 1.0f) return static_cast<int>(0.25 * static_cast<double>(CalGEM(p) - CalGEM(1.0f - p)));
  return 0;
}

int t_CorrectInterface::CalculateLM(const t_models& m, int index, const t_arcPy* prev, const t_arcPy* arc) {
  if (!arc) return 0;
  return BaseLM(m, index, prev, arc) + CorrectionCost(arc) + UsrLM(m, index, prev, arc);
}

int t_CorrectInterface::CalculateLMandPosEM(const t_models& m, int index, const t_arcPy* prev, const t_arcPy* arc) {
  if (!arc) return 0;
  return BaseLM(m, index, prev, arc) + PosErrorCost(arc) + UsrLM(m, index, prev, arc);
}

int t_CorrectInterface::CalculateLM(int index, const t_arcPy* prev, const t_arcPy* arc) const {
  const t_parameters* params = t_parameters::GetInstance();
  return CalculateLM(Models(params ? static_cast<int>(params->GetPynetNodeCount()) : 0), index, prev, arc);
}

int t_CorrectInterface::CalculateLMandPosEM(int index, const t_arcPy* prev, const t_arcPy* arc) const {
  const t_parameters* params = t_parameters::GetInstance();
  return CalculateLMandPosEM(Models(params ? static_cast<int>(params->GetPynetNodeCount()) : 0), index, prev, arc);
}

bool t_CorrectInterface::CheckNeedCorrect(const t_arcPy* arc, int margin) {
  if (!arc) return false;
  const e_adjustType t = arc->keyCorrect.Type();
  return t == ADJUST_INS || t == ADJUST_TRA || margin > c_nNeedMargin26;
}

bool t_CorrectInterface::CheckNeedCorrect9Key(t_arcPy* const* path, int margin) {
  if (!path || !path[0]) return false;
  bool corrected = false;
  for (int i = 0; path[i]; ++i) {
    if (path[i]->Has(ARC_CORRECT_CACHED)) return true;
  }
  for (int i = 0; path[i]; ++i) {
    const t_arcPy* a = path[i];
    if (a->Has(ARC_9KEY_CORRECT)) {
      const e_adjustType t = a->keyCorrect.Type();
      if (t == ADJUST_INS || t == ADJUST_TRA) return true;
    }
    if (a->Has(ARC_9KEY_CORRECT | ARC_WEAK_KEY)) corrected = true;
  }
  return corrected && margin > c_nNeedMargin9;
}

bool t_CorrectInterface::CheckCorrectArcCovered(const t_arcPy* arc, const t_node* nodes, int nodeCount) {
  if (!arc || !nodes || arc->start < 0 || arc->start > nodeCount) return false;
  for (auto pos = nodes[arc->start].outArcs.GetHeadPos(); const t_arcPy* a = ArcAt(pos);
       pos = t_heapLink::GetNextPos(pos)) {
    if (a->deleted || a->Has(c_uAnyCorrect)) continue;
    if (a->end == arc->end && a->pyIdFirst <= arc->pyIdFirst && a->pyIdEnd >= arc->pyIdEnd) return true;
  }
  return false;
}

bool t_CorrectInterface::IsArcEqual(const t_arcPy* a, const t_arcPy* b) {
  if (!a || !b) return false;
  if (a->start != b->start || a->end != b->end || a->pyIdFirst != b->pyIdFirst || a->pyIdEnd != b->pyIdEnd)
    return false;
  const int la = a->text ? s_strnlen16(a->text, c_nArcTextCapacity) : 0;
  const int lb = b->text ? s_strnlen16(b->text, c_nArcTextCapacity) : 0;
  if (la == 0 || lb == 0) return la == lb;
  return n_lstring::UicodeCompare(a->text, 2 * la, b->text, 2 * lb) == 0;
}

bool t_CorrectInterface::CheckSame(const t_arcPy* arc, t_arcPy* const* best, t_arcPy* const* second) {
  if (!arc || !best || !second) return false;
  bool secondHasPos = false;
  for (int i = 0; second[i]; ++i) secondHasPos = secondHasPos || second[i]->Has(ARC_WEAK_KEY);
  if (!secondHasPos) return false;
  const t_arcPy* one = nullptr;
  int met = 0;
  for (int i = 0; best[i]; ++i) {
    if (!best[i]->Has(ARC_WEAK_KEY)) continue;
    if (++met >= 2) return false;
    one = best[i];
  }
  if (!one || one->start != arc->start || one->end != arc->end) return false;
  const int la = one->text ? s_strnlen16(one->text, c_nArcTextCapacity) : 0;
  const int lb = arc->text ? s_strnlen16(arc->text, c_nArcTextCapacity) : 0;
  if (la == 0 || lb == 0) return la == lb;
  return n_lstring::UicodeCompare(one->text, 2 * la, arc->text, 2 * lb) == 0;
}

void t_CorrectInterface::MakePosCorrectInfo(t_arcPy* arc) {
  const t_parameters* params = t_parameters::GetInstance();
  if (!arc || !arc->text || !params) return;
  const u16* input = params->GetInputStr();
  const int length = params->GetInputLength();
  const int from = params->CalSlideMatchCompLen(arc->start, true);
  const int to = params->CalSlideMatchCompLen(arc->end, true);
  // The span can be longer than the shown letters (apostrophes, slide
  // expansion): the walk ends with the text.
  const int shown = s_strnlen16(arc->text, c_nArcTextCapacity);
  bool first = true;
  for (int i = 0; from + i < to && i < shown && from + i < length; ++i) {
    const u16 c = input[from + i];
    if (c == arc->text[i] || static_cast<u16>(c + 32) == arc->text[i]) continue;
    arc->text[i] = c;
    if (!first) continue;
    first = false;
    arc->keyCorrect = t_KeyCorrectInfo::Make(c, ADJUST_SUB, static_cast<unsigned>((from + i) % 64), 0, false);
    arc->keyCorrect.m_aBytes[4] = static_cast<u8>((i % 8) + c_nAlsoPosBit);
  }
}

void t_CorrectInterface::AdjustUbLMOfJpUsr(t_arcPy* const* path, int& keyScore, int& posScore) {
  const t_UsrCorrect* usr = t_UsrCorrect::GetInstance();
  if (!usr || !usr->UsrKeyIsAttached() || usr->GetRatioOfJp() < c_dJpRatio) return;
  if (path) {
    const t_arcPy* last = nullptr;
    int lastIndex = -1, count = 0;
    for (int i = 0; path[i]; ++i, ++count) {
      if (path[i]->Has(ARC_CORRECT_CACHED)) return;
      if (path[i]->Has(ARC_KEY_CORRECT | ARC_WEAK_KEY)) {
        last = path[i];
        lastIndex = i;
      }
    }
    if (last && last->keyCorrect.Type() == ADJUST_INS && lastIndex != count - 1) return;
  }
  auto grow = [](int& v) {
    const i64 n = i64{v} + c_nJpPenalty;
    v = n > c_nNoScore26 ? c_nNoScore26 : static_cast<int>(n);
  };
  grow(keyScore);
  grow(posScore);
}

namespace {

void MarkCovered(t_arcPy* a, const t_node* nodes, int nodeCount) {
  if (a && t_CorrectInterface::CheckCorrectArcCovered(a, nodes, nodeCount))
    a->keyCorrect.m_aBytes[4] |= t_CorrectInterface::c_nCoveredBit;
}

// Keeps every position arc of a path; answers whether one became confident.
bool KeepPosArcs(const t_path& p, const t_node* nodes, int nodeCount, bool confident) {
  bool any = false;
  for (int i = 0; p.arcs && p.arcs[i]; ++i) {
    t_arcPy* a = p.arcs[i];
    if (!a->Has(ARC_WEAK_KEY)) continue;
    a->kept = 1;
    t_CorrectInterface::MakePosCorrectInfo(a);
    MarkCovered(a, nodes, nodeCount);
    if (confident) {
      a->matchType |= ARC_CORRECT_PAST_MARGIN;
      any = true;
    }
  }
  return any;
}

// Whether an arc may follow the path of frames[0..depth-1]: the rules of
// each keyboard.
bool Admit26(const t_arcPy* a, const t_frame* prev) {
  if (a->deleted || a->Has(ARC_PER_UNIT | ARC_EN_OR_NUM)) return false;
  if (a->Has(ARC_PREFIX) && a->Has(ARC_FUZZY)) return false;
  const bool pathKey = prev && prev->hasKey;
  if (pathKey && a->Has(ARC_FUZZY)) return false;
  if (a->Has(ARC_KEY_CORRECT) && prev && prev->keyCount >= 2) return false;
  if (a->Has(ARC_WEAK_KEY) && (a->Has(ARC_KEY_CORRECT) || pathKey)) return false;
  return true;
}

bool Admit9(const t_arcPy* a, const t_frame* prev, int cap) {
  if (a->deleted || a->Has(ARC_EN_OR_NUM)) return false;
  if (a->end < cap && !a->Has(ARC_WHOLE)) return false;
  const bool key = a->Has(ARC_9KEY_CORRECT), pos = a->Has(ARC_WEAK_KEY);
  if (key && pos) return false;
  if (prev) {
    if (key && (prev->hasKey || prev->hasPos)) return false;
    if (pos && (prev->hasPos || prev->hasKey)) return false;
  }
  return true;
}

// What the rest of a path can still add after an arc, for the 26-key
// search. The decision only moves when a completed path beats the best
// scores found so far (P, Q, B, S2), and those only fall as the search goes
// on; so a subtree none of whose completions can beat them now never will,
// and the search skips it and ends with the same decision. Without this the
// walk is exponential in the nodes: nothing prunes the plain paths.
//
// The rests are worked out once a search, backwards over the nodes below the
// cap, for every kind of continuation; they leave out what depends on the
// whole path, so they admit more than the search meets:
// - plain continuations (no correction arc): the least lm, the least lmPos;
// - continuations to a key path: once a path holds a key arc the search drops
//   it as soon as its lm passes B, and lm can fall again, so the rest is the
//   least, over the continuations, of the highest lm the search checks on the
//   way, the last one raised by what the path must win by;
// - continuations to a position path: the same with lmPos and S2;
// - for each kind, the highest product of the arcs' scores, which the search
//   keeps at least c_fMinPathScore.

// No continuation of the kind. Sums with it stay above c_nNoneFrom, which is
// above every best score, so the minima can take them in without a test.
constexpr int c_nNoRest = (1 << 30) + (1 << 28);
constexpr int c_nNoneFrom = 1 << 30;
// The search multiplies the scores in float, arc by arc, which can come out a
// little above the exact product: the slack keeps every path it would take.
constexpr double c_dMinProductSlack = 0.999;
// Steps of the walk of every path after which the bounds pay.
constexpr int c_nWalkBudget = 400;
// What a key path must win by at its end: below B with one correction, below
// B - c_nTwoKeyMargin with two.
constexpr int c_aKeyWinBy[2] = {1, t_CorrectInterface::c_nTwoKeyMargin + 1};

// The kinds of continuation, by what the path holds so far.
enum e_restKind : int {
  REST_PLAIN,      // lm of plain continuations
  REST_PLAIN_POS,  // lmPos of the same
  REST_KEY0_1,     // no key arc yet, to end with one
  REST_KEY0_2,     // no key arc yet, to end with two
  REST_KEY1_1,     // one key arc, to end with one
  REST_KEY1_2,     // one key arc, to end with two
  REST_KEY2_2,     // two key arcs
  REST_POS0,       // lmPos to a position path, no position arc yet
  REST_POS1,       // lmPos to a position path that holds one
  REST_KINDS
};

int KeyKind(int keys, int total) {
  return keys == 0 ? (total == 1 ? REST_KEY0_1 : REST_KEY0_2)
                   : (keys == 1 ? (total == 1 ? REST_KEY1_1 : REST_KEY1_2) : REST_KEY2_2);
}

// How an arc carries a continuation of kind k: the kind after it (-1 when no
// continuation of the kind goes through it), whether the search checks the
// sum at it, and what a path completed by it needs on top (c_nNoRest: it
// does not count).
struct t_carry {
  int next;
  bool checked;
  int done;
};

t_carry Carry(int k, const t_arcPy* b) {
  const bool key = b->Has(ARC_KEY_CORRECT), weak = b->Has(ARC_WEAK_KEY);
  switch (k) {
    case REST_PLAIN:
    case REST_PLAIN_POS:
      return (key || weak) ? t_carry{-1, false, c_nNoRest} : t_carry{k, false, 0};
    case REST_POS0:
    case REST_POS1: {
      if (key) return {-1, false, c_nNoRest};
      const bool has = k == REST_POS1 || weak;
      return {has ? REST_POS1 : REST_POS0, has, has ? 0 : c_nNoRest};
    }
    default: {
      const int keys = k == REST_KEY0_1 || k == REST_KEY0_2 ? 0 : (k == REST_KEY2_2 ? 2 : 1);
      const int total = k == REST_KEY0_1 || k == REST_KEY1_1 ? 1 : 2;
      if (weak || b->Has(ARC_CORRECT_CACHED) || (keys >= 1 && b->Has(ARC_FUZZY)) || (key && keys >= 2))
        return {-1, false, c_nNoRest};
      const int keys2 = keys + (key ? 1 : 0);
      if (keys2 > total) return {-1, false, c_nNoRest};
      return {KeyKind(keys2, total), keys2 >= 1, keys2 == total ? c_aKeyWinBy[total - 1] : c_nNoRest};
    }
  }
}

bool PosKind(int k) { return k == REST_PLAIN_POS || k == REST_POS0 || k == REST_POS1; }

struct t_rest {
  int v[REST_KINDS];     // the rests after this arc
  int carry[REST_KINDS]; // what a continuation through this arc adds after the step to it
  int steps;             // first of the steps to the arcs out of this arc's end, -1 for none
  // The parts of an arc's score that do not depend on the arc before it.
  int lmId;
  int correctionCost;
  int posErrorCost;
  u8 usable;
};

// Per node: the highest score product of a continuation of each kind from
// it, and the least product of a plain path reaching it.
struct t_nodeRest {
  double prod[REST_KINDS];
  float minProd;
  u8 reached;
};

class t_searchBounds {
 public:
  // false when the bounds cannot be had (no room, a score whose products
  // they cannot follow); the search then walks every path.
  bool Build(t_heap& heap, const t_CorrectInterface::t_models& m, t_node* nodes, int nodeCount) {
    const int cap = m.cap;
    m_nCap = cap;
    m_pFirst = static_cast<int*>(heap.Alloc(sizeof(int) * static_cast<size_t>(cap + 1)));
    m_pNode = static_cast<t_nodeRest*>(heap.Alloc(sizeof(t_nodeRest) * static_cast<size_t>(cap + 1)));
    if (!m_pFirst || !m_pNode) return false;
    int total = 0;
    for (int n = 0; n < cap; ++n) {
      m_pFirst[n] = total;
      for (auto pos = nodes[n].outArcs.GetHeadPos(); const t_arcPy* a = ArcAt(pos); pos = t_heapLink::GetNextPos(pos)) {
        // Products by finite scores of at least 0 keep their order.
        if (!(a->matchScore >= 0.0f && a->matchScore <= 3.0e38f)) return false;
        ++total;
      }
    }
    m_pFirst[cap] = total;
    m_pRest = static_cast<t_rest*>(heap.Alloc(sizeof(t_rest) * static_cast<size_t>(total > 0 ? total : 1)));
    if (!m_pRest) return false;
    int steps = 0;
    for (int n = 0; n < cap; ++n) {
      int i = m_pFirst[n];
      for (auto pos = nodes[n].outArcs.GetHeadPos(); const t_arcPy* a = ArcAt(pos);
           pos = t_heapLink::GetNextPos(pos), ++i) {
        t_rest& r = m_pRest[i];
        r.usable = Usable(a, n, nodeCount) ? 1 : 0;
        r.steps = -1;
        if (r.usable && a->end < cap) {
          r.steps = steps;
          steps += m_pFirst[a->end + 1] - m_pFirst[a->end];
        }
        r.lmId = t_CorrectInterface::LmId(a, m.letterBase);
        r.correctionCost = t_CorrectInterface::CorrectionCost(a);
        r.posErrorCost = t_CorrectInterface::PosErrorCost(a);
      }
    }
    m_pSteps = static_cast<int*>(heap.Alloc(sizeof(int) * static_cast<size_t>(steps > 0 ? steps : 1)));
    if (!m_pSteps) return false;
    for (int n = cap - 1; n >= 0; --n) {
      int i = m_pFirst[n];
      for (auto pos = nodes[n].outArcs.GetHeadPos(); const t_arcPy* a = ArcAt(pos);
           pos = t_heapLink::GetNextPos(pos), ++i) {
        t_rest& r = m_pRest[i];
        for (int& v : r.v) v = c_nNoRest;
        if (r.steps >= 0) Follow(m, nodes, a, r);
      }
      SumUpNode(nodes, n);
    }
    m_bReadsOut = PlainReadsOut(nodes, nodeCount);
    return true;
  }

  // Some plain path drops below the least score or reads the whole input:
  // the only-reading mark is off.
  bool PlainReadsOut() const { return m_bReadsOut; }

  // The two scores of the arc at list place `index` of node `node` after the
  // arc at place `prevIndex` of node `prevNode` (CalculateLM and
  // CalculateLMandPosEM, which score every index after the first alike).
  void Step(int prevNode, int prevIndex, int node, int index, int& lm, int& lmPos) const {
    const int base = m_pSteps[At(prevNode, prevIndex).steps + index];
    const t_rest& r = At(node, index);
    lm = base + r.correctionCost;
    lmPos = base + r.posErrorCost;
  }

  // Whether anything below the arc at place `index` of node `node`, just
  // taken in frame f without completing its path, can still change the
  // decision.
  bool MayMatter(const t_frame& f, int index, int B, int P, int Q, int S2) const {
    if (f.hasKey && f.hasPos) return false;  // such paths are never counted
    const t_rest& r = At(f.node, index);
    const double* prod = m_pNode[f.arc->end].prod;
    const i64 o = f.lm, op = f.lmPos;
    const double s = f.arc->score;
    auto lives = [&](int k) { return s * prod[k] >= c_dMinProductSlack * t_CorrectInterface::c_fMinPathScore; };
    auto within = [&](int k, i64 score, i64 bound) { return score + r.v[k] <= bound && lives(k); };
    const bool cached = (f.matchTypes & ARC_CORRECT_CACHED) != 0;
    auto keyWins = [&](int keys) {
      if (cached) return false;
      if (keys <= 1 && within(KeyKind(keys, 1), o, B)) return true;
      return within(KeyKind(keys, 2), o, B);
    };
    if (f.hasKey) return keyWins(f.keyCount);
    if (f.hasPos) return within(REST_POS1, op, S2);
    if (within(REST_PLAIN, o, i64{P} - 1) || (!cached && within(REST_PLAIN, o, i64{B} - 1))) return true;
    return within(REST_PLAIN_POS, op, i64{Q} - 1) || keyWins(0) || within(REST_POS0, op, S2);
  }

 private:
  const t_rest& At(int node, int index) const { return m_pRest[m_pFirst[node] + index]; }
  // The arc tests of the search that do not depend on the path.
  static bool Usable(const t_arcPy* a, int node, int nodeCount) {
    if (a->start != node || a->end <= node || a->end > nodeCount) return false;
    if (a->deleted || a->Has(ARC_PER_UNIT | ARC_EN_OR_NUM)) return false;
    return !(a->Has(ARC_PREFIX) && a->Has(ARC_FUZZY));
  }
  // The rests after a, from the carries of the arcs out of its end.
  void Follow(const t_CorrectInterface::t_models& m, t_node* nodes, const t_arcPy* a, t_rest& r) {
    const int e = a->end;
    int k = m_pFirst[e];
    int* step = &m_pSteps[r.steps];
    for (auto pos = nodes[e].outArcs.GetHeadPos(); const t_arcPy* b = ArcAt(pos);
         pos = t_heapLink::GetNextPos(pos), ++k, ++step) {
      const t_rest& rb = m_pRest[k];
      if (!rb.usable) continue;
      const int bigram =
          m.adjuster ? m.adjuster->GetbgmLM(static_cast<short>(r.lmId), static_cast<short>(rb.lmId)) : 0;
      const int base = bigram + UsrLM(m, 1, a, b);
      *step = base;
      for (int j = 0; j < REST_KINDS; ++j) {
        const int v = base + rb.carry[j];
        r.v[j] = v < r.v[j] ? v : r.v[j];
      }
    }
  }
  // The carries of the arcs out of node n, whose rests are known, and the
  // node's products.
  void SumUpNode(t_node* nodes, int n) {
    t_nodeRest& nr = m_pNode[n];
    for (double& p : nr.prod) p = 0;
    int i = m_pFirst[n];
    for (auto pos = nodes[n].outArcs.GetHeadPos(); const t_arcPy* b = ArcAt(pos);
         pos = t_heapLink::GetNextPos(pos), ++i) {
      t_rest& rb = m_pRest[i];
      for (int& c : rb.carry) c = c_nNoRest;
      if (!rb.usable) continue;
      const bool done = b->end >= m_nCap;
      for (int k = 0; k < REST_KINDS; ++k) {
        const t_carry c = Carry(k, b);
        if (c.next < 0) continue;
        int after;
        double prod;
        if (done) {
          after = c.done;
          prod = c.done < c_nNoneFrom ? 1.0 : 0.0;
        } else {
          after = rb.v[c.next];
          if (c.checked && after < 0) after = 0;
          prod = m_pNode[b->end].prod[c.next];
        }
        if (after >= c_nNoneFrom) continue;
        rb.carry[k] = (PosKind(k) ? rb.posErrorCost : rb.correctionCost) + after;
        const double p = static_cast<double>(b->matchScore) * prod;
        if (p > nr.prod[k]) nr.prod[k] = p;
      }
    }
  }
  // Whether the search's walk of the plain paths, which nothing prunes,
  // meets an arc whose path score falls below the least (after the first
  // arc) or a path that reads to the last node. The least product of a plain
  // path up to an arc is the least product up to its start node times its
  // score, products by a score of at least 0 keeping their order.
  bool PlainReadsOut(t_node* nodes, int nodeCount) {
    for (int n = 0; n < m_nCap; ++n) m_pNode[n].reached = 0;
    for (int n = 0; n < m_nCap; ++n) {
      if (n > 0 && !m_pNode[n].reached) continue;
      int i = m_pFirst[n];
      for (auto pos = nodes[n].outArcs.GetHeadPos(); const t_arcPy* a = ArcAt(pos);
           pos = t_heapLink::GetNextPos(pos), ++i) {
        if (!m_pRest[i].usable || a->Has(ARC_KEY_CORRECT | ARC_WEAK_KEY)) continue;
        const float p = n == 0 ? a->matchScore : m_pNode[n].minProd * a->matchScore;
        if (n > 0 && p < t_CorrectInterface::c_fMinPathScore) return true;
        if (a->end >= m_nCap) {
          if (a->end == nodeCount) return true;
          continue;
        }
        t_nodeRest& to = m_pNode[a->end];
        if (!to.reached || p < to.minProd) to.minProd = p;
        to.reached = 1;
      }
    }
    return false;
  }

  int m_nCap = 0;
  int* m_pFirst = nullptr;
  t_rest* m_pRest = nullptr;
  t_nodeRest* m_pNode = nullptr;
  int* m_pSteps = nullptr;
  bool m_bReadsOut = false;
};

// What the 26-key walk keeps of the complete paths it has seen, for the
// decision: B and the path `best` behind it, with its key corrections K1 and
// K2 (a path of two pays a penalty); P and Q, the plain paths' best scores
// with and without the position terms; S1 and S2, the two best position paths.
struct t_walk26 {
  int B, P, Q, S1, S2;
  t_arcPy* K1;
  t_arcPy* K2;
  bool onlyReading;  // no plain path reads out the whole input
  t_path best, bestPos, secondPos;

  void Restart() {
    B = P = Q = S1 = S2 = t_CorrectInterface::c_nNoScore26;
    K1 = K2 = nullptr;
    onlyReading = true;
    best.arcs[0] = bestPos.arcs[0] = secondPos.arcs[0] = nullptr;
  }
};

// A complete path, frames[0..d], counted by its kind: plain, position only or
// key only (a path with both is never counted).
void RecordPath26(t_walk26& w, const t_frame* frames, int d, int nodeCount) {
  const t_frame& f = frames[d];
  auto bestRule = [&]() {
    if (f.lm >= w.B || (f.matchTypes & ARC_CORRECT_CACHED)) return;
    if (f.keyCount >= 2 && !(i64{f.lm} < i64{w.B} - t_CorrectInterface::c_nTwoKeyMargin)) return;
    CopyFrames(frames, d, w.best);
    w.K1 = NthWith(w.best, ARC_KEY_CORRECT, 0);
    w.K2 = NthWith(w.best, ARC_KEY_CORRECT, 1);
    w.B = f.keyCount >= 2 ? f.lm + t_CorrectInterface::c_nTwoKeyPenalty : f.lm;
  };
  if (!f.hasKey && !f.hasPos) {
    if (f.arc->end == nodeCount) w.onlyReading = false;
    if (f.lmPos < w.Q) w.Q = f.lmPos;
    if (f.lm < w.P) w.P = f.lm;
    bestRule();
  } else if (f.hasPos && !f.hasKey) {
    if (f.lmPos <= w.S1) {
      CopyPath(w.bestPos, w.secondPos);
      w.S2 = w.S1;
      CopyFrames(frames, d, w.bestPos);
      w.S1 = f.lmPos;
    } else if (f.lmPos <= w.S2) {
      CopyFrames(frames, d, w.secondPos);
      w.S2 = f.lmPos;
    }
  } else if (f.hasKey && !f.hasPos) {
    bestRule();
  }
}

// The decision over what the walk kept: the key corrections of the best path
// when they win over the plain paths by a margin, and the position
// corrections when they win over the plain ones.
void KeepCorrections26(t_walk26& w, t_node* nodes, int nodeCount, bool posOn) {
  using t_ci = t_CorrectInterface;
  t_ci::AdjustUbLMOfJpUsr(w.best.arcs, w.B, w.S1);
  const i64 dm = i64{w.P} - w.B;
  const int margin = static_cast<int>(Clamp64(dm));
  if (dm > 0 && w.K1 && (!posOn || w.S1 < w.Q || t_ci::CheckNeedCorrect(w.K1, margin))) {
    for (t_arcPy* k : {w.K1, w.K2}) {
      if (!k) continue;
      if (dm > t_ci::c_nSureMargin26) k->matchType |= ARC_CORRECT_PAST_MARGIN;
      k->kept = 1;
      MarkCovered(k, nodes, nodeCount);
      if (w.onlyReading) k->onlyReading = 1;
    }
  }
  const i64 e = i64{w.Q} - w.S1;
  if (e > 0) {
    if (t_ci::CheckSame(w.K1, w.bestPos.arcs, w.secondPos.arcs)) {
      w.K1->keyCorrect.m_aBytes[4] |= t_ci::c_nAlsoPosBit;
      (void)KeepPosArcs(w.secondPos, nodes, nodeCount, false);
    } else if (e > t_ci::c_nPosMargin26 || dm > 0) {
      const bool sure = e > t_ci::c_nSureMargin26 && (!w.K1 || !w.K1->Has(ARC_CORRECT_PAST_MARGIN));
      (void)KeepPosArcs(w.bestPos, nodes, nodeCount, sure);
    }
  }
}

// What the nine-key walk keeps of the complete paths: the two best
// correcting paths (B1, B2), the best position path (S) and the plain paths'
// best scores with and without the position terms (P, Q).
struct t_walk9 {
  int B1 = t_CorrectInterface::c_nNoScore9;
  int B2 = t_CorrectInterface::c_nNoScore9;
  int P = t_CorrectInterface::c_nNoScore9;
  int Q = t_CorrectInterface::c_nNoScore9;
  int S = t_CorrectInterface::c_nNoScore9;
  t_path bestKey, secondKey, bestPos;
};

// A complete path, frames[0..d], counted by its kind: correcting, position
// or plain.
void RecordPath9(t_walk9& w, const t_frame* frames, int d) {
  const t_frame& f = frames[d];
  if (f.hasKey) {
    if (f.lm < w.B1) {
      CopyPath(w.bestKey, w.secondKey);
      w.B2 = w.B1;
      CopyFrames(frames, d, w.bestKey);
      w.B1 = f.lm;
    } else if (w.B1 < f.lm && f.lm < w.B2) {
      CopyFrames(frames, d, w.secondKey);
      w.B2 = f.lm;
    }
  } else if (f.hasPos) {
    if (f.lmPos < w.S) {
      CopyFrames(frames, d, w.bestPos);
      w.S = f.lmPos;
    }
  } else {
    if (f.lm < w.P) w.P = f.lm;
    if (f.lmPos < w.Q) w.Q = f.lmPos;
  }
}

// The nine-key decision over what the walk kept: the position path, then the
// best correcting path, then the second one unless a position path was kept.
void KeepCorrections9(const t_walk9& w, t_node* nodes, int nodeCount) {
  using t_ci = t_CorrectInterface;
  t_arcPy* K1 = NthWith(w.bestKey, ARC_9KEY_CORRECT, 0);
  t_arcPy* K2 = NthWith(w.secondKey, ARC_9KEY_CORRECT, 0);
  t_arcPy* A = NthWith(w.bestPos, ARC_WEAK_KEY, 0);
  bool posApplied = false, posSure = false;
  const i64 qs = i64{w.Q} - w.S;
  if (t_ci::CheckNeedCorrect9Key(w.bestPos.arcs, static_cast<int>(Clamp64(qs)))) {
    if (K1 && A && t_ci::IsArcEqual(A, K1)) {
      K1->keyCorrect.m_aBytes[4] |= t_ci::c_nAlsoPosBit;
    } else if (A) {
      posApplied = true;
      posSure = KeepPosArcs(w.bestPos, nodes, nodeCount, qs > t_ci::c_nSureMargin9);
    }
  }
  const i64 pb1 = i64{w.P} - w.B1;
  if (t_ci::CheckNeedCorrect9Key(w.bestKey.arcs, static_cast<int>(Clamp64(pb1)))) {
    for (int i = 0; w.bestKey.arcs[i]; ++i) {
      t_arcPy* a = w.bestKey.arcs[i];
      a->kept = 1;
      if (a->Has(ARC_9KEY_CORRECT) && pb1 > t_ci::c_nSureMargin9 && !posSure) a->matchType |= ARC_CORRECT_PAST_MARGIN;
    }
  }
  const i64 pb2 = i64{w.P} - w.B2;
  if (!posApplied && K1 && K2 && !t_ci::IsArcEqual(K1, K2) &&
      t_ci::CheckNeedCorrect9Key(w.secondKey.arcs, static_cast<int>(Clamp64(pb2)))) {
    for (int i = 0; w.secondKey.arcs[i]; ++i) {
      t_arcPy* a = w.secondKey.arcs[i];
      a->kept = 1;
      // Only a correction can be hidden behind a plain arc; a plain arc
      // would find itself.
      if (a->Has(ARC_9KEY_CORRECT)) MarkCovered(a, nodes, nodeCount);
    }
  }
}

}  // namespace

void t_CorrectInterface::DepthSearchCorrectArc(t_heap& scratch, t_node* nodes, int nodeCount, bool posOn) const {
  Search26(scratch, nodes, nodeCount, posOn, true);
}

void t_CorrectInterface::DepthSearchCorrectArcEveryPath(t_heap& scratch, t_node* nodes, int nodeCount,
                                                        bool posOn) const {
  Search26(scratch, nodes, nodeCount, posOn, false);
}

void t_CorrectInterface::Search26(t_heap& scratch, t_node* nodes, int nodeCount, bool posOn, bool bounded) {
  const t_parameters* params = t_parameters::GetInstance();
  if (!params || !params->Is26KeyCorrect() || !nodes || nodeCount <= 0 || !NoSlideSegment(params)) return;
  const t_models m = Models(nodeCount);
  const int cap = m.cap;
  t_heap heap(&scratch);
  t_frame* frames = static_cast<t_frame*>(heap.Alloc(sizeof(t_frame) * static_cast<size_t>(cap + 1)));
  t_walk26 w;
  t_path tmp;
  if (!frames || !MakePath(heap, cap + 2, w.best) || !MakePath(heap, cap + 2, w.bestPos) ||
      !MakePath(heap, cap + 2, w.secondPos) || !MakePath(heap, cap + 2, tmp))
    return;
  // A short walk costs less than the bounds: they are worked out only once
  // the walk of every path has taken c_nWalkBudget steps, and the walk then
  // starts again (it leaves nothing behind but the arcs' scores, which every
  // path writes before it reads them).
  t_searchBounds bounds;
  bool skip = false;
  int budget = bounded ? c_nWalkBudget : -1;
  bool again;
  do {
    again = false;
    w.Restart();
    int d = 0;
    frames[0] = t_frame{};
    frames[0].node = 0;
    frames[0].pos = nodes[0].outArcs.GetHeadPos();
    while (d >= 0) {
      if (budget >= 0 && --budget < 0) {
        skip = bounds.Build(heap, m, nodes, nodeCount);
        if (skip) {
          again = true;
          break;
        }
      }
      t_frame& f = frames[d];
      t_arcPy* a = ArcAt(f.pos);
      if (!a) {
        --d;
        continue;
      }
      f.pos = t_heapLink::GetNextPos(f.pos);
      const int index = f.index++;
      const t_frame* prev = d > 0 ? &frames[d - 1] : nullptr;
      if (a->start != f.node || a->end <= f.node || a->end > nodeCount) continue;
      if (!Admit26(a, prev)) continue;
      const bool key = a->Has(ARC_KEY_CORRECT), pos = a->Has(ARC_WEAK_KEY);
      f.arc = a;
      f.next = a->end;
      f.hasKey = (prev && prev->hasKey) || key;
      f.hasPos = (prev && prev->hasPos) || pos;
      f.keyCount = (prev ? prev->keyCount : 0) + (key ? 1 : 0);
      f.matchTypes = (prev ? prev->matchTypes : 0u) | a->matchType;
      if (!prev) {
        a->score = a->matchScore;
      } else {
        a->score = prev->arc->score * a->matchScore;
        if (a->score < c_fMinPathScore) {
          if (!f.hasKey && !f.hasPos) w.onlyReading = false;
          continue;
        }
      }
      const t_arcPy* prevArc = prev ? prev->arc : nullptr;
      if (skip && prev) {
        int lm = 0, lmPos = 0;
        bounds.Step(prev->node, prev->index - 1, f.node, index, lm, lmPos);
        f.lm = prev->lm + lm;
        f.lmPos = prev->lmPos + lmPos;
      } else {
        f.lm = (prev ? prev->lm : 0) + CalculateLM(m, d, prevArc, a);
        f.lmPos = (prev ? prev->lmPos : 0) + CalculateLMandPosEM(m, d, prevArc, a);
      }
      if (!((f.lm <= w.B || !f.hasKey) && (f.lmPos <= w.S2 || !f.hasPos))) continue;
      if (a->end < cap) {
        if (d + 1 > cap) continue;
        if (skip && !bounds.MayMatter(f, index, w.B, w.P, w.Q, w.S2)) continue;
        t_frame& g = frames[d + 1];
        g = t_frame{};
        g.node = a->end;
        g.pos = nodes[a->end].outArcs.GetHeadPos();
        ++d;
        continue;
      }
      RecordPath26(w, frames, d, nodeCount);
    }
  } while (again);

  // The skipped subtrees hold plain paths too: their part of the mark
  // comes from the bounds, which look at every plain path.
  if (skip) w.onlyReading = !bounds.PlainReadsOut();
  KeepCorrections26(w, nodes, nodeCount, posOn);
}

void t_CorrectInterface::DepthSearchDigitsCorrectArc(t_heap& scratch, t_node* nodes, int nodeCount) const {
  const t_parameters* params = t_parameters::GetInstance();
  if (!params || !params->Is9KeyCorrect() || !nodes || nodeCount <= 0 || !NoSlideSegment(params)) return;
  const t_models m = Models(nodeCount);
  const int cap = m.cap;
  t_heap heap(&scratch);
  t_frame* frames = static_cast<t_frame*>(heap.Alloc(sizeof(t_frame) * static_cast<size_t>(cap + 1)));
  t_walk9 w;
  if (!frames || !MakePath(heap, cap + 2, w.bestKey) || !MakePath(heap, cap + 2, w.secondKey) ||
      !MakePath(heap, cap + 2, w.bestPos))
    return;

  int d = 0;
  frames[0] = t_frame{};
  frames[0].pos = nodes[0].outArcs.GetHeadPos();
  while (d >= 0) {
    t_frame& f = frames[d];
    t_arcPy* a = ArcAt(f.pos);
    if (!a) {
      --d;
      continue;
    }
    f.pos = t_heapLink::GetNextPos(f.pos);
    const t_frame* prev = d > 0 ? &frames[d - 1] : nullptr;
    if (a->start != f.node || a->end <= f.node || a->end > nodeCount) continue;
    if (!Admit9(a, prev, cap)) continue;
    f.arc = a;
    f.next = a->end;
    f.hasKey = (prev && prev->hasKey) || a->Has(ARC_9KEY_CORRECT);
    f.hasPos = (prev && prev->hasPos) || a->Has(ARC_WEAK_KEY);
    f.matchTypes = a->matchType;
    if (!prev) {
      a->score = a->matchScore;
    } else {
      a->score = prev->arc->score * a->matchScore;
      if (a->score < c_fMinPathScore) continue;
    }
    const t_arcPy* prevArc = prev ? prev->arc : nullptr;
    // In 64 bits: user terms can make sums negative, and the starting scores
    // are the largest int.
    const i64 lm = i64{prev ? prev->lm : 0} + CalculateLM(m, d, prevArc, a);
    const i64 lmPos = i64{prev ? prev->lmPos : 0} + CalculateLMandPosEM(m, d, prevArc, a);
    f.lm = static_cast<int>(Clamp64(lm));
    f.lmPos = static_cast<int>(Clamp64(lmPos));
    if (!((f.lm <= w.B2 || !f.hasKey) && (f.lmPos <= w.S || !f.hasPos))) continue;
    if (a->end < cap) {
      if (d + 1 > cap) continue;
      t_frame& g = frames[d + 1];
      g = t_frame{};
      g.node = a->end;
      g.pos = nodes[a->end].outArcs.GetHeadPos();
      ++d;
      continue;
    }
    RecordPath9(w, frames, d);
  }

  KeepCorrections9(w, nodes, nodeCount);
}
