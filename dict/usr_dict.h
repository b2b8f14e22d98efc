// One user dictionary: the words the user has taught the engine, kept in a
// writable named block (the working copy every lookup and learning runs on)
// and saved to its file when the owner asks. The file format and the block
// layout are in dict/usr_dict_layout.h and docs/formats/lumo_usr.md.
//
// The dictionary is the one thing on the phone the user cannot get back:
// - a save writes a complete new file beside the old one and renames it over
//   it (runtime/file_write.h), so a failure at any step leaves the old file;
// - loading checks every count, length and id of the file against its size
//   before the block is touched; a record that is broken inside a sound file
//   is skipped (a copy of the file is kept as "<file>.bad"), and a file that
//   is truncated, foreign or inconsistent is refused: the dictionary starts
//   empty and the file is moved aside to "<file>.bad", so that no save of
//   nothing ever replaces it;
// - learning, the check before a save and the loader share one set of
//   limits, so everything learnt loads again.
//
// Several objects of one dictionary in the process share its block by name;
// an object that replaces the block by a larger one raises the version in a
// second small block, and the others follow it before their next operation.
//
// Threads: saving takes the process-wide saving flag in mode 1 and returns
// at once when another save holds it; learning, deleting and clearing take it
// in mode 2, retrying a bounded number of times, so a save never reads a
// block that a learning is changing.
#pragma once

#include <string>

#include "dict/user_freq_add.h"
#include "dict/usr_dict_layout.h"
#include "runtime/byte_cursor.h"
#include "runtime/cand_entry.h"
#include "runtime/heap.h"
#include "runtime/mem_sharable.h"
#include "runtime/save_report.h"
#include "runtime/types.h"

class t_fileRead;
class t_InputInfo;

// The thirteen standard user dictionaries, by id; 13 for none.
enum e_StdUsrDictID : u32 {
  e_usrDictMain = 0,        // lumo_usr.bin
  e_usrDictName = 1,        // lumo_usr_ndata.bin
  e_usrDictEx = 2,          // lumo_ex.bin
  e_usrDictCm = 3,          // lumo_cm.bin (contacts)
  e_usrDictTr = 4,          // lumo_tr.bin (traditional)
  e_usrDictAppAll = 5,      // lumo_usr_aa.bin
  e_usrDictOtherDev = 6,    // lumo_usr_od.bin
  e_usrDictUsrPic = 7,      // lumo_usr_pe.bin
  e_usrDictPic = 8,         // lumo_pe.bin
  e_usrDictUsrPicChat = 9,  // lumo_usr_pe_chat.bin
  e_usrDictCloudSmile = 10, // lumo_csusr.bin
  e_usrDictSysSmile = 11,   // lumo_smile.bin (system folder)
  e_usrDictSysCloudSmile = 12,  // lumo_csmile.bin (system folder)
  e_usrDictNone = 13,
};
constexpr int c_nStdUsrDictCount = 13;

// A run of records with one syllable string.
struct t_ResultSt {
  i32 m_nCount;
  i32 m_nStart;  // index position of the first record
  i32 m_eDict;   // e_StdUsrDictID
};
// One word fetched from a result.
struct t_idWordSt {
  i32 m_nPos;
  i32 m_eType;  // EDictType, normalised for the dictionary
};
// The ids one typed syllable may stand for: [m_nFirst, m_nEnd).
struct s_idStage {
  i16 m_nEnd;
  i16 m_nFirst;
};
// Eviction order of one record.
struct PySortData {
  u32 m_nPos;
  u32 m_nTime;
  u16 m_nFreq;
  u16 m_nSecondary;
};

class t_usrDict : public t_saveReport {
 public:
  // How many times, in this process, any user dictionary's data block was
  // replaced by another (grown, reloaded or taken over from another handle):
  // records read out of a block before the count changed may name freed
  // memory.
  static u32 MovedBlocks();
  // Why the last file read left the dictionary without the file's words.
  enum e_refusal {
    e_accepted = 0,              // the file was read (or the block already held the words)
    e_refusedNoBlock,            // no data block
    e_refusedNoHeaderBlock,      // no header block
    e_refusedNoFile,             // the file does not open (a new user: not kept aside)
    e_refusedShortHeader,        // shorter than its header
    e_refusedMagic,              // neither of the two magic numbers
    e_refusedFixedBytes,         // a fixed part other than 9 bytes
    e_refusedAttachSize,         // app-info or word-info bytes above 255
    e_refusedTooManyWords,       // more words than the dictionary may hold
    e_refusedOldNameTable,       // the older form's syllable-name table runs past the end or is out of order
    e_refusedTruncatedGroup,     // a group's head or syllable string runs past the end
    e_refusedTruncatedRecord,    // a word record runs past the end
    e_refusedGroupWords,         // the groups hold more words than the header counts
    e_refusedWordCount,          // the groups hold fewer words than the header counts
    e_refusedTrailingBytes,      // bytes after the last group
    e_refusedCannotGrow,         // the block cannot be made large enough for the words
    e_refusedCheckData,          // the loaded block fails the consistency check
  };
  static const char* RefusalText(e_refusal r);

  t_usrDict();
  virtual ~t_usrDict();
  t_usrDict(const t_usrDict&) = delete;
  t_usrDict& operator=(const t_usrDict&) = delete;

  // ---- Configuration, before Create --------------------------------------
  void SetAppInfoSize(u32 n) { m_nAppInfoBytes = n > 255 ? 255 : n; }
  void SetWordInfoSize(u32 n) { m_nWordInfoBytes = n > 255 ? 255 : n; }
  void SetInputStr(bool b) { m_bInputStr = b; }
  void SetDictType(EDictType t) { m_eDictType = t; }
  void SetStdUsrDictID(e_StdUsrDictID id) { m_eStdId = id; }
  e_StdUsrDictID GetStdUsrDictID() const { return m_eStdId; }

  // ---- File and block ----------------------------------------------------
  // 1 when the blocks exist (also when the file could not be read: the
  // dictionary then starts empty); 0 when a block cannot be made or the path
  // does not fit. maxBytes 0 takes 262144 bytes and 5000 words.
  [[nodiscard]] int Create(const u16* fileName, const u16* mapBaseName, const u16* headerMapName, int maxBytes,
                           int maxWords, int capacity, bool inUserFolder);
  // Reads the file again into a new block (keepBlock false) or the current
  // one; 0 only when a block cannot be made.
  int LoadUsrDict(bool keepBlock);
  // Fills the block from the open file: 1, or the negative code of the
  // refusal (GetRefusal tells which): -10 already loaded and empty, -4, -12,
  // -5, -8, -6, -7, -11, -1, -9.
  int InitUsrMemFromFile(t_fileRead* file);
  // 1 when the file was written; GetSaveResult tells why not (an empty
  // or unloaded dictionary is e_saveNothing, a save held by another e_saveBusy).
  int SaveUsrDict();
  // Marks every word deleted and writes the file empty; 0 when the
  // dictionary holds no word or the write failed.
  int ClearAll();
  // Follows a block replaced by another object; 0 when not loaded or the
  // header block is missing.
  int UpdateShareMemOfUsrDict();
  // Growth: mode -2 room for neededWords, mode -3 longer words.
  int ExpandShareMem(int mode, bool discardOld, int neededWords);
  bool CheckData() const;
  bool IsUsrDictInMemLegal() const;
  void DueWithIllegalTime();

  e_refusal GetRefusal() const { return m_eRefusal; }
  t_memSharable::e_refusal GetBlockRefusal() const { return m_eBlockRefusal; }
  // Records of the last file read that were broken and left out.
  u32 GetSkippedWordCount() const { return m_nSkippedWords; }
  bool IsLoaded() const { return m_bLoaded; }
  const u16* GetFilePath() const { return m_filePath.c_str(); }

  // ---- Words -------------------------------------------------------------
  // 1 learnt (inserted or updated), 0 refused. withoutCodes marks a word not
  // typed from keys.
  int Add(const u8* syllables, const u16* word, i_userFreqLearner& learner, short secondary, EDictType type,
          bool withoutCodes);
  int Delete(const u8* syllables, const u16* word);
  int DeleteByFullWord(const u16* word);
  int DeleteByWordSuffix(const u16* suffix);
  int BackSpace(const u8* syllables, const u16* word, int wordInfo);
  int Restore();

  int MatchPrefixStage(const u8* syllables, const s_idStage* stages, t_ResultSt* out, int max, bool& hasLonger);
  int MatchPrefixStageByLen(const u8* syllables, const s_idStage* stages, t_ResultSt* out, int max,
                            bool& hasLonger);
  int MatchPrefixSubResult(const u8* syllables, u8** outSyllables, int* outStart, int* outCount, int max,
                           t_heap* heap);
  int MatchPrefixWord(const u16* syllables, const u16* wordPrefix, u16** outSyllables, u16** outWords,
                      u16* outFreq, u16* outSecondary, u32* outTime, int max, t_heap* heap);
  int GetWord(t_ResultSt result, t_idWordSt* out, short* outSecondary, int* outScore, u16* outFreq,
              u32* outTime);
  int WetherHasTheWord(const u8* syllables, const u16* word, u16& freq, u32& time, int wordInfo, int* outPos);
  bool SearchWordInfo(const u8* syllables, const u16* word, u16& freqSum, u32& latest, int wordInfo,
                      u16& typedFreqSum, u32& typedLatest);
  int GetSameCount(int pos, int* runLength, int* liveCount, const u16* syllables) const;
  int GetLastWordInfo(u16* word, int wordCap, u16* letters, int lettersCap, short& freq);
  void GetFreqAndTime(u32& avgFreq, u32& avgTime) const;
  bool CheckFull() const;
  int ReCreate();
  int Elimination();
  int DeClinePre();
  int DeClinePost() { return 1; }

  // ---- Record accessors (null / 0 outside the index) ---------------------
  const u8* GetWordLstr(int i) const;
  const u8* GetPyLstr(int i) const;
  u8* GetPyLstr(int i, t_heap* heap) const;
  const u8* GetInputLstr(int i) const;
  u8 GetAppInfo(int i) const;
  int GetWordData(int i, int* freq, int* time, short* secondary) const;
  int GetInputAndSysFreq(int, int&, int&) const { return 0; }
  int UpdateSysFreq(int i, int value);
  u8 GetWordType(int i) const;
  u16 GetWordFreq(int i) const;
  u32 GetWordTime(int i) const;
  void GetSingleWordInfo(u32& singleTotal, u32& learnTotal) const;
  void GetAssocAndUsrBigramNum(u32& assocTotal, u32& learnTotal) const;
  const u8* GetUsrIndexOfStart() const;
  const u8* GetWordIndexOfStart() const;
  u32 GetWordCount() const;
  u32 GetLiveWordCount() const;
  u32 GetIndexCapacity() const;
  u32 GetPseudoTime() const;
  u32 GetLearnTotal() const;
  u32 GetVersion() const { return m_nVersion; }
  // Words evicted to make room since the count was last cleared.
  u32 GetDeclineCount() const { return m_nDeclineCount; }
  void ClearDeclineCount() { m_nDeclineCount = 0; }
  t_usrFreqer* GetFreqer() { return &m_freqer; }
  static void SetCompleteMatchMode(bool b) { sm_bCompleteMatch = b; }
  // Resets the stage-range cache (first id 0xFFFF, start -1, end -2).
  void ClearStageCache() {
    m_nCacheFirstId = -1;
    m_nCacheStart = -1;
    m_nCacheEnd = -2;
  }
  void ClearLastBlockInfo();

  // ---- Imports -----------------------------------------------------------
  // Words of the older typed-input files, added as type 3.
  void LoadUsrDataBeforeCore57();
  // An old per-application file of either form, added as type 12: 1 when the
  // whole file was read, 0 at the first fault.
  int LoadOldAppUsrDictToMem(const u16* path);

  // ---- Exchange-file import -----------------------------------------------
  // An imported word keeps the time stamp the import gives it, and the import
  // leaves the clock as it found it: imported words are not recent use.
  // Both take the saving flag like learning; 0 when it stays busy, and
  // SetWordTime also outside the index. SetWordTime keeps the time total in
  // step.
  int SetWordTime(int i, u32 time);
  int SetPseudoTimeAndLearnTotal(u32 pseudoTime, u32 learnTotal);

  // EDictType of a stored word, normalised for this dictionary.
  u8 CheckDictType(u8 type) const;

 protected:
  // Hooks of the word-pair and association dictionaries.
  virtual int WordCompare(const u8* word, const u8* stored, u16 secondary);
  virtual void InitWord(u8* rec, int pos, short secondary, u32 time, u32 offset, EDictType type, u16 freq);
  virtual int UpdateWord(u8* rec, int pos, short secondary, u32 time, u16 freq);
  virtual void SpecialHandle(u8* rec);
  virtual void UsrWordSort(PySortData* data, int n);
  // The index range [start, end) of the records with this syllable string;
  // 0 when there is none.
  int FindGroup(const u8* sylLstr, int& start, int& end) const;

 private:
  struct t_cacheEntry {
    u8 m_aRecord[13];
    u8 m_bNew;
    u8 m_bValid;
    i32 m_nPos;
  };
  struct t_scan;  // the loader's measurement of a file

  int Refuse(e_refusal why);
  static int CodeOf(e_refusal why);
  // Block access.
  // Inline: every lookup walks records through these.
  u8* Base() const { return m_shareMem.GetData(); }
  u32 Hdr(u32 off) const { return Base() ? ReadLe32(Base() + off) : 0; }
  void SetHdr(u32 off, u32 v);
  u8* IndexRec(u32 i) const { return Base() + n_usrDictLayout::c_nOffIndex + n_usrDictLayout::c_nIndexRecordSize * i; }
  u8* DataArea() const { return IndexRec(Hdr(n_usrDictLayout::c_nOffIndexCapacity)); }
  const u8* RecordAt(u32 i) const { return DataArea() + ReadLe32(IndexRec(i) + n_usrDictLayout::c_nIdxOffset); }
  u32 PerWordSize(u32 sylReserve) const;
  bool HasLoadedStamp() const;
  void WriteStamps();
  void ClearStamps();
  void BumpLayoutSerial();
  u32 LayoutSerial() const;
  static void NoteBlockMoved();
  bool MakeBlock(u32 capacity, u32 sylReserve, t_shareMem& out);
  void InitEmptyHeader(u32 capacity, u32 sylReserve);
  void ResetToEmpty();
  void WriteVersion();
  std::u16string DataBlockName(u32 version) const;
  void AfterRefusedFile(bool fileExisted);
  // Loading.
  int ReadFile(t_fileRead* file);
  bool ParseFile(const u8* data, size_t size, t_scan& scan, bool write);
  // The steps of ParseFile for one word record of a file.
  struct t_fileWord;
  // Reads the record's parts; false when the file ends inside it.
  static bool TakeFileWord(t_byteCursor& c, bool old, u32 fileAttachBytes, t_fileWord& w);
  // Fills the index record as it will stand; answers its frequency, 0 for a
  // word that is not kept (deleted, of no known kind, or a broken learning's leftover).
  u16 FileIndexRecord(const t_fileWord& w, const t_byteSpan& syl, u16 sylBytes, bool old, u8* rec);
  // The input string as it will be stored (the old layout kept none: the
  // syllables stand for it).
  void StoredInputOf(const t_fileWord& w, const t_byteSpan& syl, u16 sylBytes, bool old, const u8* rec,
                     const u8*& inSrc, u32& inLen) const;
  // Appends the word to the data area and the index and counts it in the
  // header; false when the block has no room.
  bool AppendFileWord(const t_fileWord& w, const t_byteSpan& syl, u16 sylBytes, const u8* inSrc, u32 inLen,
                      u32 corrLen, u16 fileApp, u16 fileWord, u8* rec, u32 recSize);
  int ImportFile(const u8* data, size_t size, EDictType type, short secondary, bool typedCodes);
  // Learning.
  int AddUnlocked(const u8* syllables, const u16* word, i_userFreqLearner& learner, short secondary,
                  EDictType type, bool withoutCodes);
  // The steps of AddUnlocked: the codes typed, whether a stored record is
  // the same typing's word, and a text written over in the new letter case.
  static int TypedCodes(const t_InputInfo* info, bool withoutCodes, u16* codes);
  bool LearntInSameTyping(const u8* rec, u8 appInfo, u8 wordInfo, const t_InputInfo* info, bool withoutCodes) const;
  static void StoreLetterCase(u8* text, const u16* word, u32 wlen, bool lower);
  int DeleteUnlocked(const u8* syllables, const u16* word);
  // Deletes, under the save lock, every live word that match(record, text)
  // names: it answers the zero-terminated text to delete the word by (text,
  // room for the longest word, is its own to fill), or null to keep it.
  template <class Match>
  int DeleteWordsWhere(Match&& match);
  bool EnsureRecordRoom(u32 recordBytes);
  u32 AppendRecord(const u8* wordLstr, const u8* sylLstr, const u16* codes, u32 codeCount, u8 appInfo,
                   u8 wordInfo);
  u8* InsertIndexAt(u32 pos);
  void PushCache(const u8* rec, bool isNew, int pos);
  int LowerBound(const u8* sylLstr) const;
  // The first record whose syllables sort after sylLstr (records ascend by
  // syllables: the loader leaves out groups out of order).
  int UpperBound(const u8* sylLstr) const;
  u8 EnvWordInfo() const;
  u8 EnvAppInfo() const;
  bool WordsMatchForDelete(const u8* stored, const u16* word, int len) const;
  int SaveUnlocked();
  bool WriteFile(bool empty);
  int Stage(const u8* syllables, const s_idStage* stages, t_ResultSt* out, int max, bool& hasLonger,
            bool byLen);
  u32 MaxWordBytes() const;
  bool RecordLegal(u32 i, bool forSave) const;

  static bool sm_bCompleteMatch;

  bool m_bInputStr = false;
  bool m_bLoaded = false;
  bool m_bInUserFolder = true;
  // The refused file could not be moved aside: saves leave it alone.
  bool m_bKeepFile = false;
  // The file and the block names, each below sc_nNameUnits units: held at
  // their length, as every dictionary of a session keeps four of them.
  static constexpr int sc_nNameUnits = 512;
  std::u16string m_filePath;
  std::u16string m_headerMapName;
  std::u16string m_mapBaseName;
  std::u16string m_mapName;
  t_shareMem m_shareMem;
  t_shareMem m_headerMem;
  u32 m_nGrowStep = 500;
  u32 m_nMaxBytes = 0;
  u32 m_nMaxWords = 0;
  u32 m_nInitCapacity = 0;
  u32 m_nAppInfoBytes = 0;
  u32 m_nWordInfoBytes = 0;
  u32 m_nFileAppInfoBytes = 0;
  u32 m_nFileWordInfoBytes = 0;
  EDictType m_eDictType = e_dictNone;
  e_StdUsrDictID m_eStdId = e_usrDictNone;
  u32 m_nVersion = 0;
  e_refusal m_eRefusal = e_accepted;
  t_memSharable::e_refusal m_eBlockRefusal = t_memSharable::e_accepted;
  u32 m_nSkippedWords = 0;

  t_cacheEntry m_aLastBlock[3] = {};
  i32 m_nLastSlot = 3;
  u32 m_nCacheSerial = 0;  // the block's layout serial the undo record belongs to
  i32 m_nSameStart = -1;
  i32 m_nSameEnd = -1;
  i32 m_nCacheFirstId = -1;
  i32 m_nCacheStart = -1;
  i32 m_nCacheEnd = -2;
  u32 m_nCacheBlockSerial = 0;
  t_usrFreqer m_freqer;
  u32 m_nDeclineCount = 0;
};
