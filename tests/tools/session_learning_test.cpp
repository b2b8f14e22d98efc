// What learning does to the page, typed through the input session over the
// complete sample folder as the natives open it: commit, type again, read
// the page and its flags. One test a capability of learning.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "adapt/ca_records.h"
#include "adapt/single_word_adjust.h"
#include "adapt/usr_archives.h"
#include "runtime/mono_clock.h"
#include "tests/tools/sample_folder_fixture.h"
#include "testsupport/slide_stages.h"
#include "testsupport/small_data_session.h"
#include "testsupport/usr_profile_writer.h"

namespace {

using S = VordaInputShellImpl;

// Fixture for tests that commit words and read back how the page changes. The session's user
// folder is m_dir, so what one session saves there is what a later Open in the same test starts
// from.
class SessionLearningTest : public t_sampleFolderTest {
 protected:
  SessionLearningTest() : t_sampleFolderTest("vd_session_learning") {}
  std::unique_ptr<t_viewedSession> Open() {
    std::unique_ptr<t_viewedSession> s = NewServedSession(m_dir.Path16(""));
    const t_pinyinSwitch started = SwitchToPinyin26(*s);
    EXPECT_EQ(started.inputType, 0);
    EXPECT_EQ(started.keyboardType, 0);
    EXPECT_EQ(s->SetParameter(S::e_settingContextAdjust, 1), 0);
    return s;
  }
  // Types input and commits word from its page.
  static void CommitWord(t_viewedSession& s, const std::u16string& input, const std::u16string& word) {
    (void)s.Type(input);
    // Rank is negative for a word that is not on the page, so it is checked before the cast to
    // u32. A failed ASSERT leaves only this helper; a caller that must stop as well wraps the call
    // in ASSERT_NO_FATAL_FAILURE.
    const int at = s.Rank(word);
    ASSERT_GE(at, 0);
    (void)s.Commit(static_cast<u32>(at), 0, S::e_commitCandidate);
    // A partial commit would leave pinyin behind the chosen text, as in 你hao, so equality proves
    // the word took the whole input.
    ASSERT_EQ(s.Composing(), word);
  }
  // 实时 learnt after 我们, then 事实 as often after 你好: without the
  // context the later 事实 leads shishi.
  static void LearnRivals(t_viewedSession& s) {
    // Each shishi commit directly follows its context word, which is what ties the pair together.
    for (int i = 0; i < 2; ++i) {
      CommitWord(s, u"women", u"我们");
      CommitWord(s, u"shishi", u"实时");
    }
    // Both rivals get two commits, so only their order separates them. With the loops swapped, 实时
    // would be the later one and could lead without any context.
    for (int i = 0; i < 2; ++i) {
      CommitWord(s, u"nihao", u"你好");
      CommitWord(s, u"shishi", u"事实");
    }
  }
  // Whether 实时 leads shishi as the context re-scored it.
  static bool ContextLeads(t_viewedSession& s) {
    // The flag tells a lead won by context from one won by frequency. False also covers a word
    // missing from the page, so a caller that needs 事实 in front compares the ranks itself.
    const int learnt = s.Rank(u"实时");
    const int rival = s.Rank(u"事实");
    return learnt >= 0 && rival >= 0 && learnt < rival && s.IsContextAwareAdjustCandidate(learnt) != 0;
  }
  std::filesystem::path UserFile(const char* name) const { return std::filesystem::path(m_dir.Folder()) / name; }
};

TEST_F(SessionLearningTest, LearntContextReRanksTheNextPageAndKeepsDoingSo) {
  std::unique_ptr<t_viewedSession> s = Open();
  ASSERT_NO_FATAL_FAILURE(LearnRivals(*s));
  // LearnRivals ends on a commit of 事实, so 你好 is committed once more to become the context.
  CommitWord(*s, u"nihao", u"你好");
  (void)s->Type(u"shishi");
  EXPECT_FALSE(ContextLeads(*s)) << "after 你好 the learnt pair does not apply";
  EXPECT_LT(s->Rank(u"事实"), s->Rank(u"实时"));
  s->Reset();

  CommitWord(*s, u"women", u"我们");
  (void)s->Type(u"shishi");
  EXPECT_TRUE(ContextLeads(*s)) << "after 我们 the learnt word moves up, flagged";
  // Each conversion is a new batch: the quota of re-scored words does not
  // run out over many conversions.
  for (int i = 0; i < 8; ++i) {
    // Each turn goes from shishi to shish and back without a commit, so 我们 stays the context
    // throughout.
    SCOPED_TRACE(i);
    (void)s->Compose(S::e_keyBackspace, 0u, 0u);
    (void)s->Type(u"i");
    EXPECT_TRUE(ContextLeads(*s));
  }
  s->Reset();
  s->Release();
}

TEST_F(SessionLearningTest, ResetAndUnchoosingEndTheHalfChosenContext) {
  std::unique_ptr<t_viewedSession> s = Open();
  ASSERT_NO_FATAL_FAILURE(LearnRivals(*s));
  const struct {
    const char* name;
    bool unchoose;
  } rows[] = {{"reset", false}, {"un-choosing the segment", true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // This is the context both rows must fall back to once the half-chosen 我们 is gone.
    CommitWord(*s, u"nihao", u"你好");
    (void)s->Type(u"womenshishi");
    const int at = s->Rank(u"我们");
    ASSERT_GE(at, 0);
    // Only the low two bits of the answer are compared; a partial commit sets both.
    EXPECT_EQ(s->Commit(static_cast<u32>(at), 0, S::e_commitCandidate) & 3, 3) << "a partial commit";
    EXPECT_TRUE(ContextLeads(*s)) << "the chosen 我们 is the context of the rest";
    if (row.unchoose) (void)s->Compose(S::e_keyBackspace, 0u, 0u);
    s->Reset();
    (void)s->Type(u"shishi");
    EXPECT_FALSE(ContextLeads(*s)) << "the context is 你好 again";
    s->Reset();
  }
  s->Release();
}

TEST_F(SessionLearningTest, ASecondCommitOnAnEmptyCompositionCommitsNothing) {
  std::unique_ptr<t_viewedSession> s = Open();
  // The first commit's text still stands in the composition when the second arrives with no key
  // between. Either kind of second commit must clear it rather than deliver it again.
  for (const u32 kind : {S::e_commitTyped, S::e_commitCandidate}) {
    SCOPED_TRACE(kind);
    (void)s->Type(u"nihao");
    (void)s->Commit(0, 0, S::e_commitTyped);
    EXPECT_EQ(s->Composing(), u"nihao");
    (void)s->Commit(0, 0, kind);
    EXPECT_EQ(s->Composing(), u"") << "nothing is committed twice";
    EXPECT_EQ(s->CandidateCount(), 0);
  }
  s->Release();
}

TEST_F(SessionLearningTest, EachPageSizeGivesWhatItsAnswerSays) {
  std::unique_ptr<t_viewedSession> s = Open();
  // The reference: the first three pages of the largest size.
  ASSERT_EQ(s->SetParameter(S::e_settingPageSize, 32), 0);
  // Types shi afresh and reads count pages, returning all candidates in order and the size of each
  // page. The final Reset lets the next call start from the first page again.
  auto pages = [&](int count) {
    std::vector<std::u16string> seen;
    std::vector<int> sizes;
    (void)s->Type(u"shi");
    for (int p = 0; p < count; ++p) {
      const std::vector<std::u16string> run = s->Run();
      sizes.push_back(static_cast<int>(s->CandidateCount()));
      seen.insert(seen.end(), run.begin(), run.end());
      (void)s->PageDown();
    }
    s->Reset();
    return std::make_pair(seen, sizes);
  };
  const std::vector<std::u16string> reference = pages(3).first;
  // Three pages of 32 make 96, the most the comparison below reads from the reference for a held
  // size up to 32.
  ASSERT_GE(reference.size(), 96u);
  for (int n = 1; n <= 32; ++n) {
    SCOPED_TRACE(n);
    const int answer = s->SetParameter(S::e_settingPageSize, n);
    // An answer of 0 means the size was taken as asked; another answer is the size held instead.
    // If 7 were answered with 8, three pages would have to give 24 candidates.
    const int held = answer == 0 ? n : answer;
    const auto [seen, sizes] = pages(3);
    for (int size : sizes) EXPECT_EQ(size, held);
    ASSERT_EQ(seen.size(), static_cast<size_t>(3 * held));
    EXPECT_TRUE(std::equal(seen.begin(), seen.end(), reference.begin())) << "no candidate skipped at a page turn";
  }
  s->Release();
}

TEST_F(SessionLearningTest, AWordStaysOnThePageWhileItsSyllablesAreTyped) {
  std::unique_ptr<t_viewedSession> s = Open();
  // The rows cover a last syllable cut to its initial (ni'h) or part of its final (niha), with and
  // without the separator, and ü typed as either u or v.
  const struct {
    const char16_t* input;
    const char16_t* word;
  } rows[] = {
      {u"ni'h", u"你好"},  {u"ni'ha", u"你好"}, {u"ni'hao", u"你好"}, {u"niha", u"你好"},
      {u"wo'me", u"我们"}, {u"wome", u"我们"},  {u"lueguo", u"掠过"}, {u"lveguo", u"掠过"},
      {u"nue", u"虐"},     {u"nve", u"虐"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.input, row.input + std::char_traits<char16_t>::length(row.input)));
    (void)s->Type(row.input);
    EXPECT_GE(s->Rank(row.word), 0);
    s->Reset();
  }
  s->Release();
}

TEST_F(SessionLearningTest, TheProfileCountsCommitsAndASaveWritesItsArchiveBack) {
  t_usrArchiveDesc desc;
  desc.records.push_back({"kept", {1, 2, 3}});
  const std::vector<u8> archive = WriteUsrArchiveFile(desc);
  {
    // The inner scope closes the stream, so the archive is fully on disk before Open reads it.
    std::ofstream out(UserFile("lumo_ua.bin"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
  }
  // The second round reads the file the first round's save wrote, so the archive must survive
  // being written and read again.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    std::unique_ptr<t_viewedSession> s = Open();
    CommitWord(*s, u"nihao", u"你好");
    const t_usrArchives* profile = t_usrArchives::Instance();
    ASSERT_NE(profile, nullptr) << "the first commit makes the profile";
    // One in both rounds: the first session's commit is not carried into the second.
    EXPECT_EQ(profile->GetWordLengthCount(2), 1u);
    EXPECT_GE(profile->FileHandler().GetDataInfoIndex("kept"), 0) << "its archive was read";
    // With the old file gone, the bytes read below can only come from this save; if nothing were
    // written, the vector would be empty.
    std::filesystem::remove(UserFile("lumo_ua.bin"));
    s->SaveUserDict();
    std::ifstream in(UserFile("lumo_ua.bin"), std::ios::binary);
    const std::vector<u8> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, archive) << "the save writes it back as read";
    s->Release();
    // The profile goes with the session, so the pointer taken above must not be used past this
    // point.
    s.reset();
    EXPECT_EQ(t_usrArchives::Instance(), nullptr) << "a closed session leaves no profile";
  }
}

TEST_F(SessionLearningTest, ASingleCharacterTypistIsRecognisedAcrossASaveAndARestart) {
  const char16_t* const pinyin[] = {u"ni", u"wo", u"ta", u"de", u"shi", u"zai", u"you", u"he"};
  {
    std::unique_ptr<t_viewedSession> s = Open();
    // 130 commits over eight syllables: ni and wo come 17 times, the others 16.
    for (int i = 0; i < 130; ++i) {
      (void)s->Type(pinyin[i % 8]);
      (void)s->Commit(0, 0, S::e_commitCandidate);
    }
    const t_singleWordAdjust* sw = t_singleWordAdjust::Existing();
    ASSERT_NE(sw, nullptr);
    EXPECT_TRUE(sw->IsSingleWordUser());
    s->SaveUserDict();
    s->Release();
  }
  std::unique_ptr<t_viewedSession> s = Open();
  // Checked before this session commits anything, so the recognition can only come from what was
  // saved.
  const t_singleWordAdjust* sw = t_singleWordAdjust::Existing();
  ASSERT_NE(sw, nullptr) << "the user dictionaries seed the model when they load";
  EXPECT_TRUE(sw->IsSingleWordUser());
  // For such a typist the characters typed one by one are spliced with the
  // candidate: the third character of a system word is re-scored.
  CommitWord(*s, u"dian", u"电");
  // 电 and 视 are committed separately, so 机 completes 电视机 across three commits.
  CommitWord(*s, u"shi", u"视");
  (void)s->Type(u"ji");
  const int at = s->Rank(u"机");
  ASSERT_GE(at, 0);
  // Any one of the three flags is enough.
  EXPECT_NE(s->IsContextAwareAdjustCandidate(at) & (n_caRecords::c_uCaSingleSysWord | n_caRecords::c_uCaSingleCaBigram |
                                                   n_caRecords::c_uCaSingleUsrSplice),
            0);
  s->Reset();
  s->Release();
}

TEST_F(SessionLearningTest, ASwipedPhraseChosenInPartsCommitsItOnce) {
  // The slide engine reads time between points: 8 ms a point.
  t_fakeMonoClock clock{i64{1} << 33};
  t_monoClockScope scope{clock};
  std::unique_ptr<t_viewedSession> s = Open();
  // Context re-scoring stays on: with 你 chosen, 你好 is a joined word and
  // raises 好 on the rest's page.
  int centres[26][2];
  // The same centres serve the session, the generated gesture and the nearest-key search, so all
  // three agree on where a key lies.
  QwertyCentres(centres);
  s->SetSlideInput(true, centres);
  const std::vector<t_hostPoint> points = GestureThrough("nihao", centres, 8.0f);
  for (size_t i = 0; i < points.size(); ++i) {
    // The key under the finger, as the host reports it.
    int key = 0;
    // Holds the squared distance, which orders keys as the distance would; key 0 seeds it, and a
    // tie keeps the earlier key.
    float nearest = 0;
    for (int k = 0; k < 26; ++k) {
      const float dx = points[i].x - static_cast<float>(centres[k][0]);
      const float dy = points[i].y - static_cast<float>(centres[k][1]);
      if (k == 0 || dx * dx + dy * dy < nearest) key = k, nearest = dx * dx + dy * dy;
    }
    const bool last = i + 1 == points.size();
    (void)s->AddSlideInputPoint(static_cast<u16>('a' + key), static_cast<i16>(points[i].x),
                                static_cast<i16>(points[i].y), i == 0, last, last);
    // The clock counts microseconds, so this matches the 8 ms spacing given to GestureThrough.
    clock.Advance(8000);
  }
  EXPECT_EQ(s->Composing(), u"ni'hao") << "the swipe shows its own syllables only";
  ASSERT_EQ(s->Rank(u"你好"), 0);
  const int at = s->Rank(u"你");
  // 你 must stand below 你好, so that choosing it takes only the first syllable.
  ASSERT_GT(at, 0);
  EXPECT_EQ(s->Commit(static_cast<u32>(at), 0, S::e_commitCandidate) & 3, 3) << "a partial commit";
  EXPECT_EQ(s->Composing(), u"你hao");
  EXPECT_LT(s->Rank(u"你好"), 0) << "the chosen part is no longer offered";
  // Being first is required here because the flag check and the commit below both use index 0.
  ASSERT_EQ(s->Rank(u"好"), 0);
  EXPECT_NE(s->IsContextAwareAdjustCandidate(0) & n_caRecords::c_uCaJoinedSysWord, 0) << "raised by 你好";
  (void)s->Commit(0, 0, S::e_commitCandidate);
  EXPECT_EQ(s->Composing(), u"你好");
  s->Release();
}

}  // namespace
