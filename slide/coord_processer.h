// Key nodes of one gesture segment: the keys the finger passed, in the order
// of its closest approach to each, with the geometry of that pass. Every
// analysed point moves a small state machine per key (outside, approaching,
// leaving) and a ring of candidate outputs; a key node is released once the
// pass over its key is settled.
#pragma once

#include "slide/gd_detector.h"
#include "slide/ring_buffer.h"
#include "slide/slide_const.h"

// One key node: the values come from the key's record as it was when the key
// was proposed for output.
struct t_coordProcessRes {
  u8 m_bFirstKey;      // first node of a key near the gesture's first point
  u8 m_cKey;           // 'a' + i, or '1' + i on the nine-key layout
  std::uint16_t m_nSampleCount;
  i32 m_nMeanDis;
  i32 m_nNearestDis;
  u8 m_bHasTurning;    // the turning distance is below the key gate
  i32 m_nTurnDis;
  i32 m_nTurnX;
  i32 m_nTurnY;
  float m_fTurnAngle;     // both 180 for a first-key node
  float m_fTurnNetAngle;
  float m_fMaxAngle;      // largest of the visit
  float m_fMaxNetAngle;
  i32 m_nPosition;        // output position: entry x 16 + copy number
  // Number (from 1) of the host point of the segment whose processing
  // released the node; set by the engine facade, 0 until then.
  u32 m_nPointNumber;
};

class t_slideInpuCoordProcesser {
 public:
  static constexpr int sc_nRingCapacity = 512;
  // Positions of successive ring entries are this far apart; the copies of
  // one entry take the positions in between.
  static constexpr i32 sc_nPositionStep = 16;

  enum e_keyState : u8 {
    e_keyOutside = 1,
    e_keyApproaching = 2,
    e_keyLeaving = 3,
  };

  enum e_entryState : i32 {
    e_entryUndecided = 0,
    e_entryDropped = 1,
    e_entryProposed = 2,
    e_entryProposedLeaving = 3,  // proposed as the finger left the key
  };

  struct t_outputIndexNode {
    i32 m_nKey;
    u8 m_cKey;
    i32 m_nState;  // e_entryState
    u8 m_bConfirmed;
    i32 m_nSortKey;  // the key's nearest distance, for the final proposal only
  };

  // The output ring from arena 0 of c; the shared gesture values go to c too.
  explicit t_slideInpuCoordProcesser(t_slideConst* c);

  // False when the ring got no slots; every call then does nothing.
  bool IsValid() const { return m_pConst && m_ring.IsValid(); }

  // Starts a segment.
  void reset();
  // Installs centres in key-distance units, in key order (the first 9 rows on
  // the nine-key layout); each is kept x 1024, clamped. Returns 1.
  int SetKeyCenter(const int (&centres)[26][2]);
  // One analysed point.
  void AddCoord(const t_gdDetectRes& r);
  // Releases the settled nodes from the head of the ring. At most max are
  // written; entries whose nodes do not fit are still released and counted
  // in the positions.
  void GetKeyNodes(t_coordProcessRes* out, int max, int& count);
  // At the end of a segment: releases everything left, the proposed entries
  // first in ring order, then the rest by nearest distance.
  void GetLastKeyNotes(t_coordProcessRes* out, int max, int& count);
  // Codes of the keys within the key gate of p, in key order, at most room;
  // keys and count are left alone when no key is near.
  void SetEffectKeys(const t_screenCoord& p, char* keys, int room, int& count) const;
  void CopyFromOther(const t_slideInpuCoordProcesser& other);

  int RingCount() const { return m_ring.Size(); }
  int KeyState(int key) const { return key >= 0 && key < c_nSlideMaxKeys ? m_aStates[key] : 0; }

 private:
  struct t_keyRecord {
    u8 m_cKey;
    i32 m_nCentreX;
    i32 m_nCentreY;
    std::uint16_t m_nSampleCount;
    i32 m_nMeanDis;
    i32 m_nNearestDis;
    i32 m_nTurnDis;
    i32 m_nTurnX;
    i32 m_nTurnY;
    float m_fTurnAngle;
    float m_fTurnNetAngle;
    i32 m_nFarthestDis;
    float m_fMaxAngle;
    float m_fMaxNetAngle;
  };
  struct t_keyDis {
    i32 m_nDis;
    i32 m_nKey;
  };

  void ResetRecord(t_keyRecord& r) const;
  void RecordFirstKeys(const t_keyDis* dis, int n);
  void UpdateTurning(t_keyRecord& rec, i32 d, const t_gdDetectRes& r, bool turning) const;
  void Transition(int key, i32 d, const t_gdDetectRes& r, bool turning);
  void CountPoint(t_keyRecord& rec, i32 d) const;
  int FindNewest(int key) const;
  void Push(int key);
  void ProposeNewest(int key, bool onLeaving);
  void ArriveNewNearest(int key);
  void SettleEntries(int key, bool leaving);
  void WriteNodes(const t_outputIndexNode& e, t_coordProcessRes* out, int max, int& count);
  t_coordProcessRes MakeNode(int key, i32 position);
  void AdvancePosition();

  t_slideConst* m_pConst;
  t_keyRecord m_aRecords[c_nSlideMaxKeys];
  t_keyRecord m_aSnapshots[c_nSlideMaxKeys];  // as last proposed for output
  u8 m_aStates[c_nSlideMaxKeys];
  t_keyDis m_aSorted[c_nSlideMaxKeys];
  bool m_bFirstKeysSet = false;
  bool m_bFirstKeyPhase = true;
  t_ringBuffer<t_outputIndexNode> m_ring;
  i32 m_nPosition = 0;
};
