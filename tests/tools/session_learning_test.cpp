// What learning does to the page, typed through the input session over the
// complete sample folder: commit, type again, read the page and its flags.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/tools/sample_folder_fixture.h"
#include "testsupport/small_data_session.h"

namespace {

using S = VordaInputShellImpl;

class SessionLearningTest : public t_sampleFolderTest {
 protected:
  SessionLearningTest() : t_sampleFolderTest("vd_session_learning") {}
  std::unique_ptr<t_viewedSession> Open() {
    std::unique_ptr<t_viewedSession> s = NewServedSession(m_dir.Path16(""));
    const t_pinyinSwitch started = SwitchToPinyin26(*s);
    EXPECT_EQ(started.inputType, 0);
    EXPECT_EQ(started.keyboardType, 0);
    return s;
  }
  // Types input and commits word from its page; false when it is not there.
  static bool CommitWord(t_viewedSession& s, const std::u16string& input, const std::u16string& word) {
    (void)s.Type(input);
    const int at = s.Rank(word);
    if (at < 0) return false;
    (void)s.Commit(static_cast<u32>(at), 0, S::e_commitCandidate);
    return true;
  }
};

std::string Utf8(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

TEST_F(SessionLearningTest, Probe) {
  std::unique_ptr<t_viewedSession> s = Open();
  ASSERT_EQ(s->SetParameter(S::e_settingContextAdjust, 1), 0);
  for (const char16_t* in : {u"shishi", u"ni'h", u"ni'ha", u"ni'hao", u"wo'me", u"lueguo", u"nihao"}) {
    s->Reset();
    (void)s->Type(in);
    std::string line = Utf8(in) + " [" + Utf8(s->Composing()) + "]:";
    const std::vector<std::u16string> run = s->Run();
    for (size_t i = 0; i < run.size() && i < 12; ++i) line += " " + Utf8(run[i]);
    std::printf("%s\n", line.c_str());
  }
  s->Reset();
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(CommitWord(*s, u"women", u"我们"));
    EXPECT_TRUE(CommitWord(*s, u"shishi", u"实时"));
  }
  EXPECT_TRUE(CommitWord(*s, u"women", u"我们"));
  for (int k = 0; k < 3; ++k) {
    (void)s->Type(u"shishi");
    const int at = s->Rank(u"实时");
    std::printf("after women: rank %d flag %x first %s\n", at, s->IsContextAwareAdjustCandidate(at),
                Utf8(s->Run()[0]).c_str());
    s->Reset();
  }
  EXPECT_TRUE(CommitWord(*s, u"nihao", u"你好"));
  (void)s->Type(u"shishi");
  std::printf("after nihao: rank %d\n", s->Rank(u"实时"));
  s->Reset();
  s->Release();
}

}  // namespace
