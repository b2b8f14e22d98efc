#include "slide/coord_processer.h"

#include <algorithm>
#include <cstring>


namespace {

constexpr float c_fFirstKeyAngle = 180.0f;
constexpr std::uint16_t c_nMaxSamples = 0xFFFF;
// The last position handed out leaves room for the copies of one entry.
constexpr i32 c_nMaxPosition = INT32_MAX - t_slideInpuCoordProcesser::sc_nPositionStep;

bool IsProposed(i32 state) {
  return state == t_slideInpuCoordProcesser::e_entryProposed ||
         state == t_slideInpuCoordProcesser::e_entryProposedLeaving;
}

// Distances first, then key index: the order never depends on the sort.
bool Closer(i32 disA, i32 keyA, i32 disB, i32 keyB) { return disA != disB ? disA < disB : keyA < keyB; }

i32 ScaleCentre(int v) {
  return SlideSatI32(std::clamp<i64>(static_cast<i64>(v) * c_nSlideKeyUnit, -c_nSlideCoordLimit, c_nSlideCoordLimit));
}

}  // namespace

t_slideInpuCoordProcesser::t_slideInpuCoordProcesser(t_slideConst* c) : m_pConst(c), m_ring(c, sc_nRingCapacity) {
  for (int i = 0; i < c_nSlideMaxKeys; ++i) {
    t_keyRecord& r = m_aRecords[i];
    r.m_cKey = static_cast<u8>('a' + i);
    r.m_nCentreX = -1;
    r.m_nCentreY = -1;
    ResetRecord(r);
    m_aSnapshots[i] = r;
    m_aStates[i] = e_keyOutside;
    m_aSorted[i] = {0, i};
  }
}

void t_slideInpuCoordProcesser::ResetRecord(t_keyRecord& r) const {
  const i32 gate = m_pConst ? m_pConst->m_nKeyGate : t_slideConst::sc_nKeyGate26;
  r.m_nSampleCount = 0;
  r.m_nMeanDis = gate;
  r.m_nNearestDis = gate;
  r.m_nTurnDis = gate;
  r.m_nTurnX = 0;
  r.m_nTurnY = 0;
  r.m_fTurnAngle = c_fSlideNoAngle;
  r.m_fTurnNetAngle = c_fSlideNoAngle;
  r.m_nFarthestDis = 0;
  r.m_fMaxAngle = 0.0f;
  r.m_fMaxNetAngle = 0.0f;
}

void t_slideInpuCoordProcesser::reset() {
  if (!IsValid()) return;
  m_pConst->m_nGdTotalScore = 0;
  m_pConst->m_nGdCount = 0;
  for (int i = 0; i < c_nSlideMaxKeys; ++i) {
    m_pConst->m_aFirstPointDis[i] = m_pConst->m_nKeyGate;
    m_pConst->m_aFirstKeyFlags[i] = 0;
    ResetRecord(m_aRecords[i]);
    ResetRecord(m_aSnapshots[i]);
    m_aStates[i] = e_keyOutside;
  }
  m_bFirstKeyPhase = true;
  m_bFirstKeysSet = false;
  m_ring.Clear();
  m_nPosition = 0;
}

int t_slideInpuCoordProcesser::SetKeyCenter(const int (&centres)[26][2]) {
  const bool nine = m_pConst && m_pConst->IsNineKey();
  const int n = m_pConst ? m_pConst->KeyCount() : c_nSlideMaxKeys;
  for (int i = 0; i < n; ++i) {
    t_keyRecord& r = m_aRecords[i];
    ResetRecord(r);
    r.m_cKey = static_cast<u8>(nine ? '1' + i : 'a' + i);
    r.m_nCentreX = ScaleCentre(centres[i][0]);
    r.m_nCentreY = ScaleCentre(centres[i][1]);
    m_aSnapshots[i] = r;
    m_aStates[i] = e_keyOutside;
  }
  return 1;
}

void t_slideInpuCoordProcesser::SetEffectKeys(const t_screenCoord& p, char* keys, int room, int& count) const {
  if (!m_pConst || !keys) return;
  const int n = m_pConst->KeyCount();
  int found = 0;
  for (int i = 0; i < n && found < room; ++i) {
    const t_screenCoord c = {m_aRecords[i].m_nCentreX, m_aRecords[i].m_nCentreY};
    if (t_slideConst::CalDistance(&p, &c) <= m_pConst->m_nKeyGate) keys[found++] = static_cast<char>(m_aRecords[i].m_cKey);
  }
  if (found > 0) count = found;
}

void t_slideInpuCoordProcesser::AddCoord(const t_gdDetectRes& r) {
  if (!IsValid()) return;
  const int n = m_pConst->KeyCount();
  const t_screenCoord p = {r.x, r.y};
  for (int i = 0; i < n; ++i) {
    const t_screenCoord c = {m_aRecords[i].m_nCentreX, m_aRecords[i].m_nCentreY};
    m_aSorted[i] = {t_slideConst::CalDistance(&p, &c), i};
  }
  std::sort(m_aSorted, m_aSorted + n,
            [](const t_keyDis& a, const t_keyDis& b) { return Closer(a.m_nDis, a.m_nKey, b.m_nDis, b.m_nKey); });
  if (!m_bFirstKeysSet) RecordFirstKeys(m_aSorted, n);
  const bool turning = r.type != e_gdPlain;
  if (turning) {
    m_pConst->m_nGdTotalScore = SlideSatAdd(
        m_pConst->m_nGdTotalScore, static_cast<i64>(t_slideConst::ms_cnGdDisMaxFactor) * t_slideConst::GetGdScoreByAngle_S(r.turn));
  }
  for (int i = 0; i < n; ++i) {
    const int key = m_aSorted[i].m_nKey;
    UpdateTurning(m_aRecords[key], m_aSorted[i].m_nDis, r, turning);
    Transition(key, m_aSorted[i].m_nDis, r, turning);
  }
}

void t_slideInpuCoordProcesser::RecordFirstKeys(const t_keyDis* dis, int n) {
  const i32 gate = m_pConst->m_nKeyGate;
  bool beyondKeyOne = false;
  for (int i = 0; i < n; ++i) {
    const int key = dis[i].m_nKey;
    const bool near = dis[i].m_nDis < gate;
    m_pConst->m_aFirstPointDis[key] = near ? dis[i].m_nDis : gate;
    m_pConst->m_aFirstKeyFlags[key] = near ? 1 : 0;
    if (near && key >= 1) beyondKeyOne = true;
  }
  // On the nine-key layout key 1 holds no letters: a start near it alone
  // waits for the next point.
  m_bFirstKeysSet = !m_pConst->IsNineKey() || beyondKeyOne;
}

void t_slideInpuCoordProcesser::UpdateTurning(t_keyRecord& rec, i32 d, const t_gdDetectRes& r, bool turning) const {
  if (turning && d < rec.m_nTurnDis) {
    rec.m_nTurnDis = d;
    rec.m_nTurnX = r.x;
    rec.m_nTurnY = r.y;
    rec.m_fTurnAngle = r.turn;
    rec.m_fTurnNetAngle = r.netTurn;
  }
  if (r.turn > rec.m_fMaxAngle) rec.m_fMaxAngle = r.turn;
  if (r.netTurn > rec.m_fMaxNetAngle) rec.m_fMaxNetAngle = r.netTurn;
}

void t_slideInpuCoordProcesser::CountPoint(t_keyRecord& rec, i32 d) const {
  const i64 n = rec.m_nSampleCount;
  rec.m_nMeanDis = SlideSatI32((static_cast<i64>(rec.m_nMeanDis) * n + d) / (n + 1));
  if (rec.m_nSampleCount < c_nMaxSamples) ++rec.m_nSampleCount;
}

void t_slideInpuCoordProcesser::Transition(int key, i32 d, const t_gdDetectRes& r, bool turning) {
  t_keyRecord& rec = m_aRecords[key];
  const i32 gate = m_pConst->m_nKeyGate;
  switch (m_aStates[key]) {
    case e_keyOutside:
      if (d > gate) return;
      rec.m_nSampleCount = 0;
      rec.m_nMeanDis = gate;
      rec.m_nNearestDis = gate;
      if (turning) {
        rec.m_nTurnDis = d;
        rec.m_nTurnX = r.x;
        rec.m_nTurnY = r.y;
        rec.m_fTurnAngle = r.turn;
        rec.m_fTurnNetAngle = r.netTurn;
      } else {
        rec.m_nTurnDis = gate;
        rec.m_fTurnAngle = c_fSlideNoAngle;
        rec.m_fTurnNetAngle = c_fSlideNoAngle;
      }
      rec.m_nFarthestDis = 0;
      rec.m_fMaxAngle = 0.0f;
      rec.m_fMaxNetAngle = 0.0f;
      Push(key);
      CountPoint(rec, d);
      rec.m_nNearestDis = d;
      m_aStates[key] = e_keyApproaching;
      return;
    case e_keyApproaching:
      if (d > gate) {
        ProposeNewest(key, true);
        SettleEntries(key, false);
        m_aStates[key] = e_keyOutside;
      } else if (d <= static_cast<i64>(rec.m_nNearestDis) * 21 / 20) {
        CountPoint(rec, d);
        if (d < rec.m_nNearestDis) {
          rec.m_nNearestDis = d;
          ArriveNewNearest(key);
        }
      } else {
        ProposeNewest(key, false);
        rec.m_nFarthestDis = d;
        m_aStates[key] = e_keyLeaving;
      }
      return;
    case e_keyLeaving:
      if (d > gate) {
        ProposeNewest(key, false);
        SettleEntries(key, true);
        m_aStates[key] = e_keyOutside;
      } else if (d >= static_cast<i64>(rec.m_nFarthestDis) * 19 / 20) {
        if (d > rec.m_nFarthestDis) rec.m_nFarthestDis = d;
      } else {
        // The finger turned back toward the key: a second visit.
        Push(key);
        CountPoint(rec, d);
        rec.m_nNearestDis = d;
        m_aStates[key] = e_keyApproaching;
      }
      return;
    default:
      m_aStates[key] = e_keyOutside;
      return;
  }
}

int t_slideInpuCoordProcesser::FindNewest(int key) const {
  for (int i = m_ring.Size() - 1; i >= 0; --i) {
    if (m_ring.At(i).m_nKey == key) return i;
  }
  return -1;
}

void t_slideInpuCoordProcesser::Push(int key) {
  m_ring.PushBack({key, m_aRecords[key].m_cKey, e_entryUndecided, 0, 0});
}

void t_slideInpuCoordProcesser::ProposeNewest(int key, bool onLeaving) {
  const int i = FindNewest(key);
  if (i < 0) return;
  m_aSnapshots[key] = m_aRecords[key];
  t_outputIndexNode& e = m_ring.At(i);
  e.m_cKey = m_aRecords[key].m_cKey;
  if (onLeaving) {
    e.m_nState = e_entryProposedLeaving;
    e.m_bConfirmed = 1;
  } else {
    e.m_nState = e_entryProposed;
  }
}

void t_slideInpuCoordProcesser::ArriveNewNearest(int key) {
  // The ring lists a key at its closest approach, so the nodes come out in the
  // order of those approaches.
  const int i = FindNewest(key);
  if (i < 0 || m_ring.At(i).m_nState != e_entryUndecided) return;
  m_ring.At(i).m_nState = e_entryDropped;
  Push(key);
}

void t_slideInpuCoordProcesser::SettleEntries(int key, bool leaving) {
  for (int i = 0; i < m_ring.Size(); ++i) {
    t_outputIndexNode& e = m_ring.At(i);
    if (e.m_nKey != key) continue;
    if (IsProposed(e.m_nState)) {
      e.m_bConfirmed = 1;
      if (leaving) e.m_nState = e_entryProposedLeaving;
    } else {
      e.m_nState = e_entryDropped;
    }
  }
}

void t_slideInpuCoordProcesser::AdvancePosition() {
  m_nPosition = m_nPosition < c_nMaxPosition ? m_nPosition + sc_nPositionStep : c_nMaxPosition;
}

t_coordProcessRes t_slideInpuCoordProcesser::MakeNode(int key, i32 position) {
  const t_keyRecord& s = m_aSnapshots[key];
  t_coordProcessRes node;
  std::memset(&node, 0, sizeof node);
  node.m_cKey = s.m_cKey;
  node.m_nSampleCount = s.m_nSampleCount;
  node.m_nMeanDis = s.m_nMeanDis;
  node.m_nNearestDis = s.m_nNearestDis;
  node.m_bHasTurning = s.m_nTurnDis < m_pConst->m_nKeyGate ? 1 : 0;
  node.m_nTurnDis = s.m_nTurnDis;
  node.m_nTurnX = s.m_nTurnX;
  node.m_nTurnY = s.m_nTurnY;
  node.m_fTurnAngle = s.m_fTurnAngle;
  node.m_fTurnNetAngle = s.m_fTurnNetAngle;
  node.m_fMaxAngle = s.m_fMaxAngle;
  node.m_fMaxNetAngle = s.m_fMaxNetAngle;
  node.m_nPosition = position;
  if (m_bFirstKeyPhase && m_pConst->m_aFirstKeyFlags[key]) {
    node.m_bFirstKey = 1;
    node.m_fTurnAngle = c_fFirstKeyAngle;
    node.m_fTurnNetAngle = c_fFirstKeyAngle;
    m_pConst->m_aFirstKeyFlags[key] = 0;
    bool left = false;
    for (int i = 0; i < c_nSlideMaxKeys && !left; ++i) left = m_pConst->m_aFirstKeyFlags[i] != 0;
    if (!left) m_bFirstKeyPhase = false;
  }
  return node;
}

void t_slideInpuCoordProcesser::WriteNodes(const t_outputIndexNode& e, t_coordProcessRes* out, int max, int& count) {
  if (e.m_nKey < 0 || e.m_nKey >= c_nSlideMaxKeys) return;
  const bool nine = m_pConst->IsNineKey();
  // Double letters pass as one visit: g and n (ng, nn) and every nine-key
  // key; key 6 (mno, as in "nn" and "mm") even three times.
  int copies = 1;
  if (e.m_cKey == 'g' || e.m_cKey == 'n' || nine) ++copies;
  if (nine && e.m_cKey == '6') ++copies;
  for (int c = 0; c < copies; ++c) {
    if (out && count < max) out[count++] = MakeNode(e.m_nKey, m_nPosition + c);
  }
  AdvancePosition();
}

void t_slideInpuCoordProcesser::GetKeyNodes(t_coordProcessRes* out, int max, int& count) {
  count = 0;
  if (!IsValid()) return;
  while (!m_ring.Empty()) {
    const t_outputIndexNode& e = m_ring.Front();
    if (e.m_bConfirmed && IsProposed(e.m_nState)) {
      WriteNodes(e, out, max, count);
    } else if (e.m_nState != e_entryDropped) {
      break;  // an unsettled entry holds back everything behind it
    }
    m_ring.PopFront();
  }
}

void t_slideInpuCoordProcesser::GetLastKeyNotes(t_coordProcessRes* out, int max, int& count) {
  count = 0;
  if (!IsValid()) return;
  const int n = m_ring.Size();
  for (int i = 0; i < n; ++i) {
    t_outputIndexNode& e = m_ring.At(i);
    if (!IsProposed(e.m_nState)) continue;
    ProposeNewest(e.m_nKey, e.m_nState == e_entryProposedLeaving);
    WriteNodes(e, out, max, count);
    e.m_nState = e_entryDropped;
  }
  for (int i = 0; i < n; ++i) {
    const t_outputIndexNode& e = m_ring.At(i);
    if (e.m_nState != e_entryDropped) ProposeNewest(e.m_nKey, false);
  }
  // Sized as the ring, so no entry is left out; the ring order breaks ties.
  struct t_final {
    i32 m_nDis;
    i32 m_nIndex;
  } finals[sc_nRingCapacity];
  int nFinal = 0;
  for (int i = 0; i < n && nFinal < sc_nRingCapacity; ++i) {
    t_outputIndexNode& e = m_ring.At(i);
    if (e.m_nState == e_entryDropped) continue;
    e.m_nSortKey = e.m_nKey >= 0 && e.m_nKey < c_nSlideMaxKeys ? m_aRecords[e.m_nKey].m_nNearestDis : INT32_MAX;
    finals[nFinal++] = {e.m_nSortKey, i};
  }
  std::sort(finals, finals + nFinal,
            [](const t_final& a, const t_final& b) { return Closer(a.m_nDis, a.m_nIndex, b.m_nDis, b.m_nIndex); });
  for (int i = 0; i < nFinal; ++i) WriteNodes(m_ring.At(finals[i].m_nIndex), out, max, count);
}

void t_slideInpuCoordProcesser::CopyFromOther(const t_slideInpuCoordProcesser& other) {
  if (&other == this) return;
  std::memcpy(m_aRecords, other.m_aRecords, sizeof m_aRecords);
  std::memcpy(m_aSnapshots, other.m_aSnapshots, sizeof m_aSnapshots);
  std::memcpy(m_aStates, other.m_aStates, sizeof m_aStates);
  std::memcpy(m_aSorted, other.m_aSorted, sizeof m_aSorted);
  m_bFirstKeysSet = other.m_bFirstKeysSet;
  m_bFirstKeyPhase = other.m_bFirstKeyPhase;
  m_ring.CopyFrom(other.m_ring);
  m_nPosition = other.m_nPosition;
}
