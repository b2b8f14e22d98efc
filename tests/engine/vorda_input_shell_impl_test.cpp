/*
 * Drives an input session built over a manager that counts and logs its calls, then reads back the
 * session, the manager and the process-wide settings to see that the three agree. Construction
 * sizes the page and activates pinyin, later calls switch the input type or keyboard, and Release
 * saves before the manager lets its data go. The settings and the locks outlive a session, so
 * tests write a known value first or reset afterwards. The factory test swaps the registered
 * factory out and has to put it back.
 */
#include "engine/vorda_input_shell_impl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/no_waiting_simple_lock.h"
#include "runtime/parameters.h"
#include "tests/engine/counting_manager.h"

namespace {

// Both types are 16 bits wide, so the cast only renames the units of a u"" literal; the text stays
// zero-terminated and is not copied.
const u16* U(const char16_t* s) { return reinterpret_cast<const u16*>(s); }

// The session over the counting manager; saving is written to the same log
// as the manager's releases.
class t_testSession : public VordaInputShellImpl {
 public:
  explicit t_testSession(t_countingManager* m) : VordaInputShellImpl(U(u"/sys"), U(u"/usr"), m) {}
  // The downcast holds because the constructor accepts nothing but a t_countingManager.
  t_countingManager& M() { return *static_cast<t_countingManager*>(GetManager()); }
  const t_compInfo& Comp() const { return m_compInfo; }
  std::vector<std::string> log;

 protected:
  // Answers success without saving, so Release carries on to the manager's releases and the log
  // shows their order.
  bool SaveUsrDict() override {
    log.push_back("save");
    return true;
  }
};

t_countingManager* NewManager() { return new t_countingManager(); }

class InputSessionTest : public ::testing::Test {
 protected:
  // Lock state is static and survives the session, so it is reset here before the next test builds
  // another one.
  void TearDown() override { t_NoWaitingSimpleLock::ResetAll(); }
};

TEST_F(InputSessionTest, ConstructionSizesThePageAndActivatesPinyin) {
  t_parameters::GetInstance()->SetPageSize(9);
  t_testSession s(NewManager());
  EXPECT_EQ(s.GetPageSize(), VordaInputShellImpl::sc_nInitialPageSize);
  EXPECT_EQ(static_cast<int>(t_parameters::GetInstance()->GetPageSize()), VordaInputShellImpl::sc_nInitialPageSize);
  EXPECT_EQ(t_parameters::GetInstance()->GetInputType(), INPUT_PINYIN);
  EXPECT_EQ(s.M().pyLoads, 1);
  EXPECT_EQ(s.M().enabled, std::vector<InputType>{INPUT_PINYIN});
  EXPECT_EQ(s.GetInputType(), INPUT_PINYIN);
}

TEST_F(InputSessionTest, ASessionIsMadeAlsoWhenPinyinCannotLoad) {
  // Over folders without data the real manager loads nothing: the session
  // still exists and answers with empty pages.
  i_inputShellImpl* s = VordaInputShellImpl::Make(U(u"/nonexistent/sys"), U(u"/nonexistent/usr"));
  ASSERT_NE(s, nullptr);
  u16 version[128];
  EXPECT_GT(s->GetCoreVersion(version, 128), 0) << "the manager exists, the dictionary version is empty";
  s->Release();
  delete s;
}

TEST_F(InputSessionTest, ReleaseSavesThenDeactivatesPinyinStrokeAndEnglishOnce) {
  t_testSession s(NewManager());
  // Attached after construction so that the manager's releases land in the same list as "save",
  // which makes the order across the two objects comparable.
  s.M().log = &s.log;
  s.Release();
  EXPECT_EQ(s.log, (std::vector<std::string>{"save", "release pinyin", "release stroke", "release English"}));
  s.Release();
  EXPECT_EQ(s.log.size(), 4u) << "a second release does nothing";
}

TEST_F(InputSessionTest, InputTypeAndKeyboard) {
  t_testSession s(NewManager());
  EXPECT_EQ(s.SetInputType(INPUT_ENGLISH), 0);
  EXPECT_EQ(t_parameters::GetInstance()->GetInputType(), INPUT_ENGLISH);
  // A refused type must leave session and settings in step: both still say English after the -1.
  EXPECT_EQ(s.SetInputType(INPUT_NONE), -1);
  EXPECT_EQ(s.GetInputType(), INPUT_ENGLISH) << "the type before is kept";
  EXPECT_EQ(t_parameters::GetInstance()->GetInputType(), INPUT_ENGLISH) << "and activated again";

  EXPECT_EQ(s.SetKeyboardType(KEYBOARD_26KEY_SP), 0);
  EXPECT_EQ(t_parameters::GetInstance()->GetKeyboardType(), KEYBOARD_26KEY_SP);
  EXPECT_EQ(s.M().keyboardInits, 1);
  // The user scheme is not passed on as it is: under the 26-key double keyboard it reaches the
  // manager as SP_26KEY_12.
  s.SelectDoubleInputScheme(SP_USER);
  EXPECT_EQ(s.M().schemes, std::vector<ESpType>{SP_26KEY_12});

  // Init re-applies both: the type kept, and the keyboard.
  s.M().enabled.clear();
  // Changes the shared setting without telling the session, so the check after Init can pass only
  // if Init writes the session's own keyboard back.
  t_parameters::GetInstance()->SetKeyboardType(KEYBOARD_9KEY);
  EXPECT_EQ(s.Init(), 0);
  EXPECT_EQ(t_parameters::GetInstance()->GetInputType(), INPUT_ENGLISH);
  EXPECT_EQ(t_parameters::GetInstance()->GetKeyboardType(), KEYBOARD_26KEY_SP);

  s.SetIsHW(true);
  EXPECT_TRUE(s.M().handWriting);
  EXPECT_EQ(s.SetSuperKeyboardState(1, true), 0);
  EXPECT_EQ(s.GetInputType(), INPUT_ENGLISH);
}

TEST_F(InputSessionTest, CoreVersionIsTheEngineVersion) {
  t_testSession s(NewManager());
  u16 a[128], b[128];
  const int n = s.GetCoreVersion(a, 128);
  ASSERT_GT(n, 0);
  EXPECT_EQ(s.Version(b, 128), n);
  EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(a)), std::u16string(reinterpret_cast<char16_t*>(b)));
  // One unit below the minimum capacity is answered with 0 rather than a shortened version.
  EXPECT_EQ(s.GetCoreVersion(a, CVordaCoreEngine::sc_nMinVersionCapacity - 1), 0);
}

TEST_F(InputSessionTest, OperationsNotTakenOverAnswerTheirNoSessionResults) {
  t_testSession s(NewManager());
  i_inputShellImpl& i = s;
  u16 out[8] = {};
  u8 bytes[8] = {};
  EXPECT_EQ(i.GetCloudParameter(bytes, 8), -1);
  EXPECT_EQ(i.GetWordData(bytes, 8), 0);
  EXPECT_EQ(i.ResetInputStatis(), 0);
  EXPECT_EQ(i.GetCloudQuillfenInfo(0, out, 8), -1);
  // Taken over since: without a tone table the tone string is empty.
  EXPECT_EQ(i.GetHWMarkedPinyin(u'a', false, out, 8), 0);
  EXPECT_EQ(i.GetTotalWordLearnNum(), 0.0f);
  EXPECT_EQ(out[0], 0) << "nothing written";
}

TEST_F(InputSessionTest, TheLibraryRegistersTheSessionFactory) {
  // The setter returns the factory it replaces, so passing null is how the registered one is read;
  // until it is set again no session could be made through it.
  const t_inputShellImplFactory registered = SetInputShellImplFactory(nullptr);
  EXPECT_EQ(registered, &VordaInputShellImpl::Make);
  SetInputShellImplFactory(registered);
}

}  // namespace
