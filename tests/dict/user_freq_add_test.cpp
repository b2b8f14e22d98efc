#include <gtest/gtest.h>

#include "dict/user_freq_add.h"

namespace {

TEST(UserFreqLearnerTest, LearnersSaturate) {
  t_userFreqAdd add(1);
  EXPECT_EQ(add.Learn(65535), 65535) << "a wrap to 0 would delete the word";
  EXPECT_EQ(add.Learn(7), 8);
  t_userFreqMax mx(10);
  EXPECT_EQ(mx.Learn(3), 10);
  EXPECT_EQ(mx.Learn(30), 30);
  t_userFreqReplace rep(4);
  EXPECT_EQ(rep.Learn(300), 4);
}

TEST(UserFreqLearnerTest, ScoreOfARecentFrequentWord) {
  t_usrFreqer f;
  InitUsrFreqLearner(&f, 100, 10, 120, 190);
  EXPECT_EQ(f.m_nRange, 110);
  EXPECT_NEAR(f.m_dWeight, 190 / 255.0 * 0.5, 1e-12);
  EXPECT_EQ(CalculateUsrWordFreq(&f, 120, 100), 98);
  EXPECT_NEAR(f.m_fBlended, 75.0, 0.1);
  // Learnt after the record was initialised: age 0 too.
  EXPECT_EQ(CalculateUsrWordFreq(&f, 120, 500), 98);
  EXPECT_EQ(f.m_nAge, 0);
}

TEST(UserFreqLearnerTest, AgeDecay) {
  t_usrFreqer f;
  InitUsrFreqLearner(&f, 10000, 10, 120, 0);
  // Unused for more than 8191 learnings: decays to 0.
  (void)CalculateUsrWordFreq(&f, 50, 10000 - 8192);
  EXPECT_FLOAT_EQ(f.m_fDecayed, 0.0f);
  EXPECT_FLOAT_EQ(f.m_fBlended, static_cast<float>(50 * (1 - 0.382)));
  f.m_bSteep = 1;
  EXPECT_NEAR(GetUsrFreqAgeFactor(&f, 1) / 120.0, 0.58, 0.01);
  EXPECT_NEAR(GetUsrFreqAgeFactor(&f, 2) / 120.0, 0.29, 0.01);
  f.m_bSteep = 0;
  EXPECT_FLOAT_EQ(GetUsrFreqAgeFactor(&f, 20), static_cast<float>(120 * c_aUsrAgeNormal[5]));
  EXPECT_FLOAT_EQ(GetUsrFreqAgeFactor(&f, 160), static_cast<float>(120 * c_aUsrAgeNormal[12]));
}

TEST(UserFreqLearnerTest, MaxMovesOnlyForThePlainScore) {
  t_usrFreqer f;
  InitUsrFreqLearner(&f, 10, 10, 120, 0);
  (void)CalculateUsrWordFreqCA(&f, 500, 10);
  EXPECT_EQ(f.m_nMax, 120);
  (void)CalculateUsrWordFreq(&f, 500, 10);
  EXPECT_EQ(f.m_nMax, 500);
  EXPECT_EQ(f.m_nRange, 490);
}

TEST(UserFreqLearnerTest, ScoreBands) {
  t_usrFreqer f;
  InitUsrFreqLearner(&f, 10000, 10, 120, 0);
  EXPECT_EQ(CalculateUsrWordFreq(&f, 0, 0), c_nUsrScoreNone) << "nothing left after decay";
  EXPECT_EQ(CalculateUsrWordFreq(&f, 0, 9000), 947) << "a trace of decay stays below the base";
  const int belowBase = CalculateUsrWordFreq(&f, 5, 0);
  EXPECT_GT(belowBase, 240);
  EXPECT_LE(belowBase, 950);
}

}  // namespace
