// The context adjuster: the words before the cursor and what the user taught
// the engine about them.
//
// It keeps the committed history (or a context the host sets in its place)
// as the last context word, the three recent words and five distance words,
// learns word pairs from every commit into three user word-pair dictionaries
// of its own, and re-scores the system and user candidates of a conversion
// against that context from nine sources (adapt/context_aware_rescore.cpp).
//
// Everything the host hands in is outside data: counted words and pinyin-id
// strings are checked against the fixed slots before anything is copied, a
// word that does not fit is refused, and no joined key is built that the
// buffers or the dictionaries cannot hold. Nothing typed is logged.
//
// Undo: every learning records what it wrote (pairs in the main and the
// application dictionaries, distance records, single-character splices), and
// RestoreUsrBigramDict takes back exactly that, so an undo after a learning
// that wrote nothing leaves older learnings in place.
//
// Process-wide singleton, reached from the Java side's calling thread only;
// no lock. The single-character users take part through
// adapt/single_word_seam.h once they exist.
#pragma once

#include "adapt/ca_records.h"
#include "convert/cand_context_seam.h"
#include "decode/usr_correct.h"
#include "dict/cagram_dict.h"
#include "dict/learn_context.h"
#include "dict/usr_bigram_dict.h"
#include "runtime/cand_entry.h"
#include "runtime/save_report.h"
#include "runtime/types.h"

class t_pyDictInterface;
class t_usrDictInterface;
class t_Bigram;
class t_appBigram;

// While it exists the adjuster is the loader's re-scorer (registered by
// Instance, removed by Delete).
class t_contextAwareAdjust final : public i_candContextAdjuster, public t_saveReport {
 public:
  // Learning modes of LearnWord.
  enum e_learnMode : int {
    e_learnCommit = 0,        // a committed word
    e_learnHostContext = 1,   // a context set by the host, not learnt
    e_learnHostEmpty = 2,     // the host's context is empty: back to the history
    e_learnHostReplace = 3,   // a host context word replacing the newest recent word
  };
  // Kinds of a pair learning (the EDictType its candidates report).
  enum e_pairKind : int {
    e_pairMain = 33,  // the main and the application dictionaries
    e_pairDist = 43,  // the distance dictionary
  };
  // Return codes of the cascades: which source decided.
  enum e_caReturn : int {
    e_caNone = -1,
    e_caPairOrNgram = 1,
    e_caUsrNgram = 2,
    e_caJoined = 3,
    e_caSysPair = 4,
    e_caApp = 5,
    e_caUsrApp = 6,
    e_caTime = 7,
  };

  static constexpr int sc_nSlotUnits = 25;       // a context slot: 24 units and a terminator
  static constexpr int sc_nMaxContextChars = 24;  // a context word
  static constexpr int sc_nMaxLearnChars = 23;    // a word that is learnt
  static constexpr int sc_nLongUnits = 64;        // segment and half-chosen buffers
  static constexpr int sc_nMaxLongChars = 63;
  static constexpr int sc_nRecent = 3;
  static constexpr int sc_nDist = 5;
  static constexpr int sc_nPairRecords = 9;
  static constexpr int sc_nSpecialBytes = 1024;
  static constexpr int sc_nMaxIdScratch = 256;
  static constexpr int sc_nParticleSlots = 100;
  static constexpr int sc_nAdjustQuota = 5;
  static constexpr int sc_nTimeQuota = 2;
  static constexpr u16 sc_nRefFreq = 1300;
  static constexpr u16 sc_nSysFreqCap = 2047;
  // Word ids.
  static constexpr i32 sc_nIdUnknown = -1;
  static constexpr i32 sc_nIdDigits = -2;
  static constexpr i32 sc_nIdPunct = -3;  // also "no last context word"
  static constexpr u32 sc_nWordIdUnknown = 0xFFFFFFFF;
  // Pinyin ids of context words.
  static constexpr u16 sc_nMaxPinyinId = 412;
  static constexpr u16 sc_nMaxLetterId = 438;
  static constexpr u16 sc_nPunctId = 449;
  // The time code of the composition: hours 0 to 23.
  static constexpr u16 sc_nMaxHour = 23;

  // ---- Lifetime and switches -------------------------------------------
  static t_contextAwareAdjust* Instance(bool create);
  static void Delete();
  void SetDict(t_pyDictInterface* dicts);
  // The same parts one by one (what SetDict takes from the facade).
  void SetTables(t_usrDictInterface* usrDict, t_Bigram* bigram, t_appBigram* appBigram) {
    m_pUsrDict = usrDict;
    m_pBigram = bigram;
    m_pAppBigram = appBigram;
  }
  bool SetContextAware(bool on);
  void Reset();
  int EnvChange();

  // Written before each conversion (and by the candidate loader).
  void SetInputLength(int len, int lenWithoutSeparators) {
    m_nInputLen = len;
    m_nInputLenNoSep = lenWithoutSeparators;
  }
  void SetAppCategory(u32 category) { m_nAppCategory = category; }
  // The loader sets both to 0 before each batch of system words.
  void ResetCounts() {
    m_nAdjustCount = 0;
    m_nTimeCount = 0;
  }
  int GetAdjustCount() const { return m_nAdjustCount; }
  int GetTimeCount() const { return m_nTimeCount; }
  bool IsEnabled() const { return m_bEnabled != 0; }

  // The special context: "_FC_" (a sentence starts), "_NUM_" (the previous
  // input was a number) or empty (none). Copies at most 1023 bytes; nothing
  // while the adjuster does not exist.
  static void SetSpecialCA(const char* text);
  static bool IsSpecialText(const char* text);

  // ---- Learning ----------------------------------------------------------
  // pinyinIds: n_lstring of syllable ids; word and simpleWord: a u16
  // character count, then the characters (simpleWord may be null).
  bool LearnWord(u32 wordId, const u16* pinyinIds, const u16* word, const u16* simpleWord, int mode, bool pick,
                 bool last);
  // pinyinIds: n_lstring; word: length units. False above 63 characters.
  bool SetLaseHalfChoosenInfo(const u16* word, const i16* pinyinIds, u32 wordId, int length);
  void ClearHalfChosenInfo() { m_bHalfFlag = 0; }
  // text: zero-terminated; pinyinIds: as many ids. False above 63 units.
  bool SetLastSegInfoOfSentence(const u16* text, const i16* pinyinIds, int, u32 wordId, int, int length);
  void ClearLastSegInfoSentence() { m_bSegFlag = 0; }
  bool RestoreUsrBigramDict();
  void ResetLeftBigramAfterRestore();

  // ---- Dictionaries --------------------------------------------------------
  bool LoadUsrBigramDict();
  // Saves every word-pair dictionary (the splices too); true when the
  // adjuster's three were written. GetSaveResult folds all of them.
  bool SaveUsrBigramDict();
  bool ClearUsrBigramDict();
  void GetAssocAndUsrBigramNum(u32& assocCount, u32& bigramCount) const;
  bool LegendWordWithUsrgram(const u16* pinyinIds, const u16* word, t_usrBigramInfo& out, t_heap* heap);
  t_usrBigramDict& GetMainDict() { return m_mainDict; }
  t_usrBigramDict& GetDcaDict() { return m_dcaDict; }
  t_usrBigramDict& GetAppDict() { return m_appDict; }
  t_cagram& GetCagram() { return m_cagram; }

  // ---- Queries -------------------------------------------------------------
  // pinyinIds: n_lstring; text: at least as many units as ids.
  i32 CalculateID(const u16* pinyinIds, const u16* text);
  void GetPreContext(u16* pinyinIds, u16* text) const;
  int GetPreThreeContext(u16 (*pinyinIds)[64], u16 (*texts)[64], int* wordIds) const;
  int GetIndexOfCurPreWord() const { return m_nRecentNewest; }
  void CalcDistUnigram();
  void GetMultiContextIdInfo();
  bool IsNotCaSingleWord() const;
  bool IsSysDictWord(const u16* pinyinIds, const u16* text, u16& freq);
  bool IsSysDictWord(const u16* pinyinIds, const u16* text, u16& freq, u16& appBits);
  // The last context word (its pinyin ids and texts are zero-terminated).
  int GetLastLength() const { return m_nLastLen; }
  const u16* GetLastText() const { return m_aLastText; }
  const u16* GetLastSimple() const { return m_aLastSimple; }
  i32 GetLastWordId() const { return m_nLastId; }
  bool IsPairPending() const { return m_bPairDone == 0; }
  int GetDistNewest() const { return m_nDistNewest; }
  const u16* GetDistText(int slot) const { return m_aDistText[slot]; }
  const u16* GetRecentText(int slot) const { return m_aRecentText[slot]; }
  // A recent slot's length, its pinyin ids and simplified text (slot 0 to 2).
  int GetRecentLen(int slot) const { return m_aRecentLen[slot]; }
  const u16* GetRecentIds(int slot) const { return m_aRecentIds[slot]; }
  const u16* GetRecentSimple(int slot) const { return m_aRecentSimple[slot]; }
  t_usrDictInterface* GetUsrDict() const { return m_pUsrDict; }
  u32 GetDistKey(int pos) const { return m_aDistKey[pos]; }
  u32 GetJoinedDistKey(int pos) const { return m_aJoinedDistKey[pos]; }
  i32 GetJoinedContextId(int i) const { return m_aJoinedId[i]; }
  int GetPairRecordNewest() const { return m_nPairNewest; }
  // A context is special after "_FC_" or a punctuation mark.
  bool IsSpecialContext() const;

  // ---- Re-scoring ------------------------------------------------------------
  int ContextAwareForSysWord(t_candEntry* cand, u16 key, i16 bonus, int scoreMode) override;
  int ContextAwareForUsrWord(t_candEntry* cand, u16 key, i16 bonus, i16 arg) override;
  // The adjuster keeps no arc kind of its own; the category is the one its
  // application steps read.
  // The system words of each arc are a new batch: the quotas apply per batch.
  void SetArcContext(u32 arcKind, u32 appCategory) override;
  bool SysTagAdjustable(const t_candEntry* cand) const;
  // 1 when a result was computed.
  int GetCaResultByMatchInfo(t_candEntry* cand, t_caMatchInfo& mi, i16 bonus, t_CaAdjustResult& res);
  void UpdateFreqByCaResult(t_candEntry* cand, const t_CaAdjustResult& res) const;
  // The user types that are scored (the loader also sends 6, which is left
  // as it came).
  static bool IsScoredUsrType(u32 type);

  static u8 SPECIAL_FLAG;
  static char SPECIAL_INPUT[sc_nSpecialBytes];

 private:
  // The previous commits for the user correction below this layer.
  class t_correctContext final : public t_usrCorrectContext {
   public:
    explicit t_correctContext(t_contextAwareAdjust* owner) : m_pOwner(owner) {}
    int GetPreThreeContext(u16 pyIds[3][64], u16 words[3][64], int* info) override {
      return m_pOwner->GetPreThreeContext(pyIds, words, info);
    }

   private:
    t_contextAwareAdjust* m_pOwner;
  };
  // The previous commit for the facade's picture and emoticon pair learning.
  class t_learnContext final : public i_learnContextSource {
   public:
    explicit t_learnContext(t_contextAwareAdjust* owner) : m_pOwner(owner) {}
    void GetPreContext(u16* syllables, u16* text) override { m_pOwner->GetPreContext(syllables, text); }

   private:
    t_contextAwareAdjust* m_pOwner;
  };
  static_assert(sc_nSlotUnits == i_learnContextSource::sc_nPreContextUnits,
                "the facade's pair learning reads one context slot");
  // What one learning wrote, for its undo.
  struct t_learnRecord {
    u8 m_nMainWrites = 0;
    u8 m_nAppWrites = 0;
    u8 m_nDistRecords = 0;
    u8 m_bSingle = 0;
  };
  static constexpr int sc_nLearnRecords = 3;
  // A word given to the rescoring: plain units and its length.
  struct t_word {
    const u16* ids = nullptr;
    const u16* text = nullptr;
    int len = 0;
    i32 id = sc_nIdUnknown;
  };
  enum e_prevKind { e_prevNone, e_prevSegment, e_prevHalf, e_prevLast };

  t_contextAwareAdjust();
  ~t_contextAwareAdjust();
  t_contextAwareAdjust(const t_contextAwareAdjust&) = delete;
  t_contextAwareAdjust& operator=(const t_contextAwareAdjust&) = delete;

  // ---- Learning helpers ----------------------------------------------------
  // The steps of LearnWord.
  enum e_historyStep { e_historyGoOn, e_historyReloadLast, e_historyDone };
  e_historyStep StepHistory(int mode);
  void TakeHostReplacement(int count, const u16* ids, const u16* text, const u16* simple, i32 id);
  void LearnPairWithLast(const u16* pinyinIds, const u16* word, int count, const u16* ids, const u16* simple,
                         bool pick);
  void ClearLast();
  void ClearSaved();
  void ClearRecent();
  void ClearDist();
  void ClearPairRecords();
  void SetLast(int len, const u16* ids, const u16* text, const u16* simple, i32 id);
  void UpdateLastCandInfo(int len, const u16* ids, const u16* text, const u16* simple, i32 id);
  void UpdateDistCandInfo(int len, const u16* ids, const u16* text, const u16* simple, i32 id);
  void WriteRecentSlot(int slot, int len, const u16* ids, const u16* text, const u16* simple, i32 id);
  void WriteDistSlot(int slot, int len, const u16* ids, const u16* text, const u16* simple, i32 id);
  void LearUsrBigram(int prevLen, const u16* prevIds, const u16* prevText, int curLen, const u16* curIds,
                     const u16* curText, bool pick, int kind);
  void LearnDcaUsrBigram(int len, const u16* ids, const u16* text, bool pick);
  void PushPairRecord(const u16* idsLstr, const u16* text, u32 flags);
  t_learnRecord& OpenLearnRecord();
  // Learns into dict and answers whether a record was written.
  static bool LearnCounted(t_usrBigramDict& dict, const u16* ids, const u16* text, int split, bool assoc,
                           bool whole);
  i32 IdOfPlain(const u16* ids, const u16* text, int len);
  bool IsSpecialFc() const;
  bool RecentEmpty() const { return m_nRecentNewest >= sc_nRecent; }

  // ---- Re-scoring helpers ----------------------------------------------------
  bool Gate(const t_candEntry* cand) const;
  bool QuotaOpen() const;
  e_prevKind PrevWord(t_word& w, bool withHalf) const;
  bool StepUsrPair(t_candEntry* cand, i16 bonus);
  bool StepNgram(t_candEntry* cand, i16 bonus);
  bool StepDistNgram(t_candEntry* cand, i16 bonus);
  bool StepDistUsrPair(t_candEntry* cand, i16 bonus);
  bool StepApp(t_candEntry* cand, i16 bonus, bool userVariant);
  bool StepUsrApp(t_candEntry* cand, i16 bonus);
  bool StepJoined(t_candEntry* cand, i16 bonus, int scoreMode);
  bool StepSysPair(t_candEntry* cand, i16 bonus, int scoreMode);
  bool StepTime(t_candEntry* cand, i16 bonus, int scoreMode);
  bool Apply(t_candEntry* cand, i16 bonus);
  char MatchKind(const t_candEntry* cand) const;
  // The order of the hit (2 bigram, 3 trigram), 0 when none.
  int CagramLookup(u32 far, u32 near, u32 cand, char kind, const t_candEntry* c, char& strength) const;
  // The score a match turns into, one source after the other: the scorers
  // hold what every source starts from (context_aware_rescore.cpp).
  struct t_sourceScorer;
  struct t_sysScorer;
  struct t_usrScorer;
  int SysScore(t_candEntry* cand, t_caMatchInfo& mi, i16 bonus, t_CaAdjustResult& res);
  int UsrScore(t_candEntry* cand, t_caMatchInfo& mi, i16 bonus, t_CaAdjustResult& res);
  void AvgFreqAndTime(u32& f, u32& t) const;
  int ScoreA(u32 x, u32 t) const;
  int ScoreC(u32 x, u32 t) const;
  i32 DistanceBonus(const t_candEntry* cand, const t_caMatchInfo& mi, i32 s, bool usr, bool& found) const;
  u32 UuidOf(i32 wordId) const;

  // ---- State, in the order of the record ----------------------------------
  u8 m_bHistory = 1;
  u8 m_bAboveContext = 0;
  i32 m_nInputLen = 0;
  i32 m_nAdjustQuota = sc_nAdjustQuota;
  i32 m_nAdjustCount = 0;
  i32 m_nTimeQuota = sc_nTimeQuota;
  i32 m_nTimeCount = 0;
  i32 m_nInputLenNoSep = 0;
  u8 m_bEnabled = 0;
  u32 m_nAppCategory = 0;
  t_usrDictInterface* m_pUsrDict = nullptr;
  t_Bigram* m_pBigram = nullptr;
  t_appBigram* m_pAppBigram = nullptr;
  i32 m_nParticleCount = 0;
  u16 m_aParticles[sc_nParticleSlots] = {};
  u16 m_nRefFreq = sc_nRefFreq;
  u16 m_nSysFreqCap = sc_nSysFreqCap;
  t_usrBigramDict m_mainDict;
  t_cagram m_cagram;
  t_usrBigramDict m_dcaDict;
  t_usrBigramDict m_appDict;

  i16 m_nLastLen = 0;
  u16 m_aLastIds[sc_nSlotUnits] = {};
  u16 m_aLastText[sc_nSlotUnits] = {};
  u16 m_aLastSimple[sc_nSlotUnits] = {};
  i32 m_nLastId = sc_nIdPunct;

  u16 m_aRecentLen[sc_nRecent] = {};
  u16 m_aRecentIds[sc_nRecent][sc_nSlotUnits] = {};
  u16 m_aRecentText[sc_nRecent][sc_nSlotUnits] = {};
  u16 m_aRecentSimple[sc_nRecent][sc_nSlotUnits] = {};
  i32 m_aRecentId[sc_nRecent] = {sc_nIdPunct, sc_nIdPunct, sc_nIdPunct};
  i32 m_nRecentNewest = sc_nRecent;

  u8 m_bPairDone = 1;  // 0: the next learning first learns the pair of the two newest recent words
  i32 m_aJoinedId[3] = {sc_nIdUnknown, sc_nIdUnknown, sc_nIdUnknown};

  i16 m_nSavedLen = 0;
  u16 m_aSavedIds[sc_nSlotUnits] = {};
  u16 m_aSavedText[sc_nSlotUnits] = {};
  u16 m_aSavedSimple[sc_nSlotUnits] = {};
  i32 m_nSavedId = sc_nIdUnknown;

  u32 m_aIdScratch[sc_nMaxIdScratch] = {};
  u8 m_bSingleLearn = 0;

  u16 m_aSegText[sc_nLongUnits] = {};
  u16 m_aSegIds[sc_nLongUnits] = {};
  i32 m_nSegLen = 0;
  u8 m_bSegFlag = 0;
  i32 m_nSegId = sc_nIdUnknown;

  u16 m_aHalfText[sc_nLongUnits] = {};
  u16 m_aHalfIds[sc_nLongUnits] = {};
  i32 m_nHalfId = sc_nIdUnknown;
  u8 m_bHalfFlag = 0;
  u32 m_nHalfLen = 0;

  u16 m_aDistLen[sc_nDist] = {};
  u16 m_aDistIds[sc_nDist][sc_nSlotUnits] = {};
  u16 m_aDistText[sc_nDist][sc_nSlotUnits] = {};
  u16 m_aDistSimple[sc_nDist][sc_nSlotUnits] = {};
  i32 m_aDistId[sc_nDist] = {};
  i32 m_nDistNewest = sc_nDist;
  u32 m_aDistKey[sc_nDist] = {};
  u32 m_aJoinedDistKey[sc_nDist - 1] = {};

  u16 m_aPairIds[sc_nPairRecords][sc_nSlotUnits] = {};
  u16 m_aPairText[sc_nPairRecords][sc_nSlotUnits] = {};
  u32 m_aPairFlags[sc_nPairRecords] = {};
  i32 m_nPairNewest = sc_nPairRecords;

  t_learnRecord m_aLearn[sc_nLearnRecords];
  i32 m_nLearnCount = 0;
  t_learnRecord* m_pLearning = nullptr;  // the record of the learning under way
  t_correctContext m_correctContext{this};
  t_learnContext m_learnContext{this};

  static t_contextAwareAdjust* ms_pContextAware;
};
