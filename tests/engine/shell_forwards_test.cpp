// The session's plain forwards and small entry points over a fake input
// manager: what reaches the manager, what is refused before it, the answers
// as the host reads them, and the user-data lock around the entries that
// change user data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dict/py_tree.h"
#include "dict/single_word_tone_string.h"
#include "dict/syllable_table.h"
#include "engine/user_data_lock.h"
#include "engine/vorda_input_shell_impl.h"
#include "runtime/parameters.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/py_tree_writer.h"
#include "testsupport/sw_tone_writer.h"
#include "tests/engine/canned_engine_shell.h"
#include "tests/engine/counting_manager.h"

namespace {

const u16* U(const char16_t* s) { return reinterpret_cast<const u16*>(s); }
std::u16string Str(const u16* s) { return s ? std::u16string(reinterpret_cast<const char16_t*>(s)) : u"(null)"; }

// Whether a thread other than this one could take the user-data lock now.
bool LockFreeForOthers() {
  bool free = false;
  std::thread other([&free] {
    std::recursive_mutex& m = UserDataMutex();
    if (m.try_lock()) {
      free = true;
      m.unlock();
    }
  });
  other.join();
  return free;
}

// Records what reaches it, and whether the user-data lock was held then.
class t_forwardManager : public t_countingManager {
 public:
  int MergeUUD2UsrDict(const u16* path) override { return Reached("merge", path), answer; }
  int ChangeUUDs2UsrDict(const u16* folder) override { return Reached("uuds", folder), answer; }
  int ChangeUsrDict2UUD(const u16* path) override { return Reached("export", path), answer; }
  int ChangeCmDict2UUD(const u16* path) override { return Reached("common", path), answer > 0 ? 1 : 0; }
  int GetHistoryInputStatis(unsigned& total, unsigned& best) override {
    Reached("history");
    total = 4321;
    best = 56;
    return answer > 0 ? 1 : 0;
  }
  int InputStatisAddWord(int count, unsigned high, unsigned low) override {
    Reached("add");
    numbers = {count, static_cast<int>(high), static_cast<int>(low)};
    return answer > 0 ? 1 : 0;
  }
  bool ResetInputStatis() override { return Reached("reset"), answer > 0; }
  bool BuildUpdateApp(const char*, const char*, const char*) override { return Reached("update"), answer > 0; }
  bool SetAppEnv(const u16* name) override { return Reached("app", name), true; }
  int SetCaPrecedeText(unsigned, u16*, u16*, int, bool, bool) override { return Reached("context"), 1; }
  int ImportPosCorrectUsrInfo(const short* data, int count, int field, int kind, const short*, int) override {
    Reached("touch");
    numbers = {count, field, kind, data && count > 0 ? data[count - 1] : -1};
    return answer > 0 ? 1 : 0;
  }
  int GetPyInputPrediction(const u16* input, u16* letters, u8* groups) override {
    Reached("predict", input);
    for (int i = 0; i < sc_nPredictLetters; ++i) letters[i] = static_cast<u16>(u'z' - i);
    for (int i = 0; i < sc_nPredictGroups; ++i) groups[i] = static_cast<u8>(i + 5);
    return answer > 0 ? sc_nPredictGroups : 0;
  }
  bool CalibrateName(const u16* name, u16* out) override {
    Reached("name", name);
    for (int i = 0; i < calibrated; ++i) out[i] = u'n';
    out[calibrated] = 0;
    return answer > 0;
  }

  void Reached(const char* what, const u16* text = nullptr) {
    calls.push_back(what);
    texts.push_back(Str(text));
    locked.push_back(!LockFreeForOthers());
  }

  int answer = 3;
  std::vector<std::string> calls;
  std::vector<std::u16string> texts;
  std::vector<bool> locked;
  std::vector<int> numbers;
  int calibrated = 4;
};

class t_forwardShell : public VordaInputShellImpl {
 public:
  t_forwardShell() : VordaInputShellImpl(U(u"/sys"), U(u"/usr"), new t_forwardManager()) {}
  t_forwardManager& M() { return *static_cast<t_forwardManager*>(GetManager()); }
};

class ShellForwardsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(m_shell.GetManager(), nullptr); }
  void TearDown() override { t_parameters::DestroyInstance(); }
  t_forwardShell m_shell;
};

TEST_F(ShellForwardsTest, ExchangeConversionsReadThePathToItsLengthUnderTheLock) {
  using t_call = std::function<int(VordaInputShellImpl&, const u16*, int)>;
  const struct {
    const char* name;
    t_call call;
    int answer;   // the manager's answer of 3 as the session gives it
    int refused;  // a path refused before the manager
  } rows[] = {
      {"merge", [](VordaInputShellImpl& s, const u16* p, int n) { return s.MergeUUD2UsrDict(p, n); }, 3, -1},
      {"uuds", [](VordaInputShellImpl& s, const u16* p, int n) { return s.ChangeUUDs2UsrDict(p, n); }, 3, -1},
      {"export", [](VordaInputShellImpl& s, const u16* p, int n) { return s.ChangeUsrDict2UUD(p, n); }, 3, -1},
      {"common", [](VordaInputShellImpl& s, const u16* p, int n) { return s.ChangeCmDict2UUD(p, n); }, 1, 0},
  };
  const int most = CVordaCoreEngine::sc_nMaxPathUnits;
  const std::u16string longest(static_cast<size_t>(most), u'p');
  const std::u16string tooLong(static_cast<size_t>(most) + 1, u'p');
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    t_forwardManager& m = m_shell.M();
    m.calls.clear(), m.texts.clear(), m.locked.clear();
    // The host's text need not end at its length.
    EXPECT_EQ(row.call(m_shell, U(u"/d/用户.uudJUNK"), 9), row.answer);
    EXPECT_EQ(row.call(m_shell, U(longest.c_str()), most), row.answer);
    ASSERT_EQ(m.calls, (std::vector<std::string>{row.name, row.name}));
    EXPECT_EQ(m.texts[0], u"/d/用户.uud");
    EXPECT_EQ(m.texts[1], longest);
    EXPECT_EQ(m.locked, (std::vector<bool>{true, true})) << "a save on another thread waits for it";
    for (int length : {0, -1, most + 1}) {
      SCOPED_TRACE("length " + std::to_string(length));
      EXPECT_EQ(row.call(m_shell, U(tooLong.c_str()), length), row.refused);
    }
    EXPECT_EQ(row.call(m_shell, nullptr, 4), row.refused);
    EXPECT_EQ(m.calls.size(), 2u) << "refused before the manager";
  }
  EXPECT_TRUE(LockFreeForOthers()) << "given back after each call";
}

TEST_F(ShellForwardsTest, StatisticsHoldTheLockAndAnswerAsTheHostReadsThem) {
  t_forwardManager& m = m_shell.M();
  int counters[3] = {-7, -7, -7};
  EXPECT_EQ(m_shell.GetHistoryInputStatis(counters, 1), 0);
  EXPECT_EQ(m_shell.GetHistoryInputStatis(nullptr, 2), 0);
  EXPECT_EQ(counters[0], -7) << "no room for both counters: nothing written";
  EXPECT_TRUE(m.calls.empty());
  EXPECT_EQ(m_shell.GetHistoryInputStatis(counters, VordaInputShellImpl::sc_nHistoryCounters), 1);
  EXPECT_EQ(counters[0], 4321);
  EXPECT_EQ(counters[1], 56);
  EXPECT_EQ(counters[2], -7);
  // A time's halves reach the statistics as they came.
  EXPECT_EQ(m_shell.InputStatisAddWord(5, 0x1F, -2), 1);
  EXPECT_EQ(m.numbers, (std::vector<int>{5, 0x1F, -2}));
  EXPECT_EQ(m_shell.ResetInputStatis(), 1) << "a boolean on the host: 1, not 0, for success";
  EXPECT_EQ(m.calls, (std::vector<std::string>{"history", "add", "reset"}));
  EXPECT_EQ(m.locked, (std::vector<bool>{true, true, true}));

  m.answer = 0;
  counters[0] = -7;
  EXPECT_EQ(m_shell.GetHistoryInputStatis(counters, 2), 0);
  EXPECT_EQ(counters[0], -7) << "a failed read writes nothing";
  EXPECT_EQ(m_shell.InputStatisAddWord(0, 0, 0), 0);
  EXPECT_EQ(m_shell.ResetInputStatis(), 0);
}

TEST_F(ShellForwardsTest, SmallForwardsAnswerTheirCodes) {
  t_forwardManager& m = m_shell.M();
  EXPECT_EQ(m_shell.BuildUpdateApp("a", "b", "c"), 0);
  m.answer = 0;
  EXPECT_EQ(m_shell.BuildUpdateApp("a", "b", "c"), -1);
  EXPECT_EQ(m_shell.SelectHWCandidate(nullptr), 0);
  EXPECT_EQ(m_shell.SelectHWCandidate(U(u"")), 0);
  u16 out[8] = {7, 7};
  EXPECT_EQ(m_shell.GetTextPinyin(out, 8, nullptr), -1);
  EXPECT_EQ(m_shell.GetFirstCandBeforeCaAdjust(out, 0), -1);
  EXPECT_EQ(m_shell.GetCandidateProbableNum(), 0) << "the fake's conversion interface has none";
}

TEST_F(ShellForwardsTest, PackageNameIsReadToItsLength) {
  t_forwardManager& m = m_shell.M();
  m_shell.SetClientPackageName(U(u"com.example.chatXYZ"), 16);
  m_shell.SetClientPackageName(U(u"short"), 99);  // ends at its 0
  m_shell.SetClientPackageName(U(u"ignored"), -1);
  m_shell.SetClientPackageName(nullptr, 4);
  EXPECT_EQ(m.calls, (std::vector<std::string>{"app", "app"}));
  EXPECT_EQ(m.texts, (std::vector<std::u16string>{u"com.example.chat", u"short"}));
}

TEST_F(ShellForwardsTest, SentenceStartAndSelectionReachTheContextUnderTheLock) {
  t_forwardManager& m = m_shell.M();
  m_shell.SetSentenceStart();
  m_shell.UpdateSelection(1);
  m_shell.UpdateSelection(1);  // a second change of the selection ends the successive input
  ASSERT_EQ(m.calls, (std::vector<std::string>{"context", "context"}));
  EXPECT_EQ(m.locked, (std::vector<bool>{true, true}));
}

TEST_F(ShellForwardsTest, TouchDataMustLieInWhatTheHostGave) {
  t_forwardManager& m = m_shell.M();
  const i16 data[6] = {'n', 10, 20, '#', 0, 0};
  const struct {
    const char* name;
    const i16* data;
    int length, count, field, start, kind;
    bool reached;
  } rows[] = {
      {"all of it", data, 6, 6, 1, 0, 2, true},
      {"part of it", data, 6, 3, 2, 0, 2, true},
      {"count past the array", data, 5, 6, 1, 0, 2, false},
      {"negative length", data, -1, 0, 1, 0, 2, false},
      {"no data with a length", nullptr, 6, 6, 1, 0, 2, false},
      {"the rejection field reads no data", nullptr, 0, 9, 4, 0, 2, true},
      {"field 5", data, 6, 6, 5, 0, 2, false},
      {"kind 3", data, 6, 6, 1, 0, 3, false},
      {"negative start", data, 6, 6, 1, -1, 2, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    m.calls.clear();
    m.numbers.clear();
    EXPECT_EQ(m_shell.ImportPosCorrectUsrInfo(row.data, row.length, row.count, row.field, row.start, row.kind),
              row.reached ? 1 : 0);
    EXPECT_EQ(m.calls.size(), row.reached ? 1u : 0u);
    if (row.reached && row.data) {
      EXPECT_EQ(m.numbers, (std::vector<int>{row.count, row.field, row.kind, row.data[row.count - 1]}));
    }
  }
  m.answer = 0;
  EXPECT_EQ(m_shell.ImportPosCorrectUsrInfo(data, 6, 6, 1, 0, 2), 0) << "nothing learnt";
}

TEST_F(ShellForwardsTest, CalibratedNameGoesOutWholeAsATruthValue) {
  t_forwardManager& m = m_shell.M();
  u16 out[8];
  const struct {
    int calibrated, capacity, result;
    const char16_t* text;
  } rows[] = {{4, 5, 1, u"nnnn"}, {4, 8, 1, u"nnnn"}, {4, 4, 0, u""}, {0, 1, 1, u""}};
  for (const auto& row : rows) {
    SCOPED_TRACE("capacity " + std::to_string(row.capacity));
    m.calibrated = row.calibrated;
    std::fill(std::begin(out), std::end(out), 0x7777);
    EXPECT_EQ(m_shell.ProfileNameForSpeechRecognition(U(u"张三"), out, row.capacity), row.result);
    EXPECT_EQ(Str(out), row.text);
  }
  EXPECT_EQ(m_shell.ProfileNameForSpeechRecognition(U(u"张三"), out, 0), 0);
  EXPECT_EQ(m_shell.ProfileNameForSpeechRecognition(nullptr, out, 8), 0);
  m.answer = 0;
  EXPECT_EQ(m_shell.ProfileNameForSpeechRecognition(U(u"张三"), out, 8), 0);
}

TEST_F(ShellForwardsTest, NextLettersNeedRoomForAllOfThem) {
  t_forwardManager& m = m_shell.M();
  constexpr int kLetters = CInputManager::sc_nPredictLetters;
  constexpr int kGroups = CInputManager::sc_nPredictGroups;
  const std::u16string longest(static_cast<size_t>(c_nMaxInputUnits), u'a');
  const std::u16string tooLong(static_cast<size_t>(c_nMaxInputUnits) + 1, u'a');
  const struct {
    const char* name;
    const char16_t* input;
    int inputLength, letters, groups;
    int result;
    const char16_t* seen;  // what reached the prediction
  } rows[] = {
      {"read to its length", u"nihXYZ", 3, kLetters, kGroups, kGroups, u"nih"},
      {"ends at its 0", u"ni", 40, kLetters, kGroups, kGroups, u"ni"},
      {"the longest input", longest.c_str(), c_nMaxInputUnits, kLetters, kGroups, kGroups, longest.c_str()},
      {"longer than any input", tooLong.c_str(), c_nMaxInputUnits + 1, kLetters, kGroups, -1, nullptr},
      {"letters one short", u"ni", 2, kLetters - 1, kGroups, -1, nullptr},
      {"groups one short", u"ni", 2, kLetters, kGroups - 1, -1, nullptr},
      {"negative length", u"ni", -1, kLetters, kGroups, -1, nullptr},
      {"no input", nullptr, 2, kLetters, kGroups, -1, nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    m.calls.clear(), m.texts.clear();
    std::vector<u16> letters(kLetters + 1, 0x7777);
    std::vector<i8> groups(kGroups + 1, 0x77);
    EXPECT_EQ(m_shell.GetNextSuggestKey_Pinyin(row.input ? U(row.input) : nullptr, row.inputLength, letters.data(),
                                               row.letters, groups.data(), row.groups),
              row.result);
    if (row.seen) {
      ASSERT_EQ(m.texts, (std::vector<std::u16string>{row.seen}));
      EXPECT_EQ(letters[0], u'z');
      EXPECT_EQ(letters[kLetters - 1], u'z' - (kLetters - 1));
      EXPECT_EQ(groups[kGroups - 1], kGroups + 4);
    } else {
      EXPECT_TRUE(m.calls.empty());
      EXPECT_EQ(letters[0], 0x7777) << "refused whole";
    }
    EXPECT_EQ(letters[kLetters], 0x7777);
    EXPECT_EQ(groups[kGroups], 0x77);
  }
}

// ---- Candidates over canned pages ----

class t_pagedShell : public t_cannedShell {
 public:
  u16* EnMatchCounts() { return m_result.EnMatchCounts(); }
};

// The first line of a candidate's diagnostic text: its word.
std::u16string FirstLine(const u16* text) {
  const std::u16string s = Str(text);
  return s.substr(0, s.find(u'\n'));
}

TEST(ShellCandidateInfoTest, DiagnosticTextComesFromThePageThatHoldsTheCandidate) {
  const std::vector<std::u16string> words = t_cannedShell::Numbered(20);
  for (bool cache : {false, true}) {
    SCOPED_TRACE(cache ? "float page cache on" : "float page cache off");
    t_pagedShell s;
    ASSERT_EQ(s.SetParameter(t_cannedShell::e_settingFloatPageCache, cache ? 1 : 0), 0);
    ASSERT_EQ(s.SetParameter(t_cannedShell::e_settingPageSize, 8), 0);
    s.Words(u"ni", words);
    for (char16_t c : std::u16string(u"ni")) (void)s.Compose(c, c, 0);
    (void)s.PageDown();
    (void)s.PageDown();
    ASSERT_EQ(s.PageState().start, 16u);
    const int seen = static_cast<int>(s.PageState().seen);
    const struct {
      const char* name;
      int index;
      const char16_t* word;  // null: no page holds it
    } rows[] = {
        {"the current page", 17, u"w17"},
        {"the page before", 9, u"w9"},
        {"the first page", 3, cache ? u"w3" : nullptr},
        {"-1", -1, nullptr},
        {"seenCount", seen, nullptr},
        {"far above", 1 << 30, nullptr},
    };
    for (const auto& row : rows) {
      SCOPED_TRACE(row.name);
      u16 out[CVordaCoreResult::sc_nMinInfoCapacity];
      std::fill(std::begin(out), std::end(out), 0x7777);
      const int n = s.GetResultElementInfo(row.index, out, CVordaCoreResult::sc_nMinInfoCapacity);
      if (row.word) {
        EXPECT_GT(n, 0);
        EXPECT_EQ(FirstLine(out), row.word);
      } else {
        EXPECT_EQ(n, 0);
        EXPECT_EQ(out[0], 0) << "an empty text";
      }
    }
    u16 small[CVordaCoreResult::sc_nMinInfoCapacity - 1];
    EXPECT_EQ(s.GetResultElementInfo(17, small, CVordaCoreResult::sc_nMinInfoCapacity - 1), 0);
    EXPECT_EQ(small[0], 0);
    EXPECT_EQ(s.GetResultElementInfo(17, nullptr, CVordaCoreResult::sc_nMinInfoCapacity), 0);
    t_parameters::DestroyInstance();
  }
}

TEST(ShellCandidateInfoTest, AssociationPagesAreReadAtTheIndexItself) {
  t_pagedShell s;
  s.ShowAssociations({u"a0", u"a1"});
  u16 out[CVordaCoreResult::sc_nMinInfoCapacity];
  EXPECT_GT(s.GetResultElementInfo(1, out, CVordaCoreResult::sc_nMinInfoCapacity), 0);
  EXPECT_EQ(FirstLine(out), u"a1");
  EXPECT_EQ(s.GetResultElementInfo(2, out, CVordaCoreResult::sc_nMinInfoCapacity), 0);
  EXPECT_EQ(out[0], 0);
  t_parameters::DestroyInstance();
}

TEST(ShellCandidateInfoTest, EnglishMatchCountsGoOutAllOrNone) {
  t_pagedShell s;
  s.Words(u"ab", t_cannedShell::Numbered(3));
  for (char16_t c : std::u16string(u"ab")) (void)s.Compose(c, c, 0);
  constexpr int kCounts = CVordaCoreResult::sc_nEnMatchCounts;
  for (int i = 0; i < kCounts; ++i) s.EnMatchCounts()[i] = static_cast<u16>(100 + i);
  std::vector<u16> out(kCounts + 1, 0x7777);
  s.GetNextSuggestKey_EN(out.data(), kCounts - 1);
  EXPECT_EQ(out[0], 0x7777) << "no room for every letter: nothing written";
  s.GetNextSuggestKey_EN(nullptr, kCounts);
  s.GetNextSuggestKey_EN(out.data(), kCounts);
  EXPECT_EQ(out[0], 100);
  EXPECT_EQ(out[kCounts - 1], 100 + kCounts - 1);
  EXPECT_EQ(out[kCounts], 0x7777);
  t_parameters::DestroyInstance();
}

// ---- Tone strings, over a small tone table ----

class ShellToneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<u8> py;
    ASSERT_TRUE(WritePyTreeImage(EnginePyTreeDesc(), py));
    m_provider.SetFile("lumo_py.bin", py);
    t_swToneDesc tones;
    tones.chars[u'中'] = {{Py("zhong"), 1}, {Py("zhong"), 4}};
    std::vector<u8> sw;
    ASSERT_TRUE(WriteSwToneImage(tones, sw));
    m_provider.SetFile("lumo_sw_ts.bin", sw);
  }
  void TearDown() override {
    CSingleWordToneString::DestroyInstance();
    t_pyTree::DestroyInstance();
    t_parameters::DestroyInstance();
  }
  static u16 Py(const char* s) { return static_cast<u16>(FindPinyinSyllable(s, static_cast<int>(std::strlen(s)))); }
  t_memoryDictProvider m_provider;
  t_dictBaseProviderScope m_scope{&m_provider};
};

TEST_F(ShellToneTest, ToneStringGoesOutWholeOrNotAtAll) {
  t_forwardShell shell;
  const std::u16string tone = u"(zhōng,zhòng)";
  const int n = static_cast<int>(tone.size());
  const struct {
    int capacity;
    int result;
  } rows[] = {{n + 1, n}, {n + 2, n}, {n, -1}, {1, -1}};
  for (const auto& row : rows) {
    SCOPED_TRACE("capacity " + std::to_string(row.capacity));
    std::vector<u16> out(static_cast<size_t>(n) + 4, 0x7777);
    EXPECT_EQ(shell.GetHWMarkedPinyin(u'中', false, out.data(), row.capacity), row.result);
    EXPECT_EQ(Str(out.data()), row.result < 0 ? u"" : tone) << "never a cut list of tones";
    EXPECT_EQ(out[static_cast<size_t>(row.capacity)], 0x7777) << "nothing past the capacity";
  }
  u16 out[4] = {7, 7, 7, 7};
  EXPECT_EQ(shell.GetHWMarkedPinyin(u'口', false, out, 4), 0) << "no tones: an empty text";
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(shell.GetHWMarkedPinyin(u'中', false, out, 0), -1);
  EXPECT_EQ(shell.GetHWMarkedPinyin(u'中', false, nullptr, 16), -1);
}

}  // namespace
