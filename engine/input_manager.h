// The input manager: owner of the conversion objects of every input type
// (pinyin through the conversion interface and its dictionary facade,
// English, stroke, the calculator, the address identifier, the key map, the
// typing statistics) and the one door through which the core engine and the
// commit controller reach them. It decides per input type which object
// converts and which dictionary learns a word; everything else it forwards.
//
// Cheap to construct: nothing is read from disk until an Init... loader.
// Each input type goes unloaded -> ready by its loader and back by its
// release; the objects themselves always exist (a release replaces its
// object with a fresh empty one), so a forward never meets a missing object
// after construction, only a type that is not ready.
//
// Memory: the long-lived objects are made with new; the shared heap holds
// only per-request data (calculator records, association copies) and is
// reset before every conversion.
//
// The public members are virtual so that the core engine's and the commit
// controller's tests can count calls through a fake.
#pragma once

#include <memory>

#include "convert/ct_adapt_seam.h"
#include "decode/key_mapping.h"
#include "decode/slide_user_interface.h"
#include "engine/cell_dict_header.h"
#include "runtime/cand_entry.h"
#include "runtime/comp_info.h"
#include "runtime/heap.h"
#include "runtime/hybrid.h"
#include "runtime/types.h"

class t_pyCtInterface;
class t_pyDictInterface;
class t_enInterface;
class CSingleWordInput;
class t_inputStatistics;
class t_cmAddressIdentify;
class t_calculator;
class t_pyInputPredict;
class t_cloudCache;
class t_ctAdaptServicesImpl;
class t_networkCorrectionPasses;
struct s_cellDictInput;
struct s_cellDictOutput;

class CInputManager {
 public:
  // Keys of the slide keyboard whose centres are kept.
  static constexpr int sc_nSlideKeys = 26;
  // Units of the calculator's result buffer (the result and its terminator).
  static constexpr int sc_nCalcResultUnits = 25;
  // Candidates of the calculator page: the input, the result, the equation.
  static constexpr int sc_nCalcTexts = 3;
  // Files one older cell-table build takes.
  static constexpr int sc_nMaxCellFiles = 20;
  // Bytes of the scratch buffer of address-book learning.
  static constexpr int sc_nCmScratchBytes = 100;
  // Units of a picture word that picture learning accepts (exclusive).
  static constexpr int sc_nMaxPicWordUnits = 64;
  // Size of the next-letter prediction the engine switches on.
  static constexpr int sc_nDefaultPredictSize = 60;
  // How long a save on release waits for another save to finish.
  static constexpr int sc_nSaveWaitMs = 200;
  // Units CalibrateName's output holds, the terminator included.
  static constexpr int sc_nCalibrateUnits = 25;
  // Ids a word learnt as typed letters and digits may have.
  static constexpr int sc_nMaxLearnIds = 63;
  // The prediction's outputs: ranked letters, strength groups.
  static constexpr int sc_nPredictLetters = 26;
  static constexpr int sc_nPredictGroups = 4;

  // Why the last CellDictInfo refused its file.
  enum e_cellInfoRefusal {
    e_cellInfoNone = 0,
    e_cellInfoNoPath,    // a null path
    e_cellInfoNoOpen,    // the file cannot be opened
    e_cellInfoShort,     // smaller than the whole header
    e_cellInfoNoRead,    // the header could not be read
  };
  static const char* CellInfoRefusalText(e_cellInfoRefusal r);

  // The stores whose failure SaveUsrDict reports, as bits of
  // GetLastSaveFailures. A store with nothing to write is not a failure.
  enum e_store : u32 {
    e_storeUsrDicts = 1u << 0,     // the user dictionaries (also: skipped while another save runs)
    e_storeUsrCorrect = 1u << 1,   // the user correction data
    e_storePredict = 1u << 2,      // the next-letter prediction's user table
    e_storeHandAssoc = 1u << 3,    // the hand association records
    e_storeStroke = 1u << 4,       // the stroke user dictionary
    e_storeStatistics = 1u << 5,   // the typing statistics (also: no user folder set)
    e_storeInstantMsg = 1u << 6,   // the instant messages
    e_storeUsrBigram = 1u << 7,    // the context adjuster's word pairs and the splice pairs
    e_storeLegend = 1u << 8,       // the association and emoticon association dictionaries
    e_storeTrigger = 1u << 9,      // the personal trigger words
    e_storePicture = 1u << 10,     // the picture word pairs
    e_storeProfile = 1u << 11,     // the user profile's archive
  };

  CInputManager();
  virtual ~CInputManager();
  CInputManager(const CInputManager&) = delete;
  CInputManager& operator=(const CInputManager&) = delete;

  // ---- Lifecycle and loading --------------------------------------------
  // Each answers its ready flag; a failed load leaves it false.
  virtual bool InitPyInput();
  virtual bool InitEnInput();
  virtual bool InitBhInput();
  // Whether the type is ready, then the system dictionary's index for it.
  virtual bool EnableInput(InputType type);
  virtual void ReleasePyInput();
  virtual void ReleaseEnInput();
  virtual void ReleaseBhInput();
  virtual void InitKeyboardType();
  bool IsPyReady() const { return m_bPyReady; }
  bool IsEnReady() const { return m_bEnReady; }
  bool IsBhReady() const { return m_bBhReady; }
  void SetEnSortType(u32 order) { m_nEnSortType = order; }
  u32 GetEnSortType() const { return m_nEnSortType; }

  // ---- Conversion -------------------------------------------------------
  virtual bool Convert();
  // page holds at least the page size + 1 pointers; answers the records.
  virtual int GetResult(t_candEntry** page);
  // page holds at least sc_nCalcTexts pointers; answers 1 or 3, 0 on failure.
  virtual int GetCalcularResult(t_candEntry** page);
  virtual void ClearMemory();
  // Gives back the dictionary flags the conversion took in mode 1 (the
  // core engine calls it at the end of every conversion, also a failed one);
  // a writer's hold is never touched. Defined in input_manager_holds.cpp.
  virtual void ReleaseConversionHolds();
  virtual int GetEnMatchCount(u16* counts, int n);
  virtual int GetPyArray(t_SyllableFilterInfo* out);
  virtual int GetDigitalArray(t_SyllableFilterInfo* out, const u16* digits);

  // ---- Learning ---------------------------------------------------------
  virtual bool LearnPyWord(const u8* pinyin, const u16* word, EDictType type, int freq, bool flag);
  virtual bool LearnPyCmWord(const u16* text, int freq);
  virtual bool LearnPyNetWord(const u16* word, const u16* pinyinText, int freq);
  virtual bool LearnBhWord(const u16* word, int len);
  virtual bool DeleteBhWord(const u16* word, int len);
  virtual bool DeletePyWord(const u8* pinyin, const u16* word, EDictType type);
  virtual bool RestorePyWord();
  virtual bool CalibrateName(const u16* name, u16* out);

  // ---- Association ------------------------------------------------------
  // word: the committed word's 16-bit units; pinyin: its id string.
  virtual int GetLegendWord(t_candEntry** page, const u8* word, const u8* pinyin, int count, EDictType type,
                            int wordLen, bool flag);
  virtual int GetLegendWordNoPy(t_candEntry** page, const u8* word, int len, int count, EDictType type,
                                bool flag);

  // ---- Cell dictionaries ------------------------------------------------
  virtual bool CellDictInfo(const u16* path, s_cellDictHeader& header);
  e_cellInfoRefusal GetCellInfoRefusal() const { return m_eCellInfoRefusal; }
  // The header part of CellDictInfo over bytes already read (size: the
  // whole file's); why tells a refusal.
  static bool ParseCellDictHeader(const u8* data, size_t size, s_cellDictHeader& header, e_cellInfoRefusal& why);
  virtual bool BuildCellDict(const u16* folder, s_cellDictInput* input, s_cellDictOutput* output);
  virtual int BuildExtDictForAndroid(const u16* folder, s_cellDictInput* input, s_cellDictOutput* output);
  virtual bool BuildUpdateApp(const char* source, const char* patch, const char* output);
  virtual bool LoadExtDict();
  virtual int UnLoadExtDict();

  // ---- Saving -----------------------------------------------------------
  // Tries every store that exists; true only when none failed or was
  // skipped. waitForBusy: a store whose save is held by another save is
  // retried for up to sc_nSaveWaitMs (the release path asks for this).
  virtual bool SaveUsrDict(bool waitForBusy = false);
  // true when the traditional user dictionary was written.
  virtual bool SaveUsrDictOnlyTr();
  // Cache files of folder (16-bit, zero-terminated) whose trailer carries
  // the checksum of the bytes before it and version. A folder whose joined
  // path does not fit or cannot be spelt for the C library is refused.
  static bool IsSerFileLegal(const u16* folder, const char16_t* name, u32 version);
  // The syllable-tree cache and, only when it is sound, the word-pair cache;
  // the stroke cache. Against the attached system dictionary's version.
  static bool IsPYSerFileLegal(const u16* folder);
  static bool IsBHSerFileLegal(const u16* folder);
  // The stores (e_store bits) the last SaveUsrDict found failed or skipped.
  u32 GetLastSaveFailures() const { return m_nSaveFailures; }

  // ---- Forwards: conversion interface -----------------------------------
  virtual int SetInstantMsgOn(bool on);
  virtual int GetInstantMsgForSelect(const u16* key);
  virtual int SetInstantMsg(const u16* record, bool add, bool enable);
  virtual bool GetIsHandWr();
  virtual bool SetIsHandWr(bool on);
  virtual int DeletePicWordById(u16 id);
  virtual bool GetAllPicIds(u16* out, int capacity);
  virtual u32 GetPicWordCount();
  virtual int IsExistWordPicture(const u8* pinyin, const u16* word);
  virtual int LearnWordSmileUsr(const u8* pinyin, const u16* word);
  virtual int DetetePictureAssocBigram(const u8* pinyin, const u16* word1, const u16* word2);
  virtual int LearnCloudSmileAssocBigram(const u8* pinyin, const u16* word);
  virtual int LearnPictureAssocBigram(const u8* pinyin, const u16* word);
  virtual bool SavePicDict();
  virtual bool RecordSlideTrace();
  virtual bool AddSlideInputPoint(int x, int y, e_SlideAddPointState state);
  virtual void ClearWriteBackTime();
  virtual u32 GetWriteBackTime();
  virtual u32 GetPseudoTime();
  virtual bool SetStrokeFilter(int stroke);
  virtual bool SetSingleFilter(bool on);
  virtual bool SetTraditional(bool on);

  // Picture words: only for 1 <= len < sc_nMaxPicWordUnits.
  virtual bool LearnWordPictureUsr(const u8* pinyin, const u16* word, int len, int freq);
  virtual bool LearnWordPicture(const u8* pinyin, const u16* word, const u16* pic, int len, int freq);

  // Slide input.
  virtual bool DeleteLastSlideSegment();
  virtual bool ResetSlideInput();
  virtual int SetSlideInput(bool on, e_SlideInputType type, const int (*centres)[2]);

  // Exchange format: -1 without the conversion interface (0 for
  // ChangeCmDict2UUD).
  virtual int MergeUUD2UsrDict(const u16* path);
  virtual int ChangeUUDs2UsrDict(const u16* folder);
  virtual int ChangeUsrDict2UUD(const u16* path);
  virtual int ChangeCmDict2UUD(const u16* path);

  // Dictionary facade.
  virtual int LearnMailSuffix(const u16* word);
  virtual bool SetQuantifiers(bool on);
  virtual bool SetUrlMail(bool on);

  // Pinyin ready.
  virtual bool SetCaAdjust(bool on);
  virtual u32 GetDictVersionAndData();

  // Input type 0 and pinyin ready.
  virtual int SetCaPrecedeText(unsigned kind, u16* ids, u16* text, int n, bool a, bool b);
  virtual int GetCandidateProbableNum();
  virtual int GetFirstCandBeforeCaAdjust(u16* out);

  // No check beyond the conversion interface.
  virtual bool IsHaveSyllableCand();
  virtual int ParseCloudResult(u8* records, int length, t_candEntry** out, int count);
  virtual const u8* GetCloudParam();
  virtual bool LoadNameMode(unsigned mode);
  virtual bool SetBigram(bool on);
  virtual int GetMaxPrBackPyStr(int node, u16* out, int& pyId);
  virtual void ClearAboveContextOfCloud();
  virtual void SetHalfChosenContextOfCloud(const u8* ids, const u16* word, int n);
  virtual void SetAboveContextOfCloud(const u8* ids, const u16* word, int n);
  virtual bool SetAppEnv(const u16* appName);
  virtual void RestorePreThreeContext();

  // Stroke.
  virtual bool SetRareWords(bool on);

  // Key map.
  virtual int SelectSpScheme(ESpType scheme);
  virtual bool ClearSelfKey();

  // Correction.
  virtual bool Set9KeyCorrect(bool on);
  virtual bool Set26KeyCorrect(bool on);
  virtual bool SetUsrCorrect(bool on, int a, int b, int c);
  virtual bool SetPostionCorrect(bool on);
  virtual int ImportPosCorrectUsrInfo(const short* data, int count, int field, int kind, const short* pyIds,
                                      int matchType);

  // Next-letter prediction.
  virtual bool SetPyInputPrediction(bool on, int size);
  virtual int ImportPyIPUsrInfo(const u16* input);
  // letters: room for 26 units, ranked; groups: 4 strength-group sizes.
  virtual int GetPyInputPrediction(const u16* input, u16* letters, u8* groups);

  // Typing statistics.
  virtual int GetHistoryInputStatis(unsigned& total, unsigned& best);
  virtual int InputStatisAddWord(int count, unsigned high, unsigned low);
  virtual bool ResetInputStatis();

  // Address identifier.
  virtual int DecideAddressType(const u16* text);
  virtual bool SetAddressIdentify(bool on);

  // Cached indexes.
  virtual bool StoreSysAndBigramSerData2file(const u16* folder);
  virtual bool StoreBhSerData2file(const u16* folder);

  // Syllables: the text of a pinyin syllable id; null when pinyin is not
  // ready, the syllable tree not loaded or the id not below the count.
  virtual const u16* PyIdToString(int id);

  // ---- The owned objects (for the core engine and tests) ----------------
  t_pyCtInterface* GetCtInterface() const { return m_pCtInterface.get(); }
  t_pyDictInterface* GetDictInterface() const { return m_pDict.get(); }
  t_enInterface* GetEnInterface() const { return m_pEnInterface.get(); }
  // Null until stroke input or its association is first asked for.
  CSingleWordInput* GetBhInput() const { return m_pBhInput.get(); }
  t_KeyMapping* GetKeyMap() const { return m_pKeyMap.get(); }
  t_inputStatistics* GetStatistics() const { return m_pStatistics.get(); }
  t_heap* GetSharedHeap() { return &m_heap; }
  t_pyInputPredict* GetPredict() const { return m_pPredict.get(); }
  bool IsSlideInputOn() const { return m_bSlideOn; }
  t_cloudCache* GetCloudCache() const { return m_pCloudCache; }
  bool IsCloudCacheOpen() const { return m_bCloudCacheOpen; }
  // Opens the cloud cache singleton once: true when this call opened it;
  // false when it was open already or cannot be had.
  virtual bool OpenCloudCache();
  // The adaptation services the conversion interface calls. By default the
  // manager's own (one set per conversion interface, made with it); given
  // services (not owned) replace them and are given again to every
  // conversion interface a release makes.
  void SetAdaptServices(const t_ctAdaptServices& services);

 protected:
  // A fake's constructor: no object is made.
  struct t_noObjects {};
  explicit CInputManager(t_noObjects);

 private:
  void MakePyObjects();
  void MakeEnObject();
  // Takes the English input back from the network and the conversion.
  void ForgetEnglish();
  // The stroke input, made on first use; null when memory ran out.
  CSingleWordInput* BhInput();
  // Lends the correction passes to the network, or takes them back, by the
  // correction switches.
  void LendCorrection();
  bool PyBarsAllowed() const;
  bool PinyinTypeReady() const;
  int AppendStrokeLegend(t_candEntry** page, int found, int count, int total, int typedLen);
  bool WaitForSaveFlag(bool wait) const;
  // The word pairs, the associations and the trigger words; their e_store
  // bits that failed.
  u32 SaveBigramLegendAndTrigger();
  // One line in the core log naming the stores of the failed bits.
  static void LogSaveFailures(u32 failed);

  u32 m_nEnSortType = 1;
  bool m_bPyReady = false;
  bool m_bEnReady = false;
  bool m_bBhReady = false;
  // One shared block heap for per-request data.
  t_heap m_heap;
  // The facade's own arena: it keeps lasting pieces there, so the shared
  // heap's resets must not reach it.
  t_heap m_dictHeap;
  std::unique_ptr<t_KeyMapping> m_pKeyMap;
  // The correction passes over the key map, lent to the network while 26-key
  // or nine-key correction is on.
  std::unique_ptr<t_networkCorrectionPasses> m_pCorrection;
  std::unique_ptr<t_pyDictInterface> m_pDict;
  std::unique_ptr<t_pyCtInterface> m_pCtInterface;
  std::unique_ptr<t_enInterface> m_pEnInterface;
  std::unique_ptr<CSingleWordInput> m_pBhInput;
  t_cloudCache* m_pCloudCache = nullptr;
  bool m_bCloudCacheOpen = false;
  std::unique_ptr<t_pyInputPredict> m_pPredict;
  std::unique_ptr<t_inputStatistics> m_pStatistics;
  std::unique_ptr<t_cmAddressIdentify> m_pAddress;
  std::unique_ptr<t_calculator> m_pCalculator;
  // The adaptation layer's side of the conversion interface, one per
  // interface; m_services is what the interface is given.
  std::unique_ptr<t_ctAdaptServicesImpl> m_pOwnServices;
  t_ctAdaptServices m_services;
  bool m_bGivenServices = false;
  bool m_bSlideOn = false;
  // The English input has been handed to the conversion's network.
  bool m_bEnHandedOver = false;
  e_cellInfoRefusal m_eCellInfoRefusal = e_cellInfoNone;
  u32 m_nSaveFailures = 0;
  int m_aSlideCentres[sc_nSlideKeys][2] = {};
};
