// Users who type one character at a time.
//
// The object counts the words the user learns and judges from the share of
// single pinyin characters among them (over all words, then over a decaying
// window of 500) whether this user types character by character. For such a
// user it re-scores candidates from what was typed just before: the last one
// to three committed words (the context adjuster's recent words) are spliced
// with the candidate and the splice is looked up in the user word pairs (the
// main one of the context adjuster for two words, the two splice files of
// its own for three and four), in the system single-character association
// data and in the system dictionary. It learns those splices from each
// committed character.
//
// Undo takes back exactly what the last learning wrote into the splice
// files, whatever the splice flags say by then; the two-word splice goes into
// the context adjuster's main dictionary, whose undo the adjuster owns.
//
// Splices are built into buffers sized for the worst case (three context
// words of 24 characters and a candidate of 63); a longer candidate is not
// spliced. Counts seeded from the user file are clamped to what they can
// mean.
//
// Process-wide singleton, plugged into the adjuster's seam while it exists;
// reached from the Java side's calling thread only, no lock.
#pragma once

#include "adapt/ca_records.h"
#include "adapt/single_word_seam.h"
#include "dict/usr_bigram_dict.h"
#include "runtime/cand_entry.h"
#include "runtime/types.h"

class t_contextAwareAdjust;

class t_singleWordAdjust final : public t_SingleWordAjust {
 public:
  // Bits of the splice flags: which runs of context words form a system word.
  enum e_spliceFlag : u32 {
    e_spliceNewestTwo = 0x1,  // three words: the two newest; two words: both
    e_spliceOldestTwo = 0x2,  // three words: the two oldest
    e_spliceAllThree = 0x4,   // three words: all of them
  };

  static constexpr int sc_nContext = 3;                    // recent words the adjuster keeps
  static constexpr int sc_nMaxContextChars = 24;           // one recent word
  static constexpr int sc_nMaxCandChars = 63;              // a candidate that is spliced
  static constexpr int sc_nMaxSpliceChars = sc_nContext * sc_nMaxContextChars + sc_nMaxCandChars;
  static constexpr int sc_nSpliceUnits = sc_nMaxSpliceChars + 1;  // a length unit or a terminator
  static constexpr int sc_nMaxLearnContextChars = 8;       // a context part that is learnt
  static constexpr int sc_nMaxOffsets = 256;               // system words one reading may have
  static constexpr int sc_nWindow = 500;
  static constexpr int sc_nMinJudged = 100;                // below: nobody is a single-character user
  static constexpr u16 sc_nSpliceFreqLimit = 900;
  static constexpr u16 sc_nOrderFreqCap = 0x7FF;
  static constexpr u16 sc_nMaxPinyinId = 412;
  static constexpr u16 sc_nPlaceholderSourceId = 439;      // a context character entering as the placeholder
  static constexpr u16 sc_nPlaceholderId = 450;
  static constexpr u16 sc_nPlaceholderChar = u'_';
  static constexpr int sc_nUndoRecords = 3;

  // Thresholds of the rate, compared in the rate's own precision: seeding
  // keeps a user at exactly the limit, counting needs more than it.
  static constexpr float sc_fUserRate = 0.6f;
  static constexpr float sc_fDeepRate = 0.95f;
  static constexpr float sc_fLearnRate = 0.57f;
  static constexpr float sc_fAssocRate = 0.4f;

  // The object, created on first use and plugged into the seam.
  static t_singleWordAdjust* Instance();
  // The object while it exists, else null.
  static t_singleWordAdjust* Existing() { return ms_pSelf; }
  // Unplugs and deletes it (the conversion interface's destruction).
  static void Delete();

  // 1 when the context adjuster exists.
  int InitSingleWordAjust();
  void InitInfoOfSingleWordUser(u32 single, u32 total);
  // pinyin: n_lstring of ids; word: a u16 character count, then the
  // characters. Always 0.
  int UpDateSingleWordInfo(const u16* pinyin, const u16* word);

  bool IsSingleWordUser() const override { return m_bUser != 0; }
  bool IsDeepSingleWordUser() const override { return m_bDeep != 0; }
  bool DoSingleWordUserLearn() const override { return m_bLearn != 0; }
  bool IsSingleWordUserOfAssoc() const { return m_bAssoc != 0; }
  float GetTotalWordLearnNum() const { return static_cast<float>(m_nTotal); }
  float GetSinglweWordRateTotal() const;
  float GetSingleWordRateInWin() const { return m_fWinRate; }
  float GetWindowCount() const { return m_fWinCount; }
  i32 GetSingleCount() const { return m_nSingle; }

  void GetSpliceInfo();
  u32 GetSpliceFlags() const { return m_nSpliceFlags; }
  bool IsToSearchResource(int k) const;

  int ToMatchUsrBigram(t_candEntry* cand, u16 key, i16 bonus, bool strong) override;
  int ToMatchSingleCaBigram(t_candEntry* cand, u16 key, i16 bonus, bool strong) override;
  int ToMatchSysDict(t_candEntry* cand, u16 key, i16 bonus, bool strong) override;
  // 1 when the match gave an adjustment.
  int GetCaResultByMatchInfo(t_candEntry* cand, t_caMatchInfo& mi, i16 bonus, t_CaAdjustResult& res);
  void UpdateFreqByCaResult(t_candEntry* cand, const t_CaAdjustResult& res) const;

  // The splice of slots a..b (oldest first): pinyin an n_lstring, word
  // zero-terminated units. 0 when a slot is empty or out of range.
  int SplicePyAndWord(int a, int b, u16 (&pinyin)[sc_nSpliceUnits], u16 (&word)[sc_nSpliceUnits]) const;
  // The same with the candidate appended; prefixLen gets the context part's
  // characters. 0 also when the candidate's text and ids disagree or it is
  // longer than sc_nMaxCandChars.
  int SplicePyAndWord(const t_candEntry* cand, int a, int b, u16 (&pinyin)[sc_nSpliceUnits],
                      u16 (&word)[sc_nSpliceUnits], int& prefixLen, int placeholderMode) const;

  int LearnUsrBigramForSingleWordSingle(const u16* pinyin, const u16* word) override;
  int LoadUsrBigramSplice() override;
  int SaveUsrBigrramForSingleWordSingle() override;
  t_saveReport::e_saveResult GetSpliceSaveResult() const override {
    return t_saveReport::Fold(m_splice3.GetSaveResult(), m_splice4.GetSaveResult());
  }
  int ClearUsrBigrramForSingleWordSingle() override;
  int RestoreUsrBigrramForSingleWordSingle() override;
  int UnLoadUsrBigrramForSingleWordSingle();

  t_usrBigramDict& GetSplice3Dict() { return m_splice3; }
  t_usrBigramDict& GetSplice4Dict() { return m_splice4; }

 private:
  // What one learning wrote into the splice files.
  enum e_written : u8 {
    e_wroteSplice3 = 0x1,
    e_wroteSplice4 = 0x2,
  };

  t_singleWordAdjust();
  ~t_singleWordAdjust() override;
  t_singleWordAdjust(const t_singleWordAdjust&) = delete;
  t_singleWordAdjust& operator=(const t_singleWordAdjust&) = delete;

  // The adjuster while it exists (looked up each time: it may be deleted
  // and made again under this object).
  static t_contextAwareAdjust* Context();
  // The newest index of the recent words; 3 when there are none.
  static int Newest();
  void Judge();
  bool SysWordAtMost(int a, int b, u16 limit) const;
  // Clears the candidate's recorded splice values and match record.
  static void ClearSingleResult(t_candEntry* cand);
  int BaseScore() const;
  void PushUndo(u8 written);

  u32 m_nSpliceFlags = 0;
  i32 m_nTotal = 0;
  i32 m_nSingle = 0;
  float m_fWinCount = 0;
  float m_fWinRate = 0;
  u8 m_bUser = 0;
  u8 m_bDeep = 0;
  u8 m_bLearn = 0;
  u8 m_bAssoc = 0;
  u16 m_nSpliceFreqLimit = sc_nSpliceFreqLimit;
  u16 m_nPlaceholder = sc_nPlaceholderChar;
  t_usrBigramDict m_splice3;
  t_usrBigramDict m_splice4;
  u8 m_aUndo[sc_nUndoRecords] = {};
  int m_nUndo = 0;

  static t_singleWordAdjust* ms_pSelf;
};
