// Commits of the input session over the real core engine and input manager,
// on a small data folder written from the word list below by the sample
// tables' writers: a committed word is learnt and ranks higher at the next
// conversion, its images are exported, association pages follow within the
// rounds allowed, and an exported image is learnt back while damaged ones
// are refused. It spans every layer, so it lives with the tools' tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/base_word_buffer.h"
#include "engine/vorda_input_shell_impl.h"
#include "engine/word_buffer.h"
#include "testsupport/small_data_folder.h"
#include "testsupport/small_data_session.h"
#include "testsupport/temp_dir.h"

namespace {

class t_readableShell : public t_viewedSession {
 public:
  using t_viewedSession::t_viewedSession;
  u32 AssociationLength() const { return m_nAssociationLength; }
  u32 CodeCount() const { return m_codeBuffer.CodeCount(); }
};

// The words of the folder.
const std::vector<t_smallWord>& Words() {
  static const std::vector<t_smallWord> words = {
      {u"你好", {"ni", "hao"}, 9000}, {u"你", {"ni"}, 8000},   {u"泥", {"ni"}, 300},
      {u"尼", {"ni"}, 200},           {u"好", {"hao"}, 7000},  {u"号", {"hao"}, 2000},
      {u"你们", {"ni", "men"}, 5000}, {u"们", {"men"}, 1000}, {u"中国", {"zhong", "guo"}, 6000},
      {u"中", {"zhong"}, 5000},       {u"国", {"guo"}, 4000},  {u"中国人", {"zhong", "guo", "ren"}, 3000},
      {u"人", {"ren"}, 3000},
  };
  return words;
}

class ShellCommitSampleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_user.IsValid());
    m_data.Serve(WriteSmallDataFiles(Words()));
  }
  std::unique_ptr<t_readableShell> NewShell(t_tempDir& user) {
    std::unique_ptr<t_readableShell> shell = NewServedSession<t_readableShell>(user.Path16(""));
    const t_pinyinSwitch started = SwitchToPinyin26(*shell);
    EXPECT_EQ(started.inputType, 0);
    EXPECT_EQ(started.keyboardType, 0);
    return shell;
  }
  // Commits word for the typed input as a whole; its image.
  std::vector<u8> CommitWhole(t_readableShell& s, const std::u16string& input, const std::u16string& word) {
    (void)s.Type(input);
    const int at = s.Rank(word);
    EXPECT_GE(at, 0);
    EXPECT_EQ(s.Commit(static_cast<u32>(at), 0, VordaInputShellImpl::e_commitCandidate), 0x0F);
    EXPECT_EQ(s.Composing(), word);
    return std::vector<u8>(s.GetWordData(), s.GetWordData() + n_wordBufferLayout::c_nImageSize);
  }

  t_tempDir m_user{"vd_shell_commit"};
  t_servedDataFolder m_data;
};

TEST_F(ShellCommitSampleTest, AFullCommitIsLearntRanksHigherAndIsExported) {
  std::unique_ptr<t_readableShell> s = NewShell(m_user);
  (void)s->Type(u"ni");
  const int before = s->Rank(u"泥");
  ASSERT_GT(before, 0);
  s->Reset();

  const std::vector<u8> image = CommitWhole(*s, u"ni", u"泥");
  (void)s->Type(u"ni");
  const int after = s->Rank(u"泥");
  EXPECT_GE(after, 0);
  EXPECT_LT(after, before) << "the learnt word ranks higher";
  s->Reset();

  // The image of the word learnt, and its compact form within the capacity.
  CVordaCoreWordBuffer word;
  ASSERT_TRUE(word.ReadImage(image.data(), image.size()));
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(word.Word()), static_cast<size_t>(word.WordSize())), u"泥");
  std::vector<u8> compact(n_baseWordBufferLayout::c_nImageSize, 0);
  ASSERT_EQ(s->GetWordData(compact.data(), static_cast<int>(compact.size())), 0);
  CVordaCoreBaseWordBuffer base;
  ASSERT_TRUE(base.ReadImage(compact.data(), compact.size()));
  EXPECT_NE(base.Word()[0] | base.Word()[1], 0) << "a word in the compact form";
  std::vector<u8> cut(n_baseWordBufferLayout::c_nImageSize, 0xAB);
  ASSERT_EQ(s->GetWordData(cut.data(), 100), 0);
  EXPECT_TRUE(std::equal(cut.begin(), cut.begin() + 100, compact.begin()));
  EXPECT_TRUE(std::all_of(cut.begin() + 100, cut.end(), [](u8 b) { return b == 0xAB; }));
  s->Release();
}

TEST_F(ShellCommitSampleTest, AssociationPagesFollowWithinTheRoundsAllowed) {
  std::unique_ptr<t_readableShell> s = NewShell(m_user);
  ASSERT_EQ(s->SetParameter(VordaInputShellImpl::e_settingAssociationRounds, 1), 0);
  (void)s->Type(u"zhongguo");
  const int at = s->Rank(u"中国");
  ASSERT_GE(at, 0);
  const int flags = s->Commit(static_cast<u32>(at), 0, VordaInputShellImpl::e_commitCandidate);
  EXPECT_EQ(s->Composing(), u"中国");
  // Associations followed: a first page of them, the codes gone.
  EXPECT_EQ(flags & 0x4F, 0x4F);
  EXPECT_NE(s->AssociationLength(), 0u);
  EXPECT_EQ(s->CodeCount(), 0u);
  ASSERT_FALSE(s->Run().empty());
  // The one round allowed is used up: committing an association ends the
  // input with that word.
  const std::u16string next = s->Run()[0];
  EXPECT_EQ(s->Commit(0, 0, VordaInputShellImpl::e_commitCandidate), 0x0F);
  EXPECT_EQ(s->Composing(), next);
  EXPECT_EQ(s->AssociationLength(), 0u);
  // Without rounds a full commit always ends the input.
  ASSERT_EQ(s->SetParameter(VordaInputShellImpl::e_settingAssociationRounds, 0), 0);
  (void)s->Type(u"ni");
  EXPECT_EQ(s->Commit(0, 0, VordaInputShellImpl::e_commitCandidate), 0x0F);
  EXPECT_EQ(s->AssociationLength(), 0u);
  s->Release();
}

TEST_F(ShellCommitSampleTest, AnExportedWordIsLearntBackAndDamagedImagesAreRefused) {
  std::vector<u8> image;
  {
    t_tempDir first{"vd_shell_commit_a"};
    std::unique_ptr<t_readableShell> s = NewShell(first);
    image = CommitWhole(*s, u"ni", u"尼");
    s->Release();
  }
  std::unique_ptr<t_readableShell> s = NewShell(m_user);
  (void)s->Type(u"ni");
  const int before = s->Rank(u"尼");
  ASSERT_GT(before, 0);
  s->Reset();

  // Damaged images: nothing is learnt.
  std::vector<u8> longWord = image;
  const u16 tooLong = n_wordBufferLayout::c_nWordUnits + 1;
  longWord[n_wordBufferLayout::c_nOffWordLength] = static_cast<u8>(tooLong & 0xFF);
  longWord[n_wordBufferLayout::c_nOffWordLength + 1] = static_cast<u8>(tooLong >> 8);
  std::vector<u8> oddIds = image;
  oddIds[n_wordBufferLayout::c_nOffIdByteLength] |= 1;
  const struct {
    const char* name;
    const std::vector<u8>* bytes;
    int length;
  } refused[] = {
      {"truncated", &image, static_cast<int>(image.size()) - 1},
      {"no length", &image, 0},
      {"a word length past the word", &longWord, static_cast<int>(longWord.size())},
      {"an odd id length", &oddIds, static_cast<int>(oddIds.size())},
  };
  for (const auto& row : refused) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(s->LearnWord(row.bytes->data(), row.length), -1);
    (void)s->Type(u"ni");
    EXPECT_EQ(s->Rank(u"尼"), before);
    s->Reset();
  }

  EXPECT_EQ(s->LearnWord(image.data(), static_cast<int>(image.size())), 0);
  (void)s->Type(u"ni");
  EXPECT_LT(s->Rank(u"尼"), before) << "learnt back";
  s->Release();
}

}  // namespace
