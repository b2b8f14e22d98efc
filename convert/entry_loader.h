// The candidate loader's adders: each turns one syllable-list match into
// candidate records, gives them their three ranking values (the end node's
// probability, a cost built from dictionary frequencies and penalties, and a
// user rank), applies the filters of the user's state, lets the context
// adjuster re-score them and offers them to the target array. Corrected
// matches do not enter the walk: the best two of each correction kind are
// kept and placed at fixed slots after it.
//
// Every cost is computed wide and saturated into the record's 16-bit field,
// so that the order of two records is the order of their wide sums wherever
// the sums lie in the field's range, and an extreme sum never wraps.
#pragma once

#include <cstdint>

#include "convert/array_word.h"
#include "convert/candidate_ranking.h"
#include "convert/date_time_now.h"
#include "convert/entry_loader_shown.h"
#include "decode/pys_list.h"
#include "dict/app_category.h"
#include "dict/sys_dict.h"
#include "runtime/cand_entry.h"
#include "runtime/heap.h"
#include "runtime/hybrid.h"
#include "runtime/types.h"

class t_pyDictInterface;
class t_sysTree;
class t_sysDict;
class t_usrDictInterface;
class t_NameData;
class t_sysDict_SingleWord;
class CTraditionalConvertEngine;
class i_extDict;
class t_UrlMailInterface;
class t_enInterface;
class t_zhanlianyin;
class t_lumo_Ui;
class t_Sentence;
class t_pysListMaker;
struct t_node;

// Correction kinds, each with its own list and quota.
enum e_correctKind : int {
  e_correctKey = 0,    // 0x4, the 26-key keyboard's key correction
  e_correctPos = 1,    // 0x80, a weaker key alternative
  e_correct9Key = 2,   // 0x10000, the nine-key keyboard's key correction
  e_correctKinds = 3,
};
constexpr u32 c_aCorrectKindBits[e_correctKinds] = {0x4, 0x80, 0x10000};

// First stroke a candidate must start with (0: no filter).
enum FirstStrokeType : u8 {
  e_strokeNone = 0,
  e_strokeHeng = 1,
  e_strokeShu = 2,
  e_strokePie = 3,
  e_strokeDian = 4,
  e_strokeZhe = 5,
};

// Element of t_candEntry::m_aSingleInfo that keeps the app category a
// system word was ranked for.
constexpr int c_nSingleInfoAppCategory = 0;

// Source kind of an emoticon match that carries its one emoticon in the
// match, as the split-input kind does (no filler of the syllable lists makes
// one yet). The walk gates and routes it with the system words, whose adder
// makes its one candidate (type 27) from the match; a partial match is
// skipped like the other emoticons.
constexpr u32 c_nPysKindWalkEmoticon = 6;

// The dictionaries the adders read; null parts are left out.
struct t_entrySources {
  const t_sysTree* sysTree = nullptr;
  const t_sysDict* sysDict = nullptr;
  t_usrDictInterface* usrDict = nullptr;
  const t_NameData* nameData = nullptr;
  const t_sysDict_SingleWord* singleWord = nullptr;
  const CTraditionalConvertEngine* trad = nullptr;
  i_extDict* extDict = nullptr;
  t_UrlMailInterface* urlMail = nullptr;
  const t_enInterface* en = nullptr;  // the English states of this conversion
  t_zhanlianyin* zhanLianYin = nullptr;
  const t_lumo_Ui* ui = nullptr;  // the single-character table's codes
};

// Saturation of a wide cost into the 16-bit sort score.
i16 SaturateSortScore(i64 wide);
// Saturation of a wide user rank into the record's rank, below the "none"
// value so that a ranked word never reads as unranked.
i32 SaturateUsrRank(i64 wide);

class t_entryLoader {
 public:
  // Most system word ids one match lists.
  static constexpr int sc_nMaxSysWordIds = 258;
  // Most user words one match lists, and input codes a merged word keeps.
  static constexpr int sc_nMaxUsrWords = 64;
  static constexpr int sc_nMaxInputCodes = 50;
  // Alternative traditional characters kept for one word.
  static constexpr int sc_nTradAlt = 6;
  // Records of a correction list (two kept, one spare for the insertion).
  static constexpr int sc_nCorrectRecords = 3;
  static constexpr int sc_nCorrectKept = 2;
  // "No value" of a correction record's frequency and rank: above every
  // real one, so it never compares equal to a stored 65535.
  static constexpr i32 sc_nCorrectNone = 0x0FFFFFFF;
  // A position filter drops words whose cost exceeds this.
  static constexpr i16 sc_sPosFilterLimit = 2047;
  // The version entry's length in units.
  static constexpr int sc_nVersionUnits = 21;
  // Units the first candidate's word buffer holds.
  static constexpr int sc_nFirstCandUnits = 64;

  // One kept correction match. The match is copied so that the correction
  // step may change its bits without touching the syllable lists.
  struct CorrectInfo {
    t_pysArc arc{};
    i32 endNode = 0;
    float p = 0;
    i16 offset = 0;
    i32 sysFreq = sc_nCorrectNone;  // system frequency of the match's first word
    i32 usrRank = sc_nCorrectNone;  // best rank among the match's user words
    bool usrMainList = false;       // a user match whose list is of type 3
  };
  struct t_correctList {
    CorrectInfo rec[sc_nCorrectRecords];
    i32 count = 0;
  };

  explicit t_entryLoader(t_heap* heap);
  ~t_entryLoader();
  t_entryLoader(const t_entryLoader&) = delete;
  t_entryLoader& operator=(const t_entryLoader&) = delete;

  void Init();
  // Takes the dictionaries of the facade and the engine's singletons.
  void SetDict(t_pyDictInterface* dict);
  void SetSources(const t_entrySources& s) { m_sources = s; }
  const t_entrySources& GetSources() const { return m_sources; }
  // The arena the words of offered records are copied into (the page's).
  void SetPageHeap(t_heap* heap) { m_pPageHeap = heap; }
  void SetTrunk(t_arrayWord* trunk) { m_pTrunk = trunk; }
  void SetFirstPage(bool v) { m_bFirstPage = v; }
  // Matches the walk has looked at; the corrections stop past their limits.
  void SetWalkArcCount(int n) { m_nWalkArcCount = n; }
  // A record with a buffer of sc_nFirstCandUnits + 1 units that receives
  // the best candidate of the first page; null: none kept.
  void SetFirstCandBuffer(t_candEntry* rec, u16* word) {
    m_pFirstCand = rec;
    m_pFirstCandWord = word;
    m_bFirstCandSaved = false;
  }
  bool HasFirstCand() const { return m_bFirstCandSaved; }
  t_candEntry* GetFirstCand() const { return m_pFirstCand; }

  // User's state.
  void SetSingleFilter(bool v) { m_bSingleFilter = v ? !m_bSingleFilter : false; }
  bool GetSingleFilter() const { return m_bSingleFilter; }
  void SetStrokeFilter(FirstStrokeType t) { m_eStrokeFilter = t; }
  FirstStrokeType GetStrokeFilter() const { return m_eStrokeFilter; }
  void SetQuantifiers(bool v) { m_bHasQuantifiers = v; }
  int GetProbableNum() const { return m_nProbableNum; }
  bool GetExactTop() const { return m_bExactTop; }
  bool GetOtherPinyinTop() const { return m_bOtherPinyinTop; }
  void SetTopFlags(bool exactTop, bool otherPinyinTop) {
    m_bExactTop = exactTop;
    m_bOtherPinyinTop = otherPinyinTop;
  }
  // Words placed on the first page: index 0 uncorrected, 1 + kind corrected.
  int GetFirstPageUsr(int i) const { return i >= 0 && i < 4 ? m_nFirstPageUsr[i] : 0; }
  void SetFirstPageUsr(int i, int v) {
    if (i >= 0 && i < 4) m_nFirstPageUsr[i] = v;
  }
  const u16* GetTradAlt() const { return m_aTradAlt; }
  int GetTradAltCount() const { return m_nTradAltCount; }
  const t_correctList& GetCorrectList(int kind) const { return m_aCorrect[kind]; }
  t_shownWords& Shown() { return m_shown; }
  // The system word id + 1 whose characters the last gathering gave record e
  // as text, when text is that text; 0 otherwise (also when it is not
  // known). Pointers are compared, never read.
  u32 SysWordOf(const t_candEntry* e, const u16* text) const {
    const t_sysPlaced& s = m_aSysPlaced[SysPlacedSlot(e)];
    return s.gathering == m_nGathering && s.e == e && s.word == text ? s.id + 1 : 0;
  }

  // ---- Adders ------------------------------------------------------------
  // True when at least one record was placed.
  bool addSysEntry(t_arrayWord* array, int endNode, float p, short offset, const t_pysArc* arc, bool restrict);
  bool addUsrEntry(t_arrayWord* array, int endNode, float p, short offset, const t_pysArc* arc, bool restrict);
  // Extension-dictionary words of the match's input record: fixed ones at
  // their slots, the others ranked.
  bool addExtEntry(t_arrayWord* array, int endNode, float p, const t_pysArc* arc, bool restrict);
  bool addQuantifiersOrSymbolEntry(t_arrayWord* array, int endNode, float p, short offset, const t_pysArc* arc);
  bool addCheatsEntry(t_arrayWord* array, int endNode, float p, short offset, const t_pysArc* arc);
  bool AddUrlMailEntry(t_arrayWord* array, int endNode, float p, short offset, const t_pysArc* arc, bool restrict);
  bool addSysSmilesEntry(t_arrayWord* array, int endNode, float p, short offset, const t_pysArc* arc, bool restrict);
  // English words of the first English state: ranked into the trunk.
  bool AddEnStateCand();
  // Which English candidates AddEnStateCandForCn offers.
  enum e_enKinds { e_enAll, e_enWordsOnly, e_enLettersOnly };
  // English words typed among Chinese: at fixed slots from firstSlot
  // (counted from 1, 0 the first too; at most 4, the typed letters after the
  // words), or ranked (the first accepted only). Answers the number placed
  // at fixed slots.
  int AddEnStateCandForCn(bool asRanked, int firstSlot = 0, e_enKinds kinds = e_enAll);
  // The linked-syllable candidates into side (its pool's records).
  bool AddZhanLianYinEntry(t_arrayWord* side);
  bool AddNumCandFor9KeySplit();
  // The version entry's text: 'v', the version (3 units), '_', the build
  // day (10 units), '_', the build number (5 digits), terminated; out holds
  // capacity units. Answers the units written (0 when capacity is short).
  static int MakeVersionText(u16* out, int capacity);
  // Traditional alternatives of the record just converted.
  bool addTradEntry1(t_candEntry* e, t_heap* heap);
  bool addTradEntry2(t_arrayWord* array, t_candEntry* e);
  bool TradConvert(t_candEntry* e, u16* alternatives, u16& count, t_heap* heap);

  // ---- Scores ------------------------------------------------------------
  static bool PosFilterByFreq(u32 matchType, i64 sortScore);
  static void SetEntryCompMatchLen(t_candEntry* e, int endNode, bool isSentence);
  // The per-syllable slide records of a slid match, when they cover the
  // candidate's syllables (its pinyin ids set first).
  static void SetEntrySlideInfo(t_candEntry* e, const t_pysArc* arc);
  // The probe record (m_sysProbe) with the ranking fields a record taken
  // from an array's pool has before an adder fills it.
  t_candEntry& FreshProbe();
  // The cost of a system word; false drops it. freq is its stored frequency.
  bool CalcSysEntryScore(t_candEntry* e, u32 wordId, u16 freq, u8 appMask, int chars, const t_pysArc* arc);

  // ---- Filters (true: drop, unless said otherwise) --------------------------
  bool CheckSingleFilter(const t_candEntry* e, bool restrict) const;
  bool CheckStrokeFilter(u16 firstChar, short firstId) const;
  static bool CheckUpperLetterFilter(const t_candEntry* e);
  // True: keep.
  static bool IsCandAndDictMatch(u32 type, const u16* word, int wordUnits, const u8* ids);
  static bool CheckUMCand(const t_candEntry* e);
  static int GetChineseCharactersCount(const t_candEntry* e);

  // ---- Corrections ---------------------------------------------------------
  bool FindNBestCorrectArc(const t_pysArc* arc, int endNode, float p, short offset);
  static bool CheckContainDuplicatePysArc(const CorrectInfo* recs, int n, const t_pysArc* arc);
  bool CheckSameCorrectArc() const;
  void AddPosArcWhenSame();
  // Adds the words of the kind's kept matches (count of them) after the walk.
  void AddCorrectResult(int kind);
  bool AddCorrectWord(t_candEntry* e, t_arrayWord* array);
  // Each kind's per-page quota and slot.
  static int CorrectQuota(int kind);
  static int CorrectSlot(int kind, u32 matchType);
  static int CorrectKindOf(u32 matchType);

  // ---- Shared with the gathering walk --------------------------------------
  void UpdateFirstCand(t_candEntry* e, int pos);
  void SaveTempFirstCand(const t_candEntry& e);
  static u16 GetPyID(u16 ch);

  // ---- Gathering walk (entry_loader_fill.cpp) -------------------------------
  // Side arrays: emoticons over the split input and cloud emoticons, longer
  // words offered for the typed syllables, e-mail completions, and app and
  // picture words. Each lets at most its quota into a page.
  enum e_side : int { e_sideLongWord = 0, e_sideMail = 1, e_sidePicture = 2, e_sideCloud = 3, e_sides = 4 };
  static constexpr i32 ms_cunArrayLimit[e_sides] = {2, 8, 2, 1};
  struct t_sideArray {
    t_arrayWord* array = nullptr;
    i32 quota = 0;
    i32 entered = 0;        // this page
    i32 enteredBefore = 0;  // the page before
    // The page size the array is made with when a match first goes to it;
    // -1: none is made for this page.
    i32 capacity = -1;
  };
  // The offset that pushes a word ending early on a clearly worse path down.
  static constexpr i16 sc_sEarlyEndOffset = 250;
  // Arcs handled once the trunk is full: user words, and the system kinds.
  static constexpr int sc_nUsrArcLimit = 1980;
  static constexpr int sc_nSysArcLimit = 1900;

  // The side arrays of this page over heap (their records into out). The
  // cloud side is made at once; the others when a match first goes to them
  // (most pages offer none).
  void CreateArrayWord(t_heap* heap, t_candEntry** out, bool cloudOnly);
  // Destroys the side arrays (their arena is reset with the page).
  void ReleaseArrayWords();
  const t_sideArray& GetSide(int k) const { return m_aSide[k >= 0 && k < e_sides ? k : 0]; }
  // The walk over the lists, from the last node back.
  void FillWord(t_pysList* lists, const t_node* nodes, t_Sentence* sentence, bool cloudOnly);
  // Side arrays into the trunk; answers the records accepted.
  int MixFreqCandFromArrayWords();
  bool CheckTooManyMultipleWords() const;
  static bool IsArcCountUnderLimit(int count, u32 kind);
  // The array a match goes to; null when it does not exist or holds nothing.
  t_arrayWord* GetTargetArrayWord(const t_pysArc* arc);
  // Side k's array, made now when it is due and not made yet.
  t_arrayWord* SideArray(int k);
  static bool CheckNumOrSymbol(const t_pysArc* arc);
  // The score offset of a match ending at node i of n (wide, saturated).
  static i16 WalkOffset(int i, int n, const t_node* nodes);
  static i16 SaturateArcScore(i32 offset, u16 key);
  bool CheckShowSentence(unsigned& pos, const t_Sentence* sentence, const t_pysList* lists) const;
  bool addSentenceEntry(t_arrayWord* array, const t_Sentence* sentence, const t_pysList* lists, unsigned pos);
  // The number or letters the user chose from the filters, at a fixed slot
  // (first page only).
  bool AddChoosenNumOrEn();
  void SetExactMatch(bool v) { m_bExactMatch = v; }
  bool GetExactMatch() const { return m_bExactMatch; }
  // The filler whose holds this conversion took; the walk gives them back.
  void SetHoldOwner(t_pysListMaker* maker) { m_pHoldOwner = maker; }
  bool CandInUsrDict(const t_candEntry*) const { return false; }
  void SetProbableNum(int n) { m_nProbableNum = n; }

  // ---- Context and typed characters ------------------------------------------
  // The special context of the coming conversions ("_FC_", "_NUM_", or empty
  // for none), for the context adjuster when one exists. A text longer than
  // 1023 bytes is cut there; null reads as empty.
  static void SetSpecialCA(const char* text);
  // The syllable ids of n typed characters (letters either case, digits,
  // anything else the symbol id).
  static void SetPyByCharactor(u16* ids, const u16* chars, int n);

  // ---- Date and time companions ------------------------------------------------
  // A placed word is one the time or date may follow: the match ends at the
  // last node, the input is not half chosen, the word is a system word or a
  // user word of the kinds that carry one, and it is a trigger word.
  bool CheckIsAddDateTimeCompanion(const t_candEntry* e) const;
  // Offers the companion of a placed word e to array; true when it entered.
  bool TryAddDateTimeCompanion(t_arrayWord* array, const t_candEntry* e);
  t_DateTimeNow& DateTime() { return m_dateTime; }

 private:
  // One arc of the walk to the adder of its kind; lastNode marks a whole-input arc.
  void AddArcEntry(t_arrayWord* target, int endNode, int lastNode, float p, i16 score, const t_pysArc* arc,
                   bool restrict);
  // The sentence and the English typed among Chinese, in their fixed slots.
  void PlaceSentenceAndEnglish(const t_pysList* lists, t_Sentence* sentence);
  // One user word after merging the entries of the same word and type.
  struct t_usrMerged {
    i32 pos = 0;           // the first entry's position (t_idWordSt)
    i32 type = 0;          // EDictType, 2 read as 3
    const u8* word = nullptr;  // n_lstring
    u32 freq = 0;          // summed count fields
    u32 time = 0;          // latest
    i16 value = 0;         // signed value field of the first entry
    u16 countField = 0;    // count field of the first entry
    i16 firstCode = -1;    // into m_aCodes
    i16 codes = 0;
  };
  struct t_usrCode {
    const u8* code = nullptr;  // n_lstring of input units
    u32 freq = 0;
    i16 next = -1;
  };

  t_heap* WordHeap() const { return m_pPageHeap ? m_pPageHeap : m_pHeap; }
  // Copies units of text (plus a terminator) into the page heap.
  u16* CopyText(const u16* text, int units) const;
  // Drops a record: back to its pool.
  static void GiveBack(t_arrayWord* array, t_candEntry* e);
  // With checkShown false the caller has asked ShownBefore already.
  bool IsSysCandAllowed(const t_candEntry* e, u8 firstStroke, bool restrict, bool checkShown = true) const;
  bool ShownBefore(const t_candEntry* e) const;
  // Places a scored record, uncorrected or corrected; true when it is held.
  bool Place(t_arrayWord* array, t_candEntry* e, const t_pysArc* arc, short offset, i16 key, bool usr, i16 ctx);
  bool SameSymbolOk(const t_candEntry* e) const;
  // The rare characters of a single-character match.
  bool AddRareWords(t_arrayWord* array, int endNode, float p, short offset, const t_pysArc* arc, bool restrict);
  // The one character run of a single-character-table match.
  bool AddCellSingle(t_arrayWord* array, int endNode, float p, short offset, const t_pysArc* arc, bool restrict);
  // The one emoticon of a split-input match.
  bool AddSplitSmile(t_arrayWord* array, int endNode, float p, short offset, const t_pysArc* arc);
  // A filled English record; null when the arena or pool is out.
  t_candEntry* MakeEnCand(t_arrayWord* array, int word, int end);
  // Merges the listed words of the scratch; answers the merged count.
  int MergeCandWithInput(int listed);
  void FillUsrRank(t_candEntry* e, const t_usrMerged& w, const t_pysArc* arc, short offset, bool& perfect);
  // The lift of an app-wide user word in apps of its category.
  void LiftAppWideRank(t_candEntry* e, u32 category);

  t_heap* m_pHeap;
  t_heap* m_pPageHeap = nullptr;
  t_entrySources m_sources;
  u16 m_aTradAlt[sc_nTradAlt] = {};
  u16 m_nTradAltCount = 0;
  u32 m_aSysWordIds[sc_nMaxSysWordIds] = {};
  // The ranking fields of a word an adder weighs before it builds the
  // word (FreshProbe): never offered, never held by an array.
  t_candEntry m_sysProbe;
  // The decoded record of the system word being built; every field it is
  // read for is written by each decode.
  t_sysDict::t_wordInfo m_sysWord;
  // System words placed, by record: the record, the text it was given (a
  // copy of its own: a record taken again gets another), the word's id and
  // the gathering (texts of an earlier one may sit where this one's do).
  // The records of a page are side by side, so they take slots of their
  // own; a slot another record took answers nothing.
  struct t_sysPlaced {
    const t_candEntry* e = nullptr;
    const u16* word = nullptr;
    u32 id = 0;
    u32 gathering = 0;
  };
  static constexpr u32 sc_nSysPlaced = 64;
  static u32 SysPlacedSlot(const t_candEntry* e) {
    return static_cast<u32>(reinterpret_cast<uintptr_t>(e) / sizeof(t_candEntry)) % sc_nSysPlaced;
  }
  t_sysPlaced m_aSysPlaced[sc_nSysPlaced];
  u32 m_nGathering = 1;
  t_correctList m_aCorrect[e_correctKinds];
  i32 m_nFirstPageUsr[4] = {};
  FirstStrokeType m_eStrokeFilter = e_strokeNone;
  i32 m_nProbableNum = 2;
  bool m_bSingleFilter = false;
  bool m_bHasQuantifiers = false;
  bool m_bExactTop = true;
  bool m_bOtherPinyinTop = true;
  bool m_bFirstPage = true;
  i32 m_nWalkArcCount = 0;
  t_candEntry* m_pFirstCand = nullptr;
  u16* m_pFirstCandWord = nullptr;
  bool m_bFirstCandSaved = false;
  t_arrayWord* m_pTrunk = nullptr;
  // User-word scratch of one match.
  t_idWordSt m_aUsrIds[sc_nMaxUsrWords] = {};
  short m_aUsrValue[sc_nMaxUsrWords] = {};
  int m_aUsrRank[sc_nMaxUsrWords] = {};
  u16 m_aUsrFreq[sc_nMaxUsrWords] = {};
  u32 m_aUsrTime[sc_nMaxUsrWords] = {};
  t_usrMerged m_aMerged[sc_nMaxUsrWords];
  t_usrCode m_aCodes[sc_nMaxUsrWords];
  i32 m_nMerged = 0;
  i32 m_nCodes = 0;
  t_shownWords m_shown;
  t_sideArray m_aSide[e_sides] = {{nullptr, 2, 0, 0}, {nullptr, 8, 0, 0}, {nullptr, 2, 0, 0}, {nullptr, 1, 0, 0}};
  bool m_bExactMatch = false;
  t_pysListMaker* m_pHoldOwner = nullptr;
  // Where the side arrays of this page are made (CreateArrayWord).
  t_heap* m_pSideHeap = nullptr;
  t_candEntry** m_ppSideOut = nullptr;
  t_DateTimeNow m_dateTime;
};
