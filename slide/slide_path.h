// Letter paths. A t_slidePath is one hypothesis of what the user spelled
// with a gesture: the key nodes it takes (plain or turning keys), the pinyin
// syllables they split into and a score that weighs geometry against
// language (higher is better). The same record serves as an English-word
// path that follows the system dictionary's English tree. The score tables
// (what a key's distance from the trace is worth, the weight of a turning
// point by its distance) are refilled every time key centres are installed.
#pragma once

#include "decode/slide_user_interface.h"
#include "runtime/types.h"
#include "slide/path_pyids_maker.h"
#include "slide/qp_judger.h"
#include "slide/qp_spliter.h"
#include "slide/slide_const.h"
#include "slide/slide_path_node.h"

struct t_coordProcessRes;

class t_slidePath {
 public:
  static constexpr int sc_nKeyDisTableSize = 70;  // key-distance units 0 to 69
  static constexpr int sc_nMaxKeys = c_nSlidePathMaxLetters;
  static constexpr int sc_nMaxIds = c_nSlidePathMaxSyllables;
  static constexpr int sc_nTurnRing = 10;

  static i32 ms_aiKeyDisToScoreTable[sc_nKeyDisTableSize];
  static i32 ms_aiGdDisFactorTable[sc_nKeyDisTableSize];

  // Fills a table that falls from top at distance 0 to mid at 23 units and on
  // to 0 at 70 (integer steps, truncating).
  static void FillKeyDisTable(i32 (&table)[sc_nKeyDisTableSize], int mid, int top);
  // Both tables from the tuning constants.
  static void FillKeyDisTables();

  // The entry for d key-distance units; 0 outside 0 to 69.
  static int GetKeyDisScore(int d);
  static int GetGdDisFactor(int d);
  // Score of a length difference d (key-distance units per key).
  static int GetLenDiffScore(int d);

  t_slidePath() { reSet(); }

  void reSet();
  // Appends a key to a pinyin path; false (path unchanged) when the path is
  // full or the node does not come after the last key's node.
  bool addKey(t_coordProcessRes* node, bool turning, bool isFinal);
  // Appends a key to an English path; false when the path is full.
  bool addKeyForEN(t_coordProcessRes* node, bool isFinal, bool restart, u32 position);
  void calculateScore(bool isFinal);
  void CalculateScore(int, bool isFinal);
  void SetModelScoreAndPYIdsBySpliterIndex(int index, bool isFinal);
  int GetSpliterCount() const { return m_spliter.GetSplitCount(); }
  bool canBeGd(const t_coordProcessRes* node) const;
  void copyFromOtherPath(const t_slidePath* other) { *this = *other; }

  // Letters of the path (key codes), zero-terminated; room for 31 bytes.
  int Letters(char* out) const;
  u8 LastLetter() const;
  const t_coordProcessRes* LastNode() const { return m_nKeyCount ? m_aNodes[m_nKeyCount - 1].m_pNode : nullptr; }
  bool LastIsTurning() const { return m_nKeyCount && m_aNodes[m_nKeyCount - 1].m_bTurning; }

  t_slidePathNode m_aNodes[sc_nMaxKeys];
  u16 m_nKeyCount;
  u16 m_aPyIds[sc_nMaxIds];
  u16 m_nPyIdCount;
  t_qpSpliter m_spliter;
  i32 m_nKeyDisScore;
  i32 m_nGdDeficit;
  i32 m_nLenDiffScore;
  i32 m_nLangScore;
  i32 m_nGeoScore;
  i32 m_nFinalScore;
  // Turning points already credited to a key of this path; the oldest is
  // dropped when full.
  t_screenCoord m_aTurns[sc_nTurnRing];
  u8 m_nTurnHead;
  u8 m_nTurnCount;
  u8 m_bFree;
  u32 m_nEnPos;  // English-tree position of an English path; 0 for pinyin
  t_qpJudger m_judger;
  t_pathPyidsMaker m_decoder;

 private:
  void PushTurn(i32 x, i32 y);
  bool HasTurn(i32 x, i32 y) const;
  void UpdateGDInfo(t_coordProcessRes* node);
  void UpdatePYID(t_coordProcessRes* node, bool restart);
  void UpdateJudgmentConditions(t_coordProcessRes* node, bool restart, u32 position);
};
