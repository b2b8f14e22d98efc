// Context-aware re-scoring: the gates, the cascades and the scores of each
// source, worked by hand from the tables the tests write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapt/context_aware_adjust.h"
#include "adapt/single_word_seam.h"
#include "dict/app_bigram.h"
#include "dict/app_category.h"
#include "dict/bigram_dict.h"
#include "dict/cagram_layout.h"
#include "dict/time_aware_dict.h"
#include "dict/user_freq_add.h"
#include "testsupport/bigram_writer.h"
#include "testsupport/cagram_writer.h"
#include "testsupport/predict_tables_writer.h"
#include "tests/adapt/ca_fixture.h"

namespace {

using namespace n_caTest;
using namespace n_caRecords;
using t_ca = t_contextAwareAdjust;

// Without a user-dictionary interface every user score is the no-score
// value; +138 makes the base of the system-word rows.
constexpr i32 c_nBase = c_nUsrScoreNone + 138;  // 1938
// P(k) for a system frequency of 300: (300 - 2047) * k / 2047.
constexpr i32 P(int k) { return (300 - 2047) * k / 2047; }

// Each Attach helper writes a small table image, hands it to the file provider under the name the
// loader asks for, and attaches it. A test attaches just the sources it wants to see, so the
// returned step and the flags name the source that decided. An ASSERT that fails in a helper ends
// the helper and not the test.
class RescoreTest : public t_caFixture {
 protected:
  // The time table is a singleton; left attached, its entries could adjust candidates in a later
  // test.
  void TearDown() override {
    t_timeAwareDict::DestroyInstance();
    t_caFixture::TearDown();
  }
  void AttachCagram(const t_cagramImageDesc& d) {
    std::vector<u8> img;
    std::string error;
    ASSERT_TRUE(WriteCagramImage(d, img, &error)) << error;
    m_provider.SetFile("lumo_cagram.bin", img);
    ASSERT_TRUE(m_ca->GetCagram().Attach(u"/sys/lumo_cagram.bin", u"mem_cagram_dic"));
  }
  void AttachBigram(const std::vector<t_bigramWriterPair>& pairs) {
    t_bigramImageDesc d;
    // A pair's third number picks one of these scores: 1 stands for -300. The last score, -500,
    // also enters the result, since the score is measured against it.
    d.scores = {0, -300, -500};
    // Left ids must lie below this count; the pairs use 10 and 20.
    d.leftCount = 30;
    d.pairs = pairs;
    std::vector<u8> img;
    std::string error;
    ASSERT_TRUE(WriteBigramImage(d, img, &error)) << error;
    m_provider.SetFile("lumo_bigram.bin", img);
    ASSERT_TRUE(m_bigram.Attach(u"/sys/lumo_bigram.bin", u"mem_gram_dic"));
    // The adjuster is given the addresses of fixture members, and both tables are passed even if
    // one of them has not been loaded.
    m_ca->SetTables(nullptr, &m_bigram, &m_appBigram);
  }
  void AttachApp(const std::vector<t_appPairDesc>& pairs) {
    std::vector<u8> img;
    std::string error;
    ASSERT_TRUE(WriteAppBigramImage(pairs, img, &error)) << error;
    m_provider.SetFile("lumo_abg.bin", img);
    ASSERT_TRUE(m_appBigram.LoadAppDict());
    m_ca->SetTables(nullptr, &m_bigram, &m_appBigram);
  }
  void AttachTime(const std::vector<t_hashKeyEntryDesc>& entries) {
    t_hashKeyImageDesc d;
    d.entries = entries;
    std::vector<u8> img;
    std::string error;
    ASSERT_TRUE(WriteHashKeyImage(d, img, &error)) << error;
    m_provider.SetFile("lumo_tam.bin", img);
    ASSERT_TRUE(t_timeAwareDict::Instance()->Attach(u"/sys/lumo_tam.bin", u"mem_timeaware_dic"));
  }
  static void SetHour(int h) { t_parameters::GetInstance()->GetCompInfoNonConst().SetTime(static_cast<char>(h)); }
  // The context: A and B committed (A alone and the pair A-B learnt), then A
  // as the host's context so that B follows it.
  void PairContext() {
    ASSERT_TRUE(Commit(A));
    ASSERT_TRUE(Commit(B));
    // The host-context mode moves the last word to A without learning. A plain commit would learn
    // the pair B-A as well and change the average frequency that the decay uses.
    ASSERT_TRUE(Commit(A, t_ca::e_learnHostContext));
  }
  // The decay of a pair learnt once just now: 20 * (1 + M) with M = 12
  // times the average frequency 1 of two words.
  static constexpr i32 c_nFreshPairDecay = 20 * (1 + 12);

  const t_w A = W(u"我们", {"wo", "men"});
  const t_w B = W(u"你好", {"ni", "hao"});
  const t_w C = W(u"中国", {"zhong", "guo"});
  const t_w De = W(u"的", {"de"});
  const t_w Ren = W(u"人", {"ren"});
  t_Bigram m_bigram;
  t_appBigram m_appBigram;
};

// One gate is closed at a time. A closed gate must leave the score and the flags as they came,
// since callers read both.
TEST_F(RescoreTest, GatesLeaveTheCandidateUntouched) {
  PairContext();
  auto c = Cand(B);
  m_ca->SetInputLength(3, 3);  // the candidate covers 2 of 3 units
  EXPECT_EQ(m_ca->ContextAwareForSysWord(&c->e, 0, 0, 0), t_ca::e_caNone);
  EXPECT_EQ(c->e.m_nUsrFreq, 500);
  EXPECT_EQ(c->e.m_uCaAdjust, 0);
  EXPECT_EQ(m_ca->ContextAwareForSysWord(nullptr, 0, 0, 0), t_ca::e_caNone);
  // The length now fits the two-character candidate, so from here on the switch is the reason for
  // the refusals.
  m_ca->SetInputLength(2, 2);
  ASSERT_FALSE(m_ca->SetContextAware(false));
  EXPECT_EQ(m_ca->ContextAwareForSysWord(&c->e, 0, 0, 0), t_ca::e_caNone);
  auto u = Cand(B, e_dictUsrMain);
  EXPECT_EQ(m_ca->ContextAwareForUsrWord(&u->e, 0, 0, 0), t_ca::e_caNone);
  EXPECT_EQ(c->e.m_uCaAdjust, 0);
}

TEST_F(RescoreTest, UserPairScoresBySystemAndUserRows) {
  PairContext();
  struct {
    const char* name;
    EDictType type;
    i32 freq;
    i16 bonus;
    i32 score;
    u16 flags;
  } rows[] = {
      // s = 1938 + bonus + P(300) - 20 * (c + M).
      {"system word", e_dictSys, 500, 0, c_nBase + P(300) - c_nFreshPairDecay, c_uCaUsrPair | c_uCaUsrPairPlain},
      {"system word with a bonus", e_dictSys, 500, 7, c_nBase + 7 + P(300) - c_nFreshPairDecay,
       c_uCaUsrPair | c_uCaUsrPairPlain},
      // s = 1938 - 10 - 1 = 1927 is above f: 0.65 f, then the decay.
      {"user word, score above", e_dictUsrMain, 500, 0, 325 - c_nFreshPairDecay, c_uCaUsrPair | c_uCaUsrPairPlain},
      // 1927 below f = 2000: 0.8 s.
      {"user word, score below", e_dictUsrMain, 2000, 0, 1541 - c_nFreshPairDecay, c_uCaUsrPair | c_uCaUsrPairPlain},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // Each adjusted system word uses up a part of the batch quota, so the rows are made
    // independent of one another.
    m_ca->ResetCounts();
    auto c = Cand(B, r.type, r.freq);
    const int got = r.type == e_dictSys ? m_ca->ContextAwareForSysWord(&c->e, 0, r.bonus, 1)
                                        : m_ca->ContextAwareForUsrWord(&c->e, 0, r.bonus, 0);
    EXPECT_EQ(got, t_ca::e_caPairOrNgram);
    EXPECT_EQ(c->e.m_nUsrFreq, r.score);
    EXPECT_EQ(c->e.m_uCaAdjust, r.flags);
    EXPECT_EQ(c->e.m_uCaCount, 1u);
  }
}

// Integer division cuts towards zero, so P(8) = -13976 / 2047 = -6. The strong row is then 1938 -
// 6 - 820 = 1112 and the plain row 1938 - 6 - 500 = 1432. The strong kind ends up lower, so a
// lower score is the better one here.
TEST_F(RescoreTest, NgramScoresAndThePairWithNgramSkipsTheTimeStep) {
  struct {
    const char* name;
    u32 strong;
    i32 score;
  } rows[] = {
      {"strong", 2, c_nBase + P(8) - 820},  // kind 2 is in the strong set
      {"plain", 1, c_nBase + P(8) - 500},
  };
  // With A alone committed there is no user pair A-C, so the n-gram is the single source in both
  // rows.
  ASSERT_TRUE(Commit(A));
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    t_cagramImageDesc d;
    d.contextCount = 30;
    d.pairs = {{10, 12, 0, static_cast<u16>(n_cagramLayout::MakeValue(KEYBOARD_9KEY, 7, r.strong))}};
    // The image of the previous row is dropped first; the two rows use the same ids and differ in
    // their strength alone.
    m_ca->GetCagram().UnLoadCagram();
    AttachCagram(d);
    auto c = Cand(C);
    EXPECT_EQ(m_ca->ContextAwareForSysWord(&c->e, 0, 0, 1), t_ca::e_caPairOrNgram);
    EXPECT_EQ(c->e.m_nUsrFreq, r.score);
    EXPECT_EQ(c->e.m_uCaAdjust, c_uCaNgram);
    EXPECT_EQ(c->e.m_uCaNgram, 1u);
  }
  // A pair and an n-gram both: 1 before the time step would run.
  ASSERT_TRUE(Commit(C));
  // The commits C, A, C, A teach the pair A-C and end with A as the last word. The n-gram table of
  // the last row is still attached, so both sources apply to C.
  ASSERT_TRUE(Commit(A));
  ASSERT_TRUE(Commit(C));
  ASSERT_TRUE(Commit(A));
  // Entries for the word alone and for the context joined with it both match at 8 o'clock. The
  // missing time flag and the time count of 0 therefore show a skipped step and not a failed
  // lookup.
  AttachTime({TimeAwareEntry(u"中国", 8, 40), TimeAwareEntry(u"我们中国", 8, 40)});
  SetHour(8);
  m_ca->ResetCounts();
  auto both = Cand(C);
  EXPECT_EQ(m_ca->ContextAwareForSysWord(&both->e, 0, 0, 1), t_ca::e_caPairOrNgram);
  EXPECT_TRUE(both->e.m_uCaAdjust & c_uCaUsrPair);
  EXPECT_TRUE(both->e.m_uCaAdjust & c_uCaNgram);
  EXPECT_FALSE(both->e.m_uCaAdjust & c_uCaTimeOfDay);
  EXPECT_EQ(m_ca->GetTimeCount(), 0);
}

// The quota counts adjusted system words and runs until ResetCounts. The next system word comes
// back untouched, although its pair is known; the caller has to reset the counts for each batch.
TEST_F(RescoreTest, TheQuotaBoundsOneBatch) {
  PairContext();
  for (int i = 0; i < t_ca::sc_nAdjustQuota; ++i) {
    SCOPED_TRACE(i);
    auto c = Cand(B);
    EXPECT_EQ(m_ca->ContextAwareForSysWord(&c->e, 0, 0, 1), t_ca::e_caPairOrNgram);
  }
  EXPECT_EQ(m_ca->GetAdjustCount(), t_ca::sc_nAdjustQuota);
  auto sixth = Cand(B);
  EXPECT_EQ(m_ca->ContextAwareForSysWord(&sixth->e, 0, 0, 1), t_ca::e_caNone);
  EXPECT_EQ(sixth->e.m_uCaAdjust, 0);
  auto usr = Cand(B, e_dictUsrMain);
  EXPECT_EQ(m_ca->ContextAwareForUsrWord(&usr->e, 0, 0, 0), t_ca::e_caPairOrNgram) << "user words have no quota";
  m_ca->ResetCounts();
  auto next = Cand(B);
  EXPECT_EQ(m_ca->ContextAwareForSysWord(&next->e, 0, 0, 1), t_ca::e_caPairOrNgram);
}

// The same candidate is looked up twice. After A it would need the pair A-B, and only B-A was
// learnt; in a special context the previous word is ignored and B's own sentence-start count is
// found.
TEST_F(RescoreTest, SentenceStartLooksUpTheCandidateAlone) {
  ASSERT_TRUE(Commit(B));  // B starts a sentence: learnt alone
  ASSERT_TRUE(Commit(A));
  auto without = Cand(B);
  EXPECT_EQ(m_ca->ContextAwareForSysWord(&without->e, 0, 0, 1), t_ca::e_caNone) << "the pair A-B is unknown";
  t_ca::SetSpecialCA("_FC_");
  auto c = Cand(B);
  EXPECT_EQ(m_ca->ContextAwareForSysWord(&c->e, 0, 0, 1), t_ca::e_caPairOrNgram);
  // The plain flag is absent here, unlike in the pair rows above, so the two flags have to be
  // tested separately.
  EXPECT_EQ(c->e.m_uCaAdjust, c_uCaUsrPair) << "a good pair in a special context";
}

// In mode 0 the score stays and the system frequency drops to 0.9 * 300 = 270. In mode 1 the
// frequency stays and the score becomes 1800 + 148 - 1 - 2 = 1945, with P(3) = -5241 / 2047 = -2.
TEST_F(RescoreTest, SystemPairAndAParticle) {
  // 我们 (10) -> 中国 (12) and 的 (20) -> 中国.
  AttachBigram({{10, 12, 1}, {20, 12, 1}});
  ASSERT_TRUE(Commit(A));
  struct {
    const char* name;
    int mode;
    i32 score;
    i16 sysFreq;
  } rows[] = {
      // The stored score -300 less the last score -500 is 200: not below 0.
      {"score mode 0: 0.9 of the system frequency", 0, 500, 270},
      {"score mode 1: C + 148 - 1 + P(3)", 1, c_nUsrScoreNone + 148 - 1 + P(3), 300},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    auto c = Cand(C);
    EXPECT_EQ(m_ca->ContextAwareForSysWord(&c->e, 0, 0, r.mode), t_ca::e_caSysPair);
    EXPECT_EQ(c->e.m_nUsrFreq, r.score);
    EXPECT_EQ(c->e.m_sSortScore, r.sysFreq);
    EXPECT_EQ(c->e.m_uCaAdjust, c_uCaSysPair);
  }
  // The table does hold a pair from 的 to 中国, so the result below comes from the particle test and
  // not from a missing pair.
  ASSERT_TRUE(Commit(De));
  EXPECT_TRUE(m_ca->IsNotCaSingleWord());
  auto blocked = Cand(C);
  EXPECT_EQ(m_ca->ContextAwareForSysWord(&blocked->e, 0, 0, 1), t_ca::e_caNone);
}

// Neither a pair table nor a user pair exists for 人 after 中国, so the decision falls to the system
// word that the two form together.
TEST_F(RescoreTest, JoinedSystemWord) {
  ASSERT_TRUE(Commit(C));  // 中国 + 人 = 中国人, frequency 900
  struct {
    const char* name;
    int mode;
    i32 score;
    i16 sysFreq;
    // The candidate's own system frequency. The raise is 1147 * 300 / 2047 = 168: from 300 it
    // leads to 132, while from 100 it would lead to -68 and is held at 0. A smaller number
    // therefore ranks better. In mode 1 the score is 1938 - 2 - 3 = 1933 and the frequency stays
    // at 300.
    i16 before = 300;
  } rows[] = {
      {"score mode 0: frequency - (2047 - 900) * 300 / 2047", 0, 500, 300 - 168},
      {"score mode 0 below the raise: the best frequency", 0, 500, 0, 100},
      {"score mode 1", 1, c_nBase + (900 - 1300) * 8 / 1300 + P(4), 300},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    auto c = Cand(Ren, e_dictSys, 500, r.before);
    EXPECT_EQ(m_ca->ContextAwareForSysWord(&c->e, 0, 0, r.mode), t_ca::e_caJoined);
    EXPECT_EQ(c->e.m_nUsrFreq, r.score);
    EXPECT_EQ(c->e.m_sSortScore, r.sysFreq);
    EXPECT_EQ(c->e.m_uCaAdjust, c_uCaJoinedSysWord);
  }
}

// Nothing is committed, so the sources that need a previous word have nothing to work on and the
// time table decides. The tag splits at 10000: 40 gives q = 0 and r = 40, 20050 gives q = 2 and r
// = 50.
TEST_F(RescoreTest, TimeOfDay) {
  AttachTime({TimeAwareEntry(u"中国", 8, 40), TimeAwareEntry(u"北京", 8, 20050)});
  const t_w bj = W(u"北京", {"bei", "jing"});
  // Results: 中国 in mode 0 goes from 500 to 350 and from frequency 300 to 215. In mode 1 its score
  // is 3600 + 138 - 6 - 150 = 3582, where -6 is -1040 * 8 / 1300 cut towards zero. 北京 goes to 150
  // and 250.
  struct {
    const char* name;
    const t_w* word;
    int mode;
    i32 score;
    i16 sysFreq;
  } rows[] = {
      // tag 40: q = 0, r = 40.
      {"mode 0, q 0", &C, 0, 500 - 150, 300 - 40 - 45},
      {"mode 1, q 0", &C, 1, 2 * c_nUsrScoreNone + 138 + ((300 - 40) - 1300) * 8 / 1300 - 150, 300 - 40 - 45},
      // tag 20050: q = 2, r = 50.
      {"mode 0, q 2", &bj, 0, 500 - 350, 300 - 50},
  };
  SetHour(8);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // The time step has a small quota of its own; without the reset the third row would be turned
    // away.
    m_ca->ResetCounts();
    auto c = Cand(*r.word);
    EXPECT_EQ(m_ca->ContextAwareForSysWord(&c->e, 0, 0, r.mode), t_ca::e_caTime);
    EXPECT_EQ(c->e.m_nUsrFreq, r.score);
    EXPECT_EQ(c->e.m_sSortScore, r.sysFreq);
    EXPECT_EQ(c->e.m_uCaAdjust, c_uCaTimeOfDay);
  }
  m_ca->ResetCounts();
  // Hours run from 0 to 23. The counts were reset just before, so the refusal is due to the hour
  // and not to the quota.
  SetHour(24);
  auto late = Cand(C);
  EXPECT_EQ(m_ca->ContextAwareForSysWord(&late->e, 0, 0, 0), t_ca::e_caNone);
  SetHour(8);
  for (int i = 0; i < t_ca::sc_nTimeQuota; ++i) {
    auto c = Cand(C);
    EXPECT_EQ(m_ca->ContextAwareForSysWord(&c->e, 0, 0, 0), t_ca::e_caTime);
  }
  auto third = Cand(C);
  EXPECT_EQ(m_ca->ContextAwareForSysWord(&third->e, 0, 0, 0), t_ca::e_caNone) << "two a batch";
}

// Both pairs carry the same keyboard bit and differ in the category bit. With the application
// category set, 中国 after 我们 is adjusted and 北京, marked for maps, is not.
TEST_F(RescoreTest, ApplicationPairs) {
  t_parameters::GetInstance()->SetAppCategoryID(e_appCatApp);
  m_ca->SetAppCategory(e_appCatApp);
  using n_appBigramLayout::e_bit9Qp;
  using n_appBigramLayout::e_bitApp;
  using n_appBigramLayout::e_bitMap;
  AttachApp({{10, 12, (1u << e_bit9Qp) | (1u << e_bitApp)}, {10, 13, (1u << e_bit9Qp) | (1u << e_bitMap)}});
  ASSERT_TRUE(Commit(A));
  auto c = Cand(C);
  EXPECT_EQ(m_ca->ContextAwareForSysWord(&c->e, 0, 0, 1), t_ca::e_caPairOrNgram);
  // 1938 - 490 - 256 = 1192.
  EXPECT_EQ(c->e.m_nUsrFreq, c_nBase - 490 + P(300));
  EXPECT_EQ(c->e.m_uCaAdjust, c_uCaApp);
  // The adjuster adds this bit itself, which lets the candidate rank like a whole match later on.
  EXPECT_TRUE(c->e.m_uArcMatchType & ARC_RANK_AS_WHOLE);
  auto other = Cand(W(u"北京", {"bei", "jing"}));
  EXPECT_EQ(m_ca->ContextAwareForSysWord(&other->e, 0, 0, 1), t_ca::e_caNone) << "a map pair in an app";
  // The application table is keyed by system ids. A user word gets its id through the system pair
  // table, which is not attached in this test, so the pair cannot be looked up.
  auto usr = Cand(C, e_dictUsrMain);
  EXPECT_EQ(m_ca->ContextAwareForUsrWord(&usr->e, 0, 0, 0), t_ca::e_caNone) << "no system id without the pair table";

  // The user application pair: learnt with the category.
  ASSERT_TRUE(Commit(B));
  ASSERT_TRUE(Commit(A));
  // B becomes the last word without being learnt again, so the candidate A meets the pair B-A from
  // the two commits above.
  ASSERT_TRUE(Commit(B, t_ca::e_learnHostContext));
  auto u = Cand(A, e_dictUsrMain, 500);
  // A user word with a user pair is decided by the pair before the
  // application sources.
  EXPECT_EQ(m_ca->ContextAwareForUsrWord(&u->e, 0, 0, 0), t_ca::e_caPairOrNgram);
}

// The context is 我们 and the table holds its pair with 中国, so a scored type would be adjusted. This
// type still gets its system id written to the candidate, but neither score nor flags: a result of
// none does not mean that the entry was left wholly unchanged.
TEST_F(RescoreTest, TypeSixIsLeftAsItCame) {
  AttachBigram({{10, 12, 1}});
  PairContext();
  auto c = Cand(C, e_dictUsrTraditional);
  EXPECT_EQ(m_ca->ContextAwareForUsrWord(&c->e, 0, 0, 0), t_ca::e_caNone);
  EXPECT_EQ(c->e.m_nSourceIndex, SysId(u"中国")) << "its system id is set";
  EXPECT_EQ(c->e.m_uCaAdjust, 0);
  EXPECT_FALSE(t_ca::IsScoredUsrType(e_dictUsrTraditional));
  EXPECT_TRUE(t_ca::IsScoredUsrType(e_dictUsrMainC));
}

// The rule depends on the word length. A single character needs a whole match or the rank-as-whole
// bit, which is enough even on the half keyboard. A longer word passes with a prefix on 26 keys,
// fails with a prefix on nine keys, and fails on the half keyboard even with a whole match.
TEST_F(RescoreTest, TagWords) {
  struct {
    const char* name;
    const t_w* word;
    u32 arc;
    u32 keyboard;
    bool tag;
  } rows[] = {
      {"one character, whole", &Ren, ARC_WHOLE, KEYBOARD_9KEY, true},
      {"one character, prefix", &Ren, ARC_PREFIX, KEYBOARD_9KEY, false},
      {"ranks as whole", &Ren, ARC_RANK_AS_WHOLE, KEYBOARD_HALF_QWERTY, true},
      {"word, prefix on 26 keys", &C, ARC_PREFIX, KEYBOARD_26KEY, true},
      {"word, prefix on nine keys", &C, ARC_PREFIX, KEYBOARD_9KEY, false},
      {"word, whole on another keyboard", &C, ARC_WHOLE, KEYBOARD_HALF_QWERTY, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    auto c = Cand(*r.word);
    c->e.m_uArcMatchType = r.arc;
    c->e.m_eKeyboardType = r.keyboard;
    EXPECT_EQ(m_ca->SysTagAdjustable(&c->e), r.tag);
  }
}

TEST_F(RescoreTest, DistanceBonusAndDistanceUserPairs) {
  const t_w bj = W(u"北京", {"bei", "jing"});
  t_cagramImageDesc d;
  d.contextCount = 30;
  // Links 我们 to 北京 as a distance pair. With B committed after A, 我们 stands at position 1 when 北京
  // is scored, so no direct pair or n-gram takes part.
  d.distances = {{10, 13, 0, static_cast<u16>(n_cagramLayout::MakeValue(KEYBOARD_9KEY, 7, 2))}};
  AttachCagram(d);
  ASSERT_TRUE(Commit(A));
  ASSERT_TRUE(Commit(B));
  // The distance keys are computed from the committed words, so this call must follow the commits
  // and precede the scoring.
  m_ca->CalcDistUnigram();
  auto c = Cand(bj);
  EXPECT_EQ(m_ca->ContextAwareForSysWord(&c->e, 0, 0, 1), t_ca::e_caPairOrNgram);
  // t = 1938 + P(8); strength 2 at position 1: weight max(8, 10, 9, 8) = 10.
  EXPECT_EQ(c->e.m_nUsrFreq, c_nBase + P(8) - 360 - 60 * 10);
  EXPECT_EQ(c->e.m_uCaAdjust, c_uCaDistNgram);

  // Distance pairs learnt with 北京: (你好, 北京) at distance 0 and (我们,
  // 北京) at distance 1, both as whole syllables on nine keys.
  m_ca->GetCagram().UnLoadCagram();
  // The match kind is stored in the flags of the learnt distance pairs, so it has to be set before
  // the commit.
  if (t_InputInfo* info = t_InputInfo::Instance()) info->SetArcInfoOfCand(ARC_WHOLE);
  ASSERT_TRUE(Commit(bj));
  // The two sums share 1 + 8 and differ in the distance part: 16 for the newest previous word and
  // 32 for an older one.
  EXPECT_EQ(PairCount(m_ca->GetDcaDict(), B, bj, 1 + 8 + 16), 1);
  EXPECT_EQ(PairCount(m_ca->GetDcaDict(), A, bj, 1 + 8 + 32), 1);
  ASSERT_TRUE(Commit(B, t_ca::e_learnHostReplace));  // recent words: 你好, 你好, 我们
  auto u = Cand(bj, e_dictUsrMain, 500);
  EXPECT_EQ(m_ca->ContextAwareForUsrWord(&u->e, 0, 0, 0), t_ca::e_caPairOrNgram);
  const t_caMatchInfo& mi = u->e.m_caMatchInfo;
  EXPECT_EQ(mi.m_aDistUsrPairCount[0], 1);
  EXPECT_EQ(mi.m_aDistUsrPairCount[1], 0) << "the older flag does not match the pair learnt as newest";
  // 我们 was learnt at position 1 and now stands at position 2, and it still matches: the flag 32
  // means an older word and not one exact position.
  EXPECT_EQ(mi.m_aDistUsrPairCount[2], 1);
  // The user pair (你好, 北京): 0.65 f less the decay; then, the pair flag
  // being set, the newest distance pair takes 400 more.
  EXPECT_EQ(u->e.m_nUsrFreq, 325 - c_nFreshPairDecay - 400);
  EXPECT_EQ(u->e.m_uCaAdjust, c_uCaUsrPair | c_uCaUsrPairPlain | c_uCaDistUsrPair);
}

}  // namespace

namespace {

// A single-character users' object that records what the adjuster asks.
class t_fakeSingle final : public t_SingleWordAjust {
 public:
  // The two user answers come from the fields below, so that a test can switch the role on. The
  // other methods return fixed values, and three of them also count their calls through the comma
  // operator.
  bool IsSingleWordUser() const override { return m_bUser; }
  bool IsDeepSingleWordUser() const override { return false; }
  bool DoSingleWordUserLearn() const override { return m_bLearn; }
  int LoadUsrBigramSplice() override { return 1; }
  int SaveUsrBigrramForSingleWordSingle() override { return 1; }
  t_saveReport::e_saveResult GetSpliceSaveResult() const override { return t_saveReport::e_saveDone; }
  int ClearUsrBigrramForSingleWordSingle() override { return 1; }
  int RestoreUsrBigrramForSingleWordSingle() override { return ++m_nRestores, 1; }
  int LearnUsrBigramForSingleWordSingle(const u16*, const u16*) override { return ++m_nLearns, 1; }
  // Answers 0, no match, so the fake never takes part in the score itself.
  int ToMatchUsrBigram(t_candEntry*, u16, i16, bool) override { return ++m_nMatches, 0; }
  int ToMatchSingleCaBigram(t_candEntry*, u16, i16, bool) override { return 0; }
  int ToMatchSysDict(t_candEntry*, u16, i16, bool) override { return 0; }

  // By default the user is not a single-character one, so plugging the object in does not by
  // itself redirect learning or matching.
  bool m_bUser = false;
  bool m_bLearn = false;
  int m_nRestores = 0;
  int m_nLearns = 0;
  int m_nMatches = 0;
};

class SingleSeamTest : public RescoreTest {
 protected:
  void TearDown() override {
    // The plugged pointer outlives the test, while the object is a member of the fixture. It is
    // taken out before the base teardown so that nothing reaches a destroyed object.
    t_SingleWordAjust::Plug(nullptr);
    RescoreTest::TearDown();
  }
  t_fakeSingle m_single;
};

// Three states are told apart: no object, an object with an ordinary user, and an object with a
// single-character user. The extra mark belongs to the second; without an object nothing is
// marked, and for an ordinary user the object is not asked for matches.
TEST_F(SingleSeamTest, WithoutTheObjectNothingPretendsASingleCharacterUser) {
  PairContext();
  auto plain = Cand(B);
  ASSERT_EQ(m_ca->ContextAwareForSysWord(&plain->e, 0, 0, 1), t_ca::e_caPairOrNgram);
  EXPECT_EQ(plain->e.m_uExtraFlags & c_uExtraMark, 0u);
  t_SingleWordAjust::Plug(&m_single);
  m_ca->ResetCounts();
  auto marked = Cand(B);
  ASSERT_EQ(m_ca->ContextAwareForSysWord(&marked->e, 0, 0, 1), t_ca::e_caPairOrNgram);
  EXPECT_EQ(marked->e.m_uExtraFlags & c_uExtraMark, c_uExtraMark) << "a user who is not single-character";
  EXPECT_EQ(m_single.m_nMatches, 0);
}

TEST_F(SingleSeamTest, ASingleCharacterLearnerTakesTheWordAndItsUndo) {
  t_SingleWordAjust::Plug(&m_single);
  m_single.m_bUser = true;
  m_single.m_bLearn = true;
  ASSERT_TRUE(Commit(A));
  EXPECT_EQ(m_single.m_nLearns, 0) << "no context yet";
  ASSERT_TRUE(Commit(B));
  // The object takes the learning in place of the main dictionary, which therefore shows no pair
  // A-B below.
  EXPECT_EQ(m_single.m_nLearns, 1);
  EXPECT_EQ(PairCount(m_ca->GetMainDict(), A, B), 0);
  EXPECT_TRUE(m_ca->RestoreUsrBigramDict());
  EXPECT_EQ(m_single.m_nRestores, 1);
  // Undo goes to whichever side took the learning, newest first: B's was taken by the object, A's
  // by the main dictionary. The second undo therefore succeeds without another call to the object.
  EXPECT_TRUE(m_ca->RestoreUsrBigramDict());
  EXPECT_EQ(m_single.m_nRestores, 1) << "the first learning went to the main dictionary";
  auto c = Cand(B);
  (void)m_ca->ContextAwareForSysWord(&c->e, 0, 0, 1);
  // For a single-character user the object is asked once for the candidate.
  EXPECT_EQ(m_single.m_nMatches, 1);
}

}  // namespace
