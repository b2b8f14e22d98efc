// The services of the adaptation layer (adapt/) that the conversion
// interface calls: the cloud request builder, the context adjuster's
// learning and set-up side, the association tactic, the trigger words and
// the single-character user model. They live above this layer, so the
// conversion interface reaches them only through these interfaces, which the
// owner of those objects (adapt or the engine) registers on each conversion
// interface. A service left null is a valid state: no cloud request is
// written, nothing is learnt or counted by it, its association source adds
// nothing. No caller ever sees a pretended result.
#pragma once

#include "runtime/cand_entry.h"
#include "runtime/heap.h"
#include "runtime/save_report.h"
#include "runtime/types.h"

class t_pyDictInterface;
struct t_usrBigramInfo;

class i_cloudRequestBuilder {
 public:
  virtual ~i_cloudRequestBuilder() = default;
  // The length of the request for the current input (0: none).
  virtual u32 CalcSerializedLength() = 0;
  // Writes the request into buffer (capacity bytes); 1, or 0 with the
  // buffer untouched.
  virtual int SerializeTo(u8* buffer, int capacity, bool contextOnly) = 0;
  // Turns a written request into an information-only one (its length field
  // negated); false when the buffer does not hold a request.
  virtual bool MarkInformationOnly(u8* buffer, int capacity) = 0;
  virtual int SetAppEnv(const u16* name, int units) = 0;
  virtual int SetAboveContextOfCloud(const u8* ids, const u16* word, int units) = 0;
  virtual int SetHalfChosenContextOfCloud(const u8* ids, const u16* word, int units) = 0;
  virtual int ClearAboveContextOfCloud() = 0;
};

class i_ctContextAdjuster {
 public:
  virtual ~i_ctContextAdjuster() = default;
  // The set-up for the input just converted: the facade, the input length
  // with and without separators; the adjuster also reads the single-character
  // splice information and its context ids and unigram distances here.
  virtual void PrepareForInput(t_pyDictInterface* dict, int inputLen, int inputLenWithoutSeparators) = 0;
  // The text before the cursor (text and simple: a unit count, then the
  // units); 1 when learnt.
  virtual int LearnPrecedeText(unsigned kind, const u16* ids, const u16* text, const u16* simple, int mode,
                               bool pick, bool flag) = 0;
  virtual int EnvChange() = 0;
  // The last word of a committed whole sentence: the context of the next
  // input until another word is learnt. text zero-terminated, ids one
  // syllable id a character (as many as the text), wordId its system word
  // id or 0xFFFFFFFF.
  virtual void SetLastSentenceSegment(const u16* text, const u16* ids, u32 wordId) = 0;
  virtual bool SetContextAware(bool on) = 0;
  // Loads the user word pairs; their association and pair counts on success.
  virtual bool LoadUsrBigramDict(u32& assocCount, u32& pairCount) = 0;
  virtual bool ReloadUsrBigramDict() = 0;
  virtual bool SaveUsrBigramDict() = 0;
  // What the last SaveUsrBigramDict did, its files folded: "nothing to
  // write" told apart from a failure.
  virtual t_saveReport::e_saveResult GetUsrBigramSaveResult() const = 0;
  virtual bool ClearUsrBigramDict() = 0;
  virtual bool RestoreUsrBigramDict() = 0;
  virtual void ResetLeftBigramAfterRestore() = 0;
  // The previous committed word: its ids and zero-terminated text, each
  // buffer of 25 units.
  virtual void GetPreContext(u16* ids, u16* text) = 0;
  // The three recent words (newest first); their count.
  virtual int GetPreThreeContext(u16 (*ids)[64], u16 (*texts)[64], int* wordIds) = 0;
  // The system word id of a committed word (ids: an n_lstring in units);
  // negative when it has none.
  virtual i32 CalculateID(const u16* ids, const u16* word) = 0;
  // The user word pairs that start with the committed word.
  virtual bool LegendWordWithUsrgram(const u16* ids, const u16* word, t_usrBigramInfo& out, t_heap* heap) = 0;
  // The main word-pair dictionary's clock, average and maximum count, for
  // the frequency learner of the pairs offered.
  virtual bool GetTimeAvgMaxFreq(u32& time, int& avg, int& max) = 0;
};

class i_assocTactic {
 public:
  virtual ~i_assocTactic() = default;
  virtual int LoadUsrLegendDict(t_pyDictInterface* facade) = 0;
  virtual int SaveLegendDict() = 0;
  // What the last SaveLegendDict did.
  virtual t_saveReport::e_saveResult GetLegendSaveResult() const = 0;
  virtual int ClearLegendUsrDict() = 0;
  // ids: n_lstring in units; word zero-terminated.
  virtual int IsHitLastLegend(const u16* ids, const u16* word) = 0;
  virtual void UpdateWordNumAndAssocNum(u32 words, u32 assoc) = 0;
  virtual void InitWordNumAndAssocNum(u32 words, u32 assoc) = 0;
  virtual int UpdateLegendTouchFreq(const u16* ids, const u16* word) = 0;
  virtual int StoreLegendResult(t_candEntry** cands, int n) = 0;
};

// One trigger word offered after a commit.
struct t_ctTriggerWord {
  static constexpr int sc_nMaxUnits = 24;
  static constexpr int sc_nMaxIds = 24;
  u16 word[sc_nMaxUnits + 1];  // zero-terminated
  u16 ids[sc_nMaxIds];         // plain syllable ids
  int idCount;
  float weight;
};

class i_triggerWords {
 public:
  virtual ~i_triggerWords() = default;
  // Up to max trigger words for the last commit; their count.
  virtual int GetTriggerAssoWords(t_ctTriggerWord* out, int max) = 0;
};

class i_singleWordModel {
 public:
  virtual ~i_singleWordModel() = default;
  // A word learnt into the main user dictionary: ids an n_lstring (bytes),
  // word a unit count followed by the characters.
  virtual int UpDateSingleWordInfo(const u8* ids, const u16* word) = 0;
};

// The services one conversion interface uses; each may be null.
struct t_ctAdaptServices {
  i_cloudRequestBuilder* cloud = nullptr;
  i_ctContextAdjuster* context = nullptr;
  i_assocTactic* tactic = nullptr;
  i_triggerWords* trigger = nullptr;
  i_singleWordModel* singleWord = nullptr;
};
