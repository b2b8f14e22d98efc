// The input session over the real core engine and input manager: a small
// data folder is written from the word list below by the sample tables'
// writers, pinyin is typed key by key, and the candidate run is read. It
// spans every layer, so it lives with the tools' tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/parameters.h"
#include "testsupport/small_data_folder.h"
#include "testsupport/small_data_session.h"
#include "testsupport/temp_dir.h"

namespace {

// The words of the folder.
const std::vector<t_smallWord>& Words() {
  static const std::vector<t_smallWord> words = {
      {u"你好", {"ni", "hao"}, 9000}, {u"你", {"ni"}, 8000},   {u"泥", {"ni"}, 300},     {u"好", {"hao"}, 7000},
      {u"号", {"hao"}, 2000},         {u"你们", {"ni", "men"}, 5000}, {u"们", {"men"}, 1000},
      {u"中国", {"zhong", "guo"}, 6000}, {u"中", {"zhong"}, 5000}, {u"国", {"guo"}, 4000},
  };
  return words;
}

class ShellRealEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_user.IsValid());
    m_data.Serve(WriteSmallDataFiles(Words()));
  }

  t_tempDir m_user{"vd_shell_real"};
  t_servedDataFolder m_data;
};

TEST_F(ShellRealEngineTest, PinyinTypedKeyByKeyGivesItsWordsInTheRun) {
  std::unique_ptr<t_viewedSession> session = NewServedSession(m_user.Path16(""));
  t_viewedSession& shell = *session;
  ASSERT_EQ(shell.SetInputType(INPUT_PINYIN), 0) << "pinyin input loads over the written folder";
  ASSERT_EQ(shell.SetKeyboardType(KEYBOARD_26KEY), 0);

  int flags = 0;
  for (char16_t c : std::u16string(u"nihao")) flags = shell.Compose(c, c, 0);
  EXPECT_EQ(flags & 0x47, 0x47);
  const std::vector<std::u16string> run = shell.Run();
  ASSERT_FALSE(run.empty());
  EXPECT_EQ(run[0], u"你好");
  EXPECT_EQ(shell.CandidateCount(), run.size());

  // A backspace converts the shorter input again.
  for (int i = 0; i < 3; ++i) (void)shell.Compose(VordaInputShellImpl::e_keyBackspace, 0u, 0u);
  const std::vector<std::u16string> ni = shell.Run();
  ASSERT_FALSE(ni.empty());
  EXPECT_EQ(ni[0], u"你");
  shell.Release();
}

}  // namespace
