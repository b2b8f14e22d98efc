// The pinyin conversion interface: the one object through which typed
// pinyin becomes pages of candidates. A key press is one Convert (network,
// syllable lists, sentence); a page is one GetResult, gathered from scratch
// over the lists, the words of earlier pages left out by the loader's
// shown-word records.
//
// Arenas: the conversion heap (network, lists, filler, loader) is reset per
// key press, the page heap (the page's arrays, word copies, show strings)
// per page, the sentence heap belongs to the sentence converter. Nothing is
// freed singly.
//
// The process-wide singletons the conversion reads (the context adjuster,
// the single-character model, the input-string coder, the reading table)
// have owners of their own: this object creates none and deletes none.
#pragma once

#include <memory>

#include "convert/cloud_result.h"
#include "convert/ct_adapt_seam.h"
#include "convert/entry_loader.h"
#include "convert/sentence.h"
#include "decode/alternative_py_array.h"
#include "decode/py_network.h"
#include "decode/pys_list.h"
#include "decode/pys_list_maker.h"
#include "runtime/cand_entry.h"
#include "runtime/class_memory_pool.h"
#include "runtime/heap.h"
#include "runtime/types.h"

class t_pyDictInterface;
struct s_cellDictInput;
struct s_cellDictOutput;
class t_KeyMapping;
class t_enInterface;
class t_quantifiers;
struct t_usrFreqer;
struct t_usrBigramInfo;

// A word cut out of a contact text: the text itself (e_dictUsrContacts) or
// one of its pieces (e_dictUsrContactsB). word is zero-terminated, in the
// caller's heap.
struct t_ImportInfo {
  u16* word = nullptr;
  EDictType type = e_dictNone;
};

class t_pyCtInterface {
 public:
  // Bytes of the cloud request a conversion writes.
  static constexpr int sc_nCloudRequestBytes = 512;
  // Units of the word kept of the first candidate before re-ranking.
  static constexpr int sc_nFirstCandBeforeCaUnits = 32;
  // Records looked at for the first candidate after re-ranking.
  static constexpr int sc_nFirstCandSearch = 5;
  // Nodes the syllable lists are made for.
  static constexpr int sc_nListNodes = c_nPysMaxNodes;

  // dict: the dictionary facade (may be null: then the sources given with
  // SetSources are read). The interface does not own it.
  t_pyCtInterface(t_heap* shared, t_pyDictInterface* dict);
  ~t_pyCtInterface();
  t_pyCtInterface(const t_pyCtInterface&) = delete;
  t_pyCtInterface& operator=(const t_pyCtInterface&) = delete;

  // The dictionaries, for callers without a facade (unit tests of one
  // stage). With a facade every conversion takes them from the facade and
  // the process-wide tables instead (the system dictionary, its syllable
  // index, the letter tree), so a table attached anew is read at once.
  void SetSources(const t_pysSources& lists, const t_entrySources& loader, const t_sentenceDicts& sentence);
  void SetKeyMap(t_KeyMapping* map) { m_pNetwork->SetKeyMap(map); }
  // The English input of the owner (not owned; null to forget it): the
  // sentence reads its words typed among pinyin and the loader its English
  // state. The owner hands it with the network's and takes it back before
  // it goes.
  void SetEnglish(const t_enInterface* en) { m_pEnglish = en; }
  // Numerals, measure words and dates (lumo_qr.bin): on replaces the table
  // by a freshly attached one and answers whether it attached; off drops it
  // and answers true. The syllable-list filler reads it while attached.
  bool SetQuantifiers(bool on);

  void ClearMemory();
  // The conversion of the input t_parameters holds. false when it stopped
  // early (the input refused, or a nine-key input without split): the lists
  // stay empty and the cloud request is cleared.
  bool Convert();
  // One page (the page t_parameters says is current) into page, which holds
  // at least page size + 1 pointers. Answers the records written.
  int GetResult(t_candEntry** page);
  void ClearConvert();
  // Gives back the flags the syllable-list filler holds in mode 1.
  void ReleaseHolds() {
    if (m_pListMaker) m_pListMaker->ReleaseHolds();
  }

  const u8* GetCloudParam() const { return m_aCloudRequest; }
  int GetCandidateProbableNum() const { return m_pLoader ? m_pLoader->GetProbableNum() : 0; }
  bool IsHaveSyllableCand() const { return m_bHaveSyllableCand != 0; }
  // Copies the first candidate before re-ranking (zero-terminated, out holds
  // sc_nFirstCandBeforeCaUnits units) and answers its position after it.
  int GetFirstCandBeforeCaAdjust(u16* out) const;
  // The pinyin shown for syllable pyId over input [start, end); null when none.
  const u16* GetShowString(i16 pyId, int start, int end, EDictType type);
  static i16 GetPyIdByChar(u16 ch);

  // Steps of GetResult, reachable for the callers that need them alone.
  int GetConvertData(t_candEntry** page);
  // The first-page move between the two is n_candRanking::MoveOnFirstPage
  // (convert/candidate_ranking.h).
  void FindFirstCandBeforeCaAdjust(t_candEntry* const* page, int n);

  // ---- Dictionaries, the pinyin bar and the association tactic ----------
  // Loads the facade's dictionaries, then the user word pairs and the
  // association user dictionary (through the registered services, when
  // there are any); 0 when the facade is missing or its load fails.
  int LoadDictionary();
  // Copies the alternative syllables of the last parse into out (room for
  // capacity records) and answers how many were copied; 0 without out.
  int GetPyArray(t_SyllableFilterInfo* out, int capacity = c_nMaxAlternativeChoices) const;
  // Alternative record i; null outside the list.
  const t_SyllableFilterInfo* GetAlternativeInfo(int i) const;
  // The nine-key digit choices (out holds c_nMaxDigitChoices records) and
  // the most probable arc's text out of node (out holds c_nArcTextCapacity
  // units), from the network of the last conversion.
  int GetDigitalArray(t_SyllableFilterInfo* out, const u16* input) const;
  int GetMaxPrBackPyStr(int node, u16* out, int& pyId) const;

  // ---- Cloud request and results (py_ct_interface_cloud.cpp) -------------
  // The adaptation services (cloud request builder, context adjuster,
  // association tactic, trigger words, single-character model); each may be
  // null. Not owned; register before conversions run.
  void SetAdaptServices(const t_ctAdaptServices& services) { m_services = services; }
  const t_ctAdaptServices& GetAdaptServices() const { return m_services; }
  // The end of a conversion: the cloud request, then the context adjuster's
  // set-up for this input.
  void SetMatchInfo();
  // Writes the cloud request for the last conversion: a full one when the
  // local result is weak, else an information-only one (negative length)
  // on the keyboards that send it, else zeros.
  void HandleCloud();
  // The result records of a cloud reply (after its header) into at most
  // three cloud candidates, stored in out (may be null). 1 on success, 0 for
  // a malformed reply (the earlier candidates stay); a count below 1 drops
  // the held candidates and answers 1.
  [[nodiscard]] int ParseCloudResult(const u8* records, int length, t_candEntry** out, int count);
  const t_cloudResult& GetCloudResult() const { return m_cloudResult; }
  // The local candidates shown beside a cloud result, at most max.
  int GetShowInCloudData(t_candEntry** out, unsigned max);
  int ClearAboveContextOfCloud();
  int SetAboveContextOfCloud(const u8* ids, const u16* word, int units);
  int SetHalfChosenContextOfCloud(const u8* ids, const u16* word, int units);

  // ---- Learning, maintenance and forwarding (py_ct_interface_learn.cpp) --
  // Units of a committed word or contact text taken from the Java side.
  static constexpr int sc_nMaxCommittedUnits = 63;
  static constexpr int sc_nMaxContactUnits = 256;
  // Records a contact text may yield; one more refuses the text.
  static constexpr int sc_nMaxImportRecords = 101;
  // Iterations the contact learner retries a held contacts flag.
  static constexpr u32 sc_nContactLockSpins = 1000;

  // A committed word (ids an n_lstring); assoc: it was an association
  // candidate. 1 when the user dictionaries took it.
  int LearnWord(const u8* ids, const u16* word, int freq, EDictType type, bool assoc);
  // A contact text, cut into words learnt without pinyin; the OR of their
  // results, 0 when nothing was learnt.
  int LearnCmWord(const u16* text, u8* unusedIds, int unusedLen, int freq, t_heap* heap);
  // Cuts text into at most capacity records, in text order; their count.
  // A count of sc_nMaxImportRecords means the text held more words than a
  // contact text is learnt with.
  int ParseAddress(const u16* text, t_heap* heap, t_ImportInfo* records, int capacity) const;
  // Character classes of the cut: 1 Chinese, 2 letter or digit, 3 space,
  // 4 anything else.
  static int GetCharType(u16 ch);
  bool CheckCommonFamily(const u16* ch) const;

  int LearnWordSmileUsr(const u8* ids, const u16* word);
  int LearnWordPictureUsr(const u8* ids, const u16* word, u16 freq, EDictType type, int unused);
  int LearnWordPicture(const u8* ids, const u16* assocWord, const u16* word, int freq, EDictType type, int unused);
  int IsExistWordPicture(const u8* ids, const u16* word);
  // text and ids: a unit count followed by the units.
  int SetCaPrecedeText(unsigned kind, const u16* ids, const u16* text, int mode, bool pick, bool flag);
  int SetAppEnv(const u16* appName, int id);
  int SetIsHandWr(bool on);
  int GetIsHandWr(bool& out) const {
    out = m_bHandWrite != 0;
    return 1;
  }
  int LoadUsrBigramDict();
  bool SaveLegendDict();
  // What the last SaveLegendDict did: the association dictionary and the
  // emoticon association dictionary, folded.
  t_saveReport::e_saveResult GetLegendSaveResult() const;
  int RestoreWord();

  // Forwarding to the facade.
  void ImportAndCalUsrInfo(e_StdUsrDictID id, int feature);
  int DetetePictureAssocBigram(const u8* ids, const u16* word1, const u16* word2);
  t_usrFreqer* GetUsrFreqerByPicDictType(EDictType type);
  int LearnCloudSmileAssocBigram(const u8* ids, const u16* word);
  int LearnPictureAssocBigram(const u8* ids, const u16* word);
  int LegendWordWithUsrgram(EDictType type, const u16* ids, const u16* word, t_usrBigramInfo& info, t_heap& heap);
  bool SavePicDict(bool pairsOnly);
  bool CalibrateName(const u16* name, u16* out, int outCapacity, t_heap* heap);
  int DeletePicWordById(u16 id);
  bool GetAllPicIds(u16* out, int cap);
  u32 GetPicWordCount();
  u32 GetDictVersionAndData() const;
  bool ChangeCmDict2UUD(const u16* path);
  int SetBigram(bool on);
  int MergeUUD2UsrDict(const u16* path);
  int ChangeUUDs2UsrDict(const u16* folder);
  int ChangeUsrDict2UUD(const u16* path);
  void ClearWriteBackTime();
  u32 GetWriteBackTime() const;
  u32 GetPseudoTime() const;
  int UnLoadExtDict();
  bool LoadExtDict();
  bool LoadNameMode(unsigned mode);
  int DeleteWord(const u8* ids, const u16* word, EDictType type);
  bool BuildUpdateApp(const char* source, const char* patch, const char* output);
  int BuildExtDictForAndroid(const u16* dir, const s_cellDictInput* input, s_cellDictOutput* output);
  void SetTraditional(bool on);
  // Forwarding to the association tactic and the context adjuster.
  int ClearLegendUsrDict();
  int SetCaAdjust(bool on);
  int GetPreThreeContext(u16 (*ids)[64], u16 (*texts)[64], int* wordIds);
  void GetPreContext(u16* ids, u16* text);
  void RestorePreThreeContext();
  // The last word of the current best sentence becomes the context
  // adjuster's previous word (a committed sentence).
  void MarkSentenceAdjustInfo();
  int ReloadUsrBigramDict();
  int ClearUsrBigramDict();
  int SaveUsrBigramDict();
  // What the last SaveUsrBigramDict did ("nothing" without an adjuster).
  t_saveReport::e_saveResult GetUsrBigramSaveResult() const;
  // Forwarding to the loader and the network.
  void SetStrokeFilter(FirstStrokeType t);
  void SetSingleFilter(bool on);
  void DeleteLastSlideSegment();
  void ResetSlideInput();
  int SetSlideInput(bool on, e_SlideInputType kind, int (*centres)[2]);
  void RecordSlideTrace();
  void AddSlideInputPoint(int x, int y, e_SlideAddPointState state);

  // ---- Association candidates (py_ct_interface_asso.cpp) ----------------
  // Candidates that follow the committed word (ids its n_lstring of pinyin
  // ids, rawWord the word as committed or null, type its dictionary type,
  // wordChars its characters) into out (pageSize + 1 pointers); their count.
  int LegendWord(t_candEntry** out, const u16* word, const u16* rawWord, const u8* ids, int pageSize, t_heap& heap,
                 bool withContext, EDictType type, int wordChars, bool cloudEmoticonOnly);
  int LegendWordNoPy(t_candEntry** out, const u16* word, int chars, int pageSize, t_heap& heap, EDictType type);
  int LegendWordForHandWrite(t_candEntry** out, const u16* word, const u8* ids, int pageSize, t_heap& heap,
                             EDictType type);
  int LegendWordNoPyForHandWrite(t_candEntry** out, const u16* word, int chars, int pageSize, t_heap& heap,
                                 EDictType type);
  // True exactly for the one-character word "@".
  static bool CheckCandIsTheAtPunctuation(const u16* word);
  // The pinyin ids of an e-mail suffix (each character as GetPyIdByChar)
  // into ids (an n_lstring of room for chars ids); false when it is longer
  // than maxIds.
  static bool SetPyIdForMailSuffix(u8* ids, int maxIds, const u16* text, int chars);
  // Copies each entry of child (deep, into heap) into a record of main's
  // pool and offers it to main; child keeps its own records, which go with
  // child's pool. The number main took.
  static int MergeChildArrayWordIntoArrayWord(t_arrayWord* main, t_arrayWord* child, t_heap& heap);

  t_entryLoader* GetLoader() { return m_pLoader.get(); }
  const t_pysList* GetLists() const { return m_pPysList.get(); }
  const t_Sentence* GetSentence() const { return m_pSentence.get(); }
  const t_node* GetNodes() const { return m_pNodes; }
  // The syllable network, for the input manager's English hand-over and
  // slide forwards.
  t_pyNetwork* GetNetwork() { return m_pNetwork.get(); }

 private:
  // The facade's road: the list filler's quantifiers and the sentence's
  // dictionaries for this conversion.
  void HandFacadeSources();
  // The loader's dictionaries for a page, on either road.
  void HandLoaderSources();
  const t_enInterface* English() const { return m_bOwnSources ? m_loaderSources.en : m_pEnglish; }

  // The show strings a record of a page last took, by the id and end
  // strings it read them for: records of one match share both, and the
  // network answers the same strings for them.
  struct t_shownSyllables {
    const u8* ids = nullptr;
    const u8* ends = nullptr;
    u16* const* shows = nullptr;
  };

  // Steps of the cloud, learning and association groups.
  void FinishShownRecord(t_candEntry* e, bool enState, t_shownSyllables* last = nullptr);
  int AddAddressWord(const u16* text, int start, int end, int textLen, t_heap* heap, t_ImportInfo* records,
                     int capacity, int& n) const;
  struct t_assoCall;
  int ContextLegendWord(t_assoCall& c);
  int SingleWordAssociate(t_assoCall& c);
  int SystemContinuations(t_assoCall& c);
  int AddPictureAssocBigram(t_assoCall& c, EDictType type);
  int AddSmileEntries(t_assoCall& c, t_arrayWord* array, int dictId, EDictType type);
  int AddExtSmileAsscoEntry(t_assoCall& c);
  int AddBigramPredictions(t_assoCall& c);
  int AddCellSingleWords(t_assoCall& c);
  int AddTriggerWords(t_assoCall& c);
  int AddHandwriteAssociateEntries(t_assoCall& c);
  int AddMailSuffixForTheAtPunctuation(t_assoCall& c, t_arrayWord* mail);
  bool NoPyIds(const u16* word, int chars, u8* ids, int maxIds) const;

  t_pyDictInterface* m_pDict;
  t_heap m_heap;
  t_node* m_pNodes = nullptr;
  std::unique_ptr<t_pysList> m_pPysList;
  std::unique_ptr<t_AlternativePyArray> m_pAltArray;
  t_heap m_pageHeap;
  // The page array's records, kept from page to page (see
  // t_classMemoryStore); made at the first page, again when a larger page
  // needs more.
  std::unique_ptr<t_classMemoryStore<t_candEntry>> m_pPageRecords;
  t_heap m_sentenceHeap;
  t_heap m_netHeap;
  std::unique_ptr<t_pyNetwork> m_pNetwork;
  std::unique_ptr<t_pysListMaker> m_pListMaker;
  std::unique_ptr<t_Sentence> m_pSentence;
  u8 m_aCloudRequest[sc_nCloudRequestBytes] = {};
  u16 m_szFirstCandBeforeCa[sc_nFirstCandBeforeCaUnits] = {};
  i32 m_nFirstCandBeforeCaPos = -1;
  std::unique_ptr<t_entryLoader> m_pLoader;
  // The linked-syllable table was made by this interface, which then
  // destroys it with itself.
  bool m_bOwnZhanLianYin = false;
  // The last Convert ran to its end: its sentence belongs to the input.
  bool m_bConverted = false;
  // t_usrDict::MovedBlocks() when the lists were filled: user words in them
  // name the blocks of then.
  u32 m_nUsrBlockMoves = 0;
  u8 m_bHaveSyllableCand = 0;
  bool m_bOwnSources = false;
  t_ctAdaptServices m_services;
  t_cloudResult m_cloudResult;
  u8 m_bHandWrite = 0;
  t_entrySources m_loaderSources;
  const t_enInterface* m_pEnglish = nullptr;
  std::unique_ptr<t_quantifiers> m_pQuantifiers;
};
