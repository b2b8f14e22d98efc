// An input session for the engine tests: every operation answers a neutral
// value, and the few the tests look at record how they were called.
#pragma once

#include <string>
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
