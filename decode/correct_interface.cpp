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
  return params->GetCompInfo().GetSlideSegCount(c_nCompMaxPositions, false) == 0;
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
  m.usr = usr && usr->UsrKeyIsAttached() ? usr : nullptr;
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

int t_CorrectInterface::CalculateLM(const t_models& m, int index, const t_arcPy* prev, const t_arcPy* arc) {
  if (!arc) return 0;
  int v = BaseLM(m, index, prev, arc);
  if (arc->Has(ARC_KEY_CORRECT | ARC_9KEY_CORRECT)) v += arc->keyCorrect.Cost();
  return v + UsrLM(m, index, prev, arc);
}

int t_CorrectInterface::CalculateLMandPosEM(const t_models& m, int index, const t_arcPy* prev, const t_arcPy* arc) {
  if (!arc) return 0;
  int v = BaseLM(m, index, prev, arc);
  if (arc->Has(ARC_WEAK_KEY)) {
    const float p = static_cast<float>(arc->score16) / 10000.0f;
    if (p <= c_fMinPathScore) {
      v += c_nFloorCost;
    } else if (p < 1.0f) {
      v += static_cast<int>(0.25 * static_cast<double>(CalGEM(p) - CalGEM(1.0f - p)));
    }
  }
  return v + UsrLM(m, index, prev, arc);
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

}  // namespace

void t_CorrectInterface::DepthSearchCorrectArc(t_heap& scratch, t_node* nodes, int nodeCount, bool posOn) const {
  const t_parameters* params = t_parameters::GetInstance();
  if (!params || !params->Is26KeyCorrect() || !nodes || nodeCount <= 0 || !NoSlideSegment(params)) return;
  const t_models m = Models(nodeCount);
  const int cap = m.cap;
  t_heap heap(&scratch);
  t_frame* frames = static_cast<t_frame*>(heap.Alloc(sizeof(t_frame) * static_cast<size_t>(cap + 1)));
  t_path best, bestPos, secondPos, tmp;
  if (!frames || !MakePath(heap, cap + 2, best) || !MakePath(heap, cap + 2, bestPos) ||
      !MakePath(heap, cap + 2, secondPos) || !MakePath(heap, cap + 2, tmp))
    return;
  int B = c_nNoScore26, P = c_nNoScore26, Q = c_nNoScore26, S1 = c_nNoScore26, S2 = c_nNoScore26;
  t_arcPy* K1 = nullptr;
  t_arcPy* K2 = nullptr;
  bool onlyReading = true;

  int d = 0;
  frames[0] = t_frame{};
  frames[0].node = 0;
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
        if (!f.hasKey && !f.hasPos) onlyReading = false;
        continue;
      }
    }
    const t_arcPy* prevArc = prev ? prev->arc : nullptr;
    f.lm = (prev ? prev->lm : 0) + CalculateLM(m, d, prevArc, a);
    f.lmPos = (prev ? prev->lmPos : 0) + CalculateLMandPosEM(m, d, prevArc, a);
    if (!((f.lm <= B || !f.hasKey) && (f.lmPos <= S2 || !f.hasPos))) continue;
    if (a->end < cap) {
      if (d + 1 > cap) continue;
      t_frame& g = frames[d + 1];
      g = t_frame{};
      g.node = a->end;
      g.pos = nodes[a->end].outArcs.GetHeadPos();
      ++d;
      continue;
    }
    // A complete path.
    auto bestRule = [&]() {
      if (f.lm >= B || (f.matchTypes & ARC_CORRECT_CACHED)) return;
      if (f.keyCount >= 2 && !(i64{f.lm} < i64{B} - c_nTwoKeyMargin)) return;
      CopyFrames(frames, d, best);
      K1 = NthWith(best, ARC_KEY_CORRECT, 0);
      K2 = NthWith(best, ARC_KEY_CORRECT, 1);
      B = f.keyCount >= 2 ? f.lm + c_nTwoKeyPenalty : f.lm;
    };
    if (!f.hasKey && !f.hasPos) {
      if (a->end == nodeCount) onlyReading = false;
      if (f.lmPos < Q) Q = f.lmPos;
      if (f.lm < P) P = f.lm;
      bestRule();
    } else if (f.hasPos && !f.hasKey) {
      if (f.lmPos <= S1) {
        CopyPath(bestPos, secondPos);
        S2 = S1;
        CopyFrames(frames, d, bestPos);
        S1 = f.lmPos;
      } else if (f.lmPos <= S2) {
        CopyFrames(frames, d, secondPos);
        S2 = f.lmPos;
      }
    } else if (f.hasKey && !f.hasPos) {
      bestRule();
    }
  }

  AdjustUbLMOfJpUsr(best.arcs, B, S1);
  const i64 dm = i64{P} - B;
  const int margin = static_cast<int>(Clamp64(dm));
  if (dm > 0 && K1 && (!posOn || S1 < Q || CheckNeedCorrect(K1, margin))) {
    for (t_arcPy* k : {K1, K2}) {
      if (!k) continue;
      if (dm > c_nSureMargin26) k->matchType |= ARC_CORRECT_PAST_MARGIN;
      k->kept = 1;
      MarkCovered(k, nodes, nodeCount);
      if (onlyReading) k->onlyReading = 1;
    }
  }
  const i64 e = i64{Q} - S1;
  if (e > 0) {
    if (CheckSame(K1, bestPos.arcs, secondPos.arcs)) {
      K1->keyCorrect.m_aBytes[4] |= c_nAlsoPosBit;
      (void)KeepPosArcs(secondPos, nodes, nodeCount, false);
    } else if (e > c_nPosMargin26 || dm > 0) {
      const bool sure = e > c_nSureMargin26 && (!K1 || !K1->Has(ARC_CORRECT_PAST_MARGIN));
      (void)KeepPosArcs(bestPos, nodes, nodeCount, sure);
    }
  }
}

void t_CorrectInterface::DepthSearchDigitsCorrectArc(t_heap& scratch, t_node* nodes, int nodeCount) const {
  const t_parameters* params = t_parameters::GetInstance();
  if (!params || !params->Is9KeyCorrect() || !nodes || nodeCount <= 0 || !NoSlideSegment(params)) return;
  const t_models m = Models(nodeCount);
  const int cap = m.cap;
  t_heap heap(&scratch);
  t_frame* frames = static_cast<t_frame*>(heap.Alloc(sizeof(t_frame) * static_cast<size_t>(cap + 1)));
  t_path bestKey, secondKey, bestPos;
  if (!frames || !MakePath(heap, cap + 2, bestKey) || !MakePath(heap, cap + 2, secondKey) ||
      !MakePath(heap, cap + 2, bestPos))
    return;
  int B1 = c_nNoScore9, B2 = c_nNoScore9, P = c_nNoScore9, Q = c_nNoScore9, S = c_nNoScore9;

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
    if (!((f.lm <= B2 || !f.hasKey) && (f.lmPos <= S || !f.hasPos))) continue;
    if (a->end < cap) {
      if (d + 1 > cap) continue;
      t_frame& g = frames[d + 1];
      g = t_frame{};
      g.node = a->end;
      g.pos = nodes[a->end].outArcs.GetHeadPos();
      ++d;
      continue;
    }
    if (f.hasKey) {
      if (f.lm < B1) {
        CopyPath(bestKey, secondKey);
        B2 = B1;
        CopyFrames(frames, d, bestKey);
        B1 = f.lm;
      } else if (B1 < f.lm && f.lm < B2) {
        CopyFrames(frames, d, secondKey);
        B2 = f.lm;
      }
    } else if (f.hasPos) {
      if (f.lmPos < S) {
        CopyFrames(frames, d, bestPos);
        S = f.lmPos;
      }
    } else {
      if (f.lm < P) P = f.lm;
      if (f.lmPos < Q) Q = f.lmPos;
    }
  }

  t_arcPy* K1 = NthWith(bestKey, ARC_9KEY_CORRECT, 0);
  t_arcPy* K2 = NthWith(secondKey, ARC_9KEY_CORRECT, 0);
  t_arcPy* A = NthWith(bestPos, ARC_WEAK_KEY, 0);
  bool posApplied = false, posSure = false;
  const i64 qs = i64{Q} - S;
  if (CheckNeedCorrect9Key(bestPos.arcs, static_cast<int>(Clamp64(qs)))) {
    if (K1 && A && IsArcEqual(A, K1)) {
      K1->keyCorrect.m_aBytes[4] |= c_nAlsoPosBit;
    } else if (A) {
      posApplied = true;
      posSure = KeepPosArcs(bestPos, nodes, nodeCount, qs > c_nSureMargin9);
    }
  }
  const i64 pb1 = i64{P} - B1;
  if (CheckNeedCorrect9Key(bestKey.arcs, static_cast<int>(Clamp64(pb1)))) {
    for (int i = 0; bestKey.arcs[i]; ++i) {
      t_arcPy* a = bestKey.arcs[i];
      a->kept = 1;
      if (a->Has(ARC_9KEY_CORRECT) && pb1 > c_nSureMargin9 && !posSure) a->matchType |= ARC_CORRECT_PAST_MARGIN;
    }
  }
  const i64 pb2 = i64{P} - B2;
  if (!posApplied && K1 && K2 && !IsArcEqual(K1, K2) &&
      CheckNeedCorrect9Key(secondKey.arcs, static_cast<int>(Clamp64(pb2)))) {
    for (int i = 0; secondKey.arcs[i]; ++i) {
      t_arcPy* a = secondKey.arcs[i];
      a->kept = 1;
      // Only a correction can be hidden behind a plain arc; a plain arc
      // would find itself.
      if (a->Has(ARC_9KEY_CORRECT)) MarkCovered(a, nodes, nodeCount);
    }
  }
}
