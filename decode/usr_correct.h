// The user's own correction statistics: which keys the user's touches really
// meant, which single-key corrections the user makes, which syllables and
// syllable pairs the user confirms or rejects, and how often the user types
// abbreviated pinyin. Learnt only from what the host reports
// (ImportPosCorrectUsrInfo), kept in two named writable blocks loaded from and
// saved to lumo_poscr.bin and lumo_keycr.bin of the user folder.
#pragma once

#include "decode/key_correct_info.h"
#include "decode/usr_correct_layout.h"
#include "runtime/mem_sharable.h"
#include "runtime/types.h"

// What a save did.
enum e_usrSaveResult : int {
  USR_SAVE_DONE = 0,     // the file was replaced by the block's image
  USR_SAVE_NOTHING,      // no block, nothing learnt yet, or no valid image: the file is untouched
  USR_SAVE_NO_PATH,      // the user folder is unset or the path does not fit
  USR_SAVE_KEPT,         // a refused file could not be moved aside, so it is not overwritten
  USR_SAVE_FAILED,       // writing the new file failed; the old file is whole
};

// What a part does on load with a file it refuses: moves it to <name>.bad, so
// that the next save neither overwrites it nor is blocked by it.
constexpr const char16_t* c_szRefusedSuffix = u".bad";

// Shared by both parts: the block, the load and save of its file.
class t_usrCorrectPart : public t_shareMem {
 public:
  // Why a user file was not loaded; read back with GetRefusal.
  enum e_refusal {
    e_accepted = 0,
    e_refusedMissing,        // no file (not a fault: a fresh image is laid out)
    e_refusedNoPath,         // the user folder is unset or the path does not fit
    e_refusedTooLarge,       // the file, or its header and tables, exceed the block
    e_refusedReadFailed,     // the file could not be read whole
    e_refusedShortHeader,    // the file ends inside its header
    e_refusedHeaderSize,     // the header size word is out of range
    e_refusedVersion,        // position file: the version is not 60
    e_refusedParams,         // position file: the parameters differ from the loader's
    e_refusedTableTooSmall,  // a table is smaller than the fixed layout indexes
    e_refusedUsed,           // position file: the overflow bytes are no whole records
    e_refusedShortFile,      // the tables run past the end of the file
  };
  static const char* RefusalText(e_refusal r);

  bool IsCreate() const { return m_bCreate != 0; }
  bool IsUsrDataAttach() const;
  void SetUsrDataAttach(bool on);
  e_refusal GetRefusal() const { return m_eRefusal; }

 protected:
  u8* Image() const { return GetData() ? GetData() + n_usrCorrectLayout::c_nAreaSize : nullptr; }
  u32 Word(size_t off) const;
  void SetWord(size_t off, u32 v);
  bool HasLoadedMarker() const;
  void SetLoadedMarker(bool on);
  // Opens or makes the block; reads path into the image (when it can) and
  // leaves its size in fileSize. e_refusedMissing, e_refusedNoPath,
  // e_refusedTooLarge or e_refusedReadFailed.
  e_refusal ReadFile(const u16* path, size_t& fileSize);
  // Logs the refusal under the file's own name and moves the file aside.
  void RefuseFile(const u16* path);
  // A refused file is moved aside; a failure is remembered for the next save.
  void PutAside(const u16* path);
  e_usrSaveResult SaveImage(const u16* path, size_t imageSize);

  size_t m_nBlockSize = 0;  // block bytes after the area
  e_refusal m_eRefusal = e_accepted;
  bool m_bRefusedPending = false;
  u8 m_bCreate = 0;
};

class t_InputAdjusterUsr : public t_usrCorrectPart {
 public:
  // Opens or makes the block "mem_user_keycr" and loads path into it unless
  // the block already holds loaded data; a missing or refused file gives a
  // fresh image stamped with version. False only when no block can be had.
  bool Create(const u16* path, const u16* folder, int version);
  e_usrSaveResult SaveUsrDict(const u16* path);

  u32 GetCount() const;       // corrections learnt
  u32 GetLMCount() const;     // syllable unigram total
  u32 GetBGLMCount() const;   // syllable bigram total

  // Learning one correction; a, b, p in 0..26. False at a limit or out of range.
  bool SetEMInDelSub(int a, int b, int p);
  bool SetEMEx(int a, int b, int p);
  bool IncreaseUsrLM(int id, int prevId);
  bool ReduceUsrLM(int id, int prevId);

  // Counts; 0 for an index outside its table.
  u32 GetCountEMIDS(int a, int b, int p) const;
  u32 GetCountEMEx(int a, int b, int p) const;
  u32 GetLMIdCount(int id) const;
  u32 GetBGLMIdCount(int id, int prevId) const;

  // The user adjustment of a correction (0 to 53; 0 without data).
  int GetProbEMIDS(int a, int b, int p) const;
  int GetProbEMEx(int a, int b, int p) const;
  // The user term of a one-syllable arc after an arc (prev -1, -1 for none).
  int GetProbLM(int first, int end, int prevFirst, int prevEnd) const;

  // The user cost of a correction seen count times out of total.
  static int CalUsrCorrectCost(u32 count, u32 total, bool halving);

 private:
  bool Load(const u16* path, int version);
  void LayOutFresh(int version);
  // The image in the block passes the size rules; sets the table pointers.
  bool Bind();
  bool BumpPair(u8* table, u32 tableSize, int p, int a, int b);
  int Prob(const u8* table, u32 tableSize, int a, int b, int p) const;
  static u32 CountAt(const u8* table, u32 tableSize, i64 index);

  u32 m_nHeaderSize = 0;
  u32 m_aSize[3] = {};
  u8* m_aTable[3] = {};
  size_t m_nImageSize = 0;
};

class t_PositionCorrectUsr : public t_usrCorrectPart {
 public:
  bool Create(const u16* path, const u16* folder, int version, int p1, int p2, int p3);
  e_usrSaveResult SaveUsrDict(const u16* path);
  // The file's version and parameters are acceptable for this loader.
  bool CheckFile(int version, int p1, int p2, int p3) const;
  void SetParam(int p1, int p2, int p3);
  u32 GetCount() const;

  static bool CheckCoordinates(short x, short y);
  static int StdCoordinate(short v);
  static int CalSavePos(int key, short x, short y);
  static int GetChar(u32 v) { return static_cast<int>(v >> n_usrCorrectLayout::pos::c_nCharShift); }
  static int GetNumber(u32 v) { return static_cast<int>(v & n_usrCorrectLayout::pos::c_nCountMask); }
  static int CalOneCount(u32 v);

  // Learns one touch on key (0..25) at offset (x, y) that meant `meant`
  // (0..25); false when it was not recorded.
  bool SetUsrData(int key, short x, short y, int meant);
  // The characters touched in the cell, newest first (at most 8), their
  // counts, and their sum added to total; answers how many.
  int GetUsrData(int key, short x, short y, u16* chars, int* counts, int& total) const;

 private:
  bool Load(const u16* path, int version, int p1, int p2, int p3);
  void LayOutFresh(int version);
  bool Bind();
  u8* Record(int cellNumber) const;
  u8* Overflow(u32 number) const;  // 1-based; null outside the used bytes

  u32 m_nHeaderSize = 0;
  u8* m_pKeys = nullptr;
  u8* m_pCells = nullptr;
  u8* m_pOverflow = nullptr;
  size_t m_nOverflowCapacity = 0;
};

// The previous commits, from the context adjuster above this layer.
class t_usrCorrectContext {
 public:
  // Copies the recorded previous commits, most recent first, as
  // zero-terminated strings of syllable ids (and words, and one value per
  // commit); answers how many (at most 3).
  virtual int GetPreThreeContext(u16 pyIds[3][64], u16 words[3][64], int* info) = 0;

 protected:
  ~t_usrCorrectContext() = default;
};
// Registered by the adjuster's owner; null while there is none.
void SetUsrCorrectContext(t_usrCorrectContext* ctx);

class t_UsrCorrect {
 public:
  static constexpr int c_nJpWindow = 20;
  static constexpr int c_nMinJpCommits = 5;
  static constexpr int c_nMaxIds = 64;  // ids of one committed word looked at

  // Import kinds and fields the host reports.
  static constexpr int c_nImportKind = 2;
  enum e_field : int {
    FIELD_ONE_CORRECTION = 1,  // chosen text with one correction
    FIELD_RETYPED = 2,         // the user retyped after an error, with touch points
    FIELD_AS_TYPED = 3,        // the chosen text equals what was typed
    FIELD_REJECTED = 4,        // the last commit was taken back
  };
  // Match-type bits of a commit.
  static constexpr int c_nMatchFull = 0x1;
  static constexpr int c_nMatchAbbrev = 0x2;
  static constexpr int c_nMatchMixed = 0x20;

  // Made on first use and loaded (version 60, no parameters); null when
  // neither part obtained its block. The next call tries again.
  static t_UsrCorrect* GetInstance();
  static void DestroyInstance();
  // The instance when one exists; never creates it.
  static t_UsrCorrect* PeekInstance() { return ms_pInstance; }

  ~t_UsrCorrect();
  t_UsrCorrect(const t_UsrCorrect&) = delete;
  t_UsrCorrect& operator=(const t_UsrCorrect&) = delete;

  void LoadUsrDict(int version, int p1, int p2, int p3);
  // Saves lumo_poscr.bin, then lumo_keycr.bin; true when neither save failed
  // (a part with nothing to save does not fail). Both results come back.
  bool SaveUsrDict(e_usrSaveResult* posResult = nullptr, e_usrSaveResult* keyResult = nullptr);
  void SetParam(int p1, int p2, int p3);
  bool UsrKeyIsAttached() const { return m_pKeyUsr && m_pKeyUsr->IsValid(); }
  bool UsrPosIsAttached() const { return m_pPosUsr && m_pPosUsr->IsValid(); }

  int GetUsrEMInsDelSub(int a, int b, int p) const;
  int GetUsrEMEx(int a, int b, int p) const;
  int GetUsrLM(int first, int end, int prevFirst, int prevEnd) const;
  double GetRatioOfJp() const;
  int GetUsrPos(int key, short x, short y, u16* chars, int* counts, int& total) const;

  // The learning entry: count units of data, typed triples (character, x, y),
  // a '#' triple, then the chosen part; pyIds is the committed word's
  // length-prefixed syllable-id string (may be null). True when anything
  // was recorded.
  bool ImportPosCorrectUsrInfo(const short* data, int count, int field, int kind, const short* pyIds,
                               int matchType);

  static int FindSharp(const short* data, int count);
  static int FilterChar(u16 c);
  // How the chosen letters differ from the typed ones, both starting at the
  // first difference: an e_adjustType, ADJUST_NONE when no single edit explains it.
  static int FindAdjustType(const short* typed, int typedUnits, const short* chosen, int chosenUnits, int stride);

  bool PushUsrPositionInfo(int key, short x, short y, int meant);
  bool PushUsrAdjustEMInfo(int typed, int prev, int meant, int type);
  bool PushUsrLMInfo(int direction, int id, int prevId);
  bool PositiveFeedBackUsrLM(const short* pyIds);
  bool NegativeFeedBackUsrLM();
  void SetArcMatchType(int matchType, const short* pyIds);

  t_InputAdjusterUsr* KeyPart() const { return m_pKeyUsr; }
  t_PositionCorrectUsr* PosPart() const { return m_pPosUsr; }
  int MatchCount() const { return m_nMatchCount; }

 private:
  t_UsrCorrect();
  bool AnalysisFieldSA(const short* data, int count, int s);
  bool AnalysisFieldSS(const short* data, int count, int s);
  bool AnalysisFieldSC(const short* data, int count, int s, const short* pyIds, int matchType);
  // The joined path of name in the user folder; false when it does not fit.
  static bool UsrPath(const u16* name, u16* out);
  bool EnsureKeyPart();
  bool EnsurePosPart();

  t_PositionCorrectUsr* m_pPosUsr = nullptr;
  t_InputAdjusterUsr* m_pKeyUsr = nullptr;
  int m_nMatchCount = 0;
  int m_aJpWindow[c_nJpWindow] = {};
  int m_aParam[3] = {};

  static t_UsrCorrect* ms_pInstance;
};
