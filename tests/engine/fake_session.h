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
class t_neutralSession : public i_inputShellImpl {
 public:
  int Init() override { return 0; }
  void Release() override {}
  int SetKeyboardType(EKeyboardType) override { return 0; }
  int SetInputType(InputType) override { return 0; }
  void SetIsHW(bool) override {}
  int SetSuperKeyboardState(u32, bool) override { return 0; }
  void SelectDoubleInputScheme(int) override {}
#define VD_SHELL_OP(R, NAME, IMPL, PARAMS, ARGS, NOIMPL) \
  R IMPL PARAMS override { return R(); }
#define VD_SHELL_VOID(NAME, IMPL, PARAMS, ARGS) \
  void IMPL PARAMS override {}
#include "engine/input_shell_ops.def"
#undef VD_SHELL_OP
#undef VD_SHELL_VOID
};
#pragma GCC diagnostic pop

// Records the calls the tests check, in order, as short texts.
class t_recordingSession : public t_neutralSession {
 public:
  static std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
  }
  static int& StoreAnswer() {
    static int answer = 1;
    return answer;
  }
  static i_inputShellImpl* Make(const u16*, const u16*) { return new t_recordingSession(); }

  t_recordingSession() { Log().push_back("make"); }
  ~t_recordingSession() override { Log().push_back("destroy"); }
  int Init() override { return Add("init"), 0; }
  void Release() override { Add("release"); }
  int SetKeyboardType(EKeyboardType k) override { return Add("keyboard " + std::to_string(k)), 7; }
  int SetInputType(InputType t) override { return Add("input " + std::to_string(t)), 5; }
  void SetIsHW(bool on) override { Add(on ? "hw on" : "hw off"); }
  int Commit(u32 index, u32 mode, u32 kind) override {
    return Add("commit " + std::to_string(index) + " " + std::to_string(mode) + " " + std::to_string(kind)), 15;
  }
  int Refresh(u32 argument) override { return Add("refresh " + std::to_string(argument)), 21; }
  int SetStrokeFilter(u32 type) override { return Add("stroke filter " + std::to_string(type)), 22; }
  int SingleFilter() override { return Add("single filter"), 23; }
  int CommitCloud(u32 packed) override { return Add("commit cloud " + std::to_string(packed)), 24; }
  int PageUp() override { return Add("page up"), 25; }
  int PageDown() override { return Add("page down"), 26; }
  int PageFirst() override { return Add("page first"), 27; }
  int Compose(u32 key, u32 rawKey, u32 flags) override {
    return Add("compose " + std::to_string(static_cast<i32>(key)) + " " + std::to_string(rawKey) + " " +
               std::to_string(flags)),
           71;
  }
  int LearnWord(const u16*, const u16* pinyin, int mode, int value) override {
    return Add(std::string("learn ") + (pinyin ? "pinyin " : "none ") + std::to_string(mode) + " " +
               std::to_string(value)),
           1;
  }
  int GetCandidateWords(u16* out, int units, int maxCount) override {
    out[0] = 1;
    out[1] = u'x';
    out[2] = 0;
    return Add("words " + std::to_string(units) + " " + std::to_string(maxCount)), 1;
  }
  int storeSerData2file(const u16*, int kind) override {
    return Add("store " + std::to_string(kind)), StoreAnswer();
  }

 private:
  static void Add(const std::string& s) { Log().push_back(s); }
};

// One logged call: the operation's name and each argument, space-separated.
// Numbers in decimal (unsigned ones as unsigned), bools as true or false, a
// 16-bit input text in quotes (units above 0x7E as \uXXXX), any other
// pointer as buf, and null as null. Tests build their expected lines with the
// same helper: Call("Compose", 4u, 9u, 0x01020003u).
struct t_callLine {
  const char* name;

  // By value: arrays and literals are taken as the pointers the operations receive.
  template <typename... A>
  std::string operator()(A... args) const {
    std::string line = name;
    ((line += ' ', line += Text(args)), ...);
    return line;
  }

  template <typename T>
  static std::string Text(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
      return v ? "true" : "false";
    } else if constexpr (std::is_same_v<T, const u16*>) {
      if (!v) return "null";
      std::string s = "\"";
      for (const u16* p = v; *p; ++p) {
        if (*p >= 0x20 && *p <= 0x7E) {
          s += static_cast<char>(*p);
        } else {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(*p));
          s += hex;
        }
      }
      return s + "\"";
    } else if constexpr (std::is_pointer_v<T>) {
      return v ? "buf" : "null";
    } else if constexpr (std::is_floating_point_v<T>) {
      return std::to_string(v);
    } else if constexpr (std::is_enum_v<T>) {
      return std::to_string(static_cast<long long>(v));
    } else if constexpr (std::is_unsigned_v<T>) {
      return std::to_string(static_cast<unsigned long long>(v));
    } else {
      return std::to_string(static_cast<long long>(v));
    }
  }
};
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
  static std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
  }
  static int& Answer() {
    static int answer = 7;
    return answer;
  }
  static std::vector<std::string> TakeLog() {
    std::vector<std::string> log;
    log.swap(Log());
    return log;
  }

  t_callLogSession() { Add(Call("make")); }
  ~t_callLogSession() override { Add(Call("destroy")); }
  int Init() override { return Add(Call("Init")), 0; }
  void Release() override { Add(Call("Release")); }
  int SetKeyboardType(EKeyboardType keyboard) override { return Add(Call("SetKeyboardType", keyboard)), 0; }
  // The type "no conversion" cannot be activated; every other type can.
  int SetInputType(InputType type) override {
    return Add(Call("SetInputType", type)), type == INPUT_NONE ? -1 : 0;
  }
  void SetIsHW(bool on) override { Add(Call("SetIsHW", on)); }
  int SetSuperKeyboardState(u32 state, bool on) override {
    return Add(Call("SetSuperKeyboardState", state, on)), Answer();
  }
  void SelectDoubleInputScheme(int scheme) override { Add(Call("SelectDoubleInputScheme", scheme)); }
#define VD_SHELL_OP(R, NAME, IMPL, PARAMS, ARGS, NOIMPL) \
  R IMPL PARAMS override {                               \
    Add(t_callLine{#IMPL} ARGS);                         \
    return static_cast<R>(Answer());                     \
  }
#define VD_SHELL_VOID(NAME, IMPL, PARAMS, ARGS) \
  void IMPL PARAMS override { Add(t_callLine{#IMPL} ARGS); }
#include "engine/input_shell_ops.def"
#undef VD_SHELL_OP
#undef VD_SHELL_VOID

 protected:
  static void Add(const std::string& line) { Log().push_back(line); }
};

// The logging session that also fills the buffers it is handed, each to the
// very bound it is given (so that a bound larger than the caller's buffer
// shows under the address sanitizer), and sets the values it is asked for.
class t_callRecorder : public t_callLogSession {
 public:
  static i_inputShellImpl* Make(const u16*, const u16*) { return new t_callRecorder(); }

  // `units` units of 'w' (or 'c') and the zero unit; min(maxCount, 5) candidates.
  int GetCandidateWords(u16* out, int units, int maxCount) override {
    t_callLogSession::GetCandidateWords(out, units, maxCount);
    return Run(out, units, maxCount, u'w');
  }
  int GetCandidateCodes(u16* out, int units, int maxCount) override {
    t_callLogSession::GetCandidateCodes(out, units, maxCount);
    return Run(out, units, maxCount, u'c');
  }
  // Every unit of out 'p', no zero unit: the capacity bounds the pinyin.
  int GetTextPinyin(u16* out, int capacity, const u16* text) override {
    t_callLogSession::GetTextPinyin(out, capacity, text);
    for (int i = 0; i < capacity; ++i) out[i] = u'p';
    return 0;
  }
  int GetCellDictInfo(const u16* path, u16* out, int capacity) override {
    const int answer = t_callLogSession::GetCellDictInfo(path, out, capacity);
    if (capacity > 0) out[0] = u'H';
    return answer;
  }
  // The whole result text filled with 'A', 'B', ... 'Z', 'A' ... (no zero unit).
  int BuildExtCellDict(const u16* folder, int first, int second, const u16* const* paths, int pathCount, u16* text,
                       int textCapacity) override {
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
    const int answer = t_callLogSession::GetCoreInfo(item, value);
    return (value = 1000 + item), answer;
  }
  int GetComposingInfo(int item, int& value) override {
    const int answer = t_callLogSession::GetComposingInfo(item, value);
    return (value = 1000 + item), answer;
  }
  int GetCandidateInfo(int index, int item, int& value) override {
    const int answer = t_callLogSession::GetCandidateInfo(index, item, value);
    return (value = 1000 + 100 * index + item), answer;
  }

 private:
  static int Run(u16* out, int units, int maxCount, u16 unit) {
    if (out) {
      for (int i = 0; i < units; ++i) out[i] = unit;
      out[units] = 0;
    }
    return maxCount < 5 ? maxCount : 5;
  }
  static void Letters(u16* text, int capacity) {
    for (int i = 0; i < capacity; ++i) text[i] = static_cast<u16>(u'A' + i % 26);
  }
};
#pragma GCC diagnostic pop
