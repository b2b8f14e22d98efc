// Trigger words: the six-word cycle, the general and personal maps, the pairs
// learnt at a distance, punctuation, backspace and the ranking.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "adapt/asso_trigger.h"
#include "dict/usr_bigram_dict.h"
#include "dict/usr_dict.h"
#include "runtime/lstring.h"
#include "tests/adapt/asso_trigger_fixture.h"
#include "testsupport/usr_dict_writer.h"

namespace {

using namespace n_assoTriggerTest;

// The live pairs of the personal dictionary as "first|second" texts, with
// their counts, and whether each pair's ids and text agree in length.
struct t_pair {
  std::u16string text;
  u16 freq;
  bool idsMatchText;
};
std::vector<t_pair> Pairs(t_assoTrigger& t) {
  std::vector<t_pair> out;
  const t_usrDict* d = t.GetPersonalDict()->GetDict();
  if (!d) return out;
  for (u32 i = 0; i < d->GetWordCount(); ++i) {
    const int k = static_cast<int>(i);
    if (!d->GetWordFreq(k)) continue;
    const u8* w = d->GetWordLstr(k);
    const u8* s = d->GetPyLstr(k);
    std::u16string text;
    for (int u = 0; u < n_lstring::UnitLen(w); ++u) text.push_back(static_cast<char16_t>(n_lstring::UnitAt(w, u)));
    out.push_back({text, d->GetWordFreq(k), n_lstring::UnitLen(w) == n_lstring::UnitLen(s)});
  }
  return out;
}
bool HasPair(t_assoTrigger& t, const std::u16string& joined) {
  for (const t_pair& p : Pairs(t))
    if (p.text == joined) return true;
  return false;
}
std::vector<std::u16string> Cycle(const t_assoTrigger& t) {
  std::vector<std::u16string> r;
  for (int i = 0; i < t.GetCycleArrayLen(); ++i) r.push_back(S(t.GetCycleWord(i)));
  return r;
}

class AssoTriggerTest : public AssoTriggerFixture {};

TEST_F(AssoTriggerTest, DoesNothingUntilLoaded) {
  t_assoTrigger t;
  t.SetWordIdSource(&m_source);
  EXPECT_FALSE(t.Init(static_cast<t_usrDict*>(nullptr))) << "no general trigger table yet";
  ASSERT_FALSE(AttachBytes({1, 2, 3}));
  EXPECT_FALSE(t.Init(static_cast<t_usrDict*>(nullptr))) << "a refused table is no table";
  for (const char16_t* w : {u"今天", u"天气", u"不错"}) Commit(t, w);
  EXPECT_EQ(t.GetCycleArrayLen(), 0);
  EXPECT_TRUE(Offered(t).empty());
  EXPECT_EQ(t.SavePersonalTriggerDict(), 0);
  ASSERT_TRUE(AttachTable({}));
  EXPECT_TRUE(t.Init(static_cast<t_usrDict*>(nullptr)));
  EXPECT_TRUE(t.Init(static_cast<t_usrDict*>(nullptr))) << "a second Init answers true at once";
}

TEST_F(AssoTriggerTest, PairsAreLearntAtADistanceOfTwoOrMore) {
  ASSERT_TRUE(AttachTable({}));
  t_assoTrigger t;
  Load(t);
  Commit(t, u"今天");
  Commit(t, u"天气");
  EXPECT_TRUE(Pairs(t).empty()) << "learning needs three words";
  EXPECT_TRUE(Offered(t).empty());
  Commit(t, u"不错");
  EXPECT_TRUE(HasPair(t, u"今天不错"));
  EXPECT_FALSE(HasPair(t, u"天气不错"));
  EXPECT_FALSE(HasPair(t, u"今天天气"));
  EXPECT_EQ(Pairs(t).size(), 1u);
  Commit(t, u"我们");
  EXPECT_TRUE(HasPair(t, u"今天我们"));
  EXPECT_TRUE(HasPair(t, u"天气我们"));
  EXPECT_FALSE(HasPair(t, u"不错我们"));
}

TEST_F(AssoTriggerTest, OneOrTwoWordsAfterABreakOfferNothing) {
  ASSERT_TRUE(AttachTable({{u"今天", {WordEntry(u"出去", 500)}}}));
  t_assoTrigger t;
  Load(t);
  Commit(t, u"今天");
  EXPECT_TRUE(Offered(t).empty()) << "one word";
  Commit(t, u"天气");
  EXPECT_EQ(OfferedWords(t), std::vector<std::u16string>{u"出去"}) << "element 1 triggers";
  t.ClearContext();
  EXPECT_EQ(t.GetCycleArrayLen(), 0);
  Commit(t, u"今天");
  EXPECT_TRUE(Offered(t).empty());
}

TEST_F(AssoTriggerTest, ASeventhWordReplacesTheOldest) {
  ASSERT_TRUE(AttachTable({}));
  t_assoTrigger t;
  Load(t);
  const std::vector<std::u16string> words = {u"今天", u"天气", u"不错", u"我们", u"出去", u"散步", u"公园"};
  for (const std::u16string& w : words) Commit(t, w);
  EXPECT_EQ(t.GetCycleArrayLen(), 6);
  EXPECT_EQ(Cycle(t), (std::vector<std::u16string>{u"公园", u"散步", u"出去", u"我们", u"不错", u"天气"}));
  Commit(t, u"明天");
  EXPECT_EQ(t.GetCycleArrayLen(), 6);
  EXPECT_EQ(S(t.GetCycleWord(5)), u"不错");
}

TEST_F(AssoTriggerTest, APunctuationMarkLearnsFromTheWordsBeforeAndBreaks) {
  ASSERT_TRUE(AttachTable({}));
  struct {
    const char* name;
    char16_t mark;
    bool breaks;
  } rows[] = {{"comma", u',', true}, {"full-width comma", u'，', true}, {"full-width full stop", u'。', true},
              {"a symbol outside the table", u';', false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    t_assoTrigger t;
    Load(t);
    t.DeleteGT();
    for (const char16_t* w : {u"今天", u"天气", u"不错"}) Commit(t, w);
    const std::u16string mark(1, r.mark);
    Commit(t, mark);
    EXPECT_TRUE(HasPair(t, u"今天" + mark));
    EXPECT_TRUE(HasPair(t, u"天气" + mark));
    EXPECT_FALSE(HasPair(t, u"不错" + mark)) << "the mark follows element 0 directly";
    EXPECT_EQ(t.GetCycleArrayLen(), r.breaks ? 0 : 4);
  }
}

TEST_F(AssoTriggerTest, WordJustTypedIsOfferedForElementOneOnly) {
  // Both earlier words trigger 出去; typed right after them, 出去 is element 0.
  ASSERT_TRUE(AttachTable({{u"今天", {WordEntry(u"出去", 600), WordEntry(u"散步", 100)}},
                           {u"天气", {WordEntry(u"出去", 200), MarkEntry(u'！', 300)}}}));
  t_assoTrigger t;
  Load(t);
  Commit(t, u"今天");
  Commit(t, u"天气");
  Commit(t, u"出去");
  const std::vector<t_assoTriggerWord> got = Offered(t);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(S(got[0].word), u"！");
  EXPECT_FLOAT_EQ(got[0].weight, 300.0f / 2048);
  EXPECT_EQ(got[0].pinyin[0], 2);
  EXPECT_EQ(got[0].pinyin[1], c_nSymbolId);
  EXPECT_EQ(S(got[1].word), u"出去");
  EXPECT_FLOAT_EQ(got[1].weight, 200.0f / 2048) << "from 天气 only, not from 今天 two places back";
  EXPECT_EQ(got[1].length, 2);
  EXPECT_EQ(got[1].pinyin[0], 4);
  EXPECT_EQ(got[1].pinyin[1], Py("chu"));
  EXPECT_EQ(S(got[2].word), u"散步");
}

TEST_F(AssoTriggerTest, GeneralEntriesThatDoNotFitAreSkipped) {
  // 今天's entries: ids of another length than the word, no ids, a mark 0,
  // and a sound one.
  t_predEntryDesc shortIds = WordEntry(u"出去", 100);
  shortIds.pyIds.pop_back();
  t_predEntryDesc noIds = WordEntry(u"散步", 100);
  noIds.pyIds.clear();
  t_predEntryDesc notAWord{false, 100, 0x7FFFFFF0u, {Py("a"), Py("a")}};
  ASSERT_TRUE(AttachTable({{u"今天", {shortIds, noIds, notAWord, MarkEntry(0, 100), WordEntry(u"公园", 50)}}}));
  t_assoTrigger t;
  Load(t);
  Commit(t, u"今天");
  Commit(t, u"天气");
  EXPECT_EQ(OfferedWords(t), std::vector<std::u16string>{u"公园"});
}

TEST_F(AssoTriggerTest, WithoutAnIdSourceOnlyPersonalPairsCount) {
  ASSERT_TRUE(AttachTable({{u"今天", {WordEntry(u"出去", 600)}}}));
  t_assoTrigger t;
  ASSERT_TRUE(t.Init(static_cast<t_usrDict*>(nullptr)));
  Commit(t, u"今天");
  Commit(t, u"天气");
  EXPECT_TRUE(Offered(t).empty());
}

class AssoTriggerWeightTest : public AssoTriggerFixture {
 protected:
  // The main user dictionary with 今天 10, 天气 25, 不错 20 and 我们 1.
  int CreateMain(t_usrDict& d) {
    t_usrDictFileContent c;
    const std::pair<const char16_t*, u16> words[] = {{u"今天", 10}, {u"天气", 25}, {u"不错", 20}, {u"我们", 1}};
    for (const auto& w : words) {
      t_usrWordEntry e;
      e.m_syllables = m_readings.at(w.first);
      e.m_word = w.first;
      e.m_nFreq = w.second;
      c.m_words.push_back(e);
    }
    SortUsrWords(c.m_words);
    const std::vector<u8> bytes = WriteUsrDictFile(c);
    if (!m_dir.Put("main.bin", std::string(bytes.begin(), bytes.end()))) return 0;
    d.SetStdUsrDictID(e_usrDictMain);
    return d.Create(U(u"main.bin"), U(u"mem_test_main_usr"), U(u"mem_test_main_usr_header_map"), 524288, 2000,
                    500, true);
  }
  // Learns the pair (first, second) n times straight into the personal dictionary.
  void Teach(t_assoTrigger& t, const std::u16string& first, const std::u16string& second, int n) {
    std::vector<u16> py = Pinyin(first);
    const std::vector<u16> py2 = Pinyin(second);
    py.insert(py.end(), py2.begin() + 1, py2.end());
    py[0] = static_cast<u16>(2 * (first.size() + second.size()));
    const std::u16string text = first + second;
    for (int i = 0; i < n; ++i)
      ASSERT_EQ(t.GetPersonalDict()->LearnTrigger(py.data(), U(text.c_str()), static_cast<int>(first.size()), false,
                                                  false),
                1);
  }
};

TEST_F(AssoTriggerWeightTest, PersonalPairsWeighTheirShareOfTheWordsUses) {
  ASSERT_TRUE(AttachTable({}));
  t_usrDict main;
  ASSERT_EQ(CreateMain(main), 1);
  t_assoTrigger t;
  Load(t, &main);
  Teach(t, u"今天", u"散步", 2);
  Teach(t, u"天气", u"散步", 2);
  Teach(t, u"不错", u"散步", 2);
  Teach(t, u"明天", u"散步", 2);  // not in the main dictionary: total 0
  Teach(t, u"我们", u"公园", 1);
  struct {
    const char* name;
    const char16_t* first;
    bool offered;
    float weight;
  } rows[] = {
      {"frequency 10: 2/10", u"今天", true, 1.2f},
      {"frequency 25: 2/25 = 0.08", u"天气", false, 0},
      {"frequency 20: single-precision 0.1 is above the double 0.1", u"不错", true, 1.1f},
      {"never learnt: above every other weight, finite", u"明天", true, n_assoTrigger::c_fUnlearntShare + 1.0f},
      {"seen once", u"我们", false, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    t.ClearContext();
    Commit(t, r.first);
    Commit(t, u"下雨");
    const std::vector<t_assoTriggerWord> got = Offered(t);
    ASSERT_EQ(got.size(), r.offered ? 1u : 0u);
    if (r.offered) {
      EXPECT_TRUE(std::isfinite(got[0].weight));
      EXPECT_EQ(got[0].weight, r.weight);
      EXPECT_EQ(got[0].length, 2);
      EXPECT_EQ(got[0].pinyin[1], Py("san"));
    }
  }
}

TEST_F(AssoTriggerWeightTest, RankingAndTheCountGiven) {
  ASSERT_TRUE(AttachTable({{u"今天", {WordEntry(u"出去", 100), WordEntry(u"散步", 300), WordEntry(u"公园", 200),
                                      WordEntry(u"下雨", 400), MarkEntry(u'！', 50), MarkEntry(u'。', 500)}}}));
  t_usrDict main;
  ASSERT_EQ(CreateMain(main), 1);
  t_assoTrigger t;
  Load(t, &main);
  Teach(t, u"今天", u"我们", 3);  // 3/10 + 1
  t.ClearContext();
  Commit(t, u"今天");
  Commit(t, u"天气");
  const std::vector<t_assoTriggerWord> got = Offered(t, 5);
  ASSERT_EQ(got.size(), 5u);
  const std::vector<std::u16string> want = {u"我们", u"。", u"下雨", u"散步", u"公园"};
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(S(got[i].word), want[i]) << i;
  EXPECT_FLOAT_EQ(got[0].weight, 1.3f);
  EXPECT_EQ(Offered(t, 10).size(), 7u) << "all gathered";
  EXPECT_TRUE(Offered(t, 0).empty());
  EXPECT_TRUE(Offered(t, -1).empty());
}

TEST_F(AssoTriggerWeightTest, APendingWordIsNotOffered) {
  ASSERT_TRUE(AttachTable({{u"今天", {WordEntry(u"出去", 100), WordEntry(u"散步", 300)}}}));
  t_assoTrigger t;
  Load(t);
  Commit(t, u"今天");
  Commit(t, u"天气");
  Commit(t, u"散步", true);
  EXPECT_EQ(t.GetCycleArrayLen(), 2) << "a pending word does not enter the cycle";
  EXPECT_EQ(OfferedWords(t), std::vector<std::u16string>{u"出去"});
  Commit(t, u"我们");
  EXPECT_EQ(OfferedWords(t), (std::vector<std::u16string>{u"散步", u"出去"})) << "the next commit ends it";
}

TEST_F(AssoTriggerTest, BackspaceShortensOrDropsTheNewestWord) {
  ASSERT_TRUE(AttachTable({}));
  t_assoTrigger t;
  Load(t);
  Commit(t, u"今天");
  Commit(t, u"天气");
  Commit(t, u"不错");
  ASSERT_TRUE(HasPair(t, u"今天不错"));
  t.HandleUsrInputbackSpace();
  EXPECT_EQ(Cycle(t), (std::vector<std::u16string>{u"不", u"天气", u"今天"}));
  const u16* py = t.GetCycleWordPinyin(0);
  ASSERT_NE(py, nullptr);
  EXPECT_EQ(py[0], 2) << "the last id goes with the last character";
  EXPECT_EQ(py[1], Py("bu"));
  EXPECT_FALSE(HasPair(t, u"今天不错")) << "unlearnt";
  EXPECT_TRUE(HasPair(t, u"今天不")) << "the shortened word is learnt again";
  for (const t_pair& p : Pairs(t)) {
    SCOPED_TRACE(std::string(p.text.begin(), p.text.end()));
    EXPECT_TRUE(p.idsMatchText);
  }
  t.HandleUsrInputbackSpace();
  EXPECT_EQ(Cycle(t), (std::vector<std::u16string>{u"天气", u"今天"})) << "a one-character word is dropped";
  EXPECT_FALSE(HasPair(t, u"今天不"));
  t.HandleUsrInputbackSpace();
  t.HandleUsrInputbackSpace();
  t.HandleUsrInputbackSpace();
  t.HandleUsrInputbackSpace();
  EXPECT_EQ(t.GetCycleArrayLen(), 0);
  t.HandleUsrInputbackSpace();
  EXPECT_EQ(t.GetCycleArrayLen(), 0) << "nothing to take back";
}

TEST_F(AssoTriggerTest, BackspaceRefillsTheGeneralMap) {
  ASSERT_TRUE(AttachTable({{u"天气", {WordEntry(u"出去", 100)}}}));
  t_assoTrigger t;
  Load(t);
  Commit(t, u"今天");
  Commit(t, u"天气");
  Commit(t, u"我们");
  EXPECT_EQ(OfferedWords(t), std::vector<std::u16string>{u"出去"});
  t.HandleUsrInputbackSpace();
  t.HandleUsrInputbackSpace();
  t.HandleUsrInputbackSpace();  // 天气 is now 天: no system word
  Commit(t, u"我们");
  EXPECT_EQ(Cycle(t), (std::vector<std::u16string>{u"我们", u"天", u"今天"}));
  EXPECT_TRUE(Offered(t).empty()) << "the map of the longer word is gone";
}

TEST_F(AssoTriggerTest, WordsThatDoNotFitAreRefused) {
  ASSERT_TRUE(AttachTable({}));
  t_assoTrigger t;
  Load(t);
  const std::u16string longWord(24, u'字');
  const std::u16string longest(23, u'字');
  const std::vector<u16> mismatch = {2, Py("jin")};
  t.HandleUsrInputLearnWordTrigger(mismatch.data(), U(u"今天"), false);
  EXPECT_EQ(t.GetCycleArrayLen(), 0) << "pinyin and text disagree";
  const std::vector<u16> none = {0};
  t.HandleUsrInputLearnWordTrigger(none.data(), U(u""), false);
  EXPECT_EQ(t.GetCycleArrayLen(), 0) << "an empty word";
  Commit(t, longWord);
  EXPECT_EQ(t.GetCycleArrayLen(), 0) << "24 characters";
  Commit(t, longest);
  EXPECT_EQ(t.GetCycleArrayLen(), 1);
  t.HandleUsrInputLearnWordTrigger(nullptr, U(u"今天"), false);
  t.HandleUsrInputLearnWordTrigger(mismatch.data(), nullptr, false);
  EXPECT_EQ(t.GetCycleArrayLen(), 1);
}

TEST_F(AssoTriggerTest, PairsSurviveASaveAndDeleteGTEmptiesThem) {
  ASSERT_TRUE(AttachTable({}));
  {
    t_assoTrigger t;
    Load(t);
    for (const char16_t* w : {u"今天", u"天气", u"不错"}) Commit(t, w);
    ASSERT_EQ(t.SavePersonalTriggerDict(), 1);
  }
  EXPECT_TRUE(m_dir.Exists("lumo_asso_personaltg.bin"));
  {
    t_assoTrigger t;
    Load(t);
    EXPECT_TRUE(HasPair(t, u"今天不错"));
    EXPECT_EQ(Pairs(t).size(), 1u);
    Commit(t, u"今天");
    t.DeleteGT();
    EXPECT_TRUE(Pairs(t).empty());
    EXPECT_EQ(t.GetCycleArrayLen(), 0);
  }
  t_assoTrigger t;
  Load(t);
  EXPECT_TRUE(Pairs(t).empty()) << "the file was rewritten empty";
}

TEST_F(AssoTriggerTest, LearntPairsAreOfferedFromTheSecondTimeOn) {
  ASSERT_TRUE(AttachTable({}));
  t_assoTrigger t;
  Load(t);
  for (int round = 0; round < 2; ++round)
    for (const char16_t* w : {u"今天", u"天气", u"不错"}) Commit(t, w);
  t.ClearContext();
  Commit(t, u"今天");
  EXPECT_TRUE(Offered(t).empty());
  Commit(t, u"天气");
  EXPECT_EQ(OfferedWords(t), std::vector<std::u16string>{u"不错"}) << "learnt twice, 今天 never in the main dictionary";
}

TEST_F(AssoTriggerTest, TheTableMayGoBeforeTheTriggerWords) {
  // The facade deletes the table with itself; a loaded object must not keep it.
  ASSERT_TRUE(AttachTable({{u"今天", {WordEntry(u"出去", 600)}}}));
  t_assoTrigger t;
  Load(t);
  delete t_predictBigram::m_pGeneralTrigger;
  t_predictBigram::m_pGeneralTrigger = nullptr;
  Commit(t, u"今天");
  Commit(t, u"天气");
  EXPECT_EQ(t.GetCycleArrayLen(), 2);
  EXPECT_TRUE(Offered(t).empty());
}

TEST_F(AssoTriggerTest, TheSingletonIsMadeOnceAndDestroyed) {
  t_assoTrigger* a = t_assoTrigger::Instance();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(t_assoTrigger::Instance(), a);
  t_assoTrigger::DestroyIns();
  t_assoTrigger::DestroyIns();
}

}  // namespace
