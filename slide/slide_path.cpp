/*
 * Scores one candidate path, a growing row of key nodes with the syllable ids read from its
 * letters. Adding a key appends the node, updates the turn memory, the letter judge and the ids,
 * and then recomputes the scores over the whole path. addKey takes ids and language score from the
 * splitter, addKeyForEN from the decoder; both end in calculateScore. The distance tables are
 * static and shared by all paths, and must be filled before any path is scored.
 */
#include "slide/slide_path.h"

#include <cstring>

#include "slide/coord_processer.h"

i32 t_slidePath::ms_aiKeyDisToScoreTable[t_slidePath::sc_nKeyDisTableSize];
i32 t_slidePath::ms_aiGdDisFactorTable[t_slidePath::sc_nKeyDisTableSize];

// Two straight lines that meet at index 23: from top down to mid, then from mid towards 0 at the
// table's end. With top 100 and mid 54, entry 1 is 100 + 1 * -46 / 23 = 98 and entry 23 is exactly
// 54.
void t_slidePath::FillKeyDisTable(i32 (&table)[sc_nKeyDisTableSize], int mid, int top) {
  constexpr int c_nBend = 23;
  for (int i = 0; i < c_nBend; ++i) table[i] = top + i * (mid - top) / c_nBend;
  for (int i = c_nBend; i < sc_nKeyDisTableSize; ++i) {
    table[i] = mid * (sc_nKeyDisTableSize - i) / (sc_nKeyDisTableSize - c_nBend);
  }
}

void t_slidePath::FillKeyDisTables() {
  FillKeyDisTable(ms_aiKeyDisToScoreTable, t_slideConst::ms_cnKeyDisMidScore, t_slideConst::ms_cnKeyDisMaxScore);
  FillKeyDisTable(ms_aiGdDisFactorTable, t_slideConst::ms_cnGdDisMidFactor, t_slideConst::ms_cnGdDisMaxFactor);
}

// Distances beyond the table, and negative ones, earn nothing. Callers shift their raw distance
// right by 10 first, so one entry covers 1024 raw units.
int t_slidePath::GetKeyDisScore(int d) {
  return d >= 0 && d < sc_nKeyDisTableSize ? ms_aiKeyDisToScoreTable[d] : 0;
}

int t_slidePath::GetGdDisFactor(int d) {
  return d >= 0 && d < sc_nKeyDisTableSize ? ms_aiGdDisFactorTable[d] : 0;
}

int t_slidePath::GetLenDiffScore(int d) {
  const t_slideConst* c = t_slideConst::Instance();
  // Integer division towards zero: on nine keys a difference of 12 is judged as 2, and -7 as -1.
  if (c && c->IsNineKey()) d /= 5;
  if (d <= t_slideConst::ms_cnLowestLenDiff) return t_slideConst::ms_cnLowestLenDiffScore;
  if (d <= t_slideConst::ms_cnMidLenDiff) return 0;
  if (d <= t_slideConst::ms_cnUpperLenDiff) return t_slideConst::ms_cnMidLenDiffScore;
  return t_slideConst::ms_cnUpperLenDiffScore;
}

void t_slidePath::reSet() {
  for (t_slidePathNode& n : m_aNodes) n = t_slidePathNode();
  m_nKeyCount = 0;
  std::memset(m_aPyIds, 0, sizeof m_aPyIds);
  m_nPyIdCount = 0;
  m_spliter.reset();
  m_nKeyDisScore = m_nGdDeficit = m_nLenDiffScore = m_nLangScore = m_nGeoScore = m_nFinalScore = 0;
  std::memset(m_aTurns, 0, sizeof m_aTurns);
  m_nTurnHead = m_nTurnCount = 0;
  m_bFree = 1;
  m_nEnPos = 0;
  m_judger.Reset();
  m_decoder = t_pathPyidsMaker();
}

// When the ring is full, the write slot is the head itself, so the oldest turn is overwritten and
// the head moves on. In a ring of 4 with head 0, the fifth turn lands in slot 0 and the head
// becomes 1.
void t_slidePath::PushTurn(i32 x, i32 y) {
  const int slot = (m_nTurnHead + m_nTurnCount) % sc_nTurnRing;
  m_aTurns[slot] = {x, y};
  if (m_nTurnCount < sc_nTurnRing) {
    ++m_nTurnCount;
  } else {
    m_nTurnHead = static_cast<u8>((m_nTurnHead + 1) % sc_nTurnRing);
  }
}

bool t_slidePath::HasTurn(i32 x, i32 y) const {
  for (int i = 0; i < m_nTurnCount; ++i) {
    const t_screenCoord& t = m_aTurns[(m_nTurnHead + i) % sc_nTurnRing];
    if (t.x == x && t.y == y) return true;
  }
  return false;
}

// A turn still remembered by the path cannot be used again; an empty path accepts any turning
// node.
bool t_slidePath::canBeGd(const t_coordProcessRes* node) const {
  if (!node || !node->m_bHasTurning) return false;
  return !(m_nKeyCount > 0 && HasTurn(node->m_nTurnX, node->m_nTurnY));
}

// The buffer needs room for the key count plus the closing zero.
int t_slidePath::Letters(char* out) const {
  for (int i = 0; i < m_nKeyCount; ++i) out[i] = static_cast<char>(m_aNodes[i].m_pNode->m_cKey);
  out[m_nKeyCount] = 0;
  return m_nKeyCount;
}

u8 t_slidePath::LastLetter() const { return m_nKeyCount ? m_aNodes[m_nKeyCount - 1].m_pNode->m_cKey : 0; }

// A refusal leaves the path untouched. Positions must strictly increase, so a node at the same
// position as the last key is turned away. The path keeps the pointer, not a copy, so the node has
// to outlive its use here.
bool t_slidePath::addKey(t_coordProcessRes* node, bool turning, bool isFinal) {
  if (!node || m_nKeyCount >= sc_nMaxKeys || m_nPyIdCount >= sc_nMaxIds) return false;
  if (m_nKeyCount == 0) {
    m_judger.Reset();
  } else if (node->m_nPosition <= LastNode()->m_nPosition) {
    return false;
  }
  m_aNodes[m_nKeyCount].m_pNode = node;
  m_aNodes[m_nKeyCount].m_bTurning = turning ? 1 : 0;
  ++m_nKeyCount;
  if (turning) PushTurn(node->m_nTurnX, node->m_nTurnY);
  (void)m_judger.AppendLetter(node->m_cKey);
  (void)m_spliter.AddLetter(static_cast<char>(node->m_cKey));
  // Comes before calculateScore, which reads the language score set here.
  SetModelScoreAndPYIdsBySpliterIndex(0, isFinal);
  calculateScore(isFinal);
  return true;
}

// If the splitter yields no ids, the earlier ids stay in place and the language score becomes the
// illegal-cut value.
void t_slidePath::SetModelScoreAndPYIdsBySpliterIndex(int index, bool isFinal) {
  short ids[sc_nMaxIds];
  int n = 0;
  if (!m_spliter.getPyids(index, m_aNodes, m_nKeyCount, ids, n)) {
    m_nLangScore = t_slideConst::ms_cnIllegalSpliter;
    return;
  }
  for (int i = 0; i < n; ++i) m_aPyIds[i] = static_cast<u16>(ids[i]);
  m_nPyIdCount = static_cast<u16>(n);
  int base = 0, tail = 0;
  if (!m_spliter.GetSpliterBaseLangScoreByIndex(index, base) || !m_spliter.GetTailUnsplitedPinyinLenByIndex(index, tail)) {
    m_nLangScore = t_slideConst::ms_cnIllegalSpliter;
    return;
  }
  m_nLangScore = base;
  // Letters left over after the last full syllable add a separate amount, depending on whether the
  // path is final.
  if (tail > 0) m_nLangScore += isFinal ? t_slideConst::ms_cnFinalTailJpLangScore : t_slideConst::ms_cnMiddleTailJpLangScore;
}

void t_slidePath::calculateScore(bool isFinal) {
  m_nKeyDisScore = m_nGdDeficit = m_nLenDiffScore = m_nGeoScore = 0;
  if (m_nKeyCount == 0) return;
  const t_slideConst* c = t_slideConst::Instance();
  if (!c) return;
  const bool nine = c->IsNineKey();
  i64 n = 0, k = 0, len = 0, r = 0;
  for (int i = 0; i < m_nKeyCount; ++i) {
    const t_coordProcessRes* node = m_aNodes[i].m_pNode;
    const int letter = node->m_cKey >= 'a' && node->m_cKey <= 'z' ? node->m_cKey - 'a' : -1;
    // On nine keys, neighbours within one position step count once. If the step were 10, positions
    // 41 and 47 would both fall in step 4 and the second would be passed over.
    const bool counted = !nine || i == 0 ||
                         node->m_nPosition / t_slideInpuCoordProcesser::sc_nPositionStep >
                             m_aNodes[i - 1].m_pNode->m_nPosition / t_slideInpuCoordProcesser::sc_nPositionStep;
    if (counted) {
      ++n;
      if (i == 0) {
        const int key = letter < 0 ? -1 : nine ? c->m_aNineKeyIndex[letter] : letter;
        // The first key is measured from the first point, later keys by their node's own nearest
        // distance.
        if (key >= 0) k += GetKeyDisScore(c->m_aFirstPointDis[key] >> 10);
      } else {
        k += GetKeyDisScore(node->m_nNearestDis >> 10);
        const u8 pc = m_aNodes[i - 1].m_pNode->m_cKey;
        const int prev = pc >= 'a' && pc <= 'z' ? pc - 'a' : -1;
        // Sums the ideal length of the route from key to key, which is compared below with the
        // length of the drawn line.
        if (letter >= 0 && prev >= 0) len += i64{c_nSlideKeyUnit} * c->m_aKeyDis[letter][prev];
      }
    }
    if (m_aNodes[i].m_bTurning) {
      r += i64{t_slideConst::GetGdScoreByAngle_S(node->m_fTurnAngle, node->m_fTurnNetAngle)} *
           GetGdDisFactor(node->m_nTurnDis >> 10);
    }
  }
  // The arithmetic shift rounds toward minus infinity before the division truncates.
  const i64 diff = (static_cast<i64>(c->m_nGdPolylineLen) - len) >> 10;
  // The division is defined because the first key is always counted, so n is at least 1.
  m_nLenDiffScore = GetLenDiffScore(SlideSatI32(diff / n));
  const double part = static_cast<double>(k) / static_cast<double>(n) *
                      (static_cast<double>(t_slideConst::ms_cnBaseLenthForDisScore) +
                       static_cast<double>(c->m_nGdCount) / static_cast<double>(t_slideConst::ms_cnLenthShrinkForDisScore));
  // Clamped before the cast, since converting a double outside the int range is undefined.
  m_nKeyDisScore = part >= 2147483647.0 ? INT32_MAX : part <= -2147483648.0 ? INT32_MIN : static_cast<i32>(part);
  // The turn score of the whole gesture minus what this path's turning keys account for;
  // unexplained turns therefore lower the result.
  m_nGdDeficit = SlideSatI32(static_cast<i64>(c->m_nGdTotalScore) - r);
  m_nGeoScore = SlideSatI32(static_cast<i64>(m_nKeyDisScore) + m_nLenDiffScore - m_nGdDeficit);
  const double factor = isFinal ? t_slideConst::ms_cdFinalScoreLangFactor : t_slideConst::ms_cdInternalScoreLangFactor;
  const double lang = static_cast<double>(m_nLangScore) * factor;
  // The language score is a cost, so it is subtracted: geometry 500, language 40 and a factor of
  // 1.5 give 500 - 60 = 440.
  m_nFinalScore = SlideSatI32(static_cast<i64>(m_nGeoScore) - static_cast<i64>(lang));
}

// Replaces the language score with the decoder's before scoring; the first argument is not used.
void t_slidePath::CalculateScore(int, bool isFinal) {
  m_nLangScore = m_decoder.GetLanguageScore(0, isFinal);
  calculateScore(isFinal);
}

// Expects the node to be appended already. If its turn is remembered, the key before gives up its
// flag and the new key takes it over. The check has to run before PushTurn, which would make every
// turn look remembered.
void t_slidePath::UpdateGDInfo(t_coordProcessRes* node) {
  const int last = m_nKeyCount - 1;
  if (node->m_bHasTurning && HasTurn(node->m_nTurnX, node->m_nTurnY) && last > 0) m_aNodes[last - 1].m_bTurning = 0;
  if (node->m_bHasTurning) {
    PushTurn(node->m_nTurnX, node->m_nTurnY);
    m_aNodes[last].m_bTurning = 1;
  } else {
    m_aNodes[last].m_bTurning = 0;
  }
}

// A restart empties the judge without giving it this letter and records the position; an ordinary
// key appends its letter and sets the position back to 0.
void t_slidePath::UpdateJudgmentConditions(t_coordProcessRes* node, bool restart, u32 position) {
  if (restart) {
    m_judger.Reset();
    m_nEnPos = position;
  } else {
    (void)m_judger.AppendLetter(node->m_cKey);
    m_nEnPos = 0;
  }
}

void t_slidePath::UpdatePYID(t_coordProcessRes* node, bool restart) {
  m_decoder.AddLetter(static_cast<char>(node->m_cKey), restart);
  short ids[sc_nMaxIds];
  const int n = m_decoder.GetPyIDs(0, ids);
  for (int i = 0; i < n && i < sc_nMaxIds; ++i) m_aPyIds[i] = static_cast<u16>(ids[i]);
  m_nPyIdCount = static_cast<u16>(n);
}

// Unlike addKey, this does not compare positions with the previous key. The decoder must receive
// the letter before CalculateScore asks it for the language score.
bool t_slidePath::addKeyForEN(t_coordProcessRes* node, bool isFinal, bool restart, u32 position) {
  if (!node || m_nKeyCount >= sc_nMaxKeys || m_nPyIdCount >= sc_nMaxIds) return false;
  m_aNodes[m_nKeyCount].m_pNode = node;
  m_aNodes[m_nKeyCount].m_bTurning = 0;
  ++m_nKeyCount;
  UpdateGDInfo(node);
  UpdateJudgmentConditions(node, restart, position);
  UpdatePYID(node, restart);
  CalculateScore(0, isFinal);
  return true;
}
