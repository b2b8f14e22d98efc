// The one object through which pinyin conversion reaches its dictionaries:
// it creates the read-only tables and attaches their images in a fixed order
// (LoadDict), creates the thirteen user dictionaries and the four picture and
// emoticon word-pair dictionaries, and forwards lookups, learning and saving
// to them.
//
// A table that is missing or refused is left out: its lookups answer "not
// found" and the rest of the facade works. LoadDict still answers false when
// a table the conversion cannot do without is missing, and GetAttachRecord
// tells which tables attached and why any was refused.
//
// Process-wide singletons each have one owner that destroys them. The
// facade owns the prediction and trigger tables and the time-aware and
// single-character association tables (it creates, attaches and destroys
// them). The system dictionary and the syllable tree are shared with stroke
// input: the facade only creates them on first use and never destroys them;
// their one owner is the core engine's shutdown.
//
// The facade registers the text services the user dictionaries need (the
// traditional form of a word, the picture id of a picture word) for its
// lifetime.
#pragma once

#include "dict/cell_dict_services.h"
#include "dict/usr_bigram_dict.h"
#include "dict/usr_dict_set.h"
#include "runtime/cand_entry.h"
#include "runtime/data_file_slots.h"
#include "runtime/heap.h"
#include "runtime/types.h"

class CSingleWordDictReader;
class t_sysDict_SingleWord;
class t_lumo_Ui;
class CTableUnicodeIndex;
class CSmileDictReader;
class t_RandDataReader;
class t_commonFamily;
class t_appCategoryList;
class t_UrlMailInterface;
class t_NameData;
class t_Bigram;
class t_appBigram;
class t_facadeTextServices;

// True when the syllable string (an n_lstring of ids) is empty or every id
// is the digit 0.
bool IsPureDigitEntry(const i16* syllables);
// Index of the first c in the zero-terminated text; -1 when absent.
int FindPosInWStr(const u16* text, u16 c);

class t_pyDictInterface {
 public:
  // The steps of LoadDict, in their order.
  enum e_attachStep {
    e_stepRand = 0,         // rand.bin
    e_stepSysDict,          // lumo_sys.bin
    e_stepTimeAware,        // lumo_tam.bin
    e_stepSingleAssoc,      // lumo_shw.bin
    e_stepPredict,          // lumo_pred.bin
    e_stepTrigger,          // lumo_asso_trigger.bin (optional)
    e_stepUi,               // lumo_ui.bin
    e_stepSwSys,            // lumo_sw_sys.bin
    e_stepSplitInput,       // lumo_splt.bin
    e_stepTb,               // lumo_tb.bin
    e_stepPyTree,           // the syllable tree (lumo_py.bin)
    e_stepExt,              // lumo_ext.bin, user folder (optional)
    e_stepCell,             // lumo_cell.bin, user folder (optional)
    e_stepCommonFamily,     // lumo_cf.bin (optional)
    e_stepAppCategory,      // lumo_aid.bin (optional)
    e_stepUsrDicts,         // the thirteen user dictionaries
    e_stepInputStr,         // lumo_InputStr.bin (optional)
    e_stepPicBigram,        // the four picture and emoticon pair dictionaries
    e_stepCount,
  };
  // What one step's reader told LoadDict.
  struct t_attachAnswer {
    bool m_bAttached;
    const char* m_szWhy;  // the reader's own reason
  };
  struct t_attachRecord {
    const char* m_szName = "";  // file (or part) of the step
    bool m_bRequired = false;   // LoadDict answers false without it
    bool m_bTried = false;
    bool m_bAttached = false;
    const char* m_szWhy = "";   // the refusal, when not attached
  };

  explicit t_pyDictInterface(t_heap* heap);
  ~t_pyDictInterface();
  t_pyDictInterface(const t_pyDictInterface&) = delete;
  t_pyDictInterface& operator=(const t_pyDictInterface&) = delete;

  // ---- Loading ---------------------------------------------------------
  // Runs every step; false when a required one failed.
  bool LoadDict();
  const t_attachRecord& GetAttachRecord(e_attachStep step) const { return m_aAttach[step]; }
  bool SetBigram(bool on);
  bool SetUrlMail(bool on);
  bool LoadNameMode(unsigned mode);
  void SetTraditional(bool on);
  bool SetAppEnv(const u16* appName);
  int GetAppCategoryID(const u16* appName) const;
  bool LoadExtDict();
  int UnLoadExtDict();
  bool UsrDict_Reload();

  // ---- Saving ----------------------------------------------------------
  // Each save answers as before (1 or true when written); what it did, with
  // "nothing to write" told apart from a failure, is read back from the
  // matching result below.
  int UsrDict_Save();
  bool SavePicDict(bool pairsOnly);
  int SaveCloudSmileDict();
  int UsrDict_SaveOnlyTr();
  // The e-mail user dictionary and every user dictionary, folded.
  t_saveReport::e_saveResult GetUsrDictSaveResult() const { return m_eUsrDictSave; }
  t_saveReport::e_saveResult GetPicSaveResult() const { return m_ePicSave; }
  t_saveReport::e_saveResult GetCloudSmileSaveResult() const { return m_eCloudSmileSave; }

  // ---- Forwarding ------------------------------------------------------
  int UsrDict_Restore();
  int UsrDict_Delete(const u8* syllables, const u16* word, EDictType type);
  int ClearCmDict();
  int UsrDict_ClearAll();
  int IsExistUsrWord(const u8* syllables, const u16* word, EDictType type);
  bool GetAllPicIds(u16* out, int cap);
  u32 GetPicWordCount();
  void ImportAndCalUsrInfo(e_StdUsrDictID id, int feature);
  u32 GetPseudoTime() const;
  u32 GetWriteBackTime() const;
  void ClearWriteBackTime();
  u32 GetDictVersionAndData() const;
  int LearnMailSuffix(const u16* text);
  t_usrBigramDict* GetPicAssocUsrDict() const;
  t_usrFreqer* GetPicAssocUsrFreqer();
  t_usrBigramDict* GetCloudSmileAssocUsrDict() const { return m_apPicBigram[3]; }
  t_usrFreqer* GetCloudSmileAssocUsrFreqer() { return &m_aPicFreqer[3]; }
  t_usrFreqer* GetUsrFreqerByPicDictType(EDictType type);
  int LegendWordWithUsrgram(EDictType type, const u16* syllables, const u16* word, t_usrBigramInfo& info,
                            t_heap& heap);
  int UsrDict_BeFull() const { return 1; }
  bool InitFreqers();

  // ---- Learning (dict/py_dict_learn.cpp) ----------------------------------
  // How UsrDict_Add sets a learnt word's frequency.
  enum e_addMode {
    e_addStep = 0,     // old + 1 (any mode other than the two below)
    e_addMax = 1,      // the larger of old and the value
    e_addReplace = 2,  // the value
  };
  // Units of a word learnt under its readings, and of a contact name.
  static constexpr int sc_nMaxLearnUnits = 24;
  // Reading combinations tried for one word or name.
  static constexpr int sc_nMaxCombinations = 50;
  // Units of a pinyin text; a longer text is refused, not cut.
  static constexpr int sc_nMaxPinyinTextUnits = 127;
  // Syllables one user word may have.
  static constexpr int sc_nMaxLearnSyllables = 24;
  // Readings kept for one character.
  static constexpr int sc_nMaxCharReadings = 17;
  // Contacts results and main-dictionary words CalibrateName weighs.
  static constexpr int sc_nMaxCalibrateResults = 1024;
  static constexpr int sc_nMaxCalibrateMainWords = 128;
  // The separators of the two pinyin-text forms.
  static constexpr u16 sc_cImportSeparator = u'\'';
  static constexpr u16 sc_cNetworkSeparator = u'|';

  // A word pair as the pair dictionaries store it: the syllable string (an
  // n_lstring of ids), the text (zero-terminated) and where it splits.
  struct t_pairText {
    u16 m_aSyllables[1 + sc_nMaxLearnSyllables] = {};
    u16 m_szText[sc_nMaxLearnUnits + 1] = {};
    int m_nSplit = 0;
  };

  // Learns word under syllables (an n_lstring of ids) with the frequency
  // rule of mode and value; the user-dictionary set's answer (0 without it).
  int UsrDict_Add(const u8* syllables, const u16* word, short secondary, EDictType type, short value, int mode);
  // Learns word under every combination of its characters' readings, at most
  // sc_nMaxCombinations, each with step 1. false for an empty word, one
  // longer than sc_nMaxLearnUnits, or when no reading table is usable.
  bool LearnWord(const u16* word, EDictType type, int secondary, t_heap* heap);
  // Learns word under the syllables of a pinyin text cut at '\'' (a single
  // 'A'-'Z' or '0'-'9' piece is that letter or digit); the current input
  // codes are set from the ids. 0 when the text is longer than
  // sc_nMaxPinyinTextUnits, a piece is not a syllable, or it has more than
  // sc_nMaxLearnSyllables pieces; else UsrDict_Add's answer.
  int LearnWord(const u16* word, const u16* pinyin, int secondary, t_heap* heap, short value, EDictType type,
                int mode);
  // The same for a text cut at '|', learnt as type 4 with step 1, without
  // touching the current input codes.
  int LearnWord(const u16* word, const u16* pinyin, int secondary, t_heap* heap);

  // The pair (previous committed word, picture) into the picture pair
  // dictionary of the current application kind, and (previous word,
  // emoticon) into the cloud emoticon pairs. 0 when there is no previous
  // word or the pair does not fit; else the pair dictionary's answer.
  int LearnPictureAssocBigram(const u8* picSyllables, const u16* picWord);
  int LearnCloudSmileAssocBigram(const u8* syllables, const u16* word);
  // The pair (word1, word2) under syllables twice, into lumo_pea.bin.
  int AddPictureAssocBigram(const u8* syllables, const u16* word1, const u16* word2);
  // Deletes that pair from the three picture pair dictionaries: 1 when any
  // of them held it, else 0.
  int DetetePictureAssocBigram(const u8* syllables, const u16* word1, const u16* word2);
  // Deletes the picture with id from the picture dictionaries and every pair
  // ending with it.
  int DeletePicWordById(u16 id);
  // The pair of a previous word (preIds: plain ids, preText zero-terminated,
  // both i_learnContextSource::sc_nPreContextUnits units) and a picture
  // (picSyllables an n_lstring, picWord zero-terminated). false, out
  // untouched, when an input is missing or the pair passes
  // sc_nMaxLearnSyllables ids or sc_nMaxLearnUnits units.
  static bool ComposePictureAssocBigram(const u16* preIds, const u16* preText, const u8* picSyllables,
                                        const u16* picWord, t_pairText& out);
  // The pair of syllables taken twice and word1 followed by word2; limits
  // as above.
  static bool ComposePictureAssocBigramForDelete(const u8* syllables, const u16* word1, const u16* word2,
                                                 t_pairText& out);
  // The stored spelling of a contact name (1 to sc_nMaxLearnUnits units):
  // the contacts word under one of its readings that the main dictionary
  // also holds, the best scored one, or else the first contacts word found.
  // Written zero-terminated into out (outCapacity units) only when it fits.
  // false when nothing was found, the tone table is not loaded or heap is
  // null (the search's result arrays come from it).
  bool CalibrateName(const u16* name, u16* out, int outCapacity, t_heap* heap);

  // ---- Exchange and extension build (through the cell services) ---------
  int MergeUUD2UsrDict(const u16* path);
  int MergeUUD2UsrDict(const u16* path, t_usrDict* dict, EDictType type);
  int ChangeUUDs2UsrDict(const u16* folder);
  int ChangeUsrDict2UUD(const u16* path);
  bool ChangeCmDict2UUD(const u16* path);
  // The extension build into this facade's extension dictionary
  // (i_extDict::Build); 0 without one.
  int BuildExtDictForAndroid(const u16* dir, const s_cellDictInput* input, s_cellDictOutput* output);
  bool BuildUpdateApp(const char* source, const char* patch, const char* output);

  // ---- The parts, for the conversion (null when not created) -------------
  t_usrDictInterface* GetUsrDict() const { return m_pUsrDict; }
  CSingleWordDictReader* GetCellReader() const { return m_pCellReader; }
  t_sysDict_SingleWord* GetSysSingleWord() const { return m_pSysSingleWord; }
  t_lumo_Ui* GetUi() const { return m_pUi; }
  CTableUnicodeIndex* GetUnicodeIndex() const { return m_pUnicodeIndex; }
  CSmileDictReader* GetSplitInput() const { return m_pSplitInput; }
  // Null unless a factory is registered; test IsLoaded before use.
  i_extDict* GetExtDict() const { return m_pExtDict; }
  t_RandDataReader* GetRandData() const { return m_pRandData; }
  t_commonFamily* GetCommonFamily() const { return m_pCommonFamily; }
  t_appCategoryList* GetAppCategory() const { return m_pAppCategory; }
  t_UrlMailInterface* GetUrlMail() const { return m_pUrlMail; }
  t_NameData* GetNameData() const { return m_pNameData; }
  t_Bigram* GetBigram() const { return m_pBigram; }
  t_appBigram* GetAppBigram() const { return m_pAppBigram; }
  t_usrBigramDict* GetPicBigram(int i) const { return i >= 0 && i < 4 ? m_apPicBigram[i] : nullptr; }
  t_heap* GetHeap() const { return m_pHeap; }

 private:
  // Where a step's file lives; e_noFile for a step that makes its part.
  enum e_dataFolder { e_sysFolder, e_usrFolder, e_noFile };
  static constexpr e_dataFileSlot c_eNoSlot = e_slotCount;
  // One table of LoadDict: its step, its data file (the slot names the file
  // and its block), the folder, whether LoadDict can succeed without it, the
  // name of a step without a file, and the reader that attaches it from path
  // (null when it has no file or the path does not fit) and block.
  struct t_dataFileRow {
    e_attachStep m_eStep;
    e_dataFileSlot m_eSlot;
    e_dataFolder m_eFolder;
    bool m_bRequired;
    const char* m_szPart;
    t_attachAnswer (*m_pAttach)(t_pyDictInterface& facade, const u16* path, const u16* block);
  };
  // In attach order, each step once (see the .cpp).
  static const t_dataFileRow sc_aDataFiles[];
  static const char* RowName(const t_dataFileRow& r);
  // The row's file in its folder; false for a row without a file or a path
  // that does not fit.
  static bool RowPath(const t_dataFileRow& r, u16 (&out)[512]);

  void Record(e_attachStep step, const char* name, bool required, bool attached, const char* why);
  // The readings of each character of word (len units) into readings and
  // counts; false when no reading table is usable.
  bool CharReadings(const u16* word, int len, u16 (*readings)[sc_nMaxCharReadings], int* counts) const;
  int LearnWordByText(const u16* word, const u16* pinyin, u16 separator, short secondary, short value,
                      EDictType type, int mode);
  int LearnContextPair(t_usrBigramDict* dict, const u8* syllables, const u16* word);
  bool PicDictsReady() const;

  t_usrDictInterface* m_pUsrDict = nullptr;
  CSingleWordDictReader* m_pCellReader = nullptr;
  t_sysDict_SingleWord* m_pSysSingleWord = nullptr;
  t_lumo_Ui* m_pUi = nullptr;
  CTableUnicodeIndex* m_pUnicodeIndex = nullptr;
  CSmileDictReader* m_pSplitInput = nullptr;
  i_extDict* m_pExtDict = nullptr;
  t_RandDataReader* m_pRandData = nullptr;
  t_commonFamily* m_pCommonFamily = nullptr;
  t_appCategoryList* m_pAppCategory = nullptr;
  t_UrlMailInterface* m_pUrlMail = nullptr;
  t_NameData* m_pNameData = nullptr;
  t_Bigram* m_pBigram = nullptr;
  t_appBigram* m_pAppBigram = nullptr;
  t_saveReport::e_saveResult m_eUsrDictSave = t_saveReport::e_saveNothing;
  t_saveReport::e_saveResult m_ePicSave = t_saveReport::e_saveNothing;
  t_saveReport::e_saveResult m_eCloudSmileSave = t_saveReport::e_saveNothing;
  t_usrBigramDict* m_apPicBigram[4] = {};
  t_usrFreqer m_aPicFreqer[4];
  u16 m_szExtDictPath[512] = {};
  t_heap* m_pHeap = nullptr;
  t_facadeTextServices* m_pTextServices = nullptr;
  t_attachRecord m_aAttach[e_stepCount];
};
