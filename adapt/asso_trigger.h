// Trigger words: words that tend to follow a word two to five words later,
// offered as association candidates after a commit. t_assoTrigger keeps the
// last six committed words and, for each, the words it triggers: from the
// general trigger table of the system data (lumo_asso_trigger.bin) and from a
// personal trigger dictionary learnt from what the user commits
// (lumo_asso_personaltg.bin, user word-pair type 3). Pairs that follow each
// other directly are the business of the user word-pair dictionaries, so
// pairs are learnt here only at a distance of two words or more.
//
// A process-wide singleton. Who calls what:
// - the input manager: Init when pinyin input is set up (after the dictionary
//   facade attached its tables), SavePersonalTriggerDict with the user
//   dictionaries, DeleteGT when the user dictionaries are cleared;
// - the commit controller: HandleUsrInputLearnWordTrigger for each committed
//   word (a punctuation key with pinyin id 449), HandleUsrInputbackSpace on
//   backspace, ClearContext on the context breaks it reports;
// - the association road: GetTriggerAssoWords with max 5;
// - the core engine's shutdown: DestroyIns.
//
// Until Init succeeds every other operation does nothing. All strings are
// 16-bit; a pinyin-id string is an n_lstring (byte length, then one id per
// character).
#pragma once

#include <limits>

#include "dict/usr_bigram_dict.h"
#include "dict/usr_dict.h"
#include "runtime/hash_map.h"
#include "runtime/heap.h"
#include "runtime/types.h"

class t_pyDictInterface;

namespace n_assoTrigger {
// The longest word the cycle and the result records hold, in characters.
constexpr int c_nMaxWordChars = 23;
// Units of a pinyin-id string record: the byte length and up to 24 ids.
constexpr int c_nPyUnits = 25;
constexpr int c_nCycleSize = 6;
constexpr int c_nMaxResults = 256;
// Entries asked of the general trigger table per word.
constexpr int c_nGeneralPerWord = 10;
// Pairs asked of the personal dictionary per word; it holds at most 5000.
constexpr int c_nPersonalPerWord = 8192;
// A learnt pair joins two words of at most this many characters in all;
// after a punctuation mark the earlier word has at most c_nMaxPunctPairWord.
constexpr int c_nMaxPairChars = 22;
constexpr int c_nMaxPunctPairWord = 20;
// General-table frequencies are scaled by 2^-11.
constexpr float c_fGeneralScale = 0.00048828125f;
// A personal pair counts once its share of the word's uses is above this.
constexpr double c_dMinShare = 0.1;
// The share of a pair whose word the user never learnt (a total of 0): it
// ranks above every share a count over a total of 1 or more can make, yet it
// is finite, and small enough that the weights of the five earlier words of
// the cycle summed in the gathering stay finite too.
constexpr float c_fUnlearntShare = std::numeric_limits<float>::max() / 8;
}  // namespace n_assoTrigger

// One trigger word handed to the association road.
struct t_assoTriggerWord {
  u16 word[n_assoTrigger::c_nMaxWordChars + 1];  // zero-terminated
  u16 length;                                   // characters in word
  u16 pinyin[n_assoTrigger::c_nPyUnits];        // n_lstring of syllable ids
  float weight;                                 // larger ranks first
};

// Where the trigger words find the system-dictionary word id (pinyin form)
// of a committed word from its pinyin-id string and text. The context
// adjuster answers it (its CalculateID); the owner registers it. Without a
// source no word has an id, and the general table offers nothing.
class i_triggerWordIdSource {
 public:
  virtual ~i_triggerWordIdSource() = default;
  // Negative when the word has no id.
  virtual i32 CalculateID(const u16* pinyinIds, const u16* text) = 0;
};

class t_assoTrigger {
 public:
  static t_assoTrigger* Instance();
  static void DestroyIns();
  // The instance when one exists; never creates it.
  static t_assoTrigger* Existing() { return ms_pInstance; }

  t_assoTrigger();
  ~t_assoTrigger();
  t_assoTrigger(const t_assoTrigger&) = delete;
  t_assoTrigger& operator=(const t_assoTrigger&) = delete;

  // Needs the general trigger table attached (t_predictBigram::
  // m_pGeneralTrigger); takes the facade's main user dictionary for word
  // frequencies and loads the personal trigger dictionary. True once loaded;
  // a loaded object answers true at once. The facade (or mainDict) must
  // outlive the loaded object: DestroyIns before the facade goes.
  bool Init(t_pyDictInterface* facade);
  bool Init(t_usrDict* mainDict);
  bool IsLoaded() const { return m_bLoaded; }
  // May be called at any time; null removes the source.
  void SetWordIdSource(i_triggerWordIdSource* source) { m_pIdSource = source; }

  // A committed word. With pending set the word is only remembered (it is
  // never offered as its own trigger word) until the next commit, backspace
  // or context break.
  void HandleUsrInputLearnWordTrigger(const u16* pinyin, const u16* word, bool pending);
  void HandleUsrInputbackSpace();
  void ClearContext();
  // Empties the personal trigger dictionary, its file too, and the context.
  void DeleteGT();
  // 1 when the personal trigger dictionary was written; GetPersonalSaveResult
  // tells "nothing to write" (not loaded, nothing learnt) from a failure.
  int SavePersonalTriggerDict();
  t_saveReport::e_saveResult GetPersonalSaveResult() const {
    return m_bLoaded && m_pPersonal ? m_pPersonal->GetSaveResult() : t_saveReport::e_saveNothing;
  }
  // At most max trigger words for the words just typed, best first; count
  // gets their number (0 when not loaded).
  void GetTriggerAssoWords(t_assoTriggerWord* out, int max, int& count);

  // For tests and tools.
  int GetCycleArrayLen() const;
  // Element i of the cycle, 0 the most recent; null past its length.
  const u16* GetCycleWord(int i) const;
  const u16* GetCycleWordPinyin(int i) const;
  t_usrBigramDict* GetPersonalDict() { return m_pPersonal; }

 private:
  struct t_mapValue {
    i32 m_nCount;          // the general table's frequency, or the learnt count
    const u16* m_pPinyin;  // the triggered word's pinyin-id string
  };
  struct t_gatherValue {
    float m_fWeight;
    const u16* m_pPinyin;
  };
  using t_triggerMap = t_hashMap<t_mapValue, 512, 4>;
  // Gathered afresh on every commit: blocks large enough that one trunk
  // kept by the pool serves the usual round.
  using t_gatherMap = t_hashMap<t_gatherValue, 4096, 8>;
  using t_smallArena = t_heapT<512, 4>;

  struct t_UCWord {
    u16 word[n_assoTrigger::c_nMaxWordChars + 2];
    u16 pinyin[n_assoTrigger::c_nPyUnits];
    u16 length = 0;
    t_triggerMap general;
    t_triggerMap personal;
    u32 total = 0;
    t_smallArena arena;  // keys and pinyin strings of both maps

    void Clear();
  };

  static bool IsPunctuation(const u16* pinyin, const u16* word);
  void ClearCycleArray();
  t_UCWord* GetElementFromCycleArray(int i);
  const t_UCWord* GetElementFromCycleArray(int i) const;
  t_UCWord* GetEmptyEleAndIncrease();
  void BackSpaceCycleArr();
  void SetGT2UCWord(t_UCWord& e);
  void SetPT2UCWord(t_UCWord& e);
  void LearnT2PT();
  void LearnPunctation2PT(const u16* pinyin, u16 mark);
  void TrivalGTMap(int i);
  void TrivalPTMap(int i);
  void BackSpace();
  void DropPending() { m_nPendingLen = 0; m_aPending[0] = 0; }
  // Adds count to (or sets it as) the word's count in e's personal map; the
  // key and pinyin are copied into e's arena when absent.
  void RaisePersonal(t_UCWord& e, const u16* word, const u16* pinyin, i32 count, bool setExactly);
  // Whether a triggered word of element i is to be left out.
  bool Skipped(const u16* word, int i) const;
  void Gather(const u16* word, const u16* pinyin, float weight);

  t_heap m_workHeap;
  t_usrBigramDict* m_pPersonal = nullptr;
  t_usrDict* m_pMainDict = nullptr;
  i_triggerWordIdSource* m_pIdSource = nullptr;
  bool m_bLoaded = false;
  t_gatherMap m_gather;
  t_assoTriggerWord m_aResult[n_assoTrigger::c_nMaxResults];
  u16 m_aPending[n_assoTrigger::c_nMaxWordChars + 1] = {};
  i32 m_nPendingLen = 0;
  t_UCWord m_aCycle[n_assoTrigger::c_nCycleSize];
  i32 m_nWrite = 0;
  i32 m_nStart = 0;
  bool m_bFull = false;

  static t_assoTrigger* ms_pInstance;
};
