// Single-character users: the counts and the four flags, the splice flags,
// the three matchers with their scores and order keys, splice learning and
// the undo of exactly what a learning wrote.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "adapt/single_word_adjust.h"
#include "tests/adapt/single_word_adjust_fixture.h"

namespace {

using namespace n_swTest;
using namespace n_caRecords;
using t_sw = t_singleWordAdjust;

// Without a user-dictionary interface the base user score is the no-score
// value plus 138; every score below starts from it, minus 10, minus 1.
constexpr i32 c_nBase = c_nUsrScoreNone + 138;  // 1938
constexpr i32 c_nStart = c_nBase - 10 - 1;      // 1927
constexpr i32 c_nNoFreq = t_candEntry::sc_nNoFreq;

const t_w Zhong = W(u"中", {"zhong"});
const t_w Guo = W(u"国", {"guo"});
const t_w Ren = W(u"人", {"ren"});
const t_w Wo = W(u"我", {"wo"});
const t_w Men = W(u"们", {"men"});
const t_w Tian = W(u"天", {"tian"});
const t_w Qi = W(u"气", {"qi"});
const t_w Hao = W(u"好", {"hao"});
const t_w ZhongGuo = W(u"中国", {"zhong", "guo"});
const t_w GuoRen = W(u"国人", {"guo", "ren"});
const t_w ZhongGuoRen = W(u"中国人", {"zhong", "guo", "ren"});
const t_w WoZhongGuo = W(u"我中国", {"wo", "zhong", "guo"});

// n copies of 中.
t_w Zhongs(int n) {
  std::u16string text(static_cast<size_t>(n), u'中');
  return WIds(text, std::vector<u16>(static_cast<size_t>(n), Py("zhong")));
}

class SingleWordCounts : public t_swFixture {};

TEST_F(SingleWordCounts, SeedingAndCountingJudgeTheUser) {
  const t_w letter = WIds(u"a", {420});
  struct t_row {
    const char* name;
    bool seed;
    u32 s, t;
    int singles, doubles, letters;
    bool user, deep, learn, assoc;
    i32 total, single;
    float rate;
  };
  const t_row rows[] = {
      {"60 of 100 seeded: exactly the limit", true, 60, 100, 0, 0, 0, true, false, false, true, 100, 60, 0.6f},
      {"then a two-character word: 60 of 101", true, 60, 100, 0, 1, 0, false, false, true, true, 101, 60,
       60.0f / 101},
      {"60 of 100 counted: not above the limit", false, 0, 0, 60, 40, 0, false, false, true, true, 100, 60, 0.6f},
      {"61 of 100 counted", false, 0, 0, 61, 39, 0, true, false, true, true, 100, 61, 0.61f},
      {"99 single characters counted", false, 0, 0, 99, 0, 0, false, false, false, false, 99, 99, 0},
      {"99 of 99 seeded", true, 99, 99, 0, 0, 0, false, false, false, false, 99, 99, 0},
      {"a letter changes no count", true, 70, 100, 0, 0, 1, true, false, true, true, 100, 70, 0.7f},
      {"a seeded single count above the total", true, 150, 100, 0, 0, 0, true, false, false, true, 100, 100, 1},
      {"100 single characters", false, 0, 0, 100, 0, 0, true, true, true, true, 100, 100, 1},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    t_sw::Delete();
    m_sw = t_sw::Instance();
    ASSERT_NE(m_sw, nullptr);
    if (r.seed) m_sw->InitInfoOfSingleWordUser(r.s, r.t);
    for (int i = 0; i < r.singles; ++i) EXPECT_EQ(m_sw->UpDateSingleWordInfo(Zhong.ids.data(), Zhong.text.data()), 0);
    for (int i = 0; i < r.doubles; ++i) (void)m_sw->UpDateSingleWordInfo(ZhongGuo.ids.data(), ZhongGuo.text.data());
    for (int i = 0; i < r.letters; ++i) (void)m_sw->UpDateSingleWordInfo(letter.ids.data(), letter.text.data());
    EXPECT_EQ(m_sw->IsSingleWordUser(), r.user);
    EXPECT_EQ(m_sw->IsDeepSingleWordUser(), r.deep);
    EXPECT_EQ(m_sw->DoSingleWordUserLearn(), r.learn);
    EXPECT_EQ(m_sw->IsSingleWordUserOfAssoc(), r.assoc);
    EXPECT_EQ(m_sw->GetTotalWordLearnNum(), static_cast<float>(r.total));
    EXPECT_EQ(m_sw->GetSingleCount(), r.single);
    EXPECT_FLOAT_EQ(m_sw->GetSingleWordRateInWin(), r.rate);
  }
}

TEST_F(SingleWordCounts, FromFiveHundredWordsTheWindowDecays) {
  m_sw->InitInfoOfSingleWordUser(400, 500);
  EXPECT_FLOAT_EQ(m_sw->GetWindowCount(), 400.0f);
  EXPECT_FLOAT_EQ(m_sw->GetSingleWordRateInWin(), 0.8f);
  (void)m_sw->UpDateSingleWordInfo(Zhong.ids.data(), Zhong.text.data());
  EXPECT_FLOAT_EQ(m_sw->GetWindowCount(), 400.0f * 0.998f + 1.0f);
  EXPECT_FLOAT_EQ(m_sw->GetSingleWordRateInWin(), (400.0f * 0.998f + 1.0f) / 500.0f);
  EXPECT_EQ(m_sw->GetTotalWordLearnNum(), 501.0f);
  // A digit is not counted, but the window still decays.
  const t_w digit = WIds(u"1", {440});
  const float before = m_sw->GetWindowCount();
  (void)m_sw->UpDateSingleWordInfo(digit.ids.data(), digit.text.data());
  EXPECT_FLOAT_EQ(m_sw->GetWindowCount(), before * 0.998f);
  EXPECT_EQ(m_sw->GetTotalWordLearnNum(), 501.0f);
  EXPECT_EQ(m_sw->GetSingleCount(), 401);
}

TEST_F(SingleWordCounts, AWordWhosePinyinDisagreesIsNotCounted) {
  const t_w bad = WIds(u"中国", {Py("zhong")});
  (void)m_sw->UpDateSingleWordInfo(bad.ids.data(), bad.text.data());
  (void)m_sw->UpDateSingleWordInfo(nullptr, Zhong.text.data());
  EXPECT_EQ(m_sw->GetTotalWordLearnNum(), 0.0f);
}

// ---- Splice flags -------------------------------------------------------------------------

class SingleWordSplices : public t_swFixture {};

TEST_F(SingleWordSplices, ARunThatFormsAWordIsNeverSplit) {
  struct t_row {
    const char* name;
    std::vector<t_swWord> words;
    std::vector<const t_w*> context;  // oldest first
    u32 flags;
    bool k0, k1;
  };
  const t_row rows[] = {
      {"all three form a word of 800: only the largest", {{u"中国人", {"zhong", "guo", "ren"}, 800, -1}},
       {&Zhong, &Guo, &Ren}, t_sw::e_spliceAllThree, false, false},
      {"a word of 1000 and no pair: all three", {{u"中国人", {"zhong", "guo", "ren"}, 1000, -1}},
       {&Zhong, &Guo, &Ren}, 0, true, true},
      {"the two oldest form a word", {{u"中国", {"zhong", "guo"}, 900, -1}}, {&Zhong, &Guo, &Ren},
       t_sw::e_spliceOldestTwo, true, false},
      {"the two newest form a word", {{u"中国", {"zhong", "guo"}, 800, -1}}, {&Ren, &Zhong, &Guo},
       t_sw::e_spliceNewestTwo, false, true},
      {"two words forming one", {{u"中国", {"zhong", "guo"}, 800, -1}}, {&Zhong, &Guo}, t_sw::e_spliceNewestTwo,
       true, false},
      {"one word", {{u"中国", {"zhong", "guo"}, 800, -1}}, {&Zhong}, 0, true, true},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    Build(r.words);
    ClearContext();
    for (const t_w* w : r.context) ASSERT_TRUE(Commit(*w));
    m_sw->GetSpliceInfo();
    EXPECT_EQ(m_sw->GetSpliceFlags(), r.flags);
    EXPECT_TRUE(m_sw->IsToSearchResource(2));
    if (r.context.size() == 3) {
      EXPECT_EQ(m_sw->IsToSearchResource(1), r.k1);
      EXPECT_EQ(m_sw->IsToSearchResource(0), r.k0);
    } else if (r.context.size() == 2) {
      EXPECT_EQ(m_sw->IsToSearchResource(1), r.k1);  // the splice of the newest word alone
    }
  }
}

TEST_F(SingleWordSplices, BuffersHoldThreeLongWordsAndALongCandidate) {
  const t_w w23 = Zhongs(23);
  Context({&w23, &w23, &w23});
  u16 ids[t_sw::sc_nSpliceUnits], text[t_sw::sc_nSpliceUnits];
  ASSERT_EQ(m_sw->SplicePyAndWord(0, 2, ids, text), 1);
  EXPECT_EQ(ids[0], 2 * 69);
  auto longest = Cand(Zhongs(t_sw::sc_nMaxCandChars));
  int prefix = 0;
  ASSERT_EQ(m_sw->SplicePyAndWord(&longest->e, 0, 2, ids, text, prefix, 1), 1);
  EXPECT_EQ(prefix, 69);
  EXPECT_EQ(ids[0], 2 * (69 + t_sw::sc_nMaxCandChars));
  EXPECT_EQ(text[69 + t_sw::sc_nMaxCandChars], 0);
  auto tooLong = Cand(Zhongs(t_sw::sc_nMaxCandChars + 1));
  EXPECT_EQ(m_sw->SplicePyAndWord(&tooLong->e, 0, 2, ids, text, prefix, 1), 0);
  for (auto match : {&t_sw::ToMatchUsrBigram, &t_sw::ToMatchSingleCaBigram, &t_sw::ToMatchSysDict}) {
    EXPECT_EQ((m_sw->*match)(&longest->e, 0, 0, false), 0);
    EXPECT_EQ((m_sw->*match)(&tooLong->e, 0, 0, true), 0);
  }
}

TEST_F(SingleWordSplices, APlaceholderStandsForAZeroDigitInTheSystemLookups) {
  const t_w zero = WIds(u"0", {t_sw::sc_nPlaceholderSourceId});
  Context({&zero});
  auto c = Cand(Ren);
  u16 ids[t_sw::sc_nSpliceUnits], text[t_sw::sc_nSpliceUnits];
  int prefix = 0;
  ASSERT_EQ(m_sw->SplicePyAndWord(&c->e, 2, 2, ids, text, prefix, 1), 1);
  EXPECT_EQ(ids[1], t_sw::sc_nPlaceholderId);
  EXPECT_EQ(text[0], t_sw::sc_nPlaceholderChar);
  ASSERT_EQ(m_sw->SplicePyAndWord(&c->e, 2, 2, ids, text, prefix, 0), 1);
  EXPECT_EQ(ids[1], t_sw::sc_nPlaceholderSourceId);
  EXPECT_EQ(text[0], u'0');
}

// ---- Scores and order keys ----------------------------------------------------------------

class SingleWordScores : public t_swFixture {};

TEST_F(SingleWordScores, EachSourceScoresAndRaisesTheOrderKey) {
  struct t_row {
    const char* name;
    u32 match;
    u32 value;
    u8 size;
    bool strong;
    i32 s0;
    t_caOrderKey key0;
    i16 mark;
    i32 score;
    t_caOrderKey key;
    u16 caFlag;
    u16 source;
  };
  const t_caOrderKey max = c_nOrderKeyMax;
  const t_row rows[] = {
      {"user splice of 3, frequency 3", c_uMatchSingleUsrSplice, 3, 3, false, c_nNoFreq, 0, 0,
       c_nStart - 30 - 200 - 100, 8ull * 3 << 21, c_uCaSingleUsrSplice, c_uSingleSrcUsrSplice},
      {"damped against a score of 500", c_uMatchSingleUsrSplice, 3, 3, false, 500, 0, 0, 350 - 30 - 200 - 100,
       8ull * 3 << 21, c_uCaSingleUsrSplice, c_uSingleSrcUsrSplice},
      {"strong", c_uMatchSingleUsrSplice, 3, 3, true, c_nNoFreq, 0, 0, c_nStart - 30 - 400 - 200, 8ull * 3 << 21,
       c_uCaSingleUsrSplice, c_uSingleSrcUsrSplice},
      {"four words, frequency 38: past 31 bits", c_uMatchSingleUsrSplice, 38, 4, false, c_nNoFreq, 0, 0,
       c_nStart - 380 - 200 - 150, 27ull * 38 << 21, c_uCaSingleUsrSplice, c_uSingleSrcUsrSplice},
      {"a key near the top saturates", c_uMatchSingleUsrSplice, 65535, 4, false, c_nNoFreq, max - 5, 0,
       c_nStart - 655350 - 200 - 150, max, c_uCaSingleUsrSplice, c_uSingleSrcUsrSplice},
      {"association value 10 of 3", c_uMatchSingleCaBigram, 10, 3, false, c_nNoFreq, 0, 0, c_nStart - 50 - 150,
       (10ull << 13) + (2ull << 17), c_uCaSingleCaBigram, c_uSingleSrcCaBigram},
      {"association, strong", c_uMatchSingleCaBigram, 10, 3, true, c_nNoFreq, 7, 0, c_nStart - 100 - 300,
       7 + (10ull << 13) + (2ull << 17), c_uCaSingleCaBigram, c_uSingleSrcCaBigram},
      {"system word of 800", c_uMatchSingleSysWord, 800, 3, false, c_nNoFreq, 0, 0,
       c_nBase + (800 - 900) * 20 / 900 - 1 - 45 + 30, 0x7FF - 800 + (2 << 11), c_uCaSingleSysWord,
       c_uSingleSrcSysWord},
      {"system word, strong", c_uMatchSingleSysWord, 800, 2, true, c_nNoFreq, 0, 0,
       c_nBase + (800 - 900) * 20 / 900 - 1 - 50 + 50, 0x7FF - 800 + (1 << 11), c_uCaSingleSysWord,
       c_uSingleSrcSysWord},
      {"a frequency above 2047 adds nothing for it", c_uMatchSingleSysWord, 3000, 2, false, c_nNoFreq, 0, 0,
       c_nBase + (3000 - 900) * 20 / 900 - 1 - 30 + 30, 1 << 11, c_uCaSingleSysWord, c_uSingleSrcSysWord},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    auto c = Cand(Ren, e_dictSys, r.s0);
    SetOrderKey(c->e, r.key0);
    t_caMatchInfo mi;
    mi.m_uMatch = r.match;
    mi.m_nSpliceValue = r.value;
    mi.m_nSpliceSize = r.size;
    mi.m_bSpliceStrong = r.strong;
    t_CaAdjustResult res;
    ASSERT_EQ(m_sw->GetCaResultByMatchInfo(&c->e, mi, 0, res), 1);
    m_sw->UpdateFreqByCaResult(&c->e, res);
    EXPECT_EQ(c->e.m_nUsrFreq, r.score);
    EXPECT_EQ(GetOrderKey(c->e), r.key);
    EXPECT_EQ(c->e.m_uCaUsrScored, 1u);
    EXPECT_EQ(c->e.m_uCaAdjust, r.caFlag);
    EXPECT_EQ(static_cast<u16>(c->e.m_aSingleInfo[c_nSingleInfoSource]), r.source);
    EXPECT_EQ(static_cast<u16>(c->e.m_aSingleInfo[c_nSingleInfoValue]), std::min<u32>(r.value, 0xFFFF));
    EXPECT_EQ(c->e.m_aSingleInfo[c_nSingleInfoSize], r.size);
    EXPECT_EQ(c->e.m_uArcMatchType & ARC_RANK_AS_WHOLE, 0u);
  }
}

TEST_F(SingleWordScores, NoMatchNoResultAndTheSingleMarkRanksAsWhole) {
  auto c = Cand(Ren);
  t_caMatchInfo none;
  t_CaAdjustResult res;
  EXPECT_EQ(m_sw->GetCaResultByMatchInfo(&c->e, none, 0, res), 0);
  EXPECT_EQ(m_sw->GetCaResultByMatchInfo(nullptr, none, 0, res), 0);
  c->e.m_aSingleInfo[c_nSingleInfoMark] = 1;
  t_caMatchInfo mi;
  mi.m_uMatch = c_uMatchSingleCaBigram;
  mi.m_nSpliceValue = 1;
  mi.m_nSpliceSize = 2;
  ASSERT_EQ(m_sw->GetCaResultByMatchInfo(&c->e, mi, 0, res), 1);
  m_sw->UpdateFreqByCaResult(&c->e, res);
  EXPECT_EQ(c->e.m_uArcMatchType & ARC_RANK_AS_WHOLE, ARC_RANK_AS_WHOLE);
}

// ---- The matchers -------------------------------------------------------------------------

class SingleWordMatchers : public t_swFixture {};

TEST_F(SingleWordMatchers, WithoutContextNothingMatches) {
  auto c = Cand(Ren);
  EXPECT_EQ(m_sw->ToMatchUsrBigram(&c->e, 0, 0, false), 0);
  EXPECT_EQ(m_sw->ToMatchSingleCaBigram(&c->e, 0, 0, false), 0);
  EXPECT_EQ(m_sw->ToMatchSysDict(&c->e, 0, 0, false), 0);
  EXPECT_EQ(c->e.m_nUsrFreq, 500);
}

TEST_F(SingleWordMatchers, AThreeWordSpliceOfFrequencyThree) {
  Context({&Zhong, &Guo});
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Learn(Ren), 1);
  ASSERT_EQ(PairCount(m_sw->GetSplice3Dict(), ZhongGuo, Ren), 3);
  auto c = Cand(Ren, e_dictSys, c_nNoFreq);
  ASSERT_EQ(m_sw->ToMatchUsrBigram(&c->e, 0, 0, false), 1);
  EXPECT_EQ(c->e.m_nUsrFreq, c_nStart - 30 - 200 - 100);
  EXPECT_EQ(c->e.m_aSingleInfo[c_nSingleInfoSize], 3);
  EXPECT_EQ(c->e.m_caMatchInfo.m_uMatch, c_uMatchSingleUsrSplice);
  // The two-word splice is a pair of the adjuster's main dictionary.
  const std::u16string guoHao = u"国好";
  const t_w pair = W(guoHao, {"guo", "hao"});
  ASSERT_EQ(m_ca->GetMainDict().LearnWord(pair.ids.data(), reinterpret_cast<const u16*>(guoHao.c_str()), 1, false,
                                          false),
            1);
  auto d = Cand(Hao, e_dictSys, c_nNoFreq);
  ASSERT_EQ(m_sw->ToMatchUsrBigram(&d->e, 0, 0, false), 1);
  EXPECT_EQ(d->e.m_aSingleInfo[c_nSingleInfoSize], 2);
  EXPECT_EQ(d->e.m_nUsrFreq, c_nStart - 10 - 200 - 50);
  auto none = Cand(Qi, e_dictSys, c_nNoFreq);
  EXPECT_EQ(m_sw->ToMatchUsrBigram(&none->e, 0, 0, false), 0);
  EXPECT_EQ(none->e.m_nUsrFreq, c_nNoFreq);
}

TEST_F(SingleWordMatchers, TheAssociationValueOfTheSpliceWord) {
  Context({&Wo});
  auto c = Cand(Men, e_dictSys, c_nNoFreq);
  ASSERT_EQ(m_sw->ToMatchSingleCaBigram(&c->e, 0, 0, false), 1);
  const i32 v = 4 + 1;  // the stored value plus one
  EXPECT_EQ(c->e.m_nUsrFreq, c_nStart - 5 * v - 50 * 2);
  EXPECT_EQ(GetOrderKey(c->e), (static_cast<t_caOrderKey>(v) << 13) + (1ull << 17));
  auto two = Cand(ZhongGuo, e_dictSys, c_nNoFreq);
  EXPECT_EQ(m_sw->ToMatchSingleCaBigram(&two->e, 0, 0, false), 0) << "two syllables";
  Context({&Tian});
  auto q = Cand(Qi, e_dictSys, c_nNoFreq);
  EXPECT_EQ(m_sw->ToMatchSingleCaBigram(&q->e, 0, 0, false), 0) << "天气 has no association value";
}

TEST_F(SingleWordMatchers, SplicesThatAreSystemWords) {
  struct t_row {
    const char* name;
    std::vector<const t_w*> context;
    const t_w* cand;
    int result;
    u8 size;
  };
  const t_row rows[] = {
      {"two characters before: a word of 800", {&Zhong, &Guo}, &Ren, 1, 3},
      {"one before, below 900", {&Tian}, &Qi, 1, 2},
      {"one before, 950", {&Zhong}, &Guo, 0, 0},
      {"two before, 1000: two context words are enough", {&Tian, &Qi}, &Hao, 1, 3},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    for (const t_w* w : r.context) ASSERT_TRUE(Commit(*w));
    m_sw->GetSpliceInfo();
    auto c = Cand(*r.cand, e_dictSys, c_nNoFreq);
    EXPECT_EQ(m_sw->ToMatchSysDict(&c->e, 0, 0, false), r.result);
    EXPECT_EQ(c->e.m_aSingleInfo[c_nSingleInfoSize], r.size);
    ClearContext();
  }
}

// ---- Learning and undo --------------------------------------------------------------------

class SingleWordLearning : public t_swFixture {};

TEST_F(SingleWordLearning, SplicesOfNineContextCharactersAreNotLearnt) {
  Context({&ZhongGuoRen, &ZhongGuoRen, &ZhongGuoRen});
  ASSERT_EQ(Learn(Hao), 1);
  const t_w six = W(u"中国人中国人", {"zhong", "guo", "ren", "zhong", "guo", "ren"});
  const t_w nine = W(u"中国人中国人中国人", {"zhong", "guo", "ren", "zhong", "guo", "ren", "zhong", "guo", "ren"});
  EXPECT_EQ(PairCount(m_sw->GetSplice4Dict(), nine, Hao), 0);
  EXPECT_EQ(PairCount(m_sw->GetSplice3Dict(), six, Hao), 1);
  EXPECT_EQ(PairCount(m_ca->GetMainDict(), ZhongGuoRen, Hao), 1);

  Context({&ZhongGuo, &ZhongGuoRen, &ZhongGuoRen});
  ASSERT_EQ(Learn(Hao), 1);
  const t_w eight = W(u"中国中国人中国人", {"zhong", "guo", "zhong", "guo", "ren", "zhong", "guo", "ren"});
  EXPECT_EQ(PairCount(m_sw->GetSplice4Dict(), eight, Hao), 1) << "eight characters are";
}

TEST_F(SingleWordLearning, UndoTakesBackExactlyWhatTheLearningWrote) {
  struct t_row {
    const char* name;
    // Learns; returns the pairs that must be gone after one undo and those
    // that must stay.
    std::function<void(std::vector<std::function<u16()>>& gone, std::vector<std::function<u16()>>& kept)> run;
  };
  auto s3 = [this](const t_w& a, const t_w& b) { return [this, a, b] { return PairCount(m_sw->GetSplice3Dict(), a, b); }; };
  auto s4 = [this](const t_w& a, const t_w& b) { return [this, a, b] { return PairCount(m_sw->GetSplice4Dict(), a, b); }; };
  const t_row rows[] = {
      {"the flags changed between learning and undo",
       [&](auto& gone, auto&) {
         Build({{u"中国人", {"zhong", "guo", "ren"}, 1000, -1}});
         Context({&Zhong, &Guo, &Ren});
         ASSERT_EQ(Learn(Hao), 1);
         Build({{u"中国人", {"zhong", "guo", "ren"}, 800, -1}});
         m_sw->GetSpliceInfo();
         ASSERT_EQ(m_sw->GetSpliceFlags(), t_sw::e_spliceAllThree);
         gone = {s4(ZhongGuoRen, Hao), s3(GuoRen, Hao)};
       }},
      {"a learning that stopped at once wrote nothing",
       [&](auto& gone, auto& kept) {
         Context({&Zhong, &Guo, &Ren});
         ASSERT_EQ(Learn(Hao), 1);
         ASSERT_EQ(Learn(Zhongs(22)), 0) << "three and 22 ids are more than a pair holds";
         kept = {s4(ZhongGuoRen, Hao), s3(GuoRen, Hao)};
         (void)gone;
       }},
      {"a learning that skipped the largest splice",
       [&](auto& gone, auto& kept) {
         Context({&Wo, &Zhong, &Guo});
         ASSERT_EQ(Learn(Ren), 1);
         Context({&ZhongGuoRen, &ZhongGuoRen, &ZhongGuoRen});
         ASSERT_EQ(Learn(Hao), 1);
         gone = {s3(W(u"中国人中国人", {"zhong", "guo", "ren", "zhong", "guo", "ren"}), Hao)};
         kept = {s4(WoZhongGuo, Ren), s3(ZhongGuo, Ren)};
       }},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    ClearContext();
    (void)m_sw->ClearUsrBigrramForSingleWordSingle();
    std::vector<std::function<u16()>> gone, kept;
    r.run(gone, kept);
    for (auto& g : gone) ASSERT_EQ(g(), 1) << "learnt";
    for (auto& k : kept) ASSERT_EQ(k(), 1) << "learnt before";
    EXPECT_EQ(m_sw->RestoreUsrBigrramForSingleWordSingle(), 1);
    for (auto& g : gone) EXPECT_EQ(g(), 0);
    for (auto& k : kept) EXPECT_EQ(k(), 1);
  }
}

TEST_F(SingleWordLearning, TheAdjusterHandsOverLearningAndUndo) {
  MakeLearner();
  ASSERT_TRUE(Commit(Zhong));
  ASSERT_TRUE(Commit(Guo));
  ASSERT_TRUE(Commit(Ren));
  EXPECT_EQ(PairCount(m_sw->GetSplice3Dict(), ZhongGuo, Ren), 1);
  EXPECT_EQ(PairCount(m_ca->GetMainDict(), Guo, Ren), 1);
  EXPECT_EQ(PairCount(m_ca->GetMainDict(), Zhong, Guo), 1);
  EXPECT_TRUE(m_ca->RestoreUsrBigramDict());
  EXPECT_EQ(PairCount(m_sw->GetSplice3Dict(), ZhongGuo, Ren), 0);
  EXPECT_EQ(PairCount(m_ca->GetMainDict(), Guo, Ren), 0);
  EXPECT_EQ(PairCount(m_ca->GetMainDict(), Zhong, Guo), 1);
}

TEST_F(SingleWordLearning, TheSpliceFilesSurviveASaveAndReopening) {
  Context({&Zhong, &Guo, &Ren});
  ASSERT_EQ(Learn(Hao), 1);
  ASSERT_EQ(m_sw->SaveUsrBigrramForSingleWordSingle(), 1);
  t_sw::Delete();
  m_sw = t_sw::Instance();
  ASSERT_EQ(m_sw->LoadUsrBigramSplice(), 1);
  EXPECT_EQ(PairCount(m_sw->GetSplice4Dict(), ZhongGuoRen, Hao), 1);
  EXPECT_EQ(PairCount(m_sw->GetSplice3Dict(), GuoRen, Hao), 1);
  EXPECT_EQ(m_sw->RestoreUsrBigrramForSingleWordSingle(), 0) << "nothing learnt since the files loaded";
  EXPECT_EQ(m_sw->ClearUsrBigrramForSingleWordSingle(), 1);
  EXPECT_EQ(PairCount(m_sw->GetSplice4Dict(), ZhongGuoRen, Hao), 0);
}

// ---- In the adjuster's cascade ------------------------------------------------------------

TEST_F(SingleWordMatchers, TheThirdCharacterOfAWordRanksHigherForASingleCharacterUser) {
  Context({&Zhong, &Guo});
  auto plain = Cand(Ren, e_dictSys, c_nNoFreq);
  EXPECT_EQ(m_ca->ContextAwareForSysWord(&plain->e, 0, 0, 1), t_contextAwareAdjust::e_caNone);
  m_sw->InitInfoOfSingleWordUser(60, 100);
  m_sw->GetSpliceInfo();
  auto single = Cand(Ren, e_dictSys, c_nNoFreq);
  EXPECT_EQ(m_ca->ContextAwareForSysWord(&single->e, 0, 0, 1), t_contextAwareAdjust::e_caPairOrNgram);
  EXPECT_LT(single->e.m_nUsrFreq, plain->e.m_nUsrFreq);
  EXPECT_EQ(single->e.m_uCaAdjust & c_uCaSingleSysWord, c_uCaSingleSysWord);
}

}  // namespace
