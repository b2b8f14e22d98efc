// The features whose tables the sample folder holds, each typed through the
// input session over the folder scripts/main.sh builds (the sample data with
// the corpus counts): fuzzy pinyin, key correction, the stroke filter,
// associations after a commit, the learnt word's typed codes, e-mail
// completion, and the first pages of common syllables. Skipped without the
// open data or the counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dict/input_str_coder.h"
#include "dict/syllable_table.h"
#include "dict/traditional_convert_engine.h"
#include "runtime/input_info.h"
#include "testsupport/utf8_text.h"
#include "tests/tools/sample_folder_fixture.h"
#include "testsupport/small_data_session.h"

namespace {

using S = VordaInputShellImpl;

class t_sampleSession : public t_viewedSession {
 public:
  using t_viewedSession::t_viewedSession;
  u32 AssociationLength() const { return m_nAssociationLength; }
};

class SessionSampleDataTest : public t_sampleFolderTest {
 protected:
  SessionSampleDataTest() : t_sampleFolderTest("vd_session_sample", VORDAIME_CORPUS_COUNTS) {}
  void SetUp() override {
    t_sampleFolderTest::SetUp();
    if (Stopped()) return;
    // The folder on disk as well, as the natives open it: the input-string
    // list is read as a file, not mapped.
    std::string failed;
    ASSERT_GT(WriteDataFolder(m_sys.Folder(), *m_pFiles, &failed), 0) << failed;
    const std::u16string sys = m_sys.Path16("");
    const std::u16string user = m_dir.Path16("");
    m_session = std::make_unique<t_sampleSession>(reinterpret_cast<const u16*>(sys.c_str()),
                                                  reinterpret_cast<const u16*>(user.c_str()));
    const t_pinyinSwitch started = SwitchToPinyin26(*m_session);
    ASSERT_EQ(started.inputType, 0);
    ASSERT_EQ(started.keyboardType, 0);
  }
  void TearDown() override { m_session.reset(); }

  // The first page after typing input afresh.
  std::vector<std::u16string> Page(const std::u16string& input) {
    m_session->Reset();
    (void)m_session->Type(input);
    return m_session->Run();
  }
  static std::string Shown(const std::vector<std::u16string>& run) {
    std::string s;
    for (const std::u16string& w : run) s += EncodeUtf8(w) + " ";
    return s;
  }

  t_tempDir m_sys{"vd_session_sample_sys"};
  std::unique_ptr<t_sampleSession> m_session;
};

// Fuzzy pinyin and key correction: with the setting on, a typed form that is
// off by its rule or by one key still finds the word.
TEST_F(SessionSampleDataTest, FuzzyAndCorrectedInputFindTheWord) {
  const struct {
    const char* name;
    int setting;
    const char16_t* input;
    const char16_t* word;
    int withinRank;
  } rows[] = {
      {"fuzzy z=zh", S::e_settingFuzzy, u"zongguo", u"中国", 0},
      {"transposed letters", S::e_setting26KeyCorrect, u"woemn", u"我们", 9},
      {"transposed letters in a longer word", S::e_setting26KeyCorrect, u"zhognguo", u"中国", 9},
      {"transposed last letters", S::e_setting26KeyCorrect, u"shenem", u"什么", 9},
      {"transposed letters after the first syllable", S::e_setting26KeyCorrect, u"zhongugo", u"中国", 9},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // The rule's bit: z=zh is the first fuzzy rule of the sample letter tree.
    ASSERT_EQ(m_session->SetParameter(r.setting, 1), 0);
    const std::vector<std::u16string> run = Page(r.input);
    const auto at = std::find(run.begin(), run.end(), std::u16string(r.word));
    ASSERT_NE(at, run.end()) << Shown(run);
    EXPECT_LE(at - run.begin(), r.withinRank) << Shown(run);
    ASSERT_EQ(m_session->SetParameter(r.setting, 0), 0);
  }
}

TEST_F(SessionSampleDataTest, StrokeFilterKeepsTheCharactersStartingWithTheStroke) {
  (void)m_session->Type(u"shi");
  for (const char16_t* w : {u"是", u"时", u"十", u"事"}) ASSERT_GE(m_session->Rank(w), 0) << EncodeUtf8(w);
  constexpr u32 c_nHeng = 1;
  (void)m_session->SetStrokeFilter(c_nHeng);
  const std::vector<std::u16string> run = m_session->Run();
  ASSERT_FALSE(run.empty());
  // 十 and 事 start with the horizontal stroke; 是 and 时 with the vertical
  // one, 使 with the falling one.
  for (const char16_t* w : {u"十", u"事"}) EXPECT_GE(m_session->Rank(w), 0) << Shown(run);
  for (const char16_t* w : {u"是", u"时", u"使"}) EXPECT_EQ(m_session->Rank(w), -1) << Shown(run);
}

TEST_F(SessionSampleDataTest, CommittingACharacterOffersAssociations) {
  ASSERT_EQ(m_session->SetParameter(S::e_settingAssociationRounds, 1), 0);
  (void)m_session->Type(u"ni");
  const int at = m_session->Rank(u"你");
  ASSERT_GE(at, 0);
  (void)m_session->Commit(static_cast<u32>(at), 0, S::e_commitCandidate);
  EXPECT_NE(m_session->AssociationLength(), 0u);
  const std::vector<std::u16string> run = m_session->Run();
  ASSERT_FALSE(run.empty());
  EXPECT_NE(std::find(run.begin(), run.end(), u"们"), run.end()) << Shown(run);
}

// The typed pieces of a learnt word are stored as codes of the input-string
// list; typed again, they rebuild the input exactly.
TEST_F(SessionSampleDataTest, ALearntWordIsAPerfectInputMatch) {
  (void)m_session->Type(u"shishi");
  const t_InputStrCoder* coder = t_InputStrCoder::Instance();
  ASSERT_TRUE(coder->IsCoderValid());
  const int at = m_session->Rank(u"逝世");
  ASSERT_GT(at, 0);
  (void)m_session->Commit(static_cast<u32>(at), 0, S::e_commitCandidate);
  EXPECT_EQ(Page(u"shishi")[0], u"逝世");
  const u16 shi = static_cast<u16>(FindPinyinSyllable("shi", 3));
  const u16 ids[] = {shi, shi};
  u16 codes[4];
  ASSERT_EQ(coder->GetCodeOfInputSeg(reinterpret_cast<const u16*>(u"shi'shi"), ids, 2, codes, 4), 2);
  EXPECT_EQ(t_InputInfo::Instance()->IsPefectMatch(codes, 2), 1);
}

// Completion is setting 24 (25 is the chat-application switch); the hosts
// come from the public suffix list.
TEST_F(SessionSampleDataTest, AddressesAreCompletedAfterTheirTriggers) {
  ASSERT_EQ(m_session->SetParameter(S::e_settingUrlMail, 1), 0);
  for (const char16_t* typed : {u"abc@", u"www."}) {
    SCOPED_TRACE(EncodeUtf8(typed));
    const std::u16string t = typed;
    const std::vector<std::u16string> run = Page(t);
    const bool completed = std::any_of(run.begin(), run.end(), [&](const std::u16string& w) {
      return w.size() > t.size() + 2 && w.compare(0, t.size(), t) == 0 && w.find(u'.', t.size()) != std::u16string::npos &&
             w.find(u"example") == std::u16string::npos;
    });
    EXPECT_TRUE(completed) << Shown(run);
  }
}

// The traditional forms the dictionary weighs like common characters stay
// off the first page of common syllables: no character on it is one the
// folder's traditional-to-simplified table writes otherwise.
TEST_F(SessionSampleDataTest, FirstPagesOfCommonSyllablesShowNoTraditionalForm) {
  const struct {
    const char16_t* input;
    const char16_t* first;
    std::u16string seenBefore;  // traditional forms these pages showed
  } rows[] = {
      {u"dui", u"对", u"對隊兌"}, {u"zen", u"怎", u"譖"}, {u"jin", u"仅", u"進盡緊僅"},
      {u"xian", u"先", u"線現賢"}, {u"nv", u"女", u"釹"},
  };
  const CTraditionalConvertEngine* trad = CTraditionalConvertEngine::GetInstance();
  ASSERT_NE(trad, nullptr);
  ASSERT_TRUE(trad->HasReverse());
  ASSERT_NE(trad->TraToSimChar(u'對'), u'對');
  for (const auto& r : rows) {
    SCOPED_TRACE(EncodeUtf8(r.input));
    const std::vector<std::u16string> run = Page(r.input);
    ASSERT_FALSE(run.empty());
    EXPECT_EQ(run[0], r.first) << Shown(run);
    for (const std::u16string& w : run)
      for (char16_t c : w) EXPECT_EQ(trad->TraToSimChar(c), c) << EncodeUtf8(w) << " in " << Shown(run);
    for (char16_t c : r.seenBefore)
      EXPECT_EQ(std::find(run.begin(), run.end(), std::u16string(1, c)), run.end()) << Shown(run);
  }
}

}  // namespace
