// The input shell handle: what the facade talks to. It owns the input session
// (the implementation), keeps the system and user folders so that it can make
// the session again, translates the Java side's keyboard and input kinds, and
// forwards every other call while a session exists. Without one, each call
// answers its "no session" result and does nothing.
//
// The session is reached only through i_inputShellImpl, made by a factory
// that the core engine registers; until one is registered no session can be
// made and the handle answers every call without one.
//
// Threads: the two saves may run on any thread beside every other call (the
// saving flag and the user-data lock keep them apart from conversion and
// learning); every other call holds the session lock for its whole run, so a
// call from a second thread waits for the one in progress instead of running
// beside it. Making and releasing the session waits for a save in progress.
#pragma once

#include <mutex>

#include "runtime/hybrid.h"
#include "runtime/types.h"

// The input session as the handle sees it.
class i_inputShellImpl {
 public:
  virtual ~i_inputShellImpl() = default;

  // Re-applies the stored input type and keyboard.
  virtual int Init() = 0;
  // Saves the user data and deactivates the input types.
  virtual void Release() = 0;
  virtual int SetKeyboardType(EKeyboardType keyboard) = 0;
  virtual int SetInputType(InputType type) = 0;
  virtual void SetIsHW(bool on) = 0;
  virtual int SetSuperKeyboardState(u32 state, bool on) = 0;
  virtual void SelectDoubleInputScheme(int scheme) = 0;

  // The operations the handle passes on unchanged (VordaInputShell below).
  // Every buffer a caller hands in travels with its capacity in elements; an
  // implementation writes no further, terminator included.

  // ---- Session and settings ----
  virtual void Reset() = 0;
  virtual int RefreshCandidates() = 0;
  virtual int Refresh(u32 argument) = 0;
  virtual int SetParameter(int id, int value) = 0;
  virtual void SetDeviceParams(int first, int second) = 0;
  virtual int SetHardKBEnable(bool on) = 0;
  virtual int SetFloatCandCodeWindowShown(bool shown) = 0;
  virtual void SetClientPackageName(const u16* name, int length) = 0;
  virtual void setTime(u16 time) = 0;
  virtual void SetSentenceStart() = 0;

  // ---- Keys, paging and commit ----
  virtual int Compose(u32 key, u32 rawKey, u32 flags) = 0;
  virtual int Compose(u32 key, const u16* text, u32 flags) = 0;
  virtual int Compose(u32 key, u32 rawKey, u32 flags, i16 x, i16 y) = 0;
  virtual int Commit(u32 index, u32 mode, u32 kind) = 0;
  virtual int CommitCloud(u32 packed) = 0;
  virtual int SetStrokeFilter(u32 type) = 0;
  virtual int SingleFilter() = 0;
  virtual int PageUp() = 0;
  virtual int PageDown() = 0;
  virtual int PageFirst() = 0;

  // ---- Candidates and composing views ----
  virtual int GetCandidateWords(u16* out, int units, int maxCount) = 0;
  virtual int GetCandidateCodes(u16* out, int units, int maxCount) = 0;
  virtual int GetComposingText(u16* out, int capacity) = 0;
  virtual int GetCommitWordPinyin(u16* out, int capacity) = 0;
  virtual int InvalidateCommitWordPinyin() = 0;
  virtual int GetInputText(u16* out, int capacity) = 0;
  virtual int GetInputTextRelativeX(i16* out, int capacity) = 0;
  virtual int GetInputTextRelativeY(i16* out, int capacity) = 0;
  virtual int GetCommittedAndChoosenInputText(u16* out, int capacity) = 0;
  virtual int GetEnterCommittedText(u16* out, int capacity) = 0;
  virtual int GetUnCommittedInputText(u16* out, int capacity) = 0;
  virtual int GetComposingInfo(int item, int& value) = 0;
  virtual int GetCandidateInfo(int index, int item, int& value) = 0;
  virtual int GetCoreInfo(int item, int& value) = 0;
  virtual int GetCandidateProbableNum() = 0;
  virtual int GetCommittedLength() = 0;
  virtual int GetUnCommittedLength() = 0;
  virtual int GetResultElementType(int index, int kind) = 0;
  virtual int GetResultElementInfo(int index, u16* out, int capacity) = 0;
  virtual int GetCoreVersion(u16* out, int capacity) = 0;
  virtual int GetFirstCandBeforeCaAdjust(u16* out, int capacity) = 0;
  virtual int IsTimeAwareAdjustCandidate(int index) = 0;
  virtual int IsContextAwareAdjustCandidate(int index) = 0;
  virtual int IsComposingFull() = 0;
  virtual int GetFloatSelectedCode(u16* out, int capacity) = 0;
  virtual int GetNextDigitCandidateCode(u16* out, int capacity) = 0;
  virtual int GetNextSuggestKey_Pinyin(const u16* input, int inputLength, u16* out, int outCapacity, i8* flags,
                                       int flagCapacity) = 0;
  virtual void GetNextSuggestKey_EN(u16* out, int capacity) = 0;
  virtual int GetHWMarkedPinyin(u16 character, bool flag, u16* out, int capacity) = 0;

  // ---- Correction data ----
  virtual int GetKeyCorrectInfo(u16* out, int capacity) = 0;
  virtual int GetPosCorrectInfo(u16* out, int capacity) = 0;
  virtual int GetPhoneKeyCorrectIndex(i16* out, int capacity) = 0;
  virtual int GetPhoneKeyCorrectInfo(u16* out, int index, int capacity) = 0;
  // The two numbers reach the implementation in the Java side's order.
  virtual int GetCorrectInfo(int kind, int index, i16* out, int capacity) = 0;
  virtual int ImportPosCorrectUsrInfo(const i16* data, int length, int first, int second, int third, int fourth) = 0;

  // ---- Learning, deleting and word data ----
  virtual int LearnWord(const u16* word, const u16* pinyin, int mode, int value) = 0;
  virtual int LearnWord(const u8* buffer, int length) = 0;
  virtual int LearnOldVersionWordBuffer(const u8* buffer, int length) = 0;
  virtual int LearnBaseFormatWord(const u8* buffer, int length) = 0;
  virtual int GetWordData(u8* out, int capacity) = 0;
  virtual int RestoreLastWord() = 0;
  virtual int DeleteWord(int index) = 0;
  virtual int SelectHWCandidate(const u16* text) = 0;
  virtual int GetTextPinyin(u16* out, int capacity, const u16* text) = 0;
  virtual int ProfileNameForSpeechRecognition(const u16* text, u16* out, int capacity) = 0;
  virtual int hitInstantMsgWord(const u16* text) = 0;
  virtual int LearnInstantMsgWord(const u16* text, bool flag, int n) = 0;
  virtual int LearnExpressionWord(const u16* text, const u16* code, i16 id) = 0;
  virtual int LearnExpressionWordUser(const u16* text, const u16* code, i16 id) = 0;
  virtual int DeleteExpressionWord(const u16* text, const u16* code, i16 id) = 0;
  virtual int LearnSmileWordUser(const u16* text, u16 id) = 0;
  virtual int DeleteExpressionWordById(i16 id) = 0;
  virtual int IsExistExpressionWord(const u16* text, i16 id) = 0;
  virtual int GetExpressionWordCount() = 0;
  virtual int GetAllExpressionIdList(u16* out, int capacity) = 0;

  // ---- Successive input ----
  virtual void UpdateSelection(int selection) = 0;
  virtual void EndSuccessiveInput() = 0;
  virtual void HandleUserInput(int kind, const u16* text) = 0;
  virtual void ClearUserInput() = 0;
  virtual void ClearWriteBackTime() = 0;

  // ---- User data, caches and the exchange format ----
  virtual void SaveUserDict() = 0;
  virtual void SaveUserDictOnlyTr() = 0;
  virtual int isSerDataFileLegal(const u16* folder, int kind) = 0;
  // Writes the caches of `kind` into the folder, each as a complete new file
  // renamed over the old one: the facade may still map the old file.
  virtual int storeSerData2file(const u16* folder, int kind) = 0;
  virtual int ChangeCmDict2UUD(const u16* path, int length) = 0;
  virtual int MergeUUD2UsrDict(const u16* path, int length) = 0;
  virtual int ChangeUUDs2UsrDict(const u16* path, int length) = 0;
  virtual int ChangeUsrDict2UUD(const u16* path, int length) = 0;
  virtual int ResetInputStatis() = 0;
  virtual int InputStatisAddWord(int first, int second, int third) = 0;
  // counters: the Java array of capacity values (two are written).
  virtual int GetHistoryInputStatis(int* counters, int capacity) = 0;
  virtual float GetTotalWordLearnNum() = 0;

  // ---- Cloud, association, slide input and the rest ----
  virtual int CloudPredict(const u8* reply, int length, u16* out, int capacity) = 0;
  virtual int GetCloudParameter(u8* out, int capacity) = 0;
  virtual int GetCloudCacheResult(const u8* key, int length, u16* out, int capacity) = 0;
  virtual int GetCloudQuillfenInfo(int index, u16* out, int capacity) = 0;
  virtual int Associate(const u16* text, bool flag) = 0;
  // keyCentres: x and y of the 26 keys; null when switching off.
  virtual void SetSlideInput(bool on, const int (*keyCentres)[2]) = 0;
  virtual int AddSlideInputPoint(u16 state, i16 x, i16 y, bool down, bool up, bool last) = 0;
  virtual void RecordSlideInput() = 0;
  virtual int BuildUpdateApp(const char* first, const char* second, const char* third) = 0;
  virtual int DecideAddressType(const u16* text) = 0;

  // ---- Cell dictionaries ----
  virtual int GetCellDictInfo(const u16* path, u16* out, int capacity) = 0;
  virtual int BuildExtCellDict(const u16* folder, int first, int second, const u16* const* paths, int pathCount,
                               u16* text, int textCapacity) = 0;
  virtual int BuildCellDict(const u16* folder, int first, int second, const u16* const* paths, int pathCount, u16* text,
                            int textCapacity, bool toExtension) = 0;
};

// Makes a session over the two folders (zero-terminated, at most 199 units
// each); null when it cannot. The session is deleted through its destructor.
using t_inputShellImplFactory = i_inputShellImpl* (*)(const u16* systemFolder, const u16* userFolder);

// Registers the factory (null clears it); returns the one registered before.
t_inputShellImplFactory SetInputShellImplFactory(t_inputShellImplFactory factory);

class VordaInputShell {
 public:
  // Folder capacity in units, terminator included; the facade's folder
  // records hold the same.
  static constexpr int kFolderUnits = 200;

  VordaInputShell();
  // Destroys a session still there without releasing it first.
  ~VordaInputShell();
  VordaInputShell(const VordaInputShell&) = delete;
  VordaInputShell& operator=(const VordaInputShell&) = delete;

  // Releases a session, keeps the folders and makes a new session from them.
  // -1, keeping no folder, when either is null or longer than 199 units (a
  // folder is never cut into another path); -1 when no session can be made;
  // 0 otherwise.
  int Init(const u16* systemFolder, const u16* userFolder);
  // Releases a session (saving its user data), makes a new one from the
  // folders kept and initialises it; 0, or -1 when there are no folders or
  // no session can be made.
  int Init();
  // Releases and destroys the session; nothing without one.
  void Release();
  bool HasImpl() const { return m_pImpl != nullptr; }

  // Java keyboard kind 0-7 (0 keeps the keyboard as it is): 0 for kind 0,
  // else the session's answer; -1 without a session or for another kind.
  int SetKeyboardType(u32 javaKind);
  // Java input kind 0-5, with the handwriting flag for kinds 4 and 5: the
  // session's answer; -1 without a session or for another kind.
  int SetInputType(u32 javaKind);
  // States 0-3: the session's answer; -1 without a session or for another state.
  int SetSuperKeyboardState(u32 state, bool on);
  // Passed on for schemes of 1 and more while a session exists.
  void SelectDoubleInputScheme(int scheme);

  // The guarded forwards (engine/vorda_input_shell.cpp): each holds the
  // session lock and calls the session's operation of the same name and
  // arguments (two names differ, noted at them). Without a session an
  // operation answers -1, a void one does nothing, unless its note says
  // otherwise. The two saves hold only the save lock: the host may call them
  // on any thread beside every other call.

  // ---- Session and settings ----
  void Reset();
  // The session's RefreshCandidates.
  int refreshCandidates();
  int Refresh(u32 argument);
  int SetParameter(int id, int value);
  void SetDeviceParams(int first, int second);
  int SetHardKBEnable(bool on);
  int SetFloatCandCodeWindowShown(bool shown);
  void SetClientPackageName(const u16* name, int length);
  void setTime(u16 time);
  void SetSentenceStart();

  // ---- Keys, paging and commit ----
  int Compose(u32 key, u32 rawKey, u32 flags);
  int Compose(u32 key, const u16* text, u32 flags);
  int Compose(u32 key, u32 rawKey, u32 flags, i16 x, i16 y);
  int Commit(u32 index, u32 mode, u32 kind);
  int CommitCloud(u32 packed);
  // The session's SetStrokeFilter.
  int StrokeFilter(u32 type);
  int SingleFilter();
  int PageUp();
  int PageDown();
  int PageFirst();

  // ---- Candidates and composing views ----
  int GetCandidateWords(u16* out, int units, int maxCount);
  int GetCandidateCodes(u16* out, int units, int maxCount);
  int GetComposingText(u16* out, int capacity);
  int GetCommitWordPinyin(u16* out, int capacity);
  int InvalidateCommitWordPinyin();
  int GetInputText(u16* out, int capacity);
  int GetInputTextRelativeX(i16* out, int capacity);
  int GetInputTextRelativeY(i16* out, int capacity);
  int GetCommittedAndChoosenInputText(u16* out, int capacity);
  int GetEnterCommittedText(u16* out, int capacity);
  int GetUnCommittedInputText(u16* out, int capacity);
  int GetComposingInfo(int item, int& value);
  int GetCandidateInfo(int index, int item, int& value);
  int GetCoreInfo(int item, int& value);
  int GetCandidateProbableNum();
  int GetCommittedLength();
  int GetUnCommittedLength();
  int GetResultElementType(int index, int kind);
  int GetResultElementInfo(int index, u16* out, int capacity);
  int GetCoreVersion(u16* out, int capacity);
  int GetFirstCandBeforeCaAdjust(u16* out, int capacity);
  int IsTimeAwareAdjustCandidate(int index);
  int IsContextAwareAdjustCandidate(int index);
  int IsComposingFull();
  int GetFloatSelectedCode(u16* out, int capacity);
  int GetNextDigitCandidateCode(u16* out, int capacity);
  int GetNextSuggestKey_Pinyin(const u16* input, int inputLength, u16* out, int outCapacity, i8* flags,
                               int flagCapacity);
  void GetNextSuggestKey_EN(u16* out, int capacity);
  int GetHWMarkedPinyin(u16 character, bool flag, u16* out, int capacity);

  // ---- Correction data ----
  int GetKeyCorrectInfo(u16* out, int capacity);
  int GetPosCorrectInfo(u16* out, int capacity);
  int GetPhoneKeyCorrectIndex(i16* out, int capacity);
  int GetPhoneKeyCorrectInfo(u16* out, int index, int capacity);
  // The two numbers reach the implementation in the Java side's order.
  int GetCorrectInfo(int kind, int index, i16* out, int capacity);
  // 0 without a session.
  int ImportPosCorrectUsrInfo(const i16* data, int length, int first, int second, int third, int fourth);

  // ---- Learning, deleting and word data ----
  int LearnWord(const u16* word, const u16* pinyin, int mode, int value);
  int LearnWord(const u8* buffer, int length);
  int LearnOldVersionWordBuffer(const u8* buffer, int length);
  int LearnBaseFormatWord(const u8* buffer, int length);
  // 0 without a session.
  int GetWordData(u8* out, int capacity);
  // 1 without a session.
  int RestoreLastWord();
  int DeleteWord(int index);
  int SelectHWCandidate(const u16* text);
  int GetTextPinyin(u16* out, int capacity, const u16* text);
  // 0 without a session.
  int ProfileNameForSpeechRecognition(const u16* text, u16* out, int capacity);
  int hitInstantMsgWord(const u16* text);
  int LearnInstantMsgWord(const u16* text, bool flag, int n);
  int LearnExpressionWord(const u16* text, const u16* code, i16 id);
  int LearnExpressionWordUser(const u16* text, const u16* code, i16 id);
  int DeleteExpressionWord(const u16* text, const u16* code, i16 id);
  int LearnSmileWordUser(const u16* text, u16 id);
  int DeleteExpressionWordById(i16 id);
  int IsExistExpressionWord(const u16* text, i16 id);
  int GetExpressionWordCount();
  int GetAllExpressionIdList(u16* out, int capacity);

  // ---- Successive input ----
  void UpdateSelection(int selection);
  void EndSuccessiveInput();
  void HandleUserInput(int kind, const u16* text);
  void ClearUserInput();
  void ClearWriteBackTime();

  // ---- User data, caches and the exchange format ----
  // Any thread, under the save lock only.
  void SaveUserDict();
  // Any thread, under the save lock only.
  void SaveUserDictOnlyTr();
  int isSerDataFileLegal(const u16* folder, int kind);
  // Writes the caches of `kind` into the folder, each as a complete new file
  // renamed over the old one: the facade may still map the old file.
  int storeSerData2file(const u16* folder, int kind);
  // 0 without a session.
  int ChangeCmDict2UUD(const u16* path, int length);
  int MergeUUD2UsrDict(const u16* path, int length);
  int ChangeUUDs2UsrDict(const u16* path, int length);
  int ChangeUsrDict2UUD(const u16* path, int length);
  // 0 without a session.
  int ResetInputStatis();
  // 0 without a session.
  int InputStatisAddWord(int first, int second, int third);
  // counters: the Java array of capacity values (two are written).
  // 0 without a session.
  int GetHistoryInputStatis(int* counters, int capacity);
  // 0.0f without a session.
  float GetTotalWordLearnNum();

  // ---- Cloud, association, slide input and the rest ----
  int CloudPredict(const u8* reply, int length, u16* out, int capacity);
  int GetCloudParameter(u8* out, int capacity);
  int GetCloudCacheResult(const u8* key, int length, u16* out, int capacity);
  int GetCloudQuillfenInfo(int index, u16* out, int capacity);
  int Associate(const u16* text, bool flag);
  // keyCentres: x and y of the 26 keys; null when switching off.
  void SetSlideInput(bool on, const int (*keyCentres)[2]);
  int AddSlideInputPoint(u16 state, i16 x, i16 y, bool down, bool up, bool last);
  void RecordSlideInput();
  int BuildUpdateApp(const char* first, const char* second, const char* third);
  int DecideAddressType(const u16* text);

  // ---- Cell dictionaries ----
  int GetCellDictInfo(const u16* path, u16* out, int capacity);
  int BuildExtCellDict(const u16* folder, int first, int second, const u16* const* paths, int pathCount, u16* text,
                       int textCapacity);
  int BuildCellDict(const u16* folder, int first, int second, const u16* const* paths, int pathCount, u16* text,
                    int textCapacity, bool toExtension);

  const u16* SystemFolder() const { return m_szSysFolder; }
  const u16* UserFolder() const { return m_szUsrFolder; }

 protected:
  // Holds the session lock for a scope; a holder may take it again.
  class t_sessionLock {
   public:
    explicit t_sessionLock(VordaInputShell& shell) : m_lock(shell.m_sessionMutex) {}

   private:
    std::lock_guard<std::recursive_mutex> m_lock;
  };

 private:
  // What making or releasing the session holds: the session lock, then the
  // save lock, so that no save runs in a session being destroyed.
  class t_lifetimeLock {
   public:
    explicit t_lifetimeLock(VordaInputShell& shell) : m_session(shell), m_save(shell.m_saveMutex) {}

   private:
    t_sessionLock m_session;
    std::lock_guard<std::recursive_mutex> m_save;
  };

  std::recursive_mutex m_sessionMutex;
  // Recursive: making a session releases the one before under the same hold.
  std::recursive_mutex m_saveMutex;
  i_inputShellImpl* m_pImpl = nullptr;
  u16 m_szSysFolder[kFolderUnits];
  u16 m_szUsrFolder[kFolderUnits];
};
