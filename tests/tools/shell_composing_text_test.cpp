// The composing text of the real input session while pinyin is typed: every
// typed letter is shown, syllables separated, also where the first
// candidate covers only the start of the input ("niha": the first candidate
// is the word of "ni", and "ha" comes from the syllable network's most
// probable rest). A small data folder is written from the word list below;
// the session spans every layer, so the test lives with the tools' tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/parameters.h"
#include "testsupport/small_data_folder.h"
#include "testsupport/small_data_session.h"
#include "testsupport/temp_dir.h"

namespace {

const std::vector<t_smallWord>& Words() {
  static const std::vector<t_smallWord> words = {
      {u"你好", {"ni", "hao"}, 9000}, {u"你", {"ni"}, 8000},    {u"好", {"hao"}, 7000}, {u"哈", {"ha"}, 3000},
      {u"西安", {"xi", "an"}, 4000},  {u"先", {"xian"}, 5000}, {u"西", {"xi"}, 3000},  {u"安", {"an"}, 2000},
  };
  return words;
}

// The session with the text Enter would commit readable too.
class t_composingSession : public t_viewedSession {
 public:
  using t_viewedSession::t_viewedSession;
  std::u16string EnterCommit() const {
    return std::u16string(reinterpret_cast<const char16_t*>(m_view.enterCommitText), m_view.enterCommitLength);
  }
};

class ShellComposingTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_user.IsValid());
    m_data.Serve(WriteSmallDataFiles(Words()));
    m_session = NewServedSession<t_composingSession>(m_user.Path16(""));
    ASSERT_EQ(m_session->SetInputType(INPUT_PINYIN), 0);
  }
  void TearDown() override {
    if (m_session) m_session->Release();
  }

  // Types keys ('\b' is a backspace) from an empty input.
  void Type(const char* keys) {
    for (int i = 0; i < 70; ++i) (void)m_session->Compose(VordaInputShellImpl::e_keyBackspace, 0u, 0u);
    for (const char* k = keys; *k; ++k) {
      const u32 key = *k == '\b' ? static_cast<u32>(VordaInputShellImpl::e_keyBackspace) : static_cast<u32>(*k);
      (void)m_session->Compose(key, key, 0);
    }
  }

  t_tempDir m_user{"vd_shell_composing"};
  t_servedDataFolder m_data;
  std::unique_ptr<t_composingSession> m_session;
};

TEST_F(ShellComposingTextTest, EveryTypedLetterIsShownWithSyllablesSeparated) {
  const struct {
    EKeyboardType keyboard;
    const char* keys;
    const char16_t* composing;
    const char16_t* enterCommit;  // null: not checked
  } rows[] = {
      {KEYBOARD_26KEY, "n", u"n", u"n"},
      {KEYBOARD_26KEY, "ni", u"ni", u"ni"},
      {KEYBOARD_26KEY, "nih", u"ni'h", u"nih"},
      // The first candidate covers "ni" only; the rest is the network's.
      {KEYBOARD_26KEY, "niha", u"ni'ha", u"niha"},
      {KEYBOARD_26KEY, "niham", u"ni'ha'm", u"niham"},
      {KEYBOARD_26KEY, "nihao", u"ni'hao", u"nihao"},
      {KEYBOARD_26KEY, "nihao\b", u"ni'ha", u"niha"},
      {KEYBOARD_26KEY, "xian", u"xian", u"xian"},
      {KEYBOARD_26KEY, "xi'an", u"xi'an", nullptr},
      // The whole sentence leads: it reads the word of two syllables.
      {KEYBOARD_26KEY, "xiann", u"xi'an'n", u"xiann"},
      // A separator typed last stays shown.
      {KEYBOARD_26KEY, "ha'", u"ha'", nullptr},
      // Nine keys: the digits are shown as the syllables they spell.
      {KEYBOARD_9KEY, "6442", u"ni'ha", nullptr},
      {KEYBOARD_9KEY, "64426", u"ni'hao", nullptr},
      {KEYBOARD_9KEY, "94'26", u"xi'an", nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.keys) + (row.keyboard == KEYBOARD_9KEY ? " on nine keys" : ""));
    ASSERT_EQ(m_session->SetKeyboardType(row.keyboard), 0);
    Type(row.keys);
    ASSERT_FALSE(m_session->Run().empty()) << "the input converts";
    EXPECT_EQ(m_session->Composing(), row.composing);
    if (row.enterCommit) {
      EXPECT_EQ(m_session->EnterCommit(), row.enterCommit);
    }
  }
}

}  // namespace
