// An input session for the engine tests: every operation answers a neutral
// value, and the few the tests look at record how they were called.
#pragma once

#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/vorda_input_shell.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
// Supplies input sessions for tests in layers that derive from one another. The neutral session
// implements the whole interface with zero results, so the recording session overrides just the
// operations its tests check and notes them as short texts. A second branch logs every operation
// with its arguments through Call, and its recorder subclass also fills output buffers and values.
// Each branch keeps its log in a static that all its sessions share and that outlives them, so a
// test can still read the entry made by a destructor, and must empty the log before it expects a
// fresh one. Nothing here locks, so calls that reach the same log must not overlap.
class t_neutralSession : public i_inputShellImpl {
 public:
  int Init() override { return 0; }
  void Release() override {}
  int SetKeyboardType(EKeyboardType) override { return 0; }
  int SetInputType(InputType) override { return 0; }
  void SetIsHW(bool) override {}
  int SetSuperKeyboardState(u32, bool) override { return 0; }
  void SelectDoubleInputScheme(int) override {}
  // Session and settings
  void Reset() override {}
  // int() is a value-initialised int, that is 0. The operations below answer this way and leave
  // their output buffers untouched, so a caller sees in them what it put there itself.
  int RefreshCandidates() override { return int(); }
  int Refresh(u32 argument) override { return int(); }
  int SetParameter(int id, int value) override { return int(); }
  void SetDeviceParams(int first, int second) override {}
  int SetHardKBEnable(bool on) override { return int(); }
  int SetFloatCandCodeWindowShown(bool shown) override { return int(); }
  void SetClientPackageName(const u16* name, int length) override {}
  void setTime(u16 time) override {}
  void SetSentenceStart() override {}
  // Keys, paging and commit
  int Compose(u32 key, u32 rawKey, u32 flags) override { return int(); }
  // Differs from the overload above only in its second parameter. A plain literal 0 there converts
  // equally well to u32 and to a null pointer and is ambiguous, so callers pass 0u or a typed
  // pointer.
  int Compose(u32 key, const u16* text, u32 flags) override { return int(); }
  int Compose(u32 key, u32 rawKey, u32 flags, i16 x, i16 y) override { return int(); }
  int Commit(u32 index, u32 mode, u32 kind) override { return int(); }
  int CommitCloud(u32 packed) override { return int(); }
  int SetStrokeFilter(u32 type) override { return int(); }
  int SingleFilter() override { return int(); }
  int PageUp() override { return int(); }
  int PageDown() override { return int(); }
  int PageFirst() override { return int(); }
  // Candidates and composing views
  int GetCandidateWords(u16* out, int units, int maxCount) override { return int(); }
  int GetCandidateCodes(u16* out, int units, int maxCount) override { return int(); }
  int GetComposingText(u16* out, int capacity) override { return int(); }
  int GetCommitWordPinyin(u16* out, int capacity) override { return int(); }
  int InvalidateCommitWordPinyin() override { return int(); }
  int GetInputText(u16* out, int capacity) override { return int(); }
  int GetInputTextRelativeX(i16* out, int capacity) override { return int(); }
  int GetInputTextRelativeY(i16* out, int capacity) override { return int(); }
  int GetCommittedAndChoosenInputText(u16* out, int capacity) override { return int(); }
  int GetEnterCommittedText(u16* out, int capacity) override { return int(); }
  int GetUnCommittedInputText(u16* out, int capacity) override { return int(); }
  // The referenced value is not written, so after the call it still holds what the caller stored
  // in it. The same goes for the two info operations that follow.
  int GetComposingInfo(int item, int& value) override { return int(); }
  int GetCandidateInfo(int index, int item, int& value) override { return int(); }
  int GetCoreInfo(int item, int& value) override { return int(); }
  int GetCandidateProbableNum() override { return int(); }
  int GetCommittedLength() override { return int(); }
  int GetUnCommittedLength() override { return int(); }
  int GetResultElementType(int index, int kind) override { return int(); }
  int GetResultElementInfo(int index, u16* out, int capacity) override { return int(); }
  int GetCoreVersion(u16* out, int capacity) override { return int(); }
  int GetFirstCandBeforeCaAdjust(u16* out, int capacity) override { return int(); }
  int IsTimeAwareAdjustCandidate(int index) override { return int(); }
  int IsContextAwareAdjustCandidate(int index) override { return int(); }
  int IsComposingFull() override { return int(); }
  int GetFloatSelectedCode(u16* out, int capacity) override { return int(); }
  int GetNextDigitCandidateCode(u16* out, int capacity) override { return int(); }
  int GetNextSuggestKey_Pinyin(const u16* input, int inputLength, u16* out, int outCapacity, i8* flags,
                               int flagCapacity) override {
    return int();
  }
  void GetNextSuggestKey_EN(u16* out, int capacity) override {}
  int GetHWMarkedPinyin(u16 character, bool flag, u16* out, int capacity) override { return int(); }
  // Correction data
  int GetKeyCorrectInfo(u16* out, int capacity) override { return int(); }
  int GetPosCorrectInfo(u16* out, int capacity) override { return int(); }
  int GetPhoneKeyCorrectIndex(i16* out, int capacity) override { return int(); }
  int GetPhoneKeyCorrectInfo(u16* out, int index, int capacity) override { return int(); }
  int GetCorrectInfo(int kind, int index, i16* out, int capacity) override { return int(); }
  int ImportPosCorrectUsrInfo(const i16* data, int length, int first, int second, int third, int fourth) override {
    return int();
  }
  // Learning, deleting and word data
  int LearnWord(const u16* word, const u16* pinyin, int mode, int value) override { return int(); }
  int LearnWord(const u8* buffer, int length) override { return int(); }
  int LearnOldVersionWordBuffer(const u8* buffer, int length) override { return int(); }
  int LearnBaseFormatWord(const u8* buffer, int length) override { return int(); }
  int GetWordData(u8* out, int capacity) override { return int(); }
  int RestoreLastWord() override { return int(); }
  int DeleteWord(int index) override { return int(); }
  int SelectHWCandidate(const u16* text) override { return int(); }
  int GetTextPinyin(u16* out, int capacity, const u16* text) override { return int(); }
  int ProfileNameForSpeechRecognition(const u16* text, u16* out, int capacity) override { return int(); }
  int hitInstantMsgWord(const u16* text) override { return int(); }
  int LearnInstantMsgWord(const u16* text, bool flag, int n) override { return int(); }
  int LearnExpressionWord(const u16* text, const u16* code, i16 id) override { return int(); }
  int LearnExpressionWordUser(const u16* text, const u16* code, i16 id) override { return int(); }
  int DeleteExpressionWord(const u16* text, const u16* code, i16 id) override { return int(); }
  int LearnSmileWordUser(const u16* text, u16 id) override { return int(); }
  int DeleteExpressionWordById(i16 id) override { return int(); }
  int IsExistExpressionWord(const u16* text, i16 id) override { return int(); }
  int GetExpressionWordCount() override { return int(); }
  int GetAllExpressionIdList(u16* out, int capacity) override { return int(); }
  // Successive input
  void UpdateSelection(int selection) override {}
  void EndSuccessiveInput() override {}
  void HandleUserInput(int kind, const u16* text) override {}
  void ClearUserInput() override {}
  void ClearWriteBackTime() override {}
  // User data, caches and the exchange format
  void SaveUserDict() override {}
  void SaveUserDictOnlyTr() override {}
  int isSerDataFileLegal(const u16* folder, int kind) override { return int(); }
  int storeSerData2file(const u16* folder, int kind) override { return int(); }
  int ChangeCmDict2UUD(const u16* path, int length) override { return int(); }
  int MergeUUD2UsrDict(const u16* path, int length) override { return int(); }
  int ChangeUUDs2UsrDict(const u16* path, int length) override { return int(); }
  int ChangeUsrDict2UUD(const u16* path, int length) override { return int(); }
  int ResetInputStatis() override { return int(); }
  int InputStatisAddWord(int first, int second, int third) override { return int(); }
  int GetHistoryInputStatis(int* counters, int capacity) override { return int(); }
  // Value-initialised like the int answers: 0.0f.
  float GetTotalWordLearnNum() override { return float(); }
  // Cloud, association, slide input and the rest
  int CloudPredict(const u8* reply, int length, u16* out, int capacity) override { return int(); }
  int GetCloudParameter(u8* out, int capacity) override { return int(); }
  int GetCloudCacheResult(const u8* key, int length, u16* out, int capacity) override { return int(); }
  int GetCloudQuillfenInfo(int index, u16* out, int capacity) override { return int(); }
  int Associate(const u16* text, bool flag) override { return int(); }
  // keyCentres points to pairs of ints, one array of two per element; neither the pointer nor the
  // pairs are looked at here.
  void SetSlideInput(bool on, const int (*keyCentres)[2]) override {}
  int AddSlideInputPoint(u16 state, i16 x, i16 y, bool down, bool up, bool last) override { return int(); }
  void RecordSlideInput() override {}
  int BuildUpdateApp(const char* first, const char* second, const char* third) override { return int(); }
  int DecideAddressType(const u16* text) override { return int(); }
  // Cell dictionaries
  int GetCellDictInfo(const u16* path, u16* out, int capacity) override { return int(); }
  int BuildExtCellDict(const u16* folder, int first, int second, const u16* const* paths, int pathCount, u16* text,
                       int textCapacity) override {
    return int();
  }
  int BuildCellDict(const u16* folder, int first, int second, const u16* const* paths, int pathCount, u16* text,
                    int textCapacity, bool toExtension) override {
    return int();
  }
};
#pragma GCC diagnostic pop

// Records the calls the tests check, in order, as short texts.
class t_recordingSession : public t_neutralSession {
 public:
  // Built on first use and one object for the whole program, even though the header may be
  // included in several sources. The reference is writable, so a test empties it with
  // Log().clear(); no session ever does.
  static std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
  }
  // What storeSerData2file returns. A test assigns through the reference, as in StoreAnswer() = 0,
  // and the value then holds for later sessions too until it is assigned again.
  static int& StoreAnswer() {
    static int answer = 1;
    return answer;
  }
  // Both texts are ignored. The object comes from new and the caller owns it; deleting it through
  // the interface pointer is fine because the interface's destructor is virtual, and that delete
  // is what logs "destroy".
  static i_inputShellImpl* Make(const u16*, const u16*) { return new t_recordingSession(); }

  t_recordingSession() { Log().push_back("make"); }
  // The destructor does not call Release, so "release" and "destroy" are separate entries and
  // their order in the log tells whether the owner released the session before deleting it.
  ~t_recordingSession() override { Log().push_back("destroy"); }
  // Add returns nothing; the comma operator runs it first and then yields the number on the right.
  // The operations below use the same form, so the entry is in the log before the caller gets its
  // answer.
  int Init() override { return Add("init"), 0; }
  void Release() override { Add("release"); }
  // The keyboard type converts implicitly to an integer, so the entry carries the enumerator's
  // number and not its name. The answers 7 here and 5 for the input type differ, so a test can
  // tell whose result was passed on.
  int SetKeyboardType(EKeyboardType k) override { return Add("keyboard " + std::to_string(k)), 7; }
  int SetInputType(InputType t) override { return Add("input " + std::to_string(t)), 5; }
  void SetIsHW(bool on) override { Add(on ? "hw on" : "hw off"); }
  // Commit(2, 0, 1) logs "commit 2 0 1" and answers 15.
  int Commit(u32 index, u32 mode, u32 kind) override {
    return Add("commit " + std::to_string(index) + " " + std::to_string(mode) + " " + std::to_string(kind)), 15;
  }
  int Refresh(u32 argument) override { return Add("refresh " + std::to_string(argument)), 21; }
  int SetStrokeFilter(u32 type) override { return Add("stroke filter " + std::to_string(type)), 22; }
  int SingleFilter() override { return Add("single filter"), 23; }
  // The packed argument is logged whole, not split into its fields: 0x00010002 appears as "commit
  // cloud 65538".
  int CommitCloud(u32 packed) override { return Add("commit cloud " + std::to_string(packed)), 24; }
  // The three paging operations answer 25, 26 and 27, so a caller that forwards the wrong one is
  // caught by the result as well as by the log.
  int PageUp() override { return Add("page up"), 25; }
  int PageDown() override { return Add("page down"), 26; }
  int PageFirst() override { return Add("page first"), 27; }
  // Overriding one Compose hides the other two overloads when the call is made through this class.
  // Through an interface pointer they remain reachable, and they then run the neutral versions,
  // which log nothing.
  int Compose(u32 key, u32 rawKey, u32 flags) override {
    // The key is logged as signed and the raw key as unsigned: Compose(0xFFFFFFFFu, 0, 0) gives
    // "compose -1 0 0", while the same bits as raw key would read 4294967295.
    return Add("compose " + std::to_string(static_cast<i32>(key)) + " " + std::to_string(rawKey) + " " +
               std::to_string(flags)),
           71;
  }
  // The word itself is not logged, and of the pinyin only whether it was given: "learn pinyin 1 2"
  // or, for a null pointer, "learn none 1 2". The overload that takes a buffer stays neutral and
  // leaves no entry.
  int LearnWord(const u16*, const u16* pinyin, int mode, int value) override {
    return Add(std::string("learn ") + (pinyin ? "pinyin " : "none ") + std::to_string(mode) + " " +
               std::to_string(value)),
           1;
  }
  // Writes exactly three units whatever the arguments say, so out must not be null and must have
  // room for three. The arguments only go into the log, and the answer 1 is constant.
  int GetCandidateWords(u16* out, int units, int maxCount) override {
    out[0] = 1;
    out[1] = u'x';
    out[2] = 0;
    return Add("words " + std::to_string(units) + " " + std::to_string(maxCount)), 1;
  }
  int storeSerData2file(const u16*, int kind) override {
    // StoreAnswer is read at each call, after logging, so a test can let one store succeed with
    // one value and have the next answer another. The folder is not logged.
    return Add("store " + std::to_string(kind)), StoreAnswer();
  }

 private:
  // Static because it touches nothing but the shared log, which also lets the constructor and the
  // destructor use it without regard to the object's state.
  static void Add(const std::string& s) { Log().push_back(s); }
};

// One logged call: the operation's name and each argument, space-separated.
// Numbers in decimal (unsigned ones as unsigned), bools as true or false, a
// 16-bit input text in quotes (units above 0x7E as \uXXXX), any other
// pointer as buf, and null as null. Tests build their expected lines with the
// same helper: Call("Compose", 4u, 9u, 0x01020003u).
struct t_callLine {
  // Only the pointer is kept, so the text must live as long as this object; the string literals
  // used here do. It must not be null, since a std::string is built from it.
  const char* name;

  // By value: arrays and literals are taken as the pointers the operations receive.
  template <typename... A>
  std::string operator()(A... args) const {
    // The fold below appends a space and then the text for each argument, from left to right, so
    // no space trails. Call("Compose", 4u, 9u, 0x01020003u) gives "Compose 4 9 16908291"; without
    // arguments the fold is empty and the line is just the name, as in "make".
    std::string line = name;
    ((line += ' ', line += Text(args)), ...);
    return line;
  }

  // T is the exact argument type and picks the format at compile time. Constness counts: a const
  // u16* is an input text and is read, while a plain u16* is an output buffer whose contents may
  // not be set yet, so it is never read.
  template <typename T>
  static std::string Text(const T& v) {
    // Must come before the unsigned branch: bool counts as an unsigned type there, and true would
    // be logged as 1, the same as a number.
    if constexpr (std::is_same_v<T, bool>) {
      return v ? "true" : "false";
    } else if constexpr (std::is_same_v<T, const u16*>) {
      // Tested before the loop reads through the pointer. Null is written without quotes, so it
      // differs from an empty text, which gives two quotes, and from the text "null".
      if (!v) return "null";
      std::string s = "\"";
      // Stops at the zero unit and at nothing else, so each const u16* handed to Call must be
      // zero-terminated. A length passed beside the text is logged as a number of its own and does
      // not bound the reading.
      for (const u16* p = v; *p; ++p) {
        if (*p >= 0x20 && *p <= 0x7E) {
          s += static_cast<char>(*p);
        } else {
          // A backslash, the letter u, four hex digits and the terminator take 7 of the 8 bytes.
          // Four digits are enough for any 16-bit unit; a character outside the basic plane is two
          // units and gives two escapes.
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(*p));
          s += hex;
        }
      }
      return s + "\"";
    } else if constexpr (std::is_pointer_v<T>) {
      // Logs only whether there is a pointer, because an address changes from run to run and could
      // not be matched with an expected line. This branch also takes const char*, byte buffers and
      // arrays of texts, so what those hold is not checked by the log.
      return v ? "buf" : "null";
    } else if constexpr (std::is_floating_point_v<T>) {
      return std::to_string(v);
    } else if constexpr (std::is_enum_v<T>) {
      // Enums, scoped or not, appear as their number. The expected line can therefore be built
      // with the enumerator itself or with an equal integer.
      return std::to_string(static_cast<long long>(v));
    } else if constexpr (std::is_unsigned_v<T>) {
      // Widened first, so that small types print as numbers and not as characters, and the top bit
      // is not taken for a sign: 0xFFFFFFFFu gives 4294967295, where the int -1 gives -1 in the
      // branch below.
      return std::to_string(static_cast<unsigned long long>(v));
    } else {
      // Signed integers of all widths, so an i8 or i16 prints as a number with its sign.
      return std::to_string(static_cast<long long>(v));
    }
  }
};
// Expected lines must use argument types that format as the operation's own do. A bare nullptr
// does not compile here, as it is neither a pointer type nor convertible to a number, and a plain
// 0 gives "0"; a null text is written Text16(nullptr), which gives "null".
template <typename... A>
std::string Call(const char* name, A... args) {
  return t_callLine{name}(args...);
}
// A text for an expected line, typed as the operations take texts.
inline const u16* Text16(const char16_t* s) { return s; }

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
// A session that logs every call with its arguments, under the session's own
// operation names, and answers every call with Answer() (0 for the void ones).
// It writes into no buffer: t_callRecorder does.
class t_callLogSession : public i_inputShellImpl {
 public:
  // Separate from the log of t_recordingSession, but shared with t_callRecorder, which inherits
  // it. Entries from several live sessions therefore mix in the order of the calls.
  static std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
  }
  // Assigned through the reference, as in Answer() = -1. The new value holds for all sessions of
  // this class and its subclass until it is assigned again, so a test that changes it should put 7
  // back.
  static int& Answer() {
    static int answer = 7;
    return answer;
  }
  // Swapping hands over the collected lines and leaves the shared log empty in one step. A test
  // can call it once to drop the setup's entries, and again to get just the calls made since.
  static std::vector<std::string> TakeLog() {
    std::vector<std::string> log;
    log.swap(Log());
    return log;
  }

  // Call with no arguments gives the bare name, so creation and destruction appear as "make" and
  // "destroy", in lower case unlike Init and Release.
  t_callLogSession() { Add(Call("make")); }
  ~t_callLogSession() override { Add(Call("destroy")); }
  // Init and the keyboard type answer a fixed 0, not Answer(), so changing the common answer does
  // not disturb how a session is set up.
  int Init() override { return Add(Call("Init")), 0; }
  void Release() override { Add(Call("Release")); }
  int SetKeyboardType(EKeyboardType keyboard) override { return Add(Call("SetKeyboardType", keyboard)), 0; }
  // The type "no conversion" cannot be activated; every other type can.
  int SetInputType(InputType type) override {
    // The comma binds looser than the conditional, so the call is logged for each type, the
    // refused one included, and only then is -1 or 0 chosen. Answer() plays no part.
    return Add(Call("SetInputType", type)), type == INPUT_NONE ? -1 : 0;
  }
  void SetIsHW(bool on) override { Add(Call("SetIsHW", on)); }
  int SetSuperKeyboardState(u32 state, bool on) override {
    return Add(Call("SetSuperKeyboardState", state, on)), Answer();
  }
  void SelectDoubleInputScheme(int scheme) override { Add(Call("SelectDoubleInputScheme", scheme)); }
  // Session and settings
  void Reset() override { Add(Call("Reset")); }
  int RefreshCandidates() override {
    Add(Call("RefreshCandidates"));
    // Answer() is read at the time of the call, so one session can give different results before
    // and after a test changes it.
    return static_cast<int>(Answer());
  }
  int Refresh(u32 argument) override {
    Add(Call("Refresh", argument));
    return static_cast<int>(Answer());
  }
  int SetParameter(int id, int value) override {
    Add(Call("SetParameter", id, value));
    return static_cast<int>(Answer());
  }
  void SetDeviceParams(int first, int second) override { Add(Call("SetDeviceParams", first, second)); }
  int SetHardKBEnable(bool on) override {
    Add(Call("SetHardKBEnable", on));
    return static_cast<int>(Answer());
  }
  int SetFloatCandCodeWindowShown(bool shown) override {
    Add(Call("SetFloatCandCodeWindowShown", shown));
    return static_cast<int>(Answer());
  }
  // The name is read up to its zero unit and the length follows as a number: u"ab" with 2 gives
  // SetClientPackageName "ab" 2. A length that disagrees with the text shows up that way.
  void SetClientPackageName(const u16* name, int length) override { Add(Call("SetClientPackageName", name, length)); }
  void setTime(u16 time) override { Add(Call("setTime", time)); }
  void SetSentenceStart() override { Add(Call("SetSentenceStart")); }
  // Keys, paging and commit
  int Compose(u32 key, u32 rawKey, u32 flags) override {
    // The key is logged unsigned, so 0xFFFFFFFF reads 4294967295 here, unlike the -1 that
    // t_recordingSession writes.
    Add(Call("Compose", key, rawKey, flags));
    return static_cast<int>(Answer());
  }
  int Compose(u32 key, const u16* text, u32 flags) override {
    // Shares its name and argument count with the overload above, but the second field is in
    // quotes or null where the other has a number, so the log shows which one ran: Compose 4 "a" 0
    // against Compose 4 9 0.
    Add(Call("Compose", key, text, flags));
    return static_cast<int>(Answer());
  }
  int Compose(u32 key, u32 rawKey, u32 flags, i16 x, i16 y) override {
    // The coordinates are signed and end the line, for example "Compose 4 9 0 -3 12".
    Add(Call("Compose", key, rawKey, flags, x, y));
    return static_cast<int>(Answer());
  }
  int Commit(u32 index, u32 mode, u32 kind) override {
    Add(Call("Commit", index, mode, kind));
    return static_cast<int>(Answer());
  }
  int CommitCloud(u32 packed) override {
    Add(Call("CommitCloud", packed));
    return static_cast<int>(Answer());
  }
  int SetStrokeFilter(u32 type) override {
    Add(Call("SetStrokeFilter", type));
    return static_cast<int>(Answer());
  }
  int SingleFilter() override {
    Add(Call("SingleFilter"));
    return static_cast<int>(Answer());
  }
  int PageUp() override {
    Add(Call("PageUp"));
    return static_cast<int>(Answer());
  }
  int PageDown() override {
    Add(Call("PageDown"));
    return static_cast<int>(Answer());
  }
  int PageFirst() override {
    Add(Call("PageFirst"));
    return static_cast<int>(Answer());
  }
  // Candidates and composing views
  int GetCandidateWords(u16* out, int units, int maxCount) override {
    // The buffer is logged as buf or null and is neither read nor written; the two limits tell
    // what the caller claimed for it, for example "GetCandidateWords buf 64 5".
    Add(Call("GetCandidateWords", out, units, maxCount));
    return static_cast<int>(Answer());
  }
  int GetCandidateCodes(u16* out, int units, int maxCount) override {
    Add(Call("GetCandidateCodes", out, units, maxCount));
    return static_cast<int>(Answer());
  }
  int GetComposingText(u16* out, int capacity) override {
    Add(Call("GetComposingText", out, capacity));
    return static_cast<int>(Answer());
  }
  int GetCommitWordPinyin(u16* out, int capacity) override {
    Add(Call("GetCommitWordPinyin", out, capacity));
    return static_cast<int>(Answer());
  }
  int InvalidateCommitWordPinyin() override {
    Add(Call("InvalidateCommitWordPinyin"));
    return static_cast<int>(Answer());
  }
  int GetInputText(u16* out, int capacity) override {
    Add(Call("GetInputText", out, capacity));
    return static_cast<int>(Answer());
  }
  int GetInputTextRelativeX(i16* out, int capacity) override {
    Add(Call("GetInputTextRelativeX", out, capacity));
    return static_cast<int>(Answer());
  }
  int GetInputTextRelativeY(i16* out, int capacity) override {
    Add(Call("GetInputTextRelativeY", out, capacity));
    return static_cast<int>(Answer());
  }
  int GetCommittedAndChoosenInputText(u16* out, int capacity) override {
    Add(Call("GetCommittedAndChoosenInputText", out, capacity));
    return static_cast<int>(Answer());
  }
  int GetEnterCommittedText(u16* out, int capacity) override {
    Add(Call("GetEnterCommittedText", out, capacity));
    return static_cast<int>(Answer());
  }
  int GetUnCommittedInputText(u16* out, int capacity) override {
    Add(Call("GetUnCommittedInputText", out, capacity));
    return static_cast<int>(Answer());
  }
  int GetComposingInfo(int item, int& value) override {
    // The value is copied into the line, so the log shows what the caller had in it before the
    // call. It must be initialised first, and the expected line has to name that same number.
    // GetCandidateInfo and GetCoreInfo work alike.
    Add(Call("GetComposingInfo", item, value));
    return static_cast<int>(Answer());
  }
  int GetCandidateInfo(int index, int item, int& value) override {
    Add(Call("GetCandidateInfo", index, item, value));
    return static_cast<int>(Answer());
  }
  int GetCoreInfo(int item, int& value) override {
    Add(Call("GetCoreInfo", item, value));
    return static_cast<int>(Answer());
  }
  int GetCandidateProbableNum() override {
    Add(Call("GetCandidateProbableNum"));
    return static_cast<int>(Answer());
  }
  int GetCommittedLength() override {
    Add(Call("GetCommittedLength"));
    return static_cast<int>(Answer());
  }
  int GetUnCommittedLength() override {
    Add(Call("GetUnCommittedLength"));
    return static_cast<int>(Answer());
  }
  int GetResultElementType(int index, int kind) override {
    Add(Call("GetResultElementType", index, kind));
    return static_cast<int>(Answer());
  }
  int GetResultElementInfo(int index, u16* out, int capacity) override {
    Add(Call("GetResultElementInfo", index, out, capacity));
    return static_cast<int>(Answer());
  }
  int GetCoreVersion(u16* out, int capacity) override {
    Add(Call("GetCoreVersion", out, capacity));
    return static_cast<int>(Answer());
  }
  int GetFirstCandBeforeCaAdjust(u16* out, int capacity) override {
    Add(Call("GetFirstCandBeforeCaAdjust", out, capacity));
    return static_cast<int>(Answer());
  }
  int IsTimeAwareAdjustCandidate(int index) override {
    Add(Call("IsTimeAwareAdjustCandidate", index));
    return static_cast<int>(Answer());
  }
  int IsContextAwareAdjustCandidate(int index) override {
    Add(Call("IsContextAwareAdjustCandidate", index));
    return static_cast<int>(Answer());
  }
  int IsComposingFull() override {
    Add(Call("IsComposingFull"));
    return static_cast<int>(Answer());
  }
  int GetFloatSelectedCode(u16* out, int capacity) override {
    Add(Call("GetFloatSelectedCode", out, capacity));
    return static_cast<int>(Answer());
  }
  int GetNextDigitCandidateCode(u16* out, int capacity) override {
    Add(Call("GetNextDigitCandidateCode", out, capacity));
    return static_cast<int>(Answer());
  }
  int GetNextSuggestKey_Pinyin(const u16* input, int inputLength, u16* out, int outCapacity, i8* flags,
                               int flagCapacity) override {
    // The input is formatted as a text and must end in a zero unit, although its length is passed
    // too. The out buffer and the flags show only as buf or null, each followed by its own
    // capacity.
    Add(Call("GetNextSuggestKey_Pinyin", input, inputLength, out, outCapacity, flags, flagCapacity));
    return static_cast<int>(Answer());
  }
  void GetNextSuggestKey_EN(u16* out, int capacity) override { Add(Call("GetNextSuggestKey_EN", out, capacity)); }
  int GetHWMarkedPinyin(u16 character, bool flag, u16* out, int capacity) override {
    // A single u16 is a number, not a text: u'w' is logged as 119.
    Add(Call("GetHWMarkedPinyin", character, flag, out, capacity));
    return static_cast<int>(Answer());
  }
  // Correction data
  int GetKeyCorrectInfo(u16* out, int capacity) override {
    Add(Call("GetKeyCorrectInfo", out, capacity));
    return static_cast<int>(Answer());
  }
  int GetPosCorrectInfo(u16* out, int capacity) override {
    Add(Call("GetPosCorrectInfo", out, capacity));
    return static_cast<int>(Answer());
  }
  int GetPhoneKeyCorrectIndex(i16* out, int capacity) override {
    Add(Call("GetPhoneKeyCorrectIndex", out, capacity));
    return static_cast<int>(Answer());
  }
  int GetPhoneKeyCorrectInfo(u16* out, int index, int capacity) override {
    Add(Call("GetPhoneKeyCorrectInfo", out, index, capacity));
    return static_cast<int>(Answer());
  }
  int GetCorrectInfo(int kind, int index, i16* out, int capacity) override {
    Add(Call("GetCorrectInfo", kind, index, out, capacity));
    return static_cast<int>(Answer());
  }
  int ImportPosCorrectUsrInfo(const i16* data, int length, int first, int second, int third, int fourth) override {
    // The data are const but not u16, so they are logged as buf and their contents stay unread;
    // the four numbers after the length are what a test can compare.
    Add(Call("ImportPosCorrectUsrInfo", data, length, first, second, third, fourth));
    return static_cast<int>(Answer());
  }
  // Learning, deleting and word data
  int LearnWord(const u16* word, const u16* pinyin, int mode, int value) override {
    // Both LearnWord overloads log the same name and are told apart by their fields: four here, as
    // in LearnWord "ab" null 1 2, and two in the next one, as in LearnWord buf 12.
    Add(Call("LearnWord", word, pinyin, mode, value));
    return static_cast<int>(Answer());
  }
  int LearnWord(const u8* buffer, int length) override {
    Add(Call("LearnWord", buffer, length));
    return static_cast<int>(Answer());
  }
  int LearnOldVersionWordBuffer(const u8* buffer, int length) override {
    Add(Call("LearnOldVersionWordBuffer", buffer, length));
    return static_cast<int>(Answer());
  }
  int LearnBaseFormatWord(const u8* buffer, int length) override {
    Add(Call("LearnBaseFormatWord", buffer, length));
    return static_cast<int>(Answer());
  }
  int GetWordData(u8* out, int capacity) override {
    Add(Call("GetWordData", out, capacity));
    return static_cast<int>(Answer());
  }
  int RestoreLastWord() override {
    Add(Call("RestoreLastWord"));
    return static_cast<int>(Answer());
  }
  int DeleteWord(int index) override {
    Add(Call("DeleteWord", index));
    return static_cast<int>(Answer());
  }
  int SelectHWCandidate(const u16* text) override {
    Add(Call("SelectHWCandidate", text));
    return static_cast<int>(Answer());
  }
  int GetTextPinyin(u16* out, int capacity, const u16* text) override {
    Add(Call("GetTextPinyin", out, capacity, text));
    return static_cast<int>(Answer());
  }
  int ProfileNameForSpeechRecognition(const u16* text, u16* out, int capacity) override {
    Add(Call("ProfileNameForSpeechRecognition", text, out, capacity));
    return static_cast<int>(Answer());
  }
  int hitInstantMsgWord(const u16* text) override {
    Add(Call("hitInstantMsgWord", text));
    return static_cast<int>(Answer());
  }
  int LearnInstantMsgWord(const u16* text, bool flag, int n) override {
    Add(Call("LearnInstantMsgWord", text, flag, n));
    return static_cast<int>(Answer());
  }
  int LearnExpressionWord(const u16* text, const u16* code, i16 id) override {
    // The id is signed here, so -1 is logged as -1; LearnSmileWordUser takes a u16, and the same
    // -1 passed to it is logged as 65535.
    Add(Call("LearnExpressionWord", text, code, id));
    return static_cast<int>(Answer());
  }
  int LearnExpressionWordUser(const u16* text, const u16* code, i16 id) override {
    Add(Call("LearnExpressionWordUser", text, code, id));
    return static_cast<int>(Answer());
  }
  int DeleteExpressionWord(const u16* text, const u16* code, i16 id) override {
    Add(Call("DeleteExpressionWord", text, code, id));
    return static_cast<int>(Answer());
  }
  int LearnSmileWordUser(const u16* text, u16 id) override {
    Add(Call("LearnSmileWordUser", text, id));
    return static_cast<int>(Answer());
  }
  int DeleteExpressionWordById(i16 id) override {
    Add(Call("DeleteExpressionWordById", id));
    return static_cast<int>(Answer());
  }
  int IsExistExpressionWord(const u16* text, i16 id) override {
    Add(Call("IsExistExpressionWord", text, id));
    return static_cast<int>(Answer());
  }
  int GetExpressionWordCount() override {
    Add(Call("GetExpressionWordCount"));
    return static_cast<int>(Answer());
  }
  int GetAllExpressionIdList(u16* out, int capacity) override {
    Add(Call("GetAllExpressionIdList", out, capacity));
    return static_cast<int>(Answer());
  }
  // Successive input
  void UpdateSelection(int selection) override { Add(Call("UpdateSelection", selection)); }
  void EndSuccessiveInput() override { Add(Call("EndSuccessiveInput")); }
  void HandleUserInput(int kind, const u16* text) override { Add(Call("HandleUserInput", kind, text)); }
  void ClearUserInput() override { Add(Call("ClearUserInput")); }
  void ClearWriteBackTime() override { Add(Call("ClearWriteBackTime")); }
  // User data, caches and the exchange format
  void SaveUserDict() override { Add(Call("SaveUserDict")); }
  void SaveUserDictOnlyTr() override { Add(Call("SaveUserDictOnlyTr")); }
  int isSerDataFileLegal(const u16* folder, int kind) override {
    Add(Call("isSerDataFileLegal", folder, kind));
    return static_cast<int>(Answer());
  }
  int storeSerData2file(const u16* folder, int kind) override {
    Add(Call("storeSerData2file", folder, kind));
    return static_cast<int>(Answer());
  }
  int ChangeCmDict2UUD(const u16* path, int length) override {
    Add(Call("ChangeCmDict2UUD", path, length));
    return static_cast<int>(Answer());
  }
  int MergeUUD2UsrDict(const u16* path, int length) override {
    Add(Call("MergeUUD2UsrDict", path, length));
    return static_cast<int>(Answer());
  }
  int ChangeUUDs2UsrDict(const u16* path, int length) override {
    Add(Call("ChangeUUDs2UsrDict", path, length));
    return static_cast<int>(Answer());
  }
  int ChangeUsrDict2UUD(const u16* path, int length) override {
    Add(Call("ChangeUsrDict2UUD", path, length));
    return static_cast<int>(Answer());
  }
  int ResetInputStatis() override {
    Add(Call("ResetInputStatis"));
    return static_cast<int>(Answer());
  }
  int InputStatisAddWord(int first, int second, int third) override {
    Add(Call("InputStatisAddWord", first, second, third));
    return static_cast<int>(Answer());
  }
  int GetHistoryInputStatis(int* counters, int capacity) override {
    Add(Call("GetHistoryInputStatis", counters, capacity));
    return static_cast<int>(Answer());
  }
  float GetTotalWordLearnNum() override {
    Add(Call("GetTotalWordLearnNum"));
    // The common answer converted to float, so the default 7 comes back as 7.0f.
    return static_cast<float>(Answer());
  }
  // Cloud, association, slide input and the rest
  int CloudPredict(const u8* reply, int length, u16* out, int capacity) override {
    Add(Call("CloudPredict", reply, length, out, capacity));
    return static_cast<int>(Answer());
  }
  int GetCloudParameter(u8* out, int capacity) override {
    Add(Call("GetCloudParameter", out, capacity));
    return static_cast<int>(Answer());
  }
  int GetCloudCacheResult(const u8* key, int length, u16* out, int capacity) override {
    Add(Call("GetCloudCacheResult", key, length, out, capacity));
    return static_cast<int>(Answer());
  }
  int GetCloudQuillfenInfo(int index, u16* out, int capacity) override {
    Add(Call("GetCloudQuillfenInfo", index, out, capacity));
    return static_cast<int>(Answer());
  }
  int Associate(const u16* text, bool flag) override {
    Add(Call("Associate", text, flag));
    return static_cast<int>(Answer());
  }
  // The key centres are a pointer to pairs of ints and show only as buf or null; the coordinates
  // are not logged.
  void SetSlideInput(bool on, const int (*keyCentres)[2]) override { Add(Call("SetSlideInput", on, keyCentres)); }
  int AddSlideInputPoint(u16 state, i16 x, i16 y, bool down, bool up, bool last) override {
    // Signed coordinates followed by the three flags as words, for example "AddSlideInputPoint 1
    // -5 20 true false false".
    Add(Call("AddSlideInputPoint", state, x, y, down, up, last));
    return static_cast<int>(Answer());
  }
  void RecordSlideInput() override { Add(Call("RecordSlideInput")); }
  int BuildUpdateApp(const char* first, const char* second, const char* third) override {
    // These are narrow texts, so each appears as buf or null; the log shows which were given, not
    // what they say.
    Add(Call("BuildUpdateApp", first, second, third));
    return static_cast<int>(Answer());
  }
  int DecideAddressType(const u16* text) override {
    Add(Call("DecideAddressType", text));
    return static_cast<int>(Answer());
  }
  // Cell dictionaries
  int GetCellDictInfo(const u16* path, u16* out, int capacity) override {
    Add(Call("GetCellDictInfo", path, out, capacity));
    return static_cast<int>(Answer());
  }
  int BuildExtCellDict(const u16* folder, int first, int second, const u16* const* paths, int pathCount, u16* text,
                       int textCapacity) override {
    // paths is an array of texts and shows as one buf, with its count after it. The single paths
    // are not logged, and text is an output buffer, so only folder appears in quotes.
    Add(Call("BuildExtCellDict", folder, first, second, paths, pathCount, text, textCapacity));
    return static_cast<int>(Answer());
  }
  int BuildCellDict(const u16* folder, int first, int second, const u16* const* paths, int pathCount, u16* text,
                    int textCapacity, bool toExtension) override {
    Add(Call("BuildCellDict", folder, first, second, paths, pathCount, text, textCapacity, toExtension));
    return static_cast<int>(Answer());
  }

 protected:
  static void Add(const std::string& line) { Log().push_back(line); }
};

// The logging session that also fills the buffers it is handed, each to the
// very bound it is given (so that a bound larger than the caller's buffer
// shows under the address sanitizer), and sets the values it is asked for.
class t_callRecorder : public t_callLogSession {
 public:
  // As the other factory: the two texts are unused, and the caller must delete the result, which
  // adds "destroy" to the log shared with the base class.
  static i_inputShellImpl* Make(const u16*, const u16*) { return new t_callRecorder(); }

  // `units` units of 'w' (or 'c') and the zero unit; min(maxCount, 5) candidates.
  int GetCandidateWords(u16* out, int units, int maxCount) override {
    // The qualified name runs the base version directly, which writes the log line; without it the
    // call would come back to this override without end. Its answer is dropped here because Run
    // supplies the count.
    t_callLogSession::GetCandidateWords(out, units, maxCount);
    return Run(out, units, maxCount, u'w');
  }
  int GetCandidateCodes(u16* out, int units, int maxCount) override {
    t_callLogSession::GetCandidateCodes(out, units, maxCount);
    // The same fill with 'c' in place of 'w', so a test can see from the buffer whether words or
    // codes were asked for.
    return Run(out, units, maxCount, u'c');
  }
  // Every unit of out 'p', no zero unit: the capacity bounds the pinyin.
  int GetTextPinyin(u16* out, int capacity, const u16* text) override {
    // The line is written before the buffer is touched, and the result is a fixed 0 whatever
    // Answer() holds.
    t_callLogSession::GetTextPinyin(out, capacity, text);
    for (int i = 0; i < capacity; ++i) out[i] = u'p';
    return 0;
  }
  int GetCellDictInfo(const u16* path, u16* out, int capacity) override {
    // The base's answer is kept and returned unchanged. Only the first unit is written, with no
    // zero unit after it, and a capacity of 0 leaves the buffer alone.
    const int answer = t_callLogSession::GetCellDictInfo(path, out, capacity);
    if (capacity > 0) out[0] = u'H';
    return answer;
  }
  // The whole result text filled with 'A', 'B', ... 'Z', 'A' ... (no zero unit).
  int BuildExtCellDict(const u16* folder, int first, int second, const u16* const* paths, int pathCount, u16* text,
                       int textCapacity) override {
    // The base call logs and gives the answer first; the letters are written afterwards and do not
    // affect it. The buffer needs room for textCapacity units, and a caller that wants a
    // terminated text must add the zero unit itself.
    const int answer =
        t_callLogSession::BuildExtCellDict(folder, first, second, paths, pathCount, text, textCapacity);
    return Letters(text, textCapacity), answer;
  }
  int BuildCellDict(const u16* folder, int first, int second, const u16* const* paths, int pathCount, u16* text,
                    int textCapacity, bool toExtension) override {
    const int answer =
        t_callLogSession::BuildCellDict(folder, first, second, paths, pathCount, text, textCapacity, toExtension);
    return Letters(text, textCapacity), answer;
  }
  // The value 1000 + item (+ 100 x index), another number than the answer.
  int GetCoreInfo(int item, int& value) override {
    // The line is made before the assignment below, so the log holds the caller's old value and
    // not the new one.
    const int answer = t_callLogSession::GetCoreInfo(item, value);
    // Item 3 sets 1003 and returns Answer(), 7 by default, so a caller that mixes up the value and
    // the result is noticed.
    return (value = 1000 + item), answer;
  }
  int GetComposingInfo(int item, int& value) override {
    const int answer = t_callLogSession::GetComposingInfo(item, value);
    return (value = 1000 + item), answer;
  }
  int GetCandidateInfo(int index, int item, int& value) override {
    const int answer = t_callLogSession::GetCandidateInfo(index, item, value);
    // Index 2 and item 3 set 1203. The values identify the pair as long as items stay within 0 to
    // 99; item 100 of index 0 would equal item 0 of index 1.
    return (value = 1000 + 100 * index + item), answer;
  }

 private:
  // Needs room for units + 1 units, since the zero unit goes in at out[units]; units of 0 writes
  // that one alone, and a negative count is not allowed. A null buffer is skipped and the count is
  // still returned.
  static int Run(u16* out, int units, int maxCount, u16 unit) {
    if (out) {
      for (int i = 0; i < units; ++i) out[i] = unit;
      out[units] = 0;
    }
    // A limit of 3 gives 3 and a limit of 20 gives 5. The count is not tied to the buffer, which
    // holds one unbroken run and no separate candidates.
    return maxCount < 5 ? maxCount : 5;
  }
  static void Letters(u16* text, int capacity) {
    // Unit 25 is 'Z' and unit 26 is 'A' again, so a shifted or shortened copy is visible. The sum
    // is an int and is cast back to a unit. With a capacity of 0 or less nothing is written;
    // otherwise text must not be null.
    for (int i = 0; i < capacity; ++i) text[i] = static_cast<u16>(u'A' + i % 26);
  }
};
#pragma GCC diagnostic pop
