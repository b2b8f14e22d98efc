// The candidate record every producer fills and every consumer reads, and the
// dictionary or source a candidate comes from.
//
// Pointer fields normally point into request arenas and are not owned. A
// record made by the malloc form of Dup owns its pointer fields and frees them
// in Clear (and so in its destructor). Length-prefixed strings (a 16-bit
// little-endian byte length, then the bytes) are held as u8*.
#pragma once

#include "runtime/heap.h"
#include "runtime/record_stores.h"
#include "runtime/slide_info.h"
#include "runtime/types.h"

enum EDictType : u32 {
  e_dictNone = 0,
  e_dictUsrName = 1,
  e_dictUsrMain = 2,
  e_dictUsrMainB = 3,
  e_dictUsrExtra = 4,
  e_dictUsrContacts = 5,
  e_dictUsrTraditional = 6,
  e_dictUsrContactsB = 10,
  e_dictUsrAppWide = 12,
  e_dictUsrOtherDevice = 13,
  e_dictUsrPicture = 14,
  e_dictUsrMainC = 15,  // also the calculator result
  e_dictSys = 16,
  e_dictEnglish = 17,  // dictionary words
  e_dictEnglishB = 18,
  e_dictEnglishC = 19,
  e_dictCell = 20,  // cell and extension dictionary words
  e_dictCloud = 21,
  e_dictSentence = 22,
  e_dictStroke = 23,
  e_dictStrokeB = 24,
  e_dictSysEmoticon = 27,
  e_dictSysEmoticonA = 28,
  e_dictSysEmoticonB = 29,
  e_dictQuantifier = 30,
  e_dictAsTyped = 31,  // number or letters as typed
  e_dictUsrBigramAssoc = 33,
  e_dictTriggerPairAssoc = 34,
  e_dictSysBigramPredict = 35,
  e_dictWebAddress = 36,
  e_dictMailSuffix = 37,
  e_dictUsrMailSuffix = 38,
  e_dictPicture = 39,
  e_dictUsrPictureChat = 40,
  e_dictSpecial = 41,  // version candidate
  e_dictTrigger = 42,
  e_dictUsrDcaBigram = 43,  // distance word pairs the context adjuster learnt
  e_dictUsrAppBigram = 44,  // application word pairs the context adjuster learnt
  e_dictPictureAssoc = 45,
  e_dictPictureAssocB = 46,
  e_dictPictureAssocC = 47,
  e_dictSysCloudEmoticon = 49,
  e_dictUsrCloudEmoticon = 50,
  e_dictPictureAssocD = 51,
  e_dictHandwriteAssoc = 52,
  e_dictLinkedSyllable = 53,
  e_dictInstantMessage = 54,
  e_dictDateTime = 55,
};

// The types whose candidates carry pinyin (ids, end positions, display strings).
bool IsPinyinDictType(u32 type);

// Correction marks of a corrected candidate: count marks of c_nCorrectMarkBytes
// each (the corrected character; type in bits 0-1 and position before
// separators in bits 2-7; two bytes of the correction code; position inside the
// arc in bits 0-2 and hidden flag in bit 5).
struct t_candCorrectMarks {
  u8 m_nCount;
  u8* m_pMarks;
};
constexpr int c_nCorrectMarkBytes = 5;

// Quantifier kinds of a number match that the ordering tells apart; the other
// kinds rank alike.
enum e_candQuantType : u32 {
  e_candQuantNotQuantifier = 2,  // a number match that does not rank as a quantifier
  e_candQuantUpTo01 = 5,         // the digits up to a position holding 0 or 1
  e_candQuantWholeInput = 7,     // the whole input read as a number
};

// What the ordering reads of the syllable-list match a number or quantifier
// candidate was made from: the loader points the candidate at it
// (m_pLinkArc), in the request arena, for as long as the page is gathered.
struct t_candLinkArc {
  i32 start = 0;       // start node of the match
  i32 length = 0;      // end node minus start
  u32 quantType = 0;   // e_candQuantType (or another quantifier kind)
  u32 quantFlag = 0;   // non-zero: the match came from the typed number filters
};

// What the context adjuster found for a candidate, zeroed before each source
// writes it. Flag bits of m_uMatch below.
struct t_caMatchInfo {
  enum e_match : u32 {
    e_caUsrPair = 0x1,
    e_caUsrPairByInput = 0x2,
    e_caNgram = 0x4,
    e_caDistNgram = 0x8,
    e_caDistUsrPair = 0x10,
    e_caAppPair = 0x20,
    e_caUsrAppPair = 0x40,
    e_caJoinedSysWord = 0x80,
    e_caSysPair = 0x100,
    e_caTimeOfDay = 0x200,
  };
  static constexpr int sc_nDistances = 5;
  static constexpr int sc_nDistUsrPairs = 3;
  u32 m_uMatch = 0;
  u16 m_nGramOrder = 0;  // 2 bigram, 3 trigram
  u8 m_bSpecialContext = 0;
  u16 m_nUsrPairCount = 0;
  u16 m_nInputPairCount = 0;
  u16 m_nGramStrength = 0;  // 1 or 2
  u16 m_nGramStrengthCopy = 0;
  u16 m_aDistStrength[sc_nDistances] = {};        // newest first
  u16 m_aJoinedDistStrength[sc_nDistances] = {};  // four used
  i16 m_aDistUsrPairCount[sc_nDistUsrPairs] = {};  // newest first
  u32 m_aDistUsrPairWeight[sc_nDistUsrPairs] = {};
  u16 m_nUsrAppPairCount = 0;
  u16 m_nJoinedFreq = 0;
  u16 m_nJoinedAppBits = 0;
  u8 m_bAppMatch = 0;
  i16 m_sSysPairScore = 0;
  i16 m_sSysPairRange = 0;
  u32 m_uScoreMode = 0;
  u8 m_bTimeHit = 0;
  u16 m_nTimeTag = 0;
  u32 m_uAge = 0;
  // What a single-character source found (its match bits are in
  // adapt/ca_records.h): the splice's frequency or association value, the
  // splice's size in words with the candidate, and the strong flag.
  u32 m_nSpliceValue = 0;
  u8 m_nSpliceSize = 0;
  u8 m_bSpliceStrong = 0;
};

struct t_candEntry {
 public:
  static constexpr int sc_nSingleInfo = 15;
  static constexpr int sc_nMaxInherit = 10;
  static constexpr int sc_nCloudEnvBytes = 128;
  static constexpr int sc_nExtInfoBytes = 144;
  static constexpr i32 sc_nNoFreq = 0x0FFFFFFF;
  static constexpr i16 sc_sNoScore = 32767;

  // Every byte zero but the fields below, cleared in pieces: records are made
  // for nearly every word a page weighs and every record a page copies, and
  // member initialisers compile the clear of the arrays into string
  // instructions.
  t_candEntry() {
    record_stores::Clear<sizeof(t_candEntry)>(this);
    m_nSourceIndex = -1;
    m_bValid = 1;
    m_nUsrFreq = sc_nNoFreq;
    m_sSortScore = sc_sNoScore;
    m_aSingleInfo[0] = -1;
    m_nAssocLevel = sc_nNoFreq;
  }
  ~t_candEntry() { Clear(); }
  t_candEntry(const t_candEntry&) = delete;

  // Pinyin accessors: 0 or null unless the type carries pinyin.
  int GetPyWordCount() const;
  int GetChWordCount() const;
  u16* GetPyWord() const;
  u8* GetPyIdStr() const;
  u8* GetPySegments() const;
  // 0 when i is not below the syllable count (or the id string is shorter).
  u16 GetPyId(int i) const;
  u16 GetPySegment(int i) const;
  const u16* GetPyShowStr(int i) const;
  u16 GetSlidePySegment(int i) const;
  t_SlideInfo GetSlideInfo(int i) const;

  // Stroke results (types 23 and 24) only.
  u16* GetBhWord() const;
  int GetBhWordCount() const;

  u32 GetEnvInfoMaskOfCloud() const { return m_uEnvInfoMaskOfCloud; }
  u8* GetEnvInfoBufferOfCloud() { return m_aEnvInfoBufferOfCloud; }
  const u8* GetEnvInfoBufferOfCloud() const { return m_aEnvInfoBufferOfCloud; }
  u16* GetPyShowStrOfCloud() const { return m_pPyShowStrOfCloud; }
  bool IsCandCloudSmile() const { return m_eDictType == e_dictSysCloudEmoticon; }

  // Frees owned data, then returns the type, flags, scores and counts to their
  // initial values. Pointers not freed, the cloud fields, the keyboard type,
  // the link tag and link arc, the multi-syllable and valid flags and the inherit fields
  // keep their values; element 7 and 13-14 of m_aSingleInfo too.
  void Clear();
  // Resets the per-candidate scoring fields before a producer fills a record
  // (the context adjuster's fields among them).
  void ClearSingleInfo();
  // ClearSingleInfo on a record every byte of which is zero (one a record
  // pool has just handed out): only the fields whose cleared value is not
  // zero are written.
  void ClearSingleInfoOfZeroed() {
    m_aSingleInfo[0] = -1;
    m_nAssocLevel = sc_nNoFreq;
    m_sSortScore = sc_sNoScore;
    m_nUsrFreq = sc_nNoFreq;
  }
  // Resets what the context adjuster wrote: match information, count, marks
  // and extra flags.
  void ClearContextAdjust();
  // Flat copy of src, pointers shared; the copy never owns them.
  void Copy(const t_candEntry* src);
  // Deep copy into dst with malloc after clearing dst; dst owns the copies.
  // False when an allocation failed: dst is then cleared to type 0 with no
  // pointers. Every pointer field the copy manages is either a fresh copy or null.
  bool Dup(t_candEntry& dst) const;
  // Deep copy into dst with pieces of heap; dst owns nothing. False when the
  // arena ran out: dst is then cleared to type 0 with no pointers.
  bool Dup(t_candEntry& dst, t_heap& heap) const;
  // As the heap form, with pieces from get(context, bytes), null when it ran
  // out: for arenas of other block sizes.
  bool Dup(t_candEntry& dst, void* (*get)(void* context, size_t bytes), void* context) const;
  // Records src's type among the merged duplicates (at most 10); a src of type
  // 28 or 29 also leaves its word in slot 0 or 1.
  void Inherit(const t_candEntry* src);

  u32 m_nLinkTag;
  u16* m_pWord;
  // One zero-terminated display string per syllable; for types 17-19 a byte
  // string led by a u8 length instead (its malloc or heap copy drops the length
  // byte and ends with a 0 byte; a malloc copy of a malloc copy keeps that form).
  u16** m_ppPyShowStrs;
  u8* m_pPyIds;
  u8* m_pPySegments;  // input end position of each syllable
  u8* m_pExtData;
  u16* m_pWordAlt;
  t_candCorrectMarks* m_pCorrectMarks;
  u8* m_pSlidePySegments;
  t_SlideInfo* m_pSlideInfo;  // one per syllable
  u32 m_uWordAttr;
  u32 m_uArcMatchType;
  i32 m_nWordBytes;
  i32 m_nExtDataBytes;
  i32 m_nSourceIndex;
  i32 m_nMatchLen;
  i32 m_nSubScore;
  u8 m_bMultiSyllable;
  u8 m_bOwnsData;
  u8 m_bValid;
  u32 m_uEnvInfoMaskOfCloud;
  u8 m_bCloudCorrect;
  u8 m_aEnvInfoBufferOfCloud[sc_nCloudEnvBytes];
  u16* m_pPyShowStrOfCloud;
  u32 m_nExtDictFlag;
  u16 m_uCaAdjust;
  u8 m_uZuciInfo;
  EDictType m_eDictType;
  u32 m_eKeyboardType;
  u32 m_eFreqType;
  u32 m_nCorrectScore;
  i32 m_nInputFreq;
  float m_fScore;
  i32 m_nFixPos;
  i32 m_nUsrFreq;
  i16 m_sSortScore;
  i16 m_aSingleInfo[sc_nSingleInfo];
  i32 m_nAssocLevel;
  u8 m_bAssocFlag;
  u32 m_nAssocValue;
  u8 m_aExtInfo[sc_nExtInfoBytes];
  i32 m_nInheritCount;
  EDictType m_aInheritTypes[sc_nMaxInherit];
  i32 m_nInheritWordBytes[2];
  u16* m_pInheritWord[2];
  i32 m_nSysTagA;
  i32 m_nSysTagB;
  // Number and quantifier candidates: the match they were made from (see
  // t_candLinkArc); kept by flat copies only, like m_nLinkTag.
  const t_candLinkArc* m_pLinkArc;
  // Context adjustment (docs/cand_entry.md): what the adjuster found, how
  // often it adjusted, and its two marks the ordering reads.
  t_caMatchInfo m_caMatchInfo;
  u32 m_uCaCount;
  u32 m_uCaNgram;      // 1: an n-gram decided the score
  u32 m_uCaUsrScored;  // 1: the score comes from user data
  u32 m_uExtraFlags;   // bits 0 and 1 set by the context adjuster
  i32 m_nUsrWordCount;
  i32 m_nCoverLen;     // input units the candidate spans, separators included
  u8 m_uLearnMark;     // cell words (type 20): 1 when committing it may be learnt

 private:
  // Flat member copy, for Copy only: sharing owned pointers must stay explicit.
  t_candEntry& operator=(const t_candEntry&) = default;
  template <class Mem>
  bool DeepCopy(t_candEntry& dst, Mem& mem) const;
  // Syllable count from the end positions, whatever the type.
  int RawSyllableCount() const;
  void FreeOwned();
  void DropPointers();
  // Moves what this record owns into holder (which then frees it) and leaves
  // this record owning nothing, its pointers null.
  void HandOwnedTo(t_candEntry& holder);
  // The getter form of Dup into a record that owns copies: they are freed
  // once the new ones are made.
  bool DupOverOwned(t_candEntry& dst, void* (*get)(void* context, size_t bytes), void* context) const;
};

// True for a partial last syllable (match bit 0x20) that is a real end prefix:
// no syllable, or the last syllable covers fewer than 2 input units.
bool isRealEndPrefix(const t_candEntry* cand);
