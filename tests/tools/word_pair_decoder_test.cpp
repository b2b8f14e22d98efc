#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "dict/syllable_table.h"
#include "testsupport/word_pair_decoder.h"

namespace {

// A small dictionary and counted text: xian is 先 by weight, but the text
// says 西安 is followed by 市.
t_sampleSources Sources() {
  t_sampleSources src;
  auto add = [&](const std::u16string& w, std::vector<const char*> syl, u64 weight) {
    t_sampleEntry e;
    e.word = w;
    for (const char* s : syl) e.pyIds.push_back(static_cast<u16>(FindPinyinSyllable(s, static_cast<int>(std::strlen(s)))));
    e.weight = weight;
    src.totalWeight += weight;
    src.entries.push_back(e);
  };
  add(u"先", {"xian"}, 1000);
  add(u"西安", {"xi", "an"}, 100);
  add(u"西", {"xi"}, 500);
  add(u"安", {"an"}, 500);
  add(u"是", {"shi"}, 3000);
  add(u"市", {"shi"}, 1000);
  add(u"行", {"xing"}, 800);
  add(u"行", {"hang"}, 200);
  src.hasCorpus = true;
  src.corpus.words = {{u"西安", 20}, {u"市", 20}, {u"是", 40}, {u"先", 20}};
  src.corpus.totalWords = 100;
  src.corpus.pairs = {{u"", u"西安", 20}, {u"西安", u"市", 19}, {u"西安", u"", 1}, {u"市", u"", 20},
                      {u"", u"先", 20}, {u"先", u"是", 20}, {u"先", u"", 20}, {u"是", u"", 40}};
  return src;
}

TEST(t_wordPairDecoderTest, PairsChooseWhatTheUnigramWouldNot) {
  const t_sampleSources src = Sources();
  t_wordPairDecoder d(src);
  struct t_case {
    const char* typed;
    const char16_t* unigram;
    const char16_t* pairs;
  } cases[] = {
      {"xian", u"先", u"先"},
      {"xianshi", u"先是", u"西安市"},  // 西安 then 市: the letters split as xi'an'shi
      {"xi'an shi", u"先是", u"西安市"},  // separators are left out
      {"hang", u"行", u"行"},             // a word's rarer reading still spells it
      {"xq", u"", u""},                   // nothing spells it
      {"", u"", u""},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.typed);
    d.SetUnigramOnly(true);
    EXPECT_EQ(d.Decode(c.typed), c.unigram);
    d.SetUnigramOnly(false);
    EXPECT_EQ(d.Decode(c.typed), c.pairs);
  }
}

TEST(t_wordPairDecoderTest, PairCostDiscountsAndBacksOff) {
  const t_sampleSources src = Sources();
  const t_wordPairDecoder d(src);
  const u32 xian = d.WordId(u"西安"), shi = d.WordId(u"市"), is = d.WordId(u"是");
  ASSERT_NE(xian, 0u);
  // The unigram mixes the dictionary's share and the text's share 1:1.
  const double total = 7100;
  const double pShi = 0.5 * 1000 / total + 0.5 * 20 / 100.0;
  const double pIs = 0.5 * 3000 / total + 0.5 * 40 / 100.0;
  // 西安 was counted 20 times on the left, with 2 distinct followers.
  const double alpha = 0.75 * 2 / 20;
  EXPECT_NEAR(d.PairCost(xian, shi), -std::log(18.25 / 20 + alpha * pShi), 1e-9);
  EXPECT_NEAR(d.PairCost(xian, is), -std::log(alpha * pIs), 1e-9);
  // The sentence end is a right word of its own; a word never on the left
  // backs off to the unigram whole.
  EXPECT_NEAR(d.PairCost(shi, 0), -std::log(19.25 / 20 + 0.75 / 20 * (0.5 * 81 / 100.0)), 1e-9);
  EXPECT_NEAR(d.PairCost(d.WordId(u"西"), shi), -std::log(pShi), 1e-9);
  // Without boundaries the start backs off whole and the end costs nothing.
  t_wordPairDecoder open(src);
  open.SetBoundaries(false);
  EXPECT_NEAR(open.PairCost(0, xian), -std::log(0.5 * 100 / total + 0.5 * 20 / 100.0), 1e-9);
  EXPECT_EQ(open.PairCost(shi, 0), 0.0);
  EXPECT_NEAR(open.PairCost(xian, shi), d.PairCost(xian, shi), 1e-12);
  EXPECT_EQ(d.WordId(u"北京"), 0u);
}

TEST(t_wordPairDecoderTest, EvalReferenceLinesCountsAsTheEngineEvaluationDoes) {
  const t_sampleSources src = Sources();
  const t_wordPairDecoder d(src);
  std::istringstream in("# comment\nxianshi\t西安市\n\nxian\t西安\nxian\n");
  std::ostringstream out;
  const t_evalTotals t = EvalReferenceLines(d, in, &out);
  EXPECT_EQ(t.lines, 3);
  EXPECT_EQ(t.scored, 2);
  EXPECT_EQ(t.exact, 1);
  EXPECT_EQ(t.chars, 5);
  EXPECT_EQ(t.edits, 2);  // 先 for 西安
  EXPECT_EQ(out.str(), "xianshi\t西安市\t西安市\t0\nxian\t先\t西安\t2\nxian\t先\n");
}

// The reference's figure on the first held-out lines of scripts/fetch_corpus.py
// (measured 0.978 and 0.880 on them; 0.979 and 0.887 on all 4,228), skipped
// without the dictionary or the counts.
TEST(t_wordPairDecoderTest, HeldOutLinesKeepTheReferenceFigure) {
  struct stat st;
  if (stat(c_szPinyinSimpDictPath, &st) != 0) GTEST_SKIP() << "rime-data-pinyin-simp is not installed";
  const std::string counts = VORDAIME_CORPUS_COUNTS;
  if (stat((counts + "/heldout.tsv").c_str(), &st) != 0) GTEST_SKIP() << "no corpus counts: run scripts/fetch_corpus.py";
  std::string error;
  const auto d = t_wordPairDecoder::Load(c_szPinyinSimpDictPath, counts, &error);
  ASSERT_TRUE(d) << error;
  std::ifstream in(counts + "/heldout.tsv");
  const t_evalTotals t = EvalReferenceLines(*d, in, nullptr, 300);
  EXPECT_EQ(t.scored, 300);
  EXPECT_GE(t.Accuracy(), 0.97);
  EXPECT_GE(t.ExactRate(), 0.85);
}

}  // namespace
