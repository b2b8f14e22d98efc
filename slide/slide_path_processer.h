// The letter paths of the current gesture segment, grown one key node at a
// time: every path may skip the new key, take it as a plain key or take it
// as a turning key, and the pool is cut back to the best 384 distinct paths.
// Beside the pinyin paths it keeps English-word paths along the system
// dictionary's English tree. At the end of a segment (or for a trial result
// while the finger still moves, bracketed by backup and recover) it proposes
// the final paths and stores the best in the result cache.
//
// All pools are taken once from arena 2 by init; a step never allocates
// except the key-node copies in the per-segment arena 1.
#pragma once

#include "decode/slide_user_interface.h"
#include "runtime/types.h"
#include "slide/slide_const.h"
#include "slide/slide_path.h"
#include "slide/slide_result_path.h"
#include "slide/str_hash_map.h"

struct t_coordProcessRes;

class t_slidePathProcesser {
 public:
  static constexpr int sc_nHalf = 384;
  static constexpr int sc_nPaths = 2 * sc_nHalf;
  static constexpr int sc_nEnPaths = 256;
  static constexpr int sc_nEnKeep = 128;
  static constexpr int sc_nEnStarts = 127;
  static constexpr int sc_nResults = 384;
  static constexpr int sc_nExamined = 30;
  static constexpr int sc_nMaxFilters = 9;
  static constexpr i32 sc_nDropScore = -1000000;
  // Letters a to z have the English-tree ids 413 to 438, digits 439 to 448.
  static constexpr u16 sc_nEnLetterIdBase = 413;
  static constexpr u16 sc_nEnDigitIdBase = 439;
  static constexpr u32 sc_nNoEnPos = 0xFFFFFFFFu;

  explicit t_slidePathProcesser(t_slideConst* c);

  // Takes the pools from arena 2; false without memory (the processor then
  // does nothing).
  [[nodiscard]] bool init();
  bool IsReady() const { return m_bReady; }
  void reset();
  // Centres of the converted key layout (key-distance units), in key order.
  void SetKeyCenter(const int (&centres)[26][2]);
  void addKeyInfoEntrance(const t_coordProcessRes* node, bool isFinal);
  void addKeyInfo(t_coordProcessRes* node, bool isFinal);
  void proposeUlitimate(const char* keys, int n);
  void storeRes();
  int GetnNormalScoreThreadhold() const;
  void backup();
  void recover();
  static bool SetFilter(const t_SlideFilterSyllableInfo* filters, int n);
  static int FilterCount() { return ms_nFilterCount; }
  static bool IsPathFitToFilter(const t_slidePath* path);
  void UpdateSortPool();

  u32 HasENWord(u32 position, u16 code) const;
  bool noQPJP(const t_slidePath* path, u16 letter) const;
  static bool hasSerialAEO(const t_slidePath* path, u16 letter);

  // Read access for the engine, the tests and the benchmark.
  int CurrentCount() const { return m_nCurCount; }
  const t_slidePath* Path(int i) const { return i >= 0 && i < sc_nPaths && m_bReady ? m_apPaths[i] : nullptr; }
  int EnCount() const { return m_nEnCount; }
  const t_slidePath* EnPath(int i) const { return i >= 0 && i < sc_nEnPaths && m_bReady ? m_apEn[i] : nullptr; }
  const i32 (&KeyCentres() const)[26][2] { return m_aKeyCentres; }
  // Table entries that do not name exactly one storage (0 when sound).
  int CheckTable() const;

 private:
  t_coordProcessRes* CopyNode(const t_coordProcessRes* node);
  void AddKeyInfoMapping(const t_coordProcessRes* node, bool isFinal);
  bool addKeyInfoForEN(const t_coordProcessRes* node, bool isFinal);
  void ExpandENPath(t_slidePath* path, t_coordProcessRes* node, bool isFinal, bool restart, u32 position);
  void uniq();
  int uniqForEN(bool isFinal);
  void SortCurrent(int n);
  void SortEn(int n);
  int MarkedEn() const;
  bool LetterInKeys(u8 letter, const char* keys, int n) const;
  void StoreOne(t_slidePath* path);

  t_slideConst* m_pConst;
  bool m_bReady = false;
  t_strHashMap m_map;
  t_slidePath* m_pStore = nullptr;  // sc_nPaths
  t_slidePath* m_apPaths[sc_nPaths] = {};
  t_slidePath* m_apScratch[sc_nPaths] = {};
  int m_nCurCount = 0;
  int m_nNewCount = 0;
  t_slidePath* m_pBackup = nullptr;  // sc_nHalf
  int m_nBackupCount = 0;
  i32 m_aSaved[6] = {};
  i32 m_aKeyCentres[26][2];
  t_slidePath* m_pEnStore = nullptr;  // sc_nEnPaths
  t_slidePath* m_apEn[sc_nEnPaths] = {};
  int m_nEnCount = 0;
  t_slidePath* m_pEnBackup = nullptr;  // sc_nEnKeep
  int m_nEnBackupCount = 0;
  t_slideResultPath* m_pResults = nullptr;  // sc_nResults
  t_slideResultPath* m_apResults[sc_nResults] = {};
  t_slideResultPath* m_apResScratch[sc_nResults] = {};
  int m_nResCount = 0;
  int m_nHandedOut = 0;

  static t_SlideFilterSyllableInfo ms_aFilters[sc_nMaxFilters];
  static int ms_nFilterCount;
};
