// The context adjuster over the complete sample data folder and the
// dictionary facade: a word learnt after another overtakes its rival of the
// same reading once that other word precedes it. It spans the sample-data
// builder, so it lives with the tools' tests.
#include <gtest/gtest.h>

#include "tests/tools/sample_adjust_fixture.h"

namespace {

using namespace n_sampleAdjustTest;

class ContextAwareSampleTest : public t_sampleAdjustTest {
};

TEST_F(ContextAwareSampleTest, AWordLearntAfterAnotherOvertakesItsRival) {
  t_pyDictInterface facade(&m_heap);
  ASSERT_TRUE(facade.LoadDict());
  ASSERT_TRUE(t_sysDict::Instance()->OnlineMakeDict(INPUT_PINYIN));
  t_contextAwareAdjust* ca = t_contextAwareAdjust::Instance(true);
  ASSERT_NE(ca, nullptr);
  ASSERT_TRUE(ca->SetContextAware(true));
  ASSERT_TRUE(ca->LoadUsrBigramDict());
  ca->SetDict(&facade);

  const std::vector<t_sampleWord> previous = WordsOf({"wo", "men"});
  const std::vector<t_sampleWord> rivals = WordsOf({"shi", "shi"});
  ASSERT_FALSE(previous.empty());
  ASSERT_GE(rivals.size(), 2u);
  const t_sampleWord& a = previous.front();
  const t_sampleWord& leader = rivals.front();
  const t_sampleWord& b = rivals.back();
  ASSERT_LT(leader.freq, b.freq) << "the learnt word trails its rival";

  const u32 unknown = t_contextAwareAdjust::sc_nWordIdUnknown;
  ASSERT_TRUE(ca->LearnWord(unknown, a.ids.data(), a.text.data(), nullptr, 0, false, false));
  ASSERT_TRUE(ca->LearnWord(unknown, b.ids.data(), b.text.data(), nullptr, 0, false, false));
  ASSERT_TRUE(ca->LearnWord(unknown, a.ids.data(), a.text.data(), nullptr, 0, false, false));
  EXPECT_EQ(ca->GetLastWordId(), static_cast<i32>(a.id));

  ca->SetInputLength(2, 2);
  ca->ResetCounts();
  ca->CalcDistUnigram();
  ca->GetMultiContextIdInfo();
  t_sampleCand first(leader);
  t_sampleCand second(b);
  EXPECT_EQ(ca->ContextAwareForSysWord(&first.e, 0, 0, 1), t_contextAwareAdjust::e_caNone);
  EXPECT_EQ(first.e.m_nUsrFreq, t_candEntry::sc_nNoFreq);
  EXPECT_EQ(ca->ContextAwareForSysWord(&second.e, 0, 0, 1), t_contextAwareAdjust::e_caPairOrNgram);
  // What isContextAwareAdjustCandidate reads, and the user score now ahead.
  EXPECT_TRUE(second.e.m_uCaAdjust & n_caRecords::c_uCaUsrPair);
  EXPECT_EQ(second.e.m_uCaUsrScored, 1u);
  EXPECT_LT(second.e.m_nUsrFreq, first.e.m_nUsrFreq);
  EXPECT_LE(second.e.m_sSortScore, b.freq);
}

}  // namespace
