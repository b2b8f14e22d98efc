// The thirteen user dictionaries of the pinyin engine, one t_usrDict per
// standard id, and the routing of every user-word operation to the right one
// by the candidate's EDictType. The dictionary facade owns one set.
#pragma once

#include "dict/usr_dict.h"
#include "runtime/cand_entry.h"
#include "runtime/heap.h"
#include "runtime/types.h"

class t_usrDictInterface : public t_saveReport {
 public:
  // Groups one extending search of the ex dictionary returns at most; the
  // caller's out and outSyllables arrays hold this many entries.
  static constexpr int sc_nMaxExGroups = 1024;

  t_usrDictInterface();
  ~t_usrDictInterface();
  t_usrDictInterface(const t_usrDictInterface&) = delete;
  t_usrDictInterface& operator=(const t_usrDictInterface&) = delete;

  // Creates dictionaries 0-3 and 5-12 in that order; the first failure
  // answers false and leaves the rest uncreated.
  bool Create();
  // Dictionary 4 follows traditional output.
  bool SetTraditional(bool on);
  bool IsCreated() const { return m_bCreated; }

  static e_StdUsrDictID GetStdUsrDictID(EDictType type);
  // The dictionary of an id (also when not usable); null above 12.
  t_usrDict* GetDict(e_StdUsrDictID id) const { return id < c_nStdUsrDictCount ? m_apUsrDict[id] : nullptr; }

  // ---- Routed by EDictType ---------------------------------------------
  int Add(const u8* syllables, const u16* word, i_userFreqLearner& learner, short secondary, EDictType type);
  t_usrFreqer* GetUsrFreqer(EDictType type);
  u32 GetUsrDictCount(EDictType type);
  int IsExistUsrWord(const u8* syllables, const u16* word, EDictType type);
  const u8* GetWordLstr(t_idWordSt id);
  const u8* GetWordLstr(int index, EDictType type);
  const u8* GetWordLstr(unsigned i, const t_idWordSt* ids);
  const u8* GetPyLstr(t_idWordSt id);
  const u8* GetInputLstr(unsigned i, const t_idWordSt* ids);

  // ---- Routed by id ------------------------------------------------------
  int MatchPrefixStage(const u8* syllables, const s_idStage* stages, t_ResultSt* out, int max, bool& hasLonger,
                       e_StdUsrDictID id);
  int UsrDictMatchPrefixStageByLen(const u8* syllables, const s_idStage* stages, t_ResultSt* out, int max,
                                   bool& hasLonger);
  // -1 when the set is not created; else the groups of the ex dictionary
  // that extend syllables, one result each (out and outSyllables hold
  // sc_nMaxExGroups entries); counts[0] = 0, counts[2] = the group count.
  int MatchPrefixSubResultFromEx(const u8* syllables, u8** outSyllables, t_ResultSt* out, int* counts, t_heap* heap);
  int GetWord(t_idWordSt* out, short* secondary, int* score, u16* freq, u32* time, const t_ResultSt* result);
  int GetWordData(unsigned i, int* freq, int* time, short* secondary, e_StdUsrDictID id);
  const u8* GetPyLstr(unsigned i, e_StdUsrDictID id);
  const u8* GetWordLstr(int i);
  u8 GetUsrWordType(int i);
  u8 GetPicWordType(int i);

  // ---- The whole set -----------------------------------------------------
  int Delete(const u8* syllables, const u16* word, EDictType type);
  int Restore();
  // 1 when any dictionary was written; GetSaveResult folds every
  // dictionary's result (a failure of any is reported).
  int SaveUsrDict();
  int SaveOnlyTrUsrDict();
  int ClearUsrDict();
  int ClearCmDict();
  bool UpdateUsrDictOfShareMem();
  void ClearCacheDataOfUsrDict();
  void ClearLastBlockInfoAppAll();
  void SetUsrDictCompleteMatch(bool b) { t_usrDict::SetCompleteMatchMode(b); }
  void HasStdUsrWordCount(bool* out);
  // Whether dictionary id is usable and holds words (live ones for the
  // picture dictionary): one entry of HasStdUsrWordCount.
  bool HasStdUsrWords(u32 id) const;
  int InitUserFreqer(u8 mode);
  int SetFreqerBWord(bool b);
  short CalculateUsrFreq(u16 freq, u32 time);
  short CalculateUsrFreqCA(u16 freq, u32 time);
  void ImportAndCalUsrInfo(e_StdUsrDictID id, int feature);

  // ---- Picture dictionaries ----------------------------------------------
  int DeletePicWordById(const u16* word);
  // The picture ids of dictionary 8's live words, in index order, into out
  // (cap ids); false when out is null, more pictures than cap are stored, a
  // word's id does not convert, or the conversion is not available.
  bool GetAllPicIds(u16* out, int cap);

 private:
  bool Usable(u32 id) const;
  bool CreateOne(u32 id);
  void LoadAppDataFromOldVersion();
  static bool InChat();

  bool m_bTraditional = false;
  t_usrDict* m_apUsrDict[c_nStdUsrDictCount] = {};
  bool m_bCreated = false;
};
