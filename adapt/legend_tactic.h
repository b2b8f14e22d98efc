// The association tactic: the small companion of the association road that
// records, per context word, how often associations were shown after it
// (lumo_usr_legend_dic.bin in the user folder), keeps the associations last
// shown and counts learnt words and words picked from association.
//
// One per pinyin conversion interface, which owns it:
// - constructs it with itself and deletes it with itself;
// - when the dictionaries are loaded: InitWordNumAndAssocNum with the counts
//   the context adjuster reports for its main user word-pair dictionary
//   (words, associations), then LoadUsrLegendDict with the facade;
// - on the association road, when at least one candidate was produced and
//   the context word's pinyin-id string is at most 48 bytes:
//   UpdateLegendTouchFreq with the context word, then StoreLegendResult;
// - on every learnt word: IsHitLastLegend with it, then
//   UpdateWordNumAndAssocNum(1, 1) for a word picked from association and
//   UpdateWordNumAndAssocNum(1, 0) otherwise;
// - SaveLegendDict when the user dictionaries are saved, ClearLegendUsrDict
//   when they are cleared.
//
// Strings are 16-bit; a pinyin-id string is an n_lstring (byte length, then
// the syllable ids).
#pragma once

#include "runtime/cand_entry.h"
#include "runtime/save_report.h"
#include "runtime/types.h"

class t_pyDictInterface;
class t_usrLegendDict;

namespace n_legendTactic {
constexpr int c_nRecords = 5;
constexpr int c_nRecordBytes = 128;
// Units of a word record, its terminator included.
constexpr int c_nRecordUnits = c_nRecordBytes / 2;
}  // namespace n_legendTactic

class t_LegendTactic {
 public:
  t_LegendTactic();
  ~t_LegendTactic();
  t_LegendTactic(const t_LegendTactic&) = delete;
  t_LegendTactic& operator=(const t_LegendTactic&) = delete;

  // 1 when the association dictionary is loaded (or already was), 0 when its
  // blocks cannot be made; a later call tries again.
  int LoadUsrLegendDict(t_pyDictInterface* facade);
  // 1 when written; 0 without a dictionary. GetLegendSaveResult tells
  // "nothing to write" from a failure.
  int SaveLegendDict();
  t_saveReport::e_saveResult GetLegendSaveResult() const;
  // Empties the dictionary and its file; 0 without a dictionary.
  int ClearLegendUsrDict();
  // One more showing of associations after the context word; the result of
  // the dictionary's learning (0 without a dictionary).
  int UpdateLegendTouchFreq(const u16* pinyin, const u16* word);
  // Keeps the first min(n, 5) association candidates, each beyond the
  // context; always 1.
  int StoreLegendResult(t_candEntry** cands, int n);
  int GetLegendUseFreq() const { return m_nUseFreq; }
  // Nonzero when the word is stored; otherwise index -1, touch and use 0.
  int GetLegendInfo(const u16* pinyin, const u16* word, int& index, int& touch, int& use);
  // Sets the stored use frequency of the word; 0 when it is absent.
  int UpdateLegendUseFreq(const u16* pinyin, const u16* word, int freq);
  // Whether the word learnt now is one of the associations last shown. No
  // operation arms the check, so it answers 0 and changes nothing.
  int IsHitLastLegend(const u16* pinyin, const u16* word);
  void InitWordNumAndAssocNum(u32 words, u32 assoc) {
    m_nWordNum = words;
    m_nAssocNum = assoc;
  }
  void UpdateWordNumAndAssocNum(u32 words, u32 assoc) {
    m_nWordNum += words;
    m_nAssocNum += assoc;
  }

  // For tests and tools.
  t_usrLegendDict* GetDict() const { return m_pDict; }
  int GetRecordCount() const { return m_nRecords; }
  // Record i's syllable ids (zero-filled behind them) and text (zero-terminated).
  const u16* GetRecordPinyin(int i) const;
  const u16* GetRecordWord(int i) const;
  u32 GetWordNum() const { return m_nWordNum; }
  u32 GetAssocNum() const { return m_nAssocNum; }

 private:
  t_usrLegendDict* m_pDict = nullptr;
  u16 m_aContextPinyin[n_legendTactic::c_nRecordUnits] = {};
  u16 m_aContextWord[n_legendTactic::c_nRecordUnits] = {};
  u16 m_aRecordPinyin[n_legendTactic::c_nRecords][n_legendTactic::c_nRecordUnits] = {};
  u16 m_aRecordWord[n_legendTactic::c_nRecords][n_legendTactic::c_nRecordUnits] = {};
  i32 m_nRecords = 0;
  i32 m_nIndex = 0;
  i32 m_nTouchFreq = 0;
  i32 m_nUseFreq = 0;
  bool m_bPending = false;
  u32 m_nWordNum = 0;
  u32 m_nAssocNum = 0;
};
