// Single-character users over the complete sample data folder and the
// dictionary facade: after the first two characters of a three-character
// system word, its third character ranks higher for a user seeded as one who
// types character by character than for one who does not. It spans the
// sample-data builder, so it lives with the tools' tests.
#include <gtest/gtest.h>

#include "adapt/single_word_adjust.h"
#include "tests/tools/sample_adjust_fixture.h"

namespace {

using namespace n_sampleAdjustTest;

class SingleWordSampleTest : public t_sampleAdjustTest {
 protected:
  void TearDown() override {
    t_singleWordAdjust::Delete();
    t_sampleAdjustTest::TearDown();
  }
};

TEST_F(SingleWordSampleTest, TheThirdCharacterOfAWordRanksHigherForASingleCharacterUser) {
  t_pyDictInterface facade(&m_heap);
  ASSERT_TRUE(facade.LoadDict());
  ASSERT_TRUE(t_sysDict::Instance()->OnlineMakeDict(INPUT_PINYIN));
  t_contextAwareAdjust* ca = t_contextAwareAdjust::Instance(true);
  ASSERT_NE(ca, nullptr);
  ASSERT_TRUE(ca->SetContextAware(true));
  t_singleWordAdjust* sw = t_singleWordAdjust::Instance();
  ASSERT_NE(sw, nullptr);
  ASSERT_TRUE(ca->LoadUsrBigramDict());
  ca->SetDict(&facade);

  // A three-character word whose last two characters are no word of their
  // own (else the joined-word source decides for both users alike).
  const std::initializer_list<const char*> readings[] = {{"zhong", "guo", "ren"}, {"ji", "suan", "ji"},
                                                         {"da", "xue", "sheng"}, {"xiao", "peng", "you"},
                                                         {"mei", "guo", "ren"}, {"dian", "shi", "ji"}};
  t_sampleWord chars[3];
  bool found = false;
  for (const auto& r : readings) {
    const std::vector<const char*> pys(r);
    for (const t_sampleWord& w : WordsOf(r)) {
      u16 lastTwoIds[] = {4, w.ids[2], w.ids[3]};
      u16 lastTwo[] = {w.text[2], w.text[3], 0};
      u16 freq = 0;
      if (ca->IsSysDictWord(lastTwoIds, lastTwo, freq)) continue;
      bool all = true;
      for (int k = 0; k < 3 && all; ++k) {
        all = false;
        for (const t_sampleWord& c : WordsOf({pys[static_cast<size_t>(k)]}))
          if (c.text[1] == w.text[1 + k]) {
            chars[k] = c;
            all = true;
            break;
          }
      }
      if (all) {
        found = true;
        break;
      }
    }
    if (found) break;
  }
  if (!found) GTEST_SKIP() << "the sample data holds none of the three-character words tried";

  const u32 unknown = t_contextAwareAdjust::sc_nWordIdUnknown;
  for (int k = 0; k < 2; ++k)
    ASSERT_TRUE(ca->LearnWord(unknown, chars[k].ids.data(), chars[k].text.data(), nullptr, 0, false, false));
  ca->SetInputLength(1, 1);
  ca->CalcDistUnigram();
  ca->GetMultiContextIdInfo();

  sw->GetSpliceInfo();
  ca->ResetCounts();
  t_sampleCand plain(chars[2]);
  plain.e.m_nUsrFreq = t_candEntry::sc_nNoFreq;
  (void)ca->ContextAwareForSysWord(&plain.e, 0, 0, 1);

  sw->InitInfoOfSingleWordUser(60, 100);
  ASSERT_TRUE(sw->IsSingleWordUser());
  sw->GetSpliceInfo();
  ca->ResetCounts();
  t_sampleCand single(chars[2]);
  single.e.m_nUsrFreq = t_candEntry::sc_nNoFreq;
  EXPECT_EQ(ca->ContextAwareForSysWord(&single.e, 0, 0, 1), t_contextAwareAdjust::e_caPairOrNgram);
  EXPECT_LT(single.e.m_nUsrFreq, plain.e.m_nUsrFreq);
  EXPECT_EQ(single.e.m_uCaUsrScored, 1u);
  EXPECT_NE(single.e.m_uCaAdjust & (n_caRecords::c_uCaSingleSysWord | n_caRecords::c_uCaSingleCaBigram), 0);
}

}  // namespace
