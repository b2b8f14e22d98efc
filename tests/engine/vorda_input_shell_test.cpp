/*
 * Exercises the shell, the facade on top of it and the handle table that names facades to Java. A
 * recording session is installed through the factory hook, and each call that reaches it adds a
 * line to a static log, so tests compare both the returned number and the exact calls, in order.
 * The shell translates Java's numeric kinds and owns the session's life, while the facade unpacks
 * mode words, command codes and learning requests before handing them down. The log is shared, so
 * tests drain it after setup steps; otherwise the "make" line would show up in the next
 * comparison. The handle test needs no session and runs without the fixture.
 */
#include "engine/vorda_input_shell.h"

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ime.h"
#include "engine/jni/native_context.h"
#include "tests/engine/fake_session.h"

namespace {

using Log = std::vector<std::string>;

class ShellTest : public ::testing::Test {
 protected:
  // The factory is process-wide, so the earlier one is kept for TearDown; the log is static too
  // and may still hold lines from the test before.
  void SetUp() override {
    m_previous = SetInputShellImplFactory(&t_recordingSession::Make);
    t_recordingSession::Log().clear();
  }
  void TearDown() override { SetInputShellImplFactory(m_previous); }
  // Swapping with an empty list hands over the lines and clears the shared log in one step, so
  // each call sees just what happened since the last.
  static Log TakeLog() {
    Log log;
    log.swap(t_recordingSession::Log());
    return log;
  }
  t_inputShellImplFactory m_previous = nullptr;
};

TEST_F(ShellTest, WithoutASessionEveryCallAnswersItsNoSessionResult) {
  VordaInputShell shell;
  // The 7 is a marker: a refused call must leave the caller's array as it was, not even writing a
  // terminating zero.
  u16 out[8] = {7};
  EXPECT_EQ(shell.GetComposingText(out, 8), -1);
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(shell.RestoreLastWord(), 1);
  EXPECT_EQ(shell.GetWordData(nullptr, 0), 0);
  EXPECT_EQ(shell.ChangeCmDict2UUD(u"x", 1), 0);
  EXPECT_EQ(shell.GetTotalWordLearnNum(), 0.0f);
  EXPECT_EQ(shell.SetKeyboardType(0), -1);
  EXPECT_EQ(shell.SetInputType(2), -1);
  EXPECT_EQ(shell.SetSuperKeyboardState(0, true), -1);
  shell.SaveUserDict();  // nothing to do, nothing breaks
  EXPECT_TRUE(TakeLog().empty());
}

TEST_F(ShellTest, JavaKindsAreTranslated) {
  VordaInputShell shell;
  ASSERT_EQ(shell.Init(u"/sys/", u"/usr/"), 0);
  // Drops the "make" line so that the first row starts from an empty log.
  TakeLog();
  // Kind 0 succeeds without a call, kinds 1 to 5 go down by one, but 6 becomes 7 and 7 becomes 5,
  // so the translation cannot be a plain subtraction. The 7 in the result column is the session's
  // own answer passed through.
  const struct {
    u32 kind;
    int result;
    Log log;
  } keyboards[] = {{0, 0, {}},           {1, 7, {"keyboard 0"}}, {2, 7, {"keyboard 1"}}, {3, 7, {"keyboard 2"}},
                   {4, 7, {"keyboard 3"}}, {5, 7, {"keyboard 4"}}, {6, 7, {"keyboard 7"}}, {7, 7, {"keyboard 5"}},
                   {8, -1, {}}};
  for (const auto& row : keyboards) {
    SCOPED_TRACE("keyboard kind " + std::to_string(row.kind));
    EXPECT_EQ(shell.SetKeyboardType(row.kind), row.result);
    EXPECT_EQ(TakeLog(), row.log);
  }
  // Kinds 3, 4 and 5 all select input 4 and differ by the handwriting flag: off for 3, on for 4
  // and 5. The flag is sent before the type, and an unknown kind sends neither.
  const struct {
    u32 kind;
    int result;
    Log log;
  } inputs[] = {{0, 5, {"hw off", "input 5"}}, {1, 5, {"hw off", "input 1"}}, {2, 5, {"hw off", "input 0"}},
                {3, 5, {"hw off", "input 4"}}, {4, 5, {"hw on", "input 4"}},  {5, 5, {"hw on", "input 4"}},
                {6, -1, {}}};
  for (const auto& row : inputs) {
    SCOPED_TRACE("input kind " + std::to_string(row.kind));
    EXPECT_EQ(shell.SetInputType(row.kind), row.result);
    EXPECT_EQ(TakeLog(), row.log);
  }
  EXPECT_EQ(shell.SetSuperKeyboardState(4, true), -1);
}

TEST_F(ShellTest, FoldersAreKeptWholeOrRefused) {
  VordaInputShell shell;
  // A path of 199 units is kept in full. One of 250 is refused instead of cut, and the folder kept
  // earlier is dropped along with the session.
  std::u16string longest(199, u'a');
  EXPECT_EQ(shell.Init(longest.c_str(), u"/usr/"), 0);
  EXPECT_EQ(std::u16string(shell.SystemFolder()), longest);
  std::u16string tooLong(250, u'a');
  EXPECT_EQ(shell.Init(tooLong.c_str(), u"/usr/"), -1);
  EXPECT_FALSE(shell.HasImpl());
  EXPECT_EQ(std::u16string(shell.SystemFolder()), u"");
  EXPECT_EQ(shell.Init(), -1);  // no folders kept, no session made
}

TEST_F(ShellTest, InitReleasesTheSessionBeforeMakingTheNext) {
  VordaInputShell shell;
  // Fails for want of folders and logs nothing, which is why the list below begins with the "make"
  // of the next line.
  EXPECT_EQ(shell.Init(), -1);
  ASSERT_EQ(shell.Init(u"/sys/", u"/usr/"), 0);
  EXPECT_EQ(shell.Init(), 0);
  EXPECT_EQ(shell.Init(), 0);
  shell.Release();
  // Init with folders logs just "make"; each later Init without arguments releases and destroys
  // the old session before making and initialising a new one. Two sessions never exist at once.
  EXPECT_EQ(TakeLog(), (Log{"make", "release", "destroy", "make", "init", "release", "destroy", "make", "init",
                            "release", "destroy"}));
}

TEST_F(ShellTest, FacadeDecodesModeWordsCommandsAndLearning) {
  kest::IME ime;
  // The base is named because the facade has an Init of its own, which would hide the one taking
  // folders.
  ASSERT_EQ(ime.VordaInputShell::Init(u"/sys/", u"/usr/"), 0);
  TakeLog();

  // The upper half of the word holds the keyboard kind and the lower half the input kind:
  // 0x00020000 is keyboard 2, sent as "keyboard 1", and input 0, sent as "hw off" and "input 5".
  // The answer 5 is the input call's, not the keyboard's 7.
  EXPECT_EQ(ime.SetMode(0x00020000), 5);
  EXPECT_EQ(TakeLog(), (Log{"hw off", "input 5", "keyboard 1"}));
  EXPECT_EQ(ime.SetMode(0x00020000), 0);  // the same word again changes nothing
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_EQ(ime.Init(), 5);  // applied again after a new session
  EXPECT_EQ(TakeLog(), (Log{"release", "destroy", "make", "init", "hw off", "input 5", "keyboard 1"}));

  // Every command code, with argument 9 and packed word 0x01020003.
  struct {
    // The packed word is read differently per command. Commit splits 0x01020003 into its low half
    // 3, top byte 1 and next byte 2; the others that take it pass it whole, as 16908291. Keys that
    // are no command go to compose with their own code.
    i32 key;
    int answer;
    const char* call;
  } commands[] = {
      {kest::CMD_COMMIT, 15, "commit 3 1 2"},
      {kest::CMD_REFRESH, 21, "refresh 16908291"},
      {kest::CMD_STROKE_FILTER, 22, "stroke filter 16908291"},
      {kest::CMD_SINGLE_FILTER, 23, "single filter"},
      {kest::CMD_COMMIT_CLOUD, 24, "commit cloud 16908291"},
      {kest::CMD_FLOAT_BACKSPACE, 71, "compose 4 9 16908291"},
      {kest::CMD_PAGE_UP, 25, "page up"},
      {kest::CMD_PAGE_DOWN, 26, "page down"},
      {kest::CMD_PAGE_FIRST, 27, "page first"},
      {kest::CMD_BACKSPACE, 71, "compose 8 9 16908291"},
      {'a', 71, "compose 97 9 16908291"},
      {-6, 71, "compose -6 9 16908291"},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.call);
    // The key travels unsigned, so -6 arrives as a huge number and must come out as -6 again in
    // the log.
    EXPECT_EQ(ime.HandleInput(static_cast<u32>(c.key), 9u, 0x01020003u), c.answer);
    EXPECT_EQ(TakeLog(), (Log{c.call}));
  }
  static_assert(kest::COMPOSE_FLOAT_BACKSPACE == 4 && kest::COMPOSE_BACKSPACE == 8, "the keys the Java side expects");

  // By word id, the second text is a number: the sign of "-12" is dropped, text that is no number
  // gives 0, and a value too large stops at INT_MAX. Otherwise it is pinyin, and its presence
  // selects mode 5 or, for null, mode 8.
  ime.LearnWord(u"w", u"123", kest::LEARN_BY_WORD_ID);
  ime.LearnWord(u"w", u"-12", kest::LEARN_BY_WORD_ID);
  ime.LearnWord(u"w", u"x1", kest::LEARN_BY_WORD_ID);
  ime.LearnWord(u"w", u"99999999999", kest::LEARN_BY_WORD_ID);
  ime.LearnWord(u"w", u"ni'hao", 3);
  ime.LearnWord(u"w", nullptr, 3);
  EXPECT_EQ(TakeLog(), (Log{"learn none 10 123", "learn none 10 12", "learn none 10 0",
                            "learn none 10 " + std::to_string(INT_MAX), "learn pinyin 5 3", "learn none 8 3"}));
  static_assert(kest::LEARN_MODE_WORD_ID == 10 && kest::LEARN_MODE_PINYIN == 5 && kest::LEARN_MODE_NO_PINYIN == 8,
                "the modes the session expects");
}

TEST_F(ShellTest, FacadeChecksTheCandidateArray) {
  kest::IME ime;
  ASSERT_EQ(ime.VordaInputShell::Init(u"/sys/", u"/usr/"), 0);
  TakeLog();
  u16 out[13] = {9, 9, 9};
  EXPECT_EQ(ime.GetCandidates(out, 13, 2, 3, kest::CAND_WORDS + 1), 0);  // unknown kind: untouched
  EXPECT_EQ(out[0], 9);
  EXPECT_EQ(ime.GetCandidates(out, 0, 2, 3, kest::CAND_WORDS), -1);  // no room for the zero unit
  EXPECT_EQ(ime.GetCandidates(nullptr, 13, 2, 3, kest::CAND_WORDS), -1);
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_EQ(ime.GetCandidates(out, 13, 2, 3, kest::CAND_WORDS), 1);
  // One unit is held back for the zero, so 12 units pass on 11 and the session must manage with
  // less. Negative sizes become 0, and 0x40000000 x 4 x 2 would wrap to 0 in 32 bits yet still has
  // to give the full 12.
  EXPECT_EQ(ime.GetCandidates(out, 12, 2, 3, kest::CAND_WORDS), 1);  // 2 x 3 x 2 units and a zero need 13
  EXPECT_EQ(ime.GetCandidates(out, 13, -2, -3, kest::CAND_WORDS), 1);
  EXPECT_EQ(ime.GetCandidates(out, 13, 0x40000000, 4, kest::CAND_WORDS), 1);
  EXPECT_EQ(TakeLog(), (Log{"words 12 3", "words 11 3", "words 0 0", "words 12 4"}));
}

TEST(NativeContextTest, HandlesNameOnlyLiveFacades) {
  // Made-up addresses serve as well as real objects here, since the test compares the pointers and
  // never follows them.
  auto* a = reinterpret_cast<kest::IME*>(0x1000);
  auto* b = reinterpret_cast<kest::IME*>(0x2000);
  const int ha = vordaime_jni::AddFacade(a);
  ASSERT_GT(ha, 0);
  EXPECT_EQ(vordaime_jni::FindFacadeByHandle(ha), a);
  EXPECT_EQ(vordaime_jni::RemoveFacade(ha), a);
  EXPECT_EQ(vordaime_jni::FindFacadeByHandle(ha), nullptr);  // stale
  // Reusing the slot must give a new number, or Java code still holding the old handle would reach
  // the wrong facade.
  const int hb = vordaime_jni::AddFacade(b);                 // takes the freed slot
  EXPECT_NE(hb, ha);
  EXPECT_EQ(vordaime_jni::FindFacadeByHandle(ha), nullptr);
  EXPECT_EQ(vordaime_jni::FindFacadeByHandle(hb), b);
  for (int value : {0, -1, 1, 12345, INT_MAX, hb + 16}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(vordaime_jni::FindFacadeByHandle(value), nullptr);
  }
  std::vector<int> handles;
  // Starts at 1 because b still holds a slot; the loop fills the rest, so the next add finds no
  // room and answers 0.
  for (int i = 1; i < vordaime_jni::kMaxFacades; ++i) handles.push_back(vordaime_jni::AddFacade(a));
  EXPECT_EQ(vordaime_jni::AddFacade(a), 0);  // full
  for (int h : handles) EXPECT_EQ(vordaime_jni::RemoveFacade(h), a);
  // Leaves the process-wide table without entries from this test.
  EXPECT_EQ(vordaime_jni::RemoveFacade(hb), b);
}

}  // namespace
