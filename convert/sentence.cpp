// The dynamic programme of the whole-sentence converter and its result.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>

#include "convert/ct_adapt_seam.h"
#include "convert/en_interface.h"
#include "convert/sentence.h"
#include "decode/py_network.h"
#include "decode/pys_list.h"
#include "dict/bigram_dict.h"
#include "dict/py_dict_interface.h"
#include "dict/sys_dict.h"
#include "runtime/byte_writer.h"
#include "runtime/hybrid.h"
#include "runtime/lstring.h"
#include "runtime/parameters.h"

namespace {

constexpr i64 c_nCostMax = INT32_MAX;
// EnModePenalty multiplies only below these, so that the product stays an i32.
constexpr i64 c_nLatinPairBound = 429496728;
constexpr i64 c_nLatinPenaltyBound = 429496727;
constexpr i64 c_nLatinFactor = 5;
// Sentence lengths (characters on the best path) past which arcs are narrowed
// or left out.
constexpr int c_nLongSentence = 11;
constexpr int c_nMidSentence = 9;
// Nodes followed back from the best one.
constexpr int c_nMaxPathWords = 128;
// Letter ids of English characters: lower case c + 316, upper case c + 348.
constexpr int c_nLowerToId = c_nLetterIdBase - 'a';
constexpr int c_nUpperToId = c_nLetterIdBase - 'A';
// Single-filter show masks: the typed symbol of a symbol run, and the letter
// case the user chose.
constexpr u32 c_uShowSymbolMask = c_uFilterSymbolRun;
constexpr u32 c_uShowCaseMask = c_uFilterNumOrLetter;

i64 Saturate(i64 v) { return std::clamp<i64>(v, 0, c_nCostMax); }

// The first slot of the highest cost: the one a cheaper extension replaces
// once the beam is full.
int WorstSlot(const i64* slotCost, int used) {
  int worst = 0;
  for (int s = 1; s < used; ++s) {
    if (slotCost[s] > slotCost[worst]) worst = s;
  }
  return worst;
}

bool IsNineKeyType(EKeyboardType t) { return t == KEYBOARD_9KEY || t == KEYBOARD_9KEY_SP; }
bool Is26KeyType(EKeyboardType t) { return t == KEYBOARD_26KEY || t == KEYBOARD_26KEY_SP; }

// Switches the nodes depend on, one bit each.
constexpr u32 c_uRun26KeyCorrect = 0x1;
constexpr u32 c_uRun9KeyCorrect = 0x2;
constexpr u32 c_uRun26KeyPosCorrect = 0x4;
constexpr u32 c_uRunNameMode = 0x8;
constexpr u32 c_uRunSlideOpen = 0x10;

// Pairs of a left word with at most this many are not kept in the memo.
constexpr u32 c_nShortFollowers = 16;

// The match bits the extension reads: a kept position's arcs may differ in
// the others (a prefix that no longer reaches the last node).

constexpr u32 c_uKeyedMatchBits = ARC_KEY_CORRECT | ARC_WEAK_KEY | ARC_9KEY_CORRECT | ARC_FUZZY | ARC_PER_UNIT;

}  // namespace

// ---- state ----

const t_Sentence::t_lowEntry t_Sentence::ms_noKeyEntry{};

bool t_Sentence::t_runStamp::Same(const t_runStamp& o) const {
  return keyboard == o.keyboard && inputType == o.inputType && fuzzy == o.fuzzy && spScheme == o.spScheme &&
         switches == o.switches && filterEnd == o.filterEnd && dicts.sysDict == o.dicts.sysDict &&
         dicts.sysTree == o.dicts.sysTree && dicts.pyTree == o.dicts.pyTree && dicts.en == o.dicts.en &&
         dicts.nameData == o.dicts.nameData && dicts.bigram == o.dicts.bigram && bigramLoaded == o.bigramLoaded;
}

t_Sentence::t_runStamp t_Sentence::CurrentStamp() const {
  const t_parameters& params = *t_parameters::GetInstance();
  t_runStamp s;
  s.keyboard = params.GetKeyboardType();
  s.inputType = params.GetInputType();
  s.fuzzy = params.GetFuzzyInfo();
  s.spScheme = params.GetSpScheme();
  s.switches = (params.Is26KeyCorrect() ? c_uRun26KeyCorrect : 0) | (params.Is9KeyCorrect() ? c_uRun9KeyCorrect : 0) |
               (params.Is26PosionCorrect() ? c_uRun26KeyPosCorrect : 0) | (params.IsNameMode() ? c_uRunNameMode : 0) |
               (params.IsSlideOpen() ? c_uRunSlideOpen : 0);
  s.filterEnd = static_cast<u32>(params.GetCompInfo().GetFilterEnd(64, false));
  s.dicts = m_dicts;
  s.bigramLoaded = m_dicts.bigram && m_dicts.bigram->IsLoaded();
  const u16* in = params.GetInputStr();
  for (int i = 0; in && i < c_nMaxPositions && in[i]; ++i) s.input[i] = in[i];
  return s;
}

void t_Sentence::InitSentenceResultSpace() {
  // Only the characters of the last result were written: the rest is zero.
  const size_t used = std::min<size_t>(m_nSentenceChars, c_nMaxChars) + 1;
  std::memset(m_szSentence, 0, used * sizeof(m_szSentence[0]));
  std::memset(m_lsSentencePyIds, 0, std::min(sizeof(m_lsSentencePyIds), 2 * used));
  std::memset(m_aShowStr, 0, used * sizeof(m_aShowStr[0]));
  std::memset(m_aInputEnd, 0, used * sizeof(m_aInputEnd[0]));
  m_nSentenceChars = 0;
  m_nSentenceEndPos = 0;
  m_uSentenceInfo = 0;
  m_nLastWordChars = 0;
  m_nBestNode = -1;
}

void t_Sentence::SentenceSpaceClear(int a, int b) {
  if (a <= 1) {
    // Held positions keep their records.
    if (m_bHeld) {
      m_nDmiTotal = 0;
      m_nItemCount = 0;
    } else {
      ResetMatchRecords();
    }
    m_nNodeTotal = 1;
    for (t_sentencePos& pos : m_aPos) pos = t_sentencePos();
    m_aPos[0].nodeCount = 1;
    m_pNode[0] = tagTMatrixNode();
    m_nSentenceLen = 0;
    return;
  }
  const int lo = b > 0 ? a - b + 1 : a;
  const int hi = b > 0 ? a : a - b;
  for (int p = std::max(lo, 1); p <= std::min(hi, c_nMaxPositions - 1); ++p) {
    t_sentencePos& pos = m_aPos[p];
    m_nDmiTotal = std::max(0, m_nDmiTotal - pos.dmiCount);
    m_nNodeTotal = std::max(1, m_nNodeTotal - pos.nodeCount);
    pos.dmiCount = 0;
    pos.nodeCount = 0;
  }
  m_nSentenceLen = GetSentenceLen(lo - 1);
}

void t_Sentence::GrowNodeRoom(int need) {
  need = std::min(need, c_nMaxNodes);
  if (need <= m_nNodeRoom) return;
  const int room = std::min(std::max(need, 2 * m_nNodeRoom), c_nMaxNodes);
  std::unique_ptr<tagTMatrixNode[]> grown(new (std::nothrow) tagTMatrixNode[room]);
  if (!grown) return;
  // Held positions may lie above the total: every node of the old room moves.
  std::copy(m_pNode, m_pNode + m_nNodeRoom, grown.get());
  m_pGrownNodes = std::move(grown);
  m_pNode = m_pGrownNodes.get();
  m_nNodeRoom = room;
}

void t_Sentence::PrepareExtend(int p) {
  GrowNodeRoom(m_nNodeTotal + c_nLargePosNodes + 1);
  t_sentencePos& pos = m_aPos[p];
  pos.firstNode = static_cast<u16>(m_nNodeTotal);
  pos.firstDmi = static_cast<u16>(m_nDmiTotal);
  pos.nodeCount = 0;
  pos.dmiCount = 0;
}

// ---- the run ----

bool t_Sentence::CheckMakeSentence(int nodeCount) const {
  const t_parameters& params = *t_parameters::GetInstance();
  if (!(m_dicts.en && m_dicts.en->CheckENState())) return !(m_pPysList && m_pPysList->HasWholeInputWord(nodeCount));
  if (params.GetCompInfo().GetFilterEnd(64, false) != 0 && !params.AllSyllableFilterIsEn()) return true;
  if (params.AllInputModeIsMatch(0)) return false;
  return !params.AllInputModeIsMatch(1);
}

int t_Sentence::GetStartLevel(int nodeCount, const t_runStamp* known) const {
  const t_parameters& params = *t_parameters::GetInstance();
  const t_compInfo& comp = params.GetCompInfo();
  if (!params.GetLastSentence()) return 1;
  const u16* last = params.GetLastInputStr();
  const u16* in = params.GetInputStr();
  if (!last || !last[0] || !in) return 1;
  const u32 filterEnd = static_cast<u32>(comp.GetFilterEnd(64, false));
  if (filterEnd != params.GetLastSyllableFilterEnd() || filterEnd == static_cast<u32>(nodeCount)) return 1;
  // The kept positions hold what the last run computed: for the last input,
  // under the same keyboard, fuzzy bits, correction switches, name mode and
  // dictionaries. English states span positions a new letter can move, so
  // they are recomputed whole as well.
  if (!m_bHaveRun) return 1;
  t_runStamp read;
  const t_runStamp& now = known ? *known : (read = CurrentStamp());
  if (!m_runStamp.Same(now)) return 1;
  int lastLen = 0;
  while (lastLen < c_nMaxPositions && last[lastLen]) ++lastLen;
  for (int i = 0; i <= lastLen && i < c_nMaxPositions + 1; ++i) {
    const u16 mine = i < c_nMaxPositions ? m_runStamp.input[i] : 0;
    if (mine != (i < lastLen ? last[i] : 0)) return 1;
  }
  if (m_dicts.en && m_dicts.en->GetStateCount() > 0) return 1;
  // Slid input is recomputed whole; the count walks the positions, so it is
  // asked last.
  if (comp.HasSlideSegment(c_nMaxPositions, false)) return 1;
  int inLen = 0;
  while (inLen < c_nMaxPositions && in[inLen]) ++inLen;
  auto startsWith = [](const u16* s, int sLen, const u16* pre, int preLen) {
    return preLen <= sLen && std::equal(pre, pre + preLen, s);
  };
  if (startsWith(in, inLen, last, lastLen)) return lastLen + 1;
  if (lastLen == inLen + 1 && startsWith(last, lastLen, in, inLen)) return inLen + 1;
  return 1;
}

int t_Sentence::StartLevelAdjust(int level, int nodeCount) const {
  if (level <= 1 || !m_pNodes) return 0;
  const int end = level - 1;
  if (end > nodeCount || end >= c_nMaxPositions) return 0;
  const bool pastLast = level > nodeCount;
  int back = 0;
  const t_heapLink& in = m_pNodes[end].inArcs;
  for (auto pos = in.GetHeadPos(); const t_arcPy* a = ArcAt(pos); pos = t_heapLink::GetNextPos(pos)) {
    if (pastLast && a->pyIdEnd - a->pyIdFirst == 1) continue;
    back = std::max(back, std::max(a->letterCount, 1));
  }
  return back;
}

void t_Sentence::SentenceProcess_DP(const t_pyDictInterface* dict, const t_node* nodes, const t_pysList* lists) {
  m_pDict = dict;
  m_pNodes = nodes;
  m_pPysList = lists;
  if (dict) {
    m_dicts.bigram = dict->GetBigram();
    m_dicts.nameData = dict->GetNameData();
  }
  m_nLastPos = 0;
  t_parameters& params = *t_parameters::GetInstance();
  const int nodeCount = nodes && lists ? std::clamp(lists->GetNodeCount(), 0, c_nMaxPositions - 1) : 0;
  const bool make = nodeCount > 0 && CheckMakeSentence(nodeCount);
  const bool on = params.IsZhengJu();
  // A run over no input forgets what it holds.
  if (nodeCount == 0) m_bHeld = false;
  if (!make && m_bHaveRun && on && nodeCount > 0) HoldPositions();
  // What the nodes depend on besides the input, read once for a run that
  // makes a sentence.
  t_runStamp now;
  if (make && on) now = CurrentStamp();
  int level = std::min(GetStartLevel(nodeCount, make && on ? &now : nullptr), nodeCount + 1);
  int back = StartLevelAdjust(level, nodeCount);
  // The last run's positions after the start of its last syllable came from
  // arcs a longer or shorter input may no longer have (a prefix arc becomes
  // part of a whole syllable): they are recomputed as well.
  if (level > 1 && back >= 1) back = std::min(std::max(back, m_nLastEndBack), level - 1);
  // No arc ends where the kept positions would end: nothing to start the
  // recomputation from, so the run starts afresh rather than keep positions
  // whose nodes are not taken off the totals.
  if (make && level > 1 && back < 1) level = 1;
  const int held = make && on && level == 1 ? HeldPositionsToCheck(nodeCount, now) : 0;
  if (held > 0) {
    InitSentenceResultSpace();
    level = TakeHeldPositions(held);

  } else if (!make || back < 1) {
    InitSentenceResultSpace();
    if (level >= 2 && level <= nodeCount) {
      m_nSentenceLen = GetSentenceLen(level);
    } else {
      SentenceSpaceClear(level, level - nodeCount);
    }
  } else {
    // The positions from level - back on whose arcs are those their nodes
    // were computed from are kept as well.
    const int from = FirstChangedPosition(level - back, std::min(nodeCount, m_nKeyedPositions));
    const int to = std::max(level, nodeCount);
    InitSentenceResultSpace();
    level = from;
    SentenceSpaceClear(level, std::min(0, level - to));
  }
  m_nLastStartLevel = std::max(level, 1);
  if (!on) {
    m_bHaveRun = false;
    m_bHeld = false;
    return;
  }
  params.SetLastSentence(make);
  if (!make) {
    m_bHaveRun = false;
    return;
  }
  m_bHeld = false;
  level = std::max(level, 1);
  // Every position starts from the length of the best path just before it,
  // whether the run starts from scratch or from kept positions.
  m_nSentenceLen = GetSentenceLen(level - 1);
  // English states are not part of the keys: their positions are never kept.
  const bool keyed = !(m_dicts.en && m_dicts.en->GetStateCount() > 0);
  m_nArcKeyTotal = level >= 2 ? m_aArcKeyEnd[level - 1] : 0;
  m_nLookupTotal = level >= 2 ? m_aLookupEnd[level - 1] : 0;
  for (int p = level; p <= nodeCount; ++p) {
    PrepareExtend(p);
    bool fits = true;
    m_bLogLookups = true;
    m_bLookupsFit = true;
    const t_heapLink& in = nodes[p].inArcs;
    for (auto pos = in.GetHeadPos(); const t_arcPy* a = ArcAt(pos); pos = t_heapLink::GetNextPos(pos)) {
      if (a->start < 0 || a->start >= p || a->end != p || !PassArcFilter(*a)) continue;
      // Every record the arc makes shows its text: it is encoded once.
      m_pShowText = a->text;
      m_nShowCode = EncodeShowStr(a->text);
      if (m_nArcKeyTotal < c_nMaxArcKeys) {
        m_aArcKey[m_nArcKeyTotal++] = KeyOf(*a, m_nShowCode);
      } else {
        fits = false;
      }
      SentenceExtend(const_cast<t_arcPy*>(a), p);
      m_pShowText = nullptr;
    }
    m_bLogLookups = false;
    m_aArcKeyEnd[p] = static_cast<u16>(m_nArcKeyTotal);
    m_aLookupEnd[p] = static_cast<u16>(m_nLookupTotal);
    m_aArcKeyValid[p] = fits && keyed && m_bLookupsFit;
    m_nNodeTotal += m_aPos[p].nodeCount;
    m_nSentenceLen = GetSentenceLen(p);
  }
  m_nKeyedPositions = nodeCount;
  m_nLastPos = 0;
  for (int p = nodeCount; p > 0; --p) {
    if (m_aPos[p].nodeCount > 0) {
      m_nLastPos = p;
      break;
    }
  }
  SentenceConvertWord_DP();
  m_nLastEndBack = 0;
  const t_heapLink& atEnd = nodes[nodeCount].inArcs;
  for (auto pos = atEnd.GetHeadPos(); const t_arcPy* a = ArcAt(pos); pos = t_heapLink::GetNextPos(pos))
    m_nLastEndBack = std::max(m_nLastEndBack, std::max(a->letterCount, 1));
  m_runStamp = now;
  m_bHaveRun = true;
}

void t_Sentence::HoldPositions() {
  std::copy(std::begin(m_aPos), std::end(m_aPos), std::begin(m_aHeldPos));
  m_bHeld = true;
}

int t_Sentence::HeldPositionsToCheck(int nodeCount, const t_runStamp& now) const {
  if (!m_bHeld || m_bHaveRun) return 0;
  const t_parameters& params = *t_parameters::GetInstance();
  const t_compInfo& comp = params.GetCompInfo();
  if (comp.HasSlideSegment(c_nMaxPositions, false) || comp.GetFilterEnd(64, false) != 0) return 0;
  if (m_dicts.en && m_dicts.en->GetStateCount() > 0) return 0;
  if (!m_runStamp.Same(now)) return 0;
  // Only positions whose arcs read letters of the held input can be the same.
  int common = 0;
  while (common < c_nMaxPositions && now.input[common] != 0 && now.input[common] == m_runStamp.input[common]) ++common;
  return std::min({nodeCount, m_nKeyedPositions, common});
}

int t_Sentence::TakeHeldPositions(int upto) {
  std::copy(std::begin(m_aHeldPos), std::end(m_aHeldPos), std::begin(m_aPos));
  m_bHeld = false;
  // Every position is checked, as a run from scratch would search them all
  // again: its arcs and each of its cache lookups.
  const int from = FirstChangedPosition(1, upto);
  for (int p = from; p < c_nMaxPositions; ++p) m_aPos[p] = t_sentencePos();
  const t_sentencePos& last = m_aPos[from - 1];
  m_nNodeTotal = last.firstNode + last.nodeCount;
  m_nDmiTotal = last.firstDmi + last.dmiCount;
  m_nItemCount = 0;
  return from;
}

t_Sentence::t_arcKey t_Sentence::KeyOf(const t_arcPy& arc) { return KeyOf(arc, EncodeShowStr(arc.text)); }

t_Sentence::t_arcKey t_Sentence::KeyOf(const t_arcPy& arc, u32 showCode) {
  t_arcKey k;
  k.matchType = arc.matchType & c_uKeyedMatchBits;
  k.showCode = showCode;
  k.pyIdFirst = arc.pyIdFirst;
  k.pyIdEnd = arc.pyIdEnd;
  k.text0 = arc.text ? arc.text[0] : 0;
  k.start = static_cast<u8>(arc.start);
  k.onlyReading = arc.onlyReading;
  return k;
}

bool t_Sentence::SameArcKeys(int p) const {
  if (!m_aArcKeyValid[p]) return false;
  int k = m_aArcKeyEnd[p - 1];
  const int end = m_aArcKeyEnd[p];
  const t_heapLink& in = m_pNodes[p].inArcs;
  for (auto pos = in.GetHeadPos(); const t_arcPy* a = ArcAt(pos); pos = t_heapLink::GetNextPos(pos)) {
    if (a->start < 0 || a->start >= p || a->end != p || !PassArcFilter(*a)) continue;
    if (k >= end || !(KeyOf(*a) == m_aArcKey[k])) return false;
    ++k;
  }
  return k == end;
}

int t_Sentence::FirstChangedPosition(int from, int to) {
  from = std::max(from, 1);
  to = std::min(to, c_nMaxPositions - 1);
  for (int p = from; p <= to; ++p)
    if (!SameArcKeys(p) || !ReplayCacheLookups(p)) return p;
  return to + 1;
}

bool t_Sentence::PassArcFilter(const t_arcPy& arc) const {
  if (arc.Has(ARC_KEY_CORRECT | ARC_WEAK_KEY) && !arc.onlyReading) return false;
  if (t_parameters::GetInstance()->Is9KeyCorrect() && arc.Has(ARC_9KEY_CORRECT)) return false;
  return true;
}

void t_Sentence::SentenceExtend(t_arcPy* arc, int p) {
  const t_parameters& params = *t_parameters::GetInstance();
  const EKeyboardType kb = params.GetKeyboardType();
  const bool prefix = arc->pyIdEnd - arc->pyIdFirst != 1;
  const bool fuzzy = arc->Has(ARC_FUZZY);
  const bool corrected = arc->Has(ARC_KEY_CORRECT) && params.Is26KeyCorrect();
  if (prefix && (fuzzy || corrected)) return;
  if (m_nSentenceLen >= c_nLongSentence && (fuzzy || corrected)) return;
  if (m_nSentenceLen == c_nMidSentence || m_nSentenceLen == c_nMidSentence + 1) {
    if (kb == KEYBOARD_9KEY && fuzzy) return;
    if (params.Is26KeyCorrect() && (fuzzy || corrected)) return;
  }
  const int incomplete = prefix ? (IsNineKeyType(kb) ? 2 : 1) : 0;
  const bool narrowAll = m_nDmiTotal >= c_nDmiNarrowTotal;
  const bool narrow = (m_nSentenceLen >= c_nLongSentence && Is26KeyType(kb)) ||
                      (m_nSentenceLen >= c_nMidSentence && IsNineKeyType(kb)) || narrowAll;
  const int start = arc->start;
  if (start < 0 || start >= c_nMaxPositions) return;
  const t_sentencePos from = m_aPos[start];
  const int lastD = narrowAll ? 0 : from.dmiCount;
  const i64 wordCost = kb == KEYBOARD_9KEY ? c_nWordCost9Key : c_nWordCost;
  const bool name = params.IsNameMode();
  const t_Bigram* bigram = m_dicts.bigram && m_dicts.bigram->IsLoaded() ? m_dicts.bigram : nullptr;
  if (bigram) CheckPairTable(*bigram);
  const i64 pairLow = m_nPairLow;
  // Only a letter arc after the first position may be separated from a record.
  const bool separable = start > 0 && LatinId(arc->pyIdFirst);
  // The records of the arc's start, then the word that starts with the arc.
  for (int k = 0; k <= lastD; ++k) {
    const bool none = k == lastD;
    const int d = none ? -1 : from.firstDmi + k;
    if (!none && separable && CheckSeparatorAmongEnglish(arc->pyIdFirst, static_cast<short>(d), start)) continue;
    const short end = (!none && narrow) ? static_cast<short>(arc->pyIdFirst + 1) : arc->pyIdEnd;
    int count = 0;
    const int n = ExtendDmi(static_cast<short>(d), arc->pyIdFirst, end, arc->end - arc->start, arc->text, count,
                            incomplete, fuzzy ? 1 : 0, arc);
    m_aPos[p].dmiCount = static_cast<u16>(m_aPos[p].dmiCount + n);
    if (count <= 0 || n <= 0) continue;
    const int wordStart = none ? start : start - m_pDmi[d].InputLength();
    if (wordStart < 0 || wordStart >= p) continue;
    const t_sentencePos& ws = m_aPos[wordStart];
    t_pairScores pairs;
    t_extendRun run;
    run.p = p;
    run.dmiIndex = m_nDmiTotal - n;
    const bool small = count <= c_nSmallPosNodes;
    run.k = small ? c_nSmallBeam : c_nLargeBeam;
    run.capacity = small ? c_nSmallPosNodes : c_nLargePosNodes;
    run.look = std::min({count, run.capacity, m_nItemCount});
    run.wordCost = wordCost;
    run.name = name;
    run.bigram = bigram;
    const int look = run.look;
    if (look <= 0) continue;
    // The lowest cost among items i..look-1, for every predecessor.
    pairs.sufMin[look] = INT64_MAX / 4;
    for (int i = look - 1; i >= 0; --i) pairs.sufMin[i] = std::min<i64>(pairs.sufMin[i + 1], m_aItem[i].cost);
    // The nodes of a position go from the cheapest up and p's list only
    // drops nodes while it is full: once the cheapest extension any item and
    // any pair score could give a node is dropped, so is every extension of
    // the nodes after it.
    const i64 cheapest = pairs.sufMin[0] + wordCost;
    const t_sentencePos& at = m_aPos[p];
    for (int i = 0; i < ws.nodeCount; ++i) {
      int slot = -1;
      if (!name && at.nodeCount >= run.capacity) {
        const tagTMatrixNode& node = m_pNode[ws.firstNode + i];
        const i64 last = m_pNode[at.firstNode + at.nodeCount - 1].score;
        const i64 low = Saturate(static_cast<i64>(node.score) + cheapest);
        if (!bigram) {
          if (low >= last) break;
        } else {
          if (std::min(std::max<i64>(low + pairLow, 1), c_nCostMax) >= last) break;
          // Nor can this node's own extensions get there when the lowest
          // pair score of its word (kept with its slot once it has one) does
          // not take them there.
          slot = FindPairSlot(*bigram, node, pairs);
          const i64 wordLow = slot >= 0 ? std::min<i32>(m_nPairNoPair, pairs.low[slot]) : WordLow(*bigram, node);
          if (std::min(std::max<i64>(low + wordLow, 1), c_nCostMax) >= last) continue;
          // Nor when the floor of its word's items, found for a cheaper node
          // of the same word, does not: below the saturation no extension
          // costs less than the node's score, the word cost and the floor.
          if (slot < 0) slot = PairSlot(*bigram, node, pairs);
          const i64 base = static_cast<i64>(node.score) + wordCost;
          if (base <= c_nCostMax - 0xFFFF && pairs.floorLook[slot] == look &&
              std::min(std::max<i64>(base + pairs.floor[slot], 1), c_nCostMax) >= last)
            continue;
        }
      }
      ExtendMtrNode(ws.firstNode + i, slot, run, pairs);
    }
  }
}

bool t_Sentence::IncompleteAt(int dmiIndex) const {
  const tagTDictMatchInfo* r = GetDmi(dmiIndex);
  return r && r->IncompleteCount() != 0;
}

void t_Sentence::NameModePenalty(const tagTMatrixNode& prev, const tagTDataItem& item, int dmiIndex,
                                 i64& cost) const {
  const int itemFlags = item.Flags();
  if (prev.prevIndex == 0) {
    // prev is the first word.
    if (prev.Flags() & SENTENCE_ITEM_NAME_START) {
      if ((itemFlags & SENTENCE_ITEM_NAME_PART) && !IncompleteAt(prev.dmiIndex) && !IncompleteAt(dmiIndex)) {
        cost /= 10;
      } else if (!(itemFlags & SENTENCE_ITEM_NAME_PART) && prev.score < c_nWordCost) {
        cost = Saturate(cost + 9 * static_cast<i64>(prev.score));
      }
    }
  } else if (prev.prevIndex == tagTMatrixNode::c_nNoPrev) {
    // prev is the root.
    if ((itemFlags & SENTENCE_ITEM_NAME_START) && !IncompleteAt(dmiIndex)) cost /= 10;
  } else if (prev.prevIndex > 0 && prev.prevIndex < m_nNodeTotal && m_pNode[prev.prevIndex].prevIndex == 0) {
    // prev is the second word.
    const tagTMatrixNode& first = m_pNode[prev.prevIndex];
    if (prev.Length() == 1 && first.Length() == 1 && item.Length() == 1 && (first.Flags() & SENTENCE_ITEM_NAME_START) &&
        (prev.Flags() & SENTENCE_ITEM_NAME_PART) && !(prev.Flags() & SENTENCE_ITEM_NAME_START) &&
        (itemFlags & SENTENCE_ITEM_NAME_PART) && !IncompleteAt(first.dmiIndex) && !IncompleteAt(prev.dmiIndex) &&
        !IncompleteAt(dmiIndex)) {
      cost /= 5;
    }
  }
}

void t_Sentence::EnModePenalty(const tagTMatrixNode& prev, const tagTDataItem& item, i64& cost) {
  if (prev.prevIndex == tagTMatrixNode::c_nNoPrev) return;
  if (prev.IsLatin() && item.IsLatin() && cost < c_nLatinPairBound) cost *= c_nLatinFactor;
  if (((prev.IsLatin() && (item.Flags() & SENTENCE_ITEM_PENALTY)) ||
       (item.IsLatin() && (prev.Flags() & SENTENCE_ITEM_PENALTY))) &&
      cost <= c_nLatinPenaltyBound) {
    cost *= c_nLatinFactor;
  }
}

void t_Sentence::CheckPairTable(const t_Bigram& bigram) {
  if (m_pPairBigram == &bigram && m_nPairSerial == bigram.GetImageSerial()) return;
  std::fill(std::begin(m_aPairEntry), std::end(m_aPairEntry), t_pairEntry{0});
  std::fill(std::begin(m_aLowEntry), std::end(m_aLowEntry), t_lowEntry());
  m_pPairBigram = &bigram;
  m_nPairSerial = bigram.GetImageSerial();
  m_nPairLow = bigram.LowestScore();
  m_nPairNoPair = bigram.FindBigram(0, 0);
}

const t_Sentence::t_lowEntry& t_Sentence::LowEntry(const t_Bigram& bigram, u32 left) {
  t_lowEntry& e = m_aLowEntry[(left * 0x9E3779B1u) >> (32 - c_nLowEntryBits)];
  if (e.left != left) {
    e.left = left;
    const t_Bigram::t_followers f = bigram.Followers(left);
    e.firstStart = f.m_nFirstStart;
    e.firstCount = static_cast<u16>(f.m_nFirstCount);
    e.secondCount = static_cast<u16>(f.m_nSecondCount);
    e.low = bigram.FollowerBits(f, e.bits, c_nFollowerWords);
    e.bits[c_nFollowerWords] = 0;
  }
  return e;
}

i32 t_Sentence::WordLow(const t_Bigram& bigram, const tagTMatrixNode& node) {
  // A word without a key scores noPair with every item; one with a key its
  // followers' scores or noPair.
  const i32 noPair = m_nPairNoPair;
  if (!(node.Flags() & SENTENCE_ITEM_HAS_UUID) || node.uuid == 0) return noPair;
  return std::min<i32>(noPair, LowEntry(bigram, node.uuid).low);
}

int t_Sentence::FindPairSlot(const t_Bigram& bigram, const tagTMatrixNode& prev, t_pairScores& memo) {
  const bool hasUuid = (prev.Flags() & SENTENCE_ITEM_HAS_UUID) != 0;
  // Every word without a key shares one slot.
  const u64 key = hasUuid ? (u64{1} << 32) | prev.uuid : 0;
  for (int w = 0; w < memo.count; ++w) {
    if (memo.key[w] != key) continue;
    // Another word may have taken the place of the entry since: it is
    // filled again.
    if (memo.entry[w]->left != memo.uuid[w]) memo.entry[w] = &LowEntry(bigram, memo.uuid[w]);
    return w;
  }
  return -1;
}

int t_Sentence::PairSlot(const t_Bigram& bigram, const tagTMatrixNode& prev, t_pairScores& memo) {
  const int known = FindPairSlot(bigram, prev, memo);
  if (known >= 0) return known;
  const bool hasUuid = (prev.Flags() & SENTENCE_ITEM_HAS_UUID) != 0;
  const u64 key = hasUuid ? (u64{1} << 32) | prev.uuid : 0;
  int w = memo.count;
  if (w < t_pairScores::c_nWords) {
    ++memo.count;
  } else {
    w = memo.next;
    memo.next = (memo.next + 1) % t_pairScores::c_nWords;
  }
  // The extension of the arc checked the table before its first predecessor.
  const bool keyed = hasUuid && prev.uuid != 0;
  memo.key[w] = key;
  memo.hasUuid[w] = hasUuid;
  memo.uuid[w] = keyed ? prev.uuid : 0;
  memo.done[w] = 0;
  memo.floorLook[w] = -1;
  const i32 noPair = m_nPairNoPair;
  memo.noPair = static_cast<i16>(noPair);
  memo.low[w] = noPair;
  // Without the word's key every item scores noPair.
  memo.entry[w] = &ms_noKeyEntry;
  if (keyed) {
    const t_lowEntry& e = LowEntry(bigram, prev.uuid);
    memo.entry[w] = &e;
    memo.low[w] = e.low;
  }
  return w;
}

i16 t_Sentence::PairScore(const t_Bigram& bigram, int w, int i, t_pairScores& memo) {
  if ((memo.done[w] >> i) & 1) return memo.add[w][i];
  const tagTDataItem& item = m_aItem[i];
  const u32 left = memo.uuid[w];
  const u32 right = item.uuid;
  i16 score = 0;
  if (!memo.hasUuid[w] || !(item.Flags() & SENTENCE_ITEM_HAS_UUID) || !memo.MayFollow(w, right)) {
    score = memo.noPair;
    memo.add[w][i] = score;
    memo.done[w] |= u64{1} << i;
    return score;
  }
  const t_Bigram::t_followers followers = memo.entry[w]->Followers();
  if (left == 0 || followers.m_nFirstCount + followers.m_nSecondCount <= c_nShortFollowers) {
    // A short list is searched in fewer steps than the memo is probed.
    score = bigram.FindFollowerBigram(followers, right);
  } else if (left >= c_nPairLeftBound || right > (n_bigramLayout::c_nMaxRightUuid | n_bigramLayout::c_nSecondListBit)) {
    score = bigram.FindFollowerBigram(followers, right);
  } else {
    const u32 h = (left * 0x9E3779B1u) ^ (right * 0x85EBCA77u);
    t_pairEntry& e = m_aPairEntry[static_cast<int>((u64{h} * c_nPairEntries) >> 32)];
    const u64 key = (u64{left} << c_nPairLeftShift) | (u64{right} << c_nPairRightShift);
    if ((e & ~c_nPairScoreMask) != key) e = key | static_cast<u16>(bigram.FindFollowerBigram(followers, right));
    score = static_cast<i16>(static_cast<u16>(e & c_nPairScoreMask));
  }
  memo.add[w][i] = score;
  memo.done[w] |= u64{1} << i;
  return score;
}

void t_Sentence::MakeItemBits(int look, t_pairScores& pairs) const {
  pairs.bitLook = look;
  for (int i = 0; i < look; ++i) {
    const tagTDataItem& item = m_aItem[i];
    pairs.itemBit[i] = (item.Flags() & SENTENCE_ITEM_HAS_UUID)
                           ? static_cast<u16>(t_Bigram::FollowerBit(item.uuid, c_nFollowerWords))
                           : t_pairScores::c_nNoBit;
  }
}

void t_Sentence::ScanItemCosts(int look, t_pairScores& pairs) const {
  pairs.scanLook = look;
  pairs.anyLatin = false;
  pairs.minCost = INT64_MAX;
  pairs.maxCost = INT64_MIN;
  pairs.beamLook = -1;
  for (int i = 0; i < look; ++i) {
    pairs.anyLatin = pairs.anyLatin || m_aItem[i].IsLatin();
    pairs.minCost = std::min<i64>(pairs.minCost, m_aItem[i].cost);
    pairs.maxCost = std::max<i64>(pairs.maxCost, m_aItem[i].cost);
  }
}

void t_Sentence::ExtendMtrNode(int prevIdx, int knownSlot, const t_extendRun& run, t_pairScores& pairs) {
  if (prevIdx < 0 || prevIdx >= m_nNodeTotal) return;
  const tagTMatrixNode& prev = m_pNode[prevIdx];
  const int p = run.p;
  const int dmiIndex = run.dmiIndex;
  const int k = run.k;
  const int capacity = run.capacity;
  const int look = run.look;
  const i64 wordCost = run.wordCost;
  const bool name = run.name;
  const t_Bigram* bigram = run.bigram;
  const t_sentencePos& at = m_aPos[p];
  const int slot = bigram && !name ? (knownSlot >= 0 ? knownSlot : PairSlot(*bigram, prev, pairs)) : -1;
  const bool adds = slot >= 0;

  int slotItem[c_nLargeBeam];
  i64 slotCost[c_nLargeBeam];
  int used = 0;
  bool keep = false;
  // A full list drops every extension of a cost at or above its last node's
  // (the bound only falls while it fills), so of prev's beam only the items
  // below it count: the beam keeps the cheapest of them, wherever the other
  // items sat. Those are found from bounds with few lookups; when two of
  // them cost the same, their order in the beam decides the list's order and
  // the whole beam is picked instead.
  if (!name && at.nodeCount >= capacity && look > 0 &&
      PickBelowFull(prev, look, k, wordCost, m_pNode[at.firstNode + at.nodeCount - 1].score, slot, pairs, slotItem,
                    slotCost, used)) {
    if (used > 0) InsertExtensions(prevIdx, p, capacity, dmiIndex, slotItem, slotCost, used);
    return;
  }
  if (!adds && !name && !prev.IsLatin()) {
    if (pairs.scanLook != look) ScanItemCosts(look, pairs);
    const i64 base = static_cast<i64>(prev.score) + wordCost;
    keep = look > 0 && !pairs.anyLatin && base + pairs.minCost >= 0 && base + pairs.maxCost <= c_nCostMax;
    if (keep && pairs.beamLook == look && pairs.beamWidth == k) {
      used = pairs.beamUsed;
      for (int s = 0; s < used; ++s) {
        slotItem[s] = pairs.beamItem[s];
        slotCost[s] = base + m_aItem[slotItem[s]].cost;
      }
    }
  }
  // The first slot of the highest cost once the beam is full; found again
  // only when that slot is replaced.
  int worst = -1;
  for (int i = used > 0 ? look : 0; i < look; ++i) {
    // A full beam takes only a cost below its worst slot's, which only ever
    // falls: once no later item can get there, none is looked at (name mode
    // lowers costs and is not bounded so).
    if (used >= k && !name) {
      if (worst < 0) worst = WorstSlot(slotCost, used);
      i64 bound = Saturate(static_cast<i64>(prev.score) + pairs.sufMin[i] + wordCost);
      if (adds) bound = std::min(std::max<i64>(bound + pairs.low[slot], 1), c_nCostMax);
      if (bound >= slotCost[worst]) break;
    }
    const tagTDataItem& item = m_aItem[i];
    // The whole sum saturates: a saturated score plus the word cost stays there.
    i64 cost = Saturate(static_cast<i64>(prev.score) + item.cost + wordCost);
    if (name) NameModePenalty(prev, item, dmiIndex, cost);
    if (item.IsLatin() || prev.IsLatin()) EnModePenalty(prev, item, cost);
    if (adds) {
      i16 add;
      if (!pairs.KnownScore(slot, i, item.uuid, add)) {
        // A full beam takes only a cost below its worst slot's: an item that
        // cannot get there with the word's lowest pair score is not looked up.
        if (used >= k) {
          if (worst < 0) worst = WorstSlot(slotCost, used);
          if (std::min(std::max<i64>(cost + pairs.low[slot], 1), c_nCostMax) >= slotCost[worst]) continue;
        }
        add = PairScore(*bigram, slot, i, pairs);
      }
      cost += add;
      if (cost < 1) cost = 2;
    }
    cost = Saturate(cost);
    if (used < k) {
      slotItem[used] = i;
      slotCost[used] = cost;
      ++used;
      continue;
    }
    if (worst < 0) worst = WorstSlot(slotCost, used);
    if (cost < slotCost[worst]) {
      slotItem[worst] = i;
      slotCost[worst] = cost;
      worst = -1;
    }
  }

  if (keep && pairs.beamLook != look) {
    pairs.beamLook = look;
    pairs.beamWidth = k;
    pairs.beamUsed = used;
    std::copy(slotItem, slotItem + used, pairs.beamItem);
  }

  InsertExtensions(prevIdx, p, capacity, dmiIndex, slotItem, slotCost, used);
}

bool t_Sentence::PickBelowFull(const tagTMatrixNode& prev, int look, int k, i64 wordCost, i64 bound, int slot,
                               t_pairScores& pairs, int* slotItem, i64* slotCost, int& used) {
  const bool adds = slot >= 0;
  const i64 low = adds ? pairs.low[slot] : 0;
  auto lowest = [&](i64 cost) { return adds ? std::min(std::max<i64>(cost + low, 1), c_nCostMax) : cost; };
  // The arc's extension passes over prev before this when the floor of the
  // slot's items keeps every extension at or above the bound.
  const i64 base = static_cast<i64>(prev.score) + wordCost;
  const bool exact = base <= c_nCostMax - 0xFFFF;
  // The floor: the least item cost plus pair score, from the scores known
  // and the word's lowest one for the others.
  i64 floor = INT64_MAX;
  int good[c_nMaxItems];
  i64 goodCost[c_nMaxItems];
  int n = 0;
  // Bit h(cost) of seen is set for each cost taken: only a cost whose bit is
  // set may equal one of them.
  u64 seen = 0;
  // A sum below the bound: two of them costing the same make the beam's
  // order matter; false then.
  auto take = [&](int i, i64 cost) {
    const u64 bit = u64{1} << ((static_cast<u64>(cost) * 0x9E3779B97F4A7C15ull) >> 58);
    if (seen & bit) {
      for (int j = 0; j < n; ++j)
        if (goodCost[j] == cost) return false;
    }
    seen |= bit;
    good[n] = i;
    goodCost[n] = cost;
    ++n;
    return true;
  };
  // The pair score of item i at cost, unless even the lowest pair score
  // cannot take it below the bound: false then, its floor taken.
  auto pairScore = [&](int i, const tagTDataItem& item, i64 cost, i16& add) {
    if (lowest(cost) >= bound) {
      floor = std::min<i64>(floor, item.cost + low);
      return false;
    }
    add = PairScore(*m_dicts.bigram, slot, i, pairs);
    return true;
  };
  // Item i at cost with its pair score add; false when two sums tie.
  auto settle = [&](int i, const tagTDataItem& item, i64 cost, i16 add) {
    floor = std::min<i64>(floor, item.cost + add);
    cost += add;
    if (cost < 1) cost = 2;
    cost = Saturate(cost);
    return cost >= bound || take(i, cost);
  };
  if (adds && exact) {
    // Below the saturation an item's cost plus its pair score falls under
    // the bound exactly when it falls under need; an item outside the word's
    // followers scores noPair, one inside at least the word's lowest score.
    const i64 need = bound <= 1 ? INT64_MIN : bound - base;
    if (pairs.bitLook != look) MakeItemBits(look, pairs);
    const u64* bits = pairs.entry[slot]->bits;
    const i64 inside = std::min<i64>(pairs.hasUuid[slot] ? pairs.low[slot] : pairs.noPair, pairs.noPair);
    const i64 outside = pairs.noPair;
    const i16 noPair = pairs.noPair;
    // An item whose sum cannot get below need adds nothing to the floor but
    // need itself (no less than the least sum of all items): every item
    // whose sum is lower is looked at and adds its own, and the later nodes
    // of this word, dearer and against a bound that only falls, are passed
    // over by a floor of need as by the items' own.
    floor = std::max(need, pairs.sufMin[0] + inside);
    for (int i = 0; i < look; ++i) {
      // No item from i on gets below this; an item that does only with the
      // lowest score is passed over once its bit says it is no follower.
      if (pairs.sufMin[i] + inside >= need) break;
      const u16 bit = pairs.itemBit[i];
      const bool follows = ((bits[bit / 64] >> (bit % 64)) & 1) != 0;
      const tagTDataItem& item = m_aItem[i];
      if (item.cost + (follows ? inside : outside) >= need) continue;
      i64 cost = Saturate(base + item.cost);
      if (item.IsLatin() || prev.IsLatin()) EnModePenalty(prev, item, cost);
      i16 add = noPair;
      if (follows) {
        if ((pairs.done[slot] >> i) & 1) {
          add = pairs.add[slot][i];
        } else if (!pairScore(i, item, cost, add)) {
          continue;
        }
      }
      if (!settle(i, item, cost, add)) return false;
    }
  } else {
    int i = 0;
    for (; i < look; ++i) {
      if (lowest(Saturate(base + pairs.sufMin[i])) >= bound) break;
      const tagTDataItem& item = m_aItem[i];
      i64 cost = Saturate(base + item.cost);
      if (item.IsLatin() || prev.IsLatin()) EnModePenalty(prev, item, cost);
      if (adds) {
        // An item outside the word's followers scores noPair: only the others
        // that could get below the bound are looked up.
        i16 add;
        if (!pairs.KnownScore(slot, i, item.uuid, add) && !pairScore(i, item, cost, add)) continue;
        if (!settle(i, item, cost, add)) return false;
        continue;
      }
      cost = Saturate(cost);
      if (cost >= bound) continue;
      if (!take(i, cost)) return false;
    }
    if (adds && i < look) floor = std::min<i64>(floor, pairs.sufMin[i] + low);
  }
  if (adds) {
    pairs.floor[slot] = pairs.floorLook[slot] == look ? std::max(pairs.floor[slot], floor) : floor;
    pairs.floorLook[slot] = look;
  }
  // The k cheapest, cheapest first; the costs differ from one another.
  used = std::min(n, k);
  for (int s = 0; s < used; ++s) {
    int best = s;
    for (int j = s + 1; j < n; ++j)
      if (goodCost[j] < goodCost[best]) best = j;
    std::swap(good[s], good[best]);
    std::swap(goodCost[s], goodCost[best]);
    slotItem[s] = good[s];
    slotCost[s] = goodCost[s];
  }
  return true;
}

void t_Sentence::InsertExtensions(int prevIdx, int p, int capacity, int dmiIndex, const int* slotItem,
                                  const i64* slotCost, int used) {
  t_sentencePos& pos = m_aPos[p];
  for (int s = 0; s < used; ++s) {
    if (pos.firstNode + pos.nodeCount > m_nNodeRoom - 1) break;
    const i32 cost = static_cast<i32>(slotCost[s]);
    tagTMatrixNode* list = &m_pNode[pos.firstNode];
    const bool full = pos.nodeCount >= capacity;
    if (full && cost >= list[pos.nodeCount - 1].score) continue;
    // After the nodes of equal score; a full list loses its last node,
    // otherwise it grows by one. The nodes after it move up as they are
    // passed.
    int at = full ? pos.nodeCount - 1 : pos.nodeCount;
    for (; at > 0 && list[at - 1].score > cost; --at) list[at] = list[at - 1];
    const tagTDataItem& item = m_aItem[slotItem[s]];
    tagTMatrixNode& node = list[at];
    node.score = cost;
    node.wordRef = item.wordRef;
    node.uuid = item.uuid;
    node.m_uLength = item.m_uLength;
    node.m_uFlags = item.m_uFlags;
    node.dmiIndex = static_cast<u16>(dmiIndex);
    node.prevIndex = prevIdx;
    if (!full) ++pos.nodeCount;
  }
}

// ---- the result ----

int t_Sentence::BestNodeAt(int pos) const {
  for (int p = std::min(pos, c_nMaxPositions - 1); p >= 1; --p) {
    if (m_aPos[p].nodeCount > 0) return m_aPos[p].firstNode;
  }
  return -1;
}

int t_Sentence::PathOf(int node, int* words, int cap) const {
  int n = 0;
  for (int i = node; i > 0 && i < m_nNodeTotal && n < cap; i = m_pNode[i].prevIndex) words[n++] = i;
  std::reverse(words, words + n);
  return n;
}

int t_Sentence::GetSentenceLen(int pos) const {
  int words[c_nMaxPathWords];
  const int n = PathOf(BestNodeAt(pos), words, c_nMaxPathWords);
  int chars = 0;
  for (int i = 0; i < n; ++i) chars += m_pNode[words[i]].Length();
  return chars;
}

int t_Sentence::GetSentenceScaledScore() const {
  const int best = BestNodeAt(m_nLastPos);
  int words[c_nMaxPathWords];
  const int n = PathOf(best, words, c_nMaxPathWords);
  if (n == 0) return c_nNoScaledScore;
  const i64 perWord = static_cast<i64>(m_pNode[best].score) / n;
  return static_cast<int>(std::min<i64>(perWord * 6 / 5, INT32_MAX));
}

int t_Sentence::GetSentenceSingleWordNum() const {
  int words[c_nMaxPathWords];
  const int n = PathOf(BestNodeAt(m_nLastPos), words, c_nMaxPathWords);
  int single = 0;
  for (int i = 0; i < n; ++i) single += m_pNode[words[i]].Length() == 1 ? 1 : 0;
  return single;
}

bool t_Sentence::ReadsWholeInput(int nodeCount) const {
  if (nodeCount <= 0 || m_nSentenceEndPos != nodeCount || m_nSentenceChars <= 0) return false;
  int words[c_nMaxPathWords];
  const int n = PathOf(BestNodeAt(m_nLastPos), words, c_nMaxPathWords);
  if (n == 0) return false;
  for (int i = 0; i < n; ++i) {
    const tagTMatrixNode& w = m_pNode[words[i]];
    if (w.WordKind() != SENTENCE_WORD_SYS) return false;
    for (int d = ValidDmi(w.dmiIndex) ? w.dmiIndex : -1; d >= 0; d = PrevOf(d))
      if (m_pDmi[d].IncompleteCount() != 0) return false;
  }
  return true;
}

int t_Sentence::GetSentenceSegNum() const {
  int words[c_nMaxPathWords];
  return PathOf(BestNodeAt(m_nLastPos), words, c_nMaxPathWords);
}

int t_Sentence::GetWordStr(u16* out, u32 wordRef, int wordKind) const {
  if (!out) return 0;
  out[0] = 0;
  int n = 0;
  if (wordKind == SENTENCE_WORD_SYS) {
    t_sysDict::t_wordInfo info;
    if (!m_dicts.sysDict || !m_dicts.sysDict->GetSysWord(wordRef, info, INPUT_PINYIN)) return 0;
    for (; n < c_nMaxChars && n < info.pyCount && info.word[n]; ++n) out[n] = info.word[n];
  } else if (wordKind == SENTENCE_WORD_EN) {
    const int idx = static_cast<int>(wordRef);
    const u16* w = m_dicts.en ? m_dicts.en->GetEnDictWord(idx) : nullptr;
    const int len = w ? std::min(m_dicts.en->GetEnDictLength(idx), c_nMaxChars) : 0;
    for (; n < len && w[n]; ++n) out[n] = w[n];
  } else if (wordKind == SENTENCE_WORD_SYMBOL) {
    int start = 0;
    int end = 0;
    TransferOffset2SymbolInfo(start, end, wordRef);
    const t_parameters& params = *t_parameters::GetInstance();
    for (int p = start; p < end && n < c_nMaxChars; ++p) out[n++] = params.GetSingleFilterShow(static_cast<unsigned>(p), c_uShowSymbolMask);
  }
  out[n] = 0;
  return n;
}

void t_Sentence::CalculateSentenceInfo(const int* words, int n) {
  u8 info = 0;
  bool missing = false;
  const t_Bigram* bigram = m_dicts.bigram && m_dicts.bigram->IsLoaded() ? m_dicts.bigram : nullptr;
  // The left system word of the next pair; a word of another kind between
  // two system words ends the pair run (they are not adjacent in the text).
  int left = -1;
  for (int i = 0; i < n; ++i) {
    const tagTMatrixNode& w = m_pNode[words[i]];
    if (!(w.Flags() & SENTENCE_ITEM_HAS_UUID)) info |= SENTENCE_INFO_NO_UUID;
    if (w.Flags() & SENTENCE_ITEM_CORRECTED) info |= SENTENCE_INFO_CORRECTED;
    if (w.WordKind() != SENTENCE_WORD_SYS) {
      left = -1;
      continue;
    }
    if (left >= 0 && m_dicts.sysDict) {
      // A system word's node carries the uuid its dictionary record holds.
      i16 score = 0;
      if (!bigram || !bigram->FindBigramWithScore(m_pNode[left].uuid, w.uuid, score)) missing = true;
    }
    left = words[i];
  }
  info |= missing ? SENTENCE_INFO_PAIR_MISSING : SENTENCE_INFO_PAIRS_STORED;
  m_uSentenceInfo = info;
}

void t_Sentence::FillDmiLst(const tagTMatrixNode& node, int inputStart) {
  const int length = node.Length();
  const int first = m_nSentenceChars;
  if (length <= 0 || first + length > c_nMaxChars) return;
  const t_pathWord* word = node.WordKind() == SENTENCE_WORD_SYS ? PathWord(node.wordRef) : nullptr;
  const bool sys = word && word->ok;
  u16 text[c_nMaxChars + 1];
  // A system word's text is the one kept of it.
  int units = 0;
  if (node.WordKind() != SENTENCE_WORD_SYS) {
    units = GetWordStr(text, node.wordRef, node.WordKind());
  } else {
    if (sys) {
      units = word->units;
      std::copy(word->text, word->text + units, text);
    }
    text[units] = 0;
  }
  int d = ValidDmi(node.dmiIndex) ? node.dmiIndex : -1;
  for (int c = length - 1; c >= 0; --c) {
    const int i = first + c + 1;  // 1-based character of the sentence
    const tagTDictMatchInfo* r = d >= 0 ? &m_pDmi[d] : nullptr;
    if (r) {
      (void)DecodeShowStr(m_aShowStr[i], r->showCode);
    } else {
      m_aShowStr[i][0] = 0;
    }
    m_aInputEnd[i] = static_cast<u32>(inputStart + (r ? r->InputLength() : 0));
    u16 id = c_nOtherCharId;
    if (node.WordKind() == SENTENCE_WORD_SYS) {
      id = sys && c < word->pyCount ? word->pyIds[c] : c_nOtherCharId;
    } else if (node.WordKind() == SENTENCE_WORD_EN && c < units) {
      const u16 ch = text[c];
      if (t_Hybrid::IsLower(ch)) id = static_cast<u16>(ch + c_nLowerToId);
      else if (t_Hybrid::IsUpper(ch)) id = static_cast<u16>(ch + c_nUpperToId);
    }
    StoreLe16(m_lsSentencePyIds + 2 + 2 * (i - 1), id);
    d = d >= 0 ? PrevOf(d) : -1;
  }
  // An English word shorter than the letters typed for it shows the typed rest.
  const t_parameters& params = *t_parameters::GetInstance();
  for (int c = 0; c < length; ++c)
    m_szSentence[first + c] = c < units ? text[c] : params.GetInputChar(static_cast<unsigned>(inputStart + c));
  m_nSentenceChars = static_cast<u16>(first + length);
  m_szSentence[m_nSentenceChars] = 0;
}

const t_Sentence::t_pathWord* t_Sentence::PathWord(u32 ref) {
  if (!m_dicts.sysDict) return nullptr;
  t_pathWord& e = m_aPathWord[(ref * 0x9E3779B1u) >> (32 - c_nPathWordBits)];
  if (e.known && e.ref == ref) return &e;
  t_sysDict::t_wordInfo info;
  e.ref = ref;
  e.known = true;
  e.ok = m_dicts.sysDict->GetSysWord(ref, info, INPUT_PINYIN) != 0;
  e.pyCount = e.ok ? info.pyCount : 0;
  e.units = 0;
  for (; e.ok && e.units < c_nMaxChars && e.units < info.pyCount && info.word[e.units]; ++e.units)
    e.text[e.units] = info.word[e.units];
  const int ids = std::min<int>(e.pyCount, c_nMaxChars);
  std::copy(info.pyIds, info.pyIds + ids, e.pyIds);
  return &e;
}

void t_Sentence::ChangeCapsForEnChoosen() {
  const t_parameters& params = *t_parameters::GetInstance();
  for (int i = 1; i <= m_nSentenceChars; ++i) {
    const int id = n_lstring::UnitAt(m_lsSentencePyIds, i - 1);
    if (id < c_nLetterIdBase || id >= c_nLetterIdBase + 26) continue;
    const u16 ch = m_szSentence[i - 1];
    const u16 shown = params.GetSingleFilterShow(m_aInputEnd[i - 1], c_uShowCaseMask);
    if (t_Hybrid::IsLower(ch) && shown == static_cast<u16>(ch - ('a' - 'A'))) m_szSentence[i - 1] = shown;
  }
}

void t_Sentence::MarkAdjustInfo(i_ctContextAdjuster* adjuster) const {
  const int n = m_nLastWordChars;
  if (!adjuster || m_nBestNode < 0 || m_nBestNode >= m_nNodeTotal || n <= 0 || n > m_nSentenceChars) return;
  const int first = m_nSentenceChars - n;
  u16 text[c_nMaxChars + 1];
  u16 ids[c_nMaxChars + 1];
  for (int i = 0; i < n; ++i) {
    text[i] = m_szSentence[first + i];
    ids[i] = n_lstring::UnitAt(m_lsSentencePyIds, first + i);
  }
  text[n] = 0;
  ids[n] = 0;
  const tagTMatrixNode& last = m_pNode[m_nBestNode];
  const u32 wordId = last.WordKind() == SENTENCE_WORD_SYS ? last.wordRef : c_nNoSentenceWordId;
  adjuster->SetLastSentenceSegment(text, ids, wordId);
}

void t_Sentence::SentenceConvertWord_DP() {
  InitSentenceResultSpace();
  m_nBestNode = BestNodeAt(m_nLastPos);
  if (m_nBestNode < 0 || m_aPos[m_nLastPos].nodeCount == 0) {
    m_nBestNode = -1;
    return;
  }
  // PathOf writes the n entries read: only the first is cleared, for a path
  // of none.
  int words[c_nMaxPathWords];
  words[0] = 0;
  const int n = PathOf(m_nBestNode, words, c_nMaxPathWords);
  CalculateSentenceInfo(words, n);
  for (int i = 0; i < n; ++i) {
    const tagTMatrixNode& w = m_pNode[words[i]];
    // The sentence holds at most 64 characters; a word that does not fit
    // ends it there.
    if (m_nSentenceChars + w.Length() > c_nMaxChars) break;
    FillDmiLst(w, static_cast<int>(m_aInputEnd[m_nSentenceChars]));
    m_nLastWordChars = w.Length();
  }
  StoreLe16(m_lsSentencePyIds, static_cast<u16>(2 * m_nSentenceChars));
  ChangeCapsForEnChoosen();
  m_nSentenceEndPos = static_cast<u16>(m_nLastPos);
}
