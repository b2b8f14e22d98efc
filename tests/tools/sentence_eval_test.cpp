#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dict/py_tree.h"
#include "dict/sys_dict.h"
#include "runtime/parameters.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/sample_data.h"
#include "testsupport/sentence_eval.h"

namespace {

// Lines of the held-out set the smoke test converts, and the character
// accuracy they must reach (measured 0.927 on them, 0.930 on the whole set
// of about 4,200 lines; technical interface text).
constexpr long c_nSmokeLines = 300;
constexpr double c_dAccuracyFloor = 0.90;

TEST(t_sentenceEvalTest, EditDistanceAndTypedInput) {
  EXPECT_EQ(EditDistance(u"", u"abc"), 3);
  EXPECT_EQ(EditDistance(u"kitten", u"sitting"), 3);
  EXPECT_EQ(EditDistance(u"我们", u"我们"), 0);
  EXPECT_EQ(TypedInput("wo men"), u"wo'men");
  EXPECT_EQ(TypedInput("Women  yiqi"), u"women'yiqi");
  EXPECT_EQ(TypedInput("  ni hao 1"), u"ni'hao");
}

// The held-out set of scripts/fetch_corpus.py over sample data built from
// the same counts: skipped without them.
TEST(t_sentenceEvalTest, HeldOutSetReachesTheFloor) {
  struct stat st;
  if (stat(c_szPinyinSimpDictPath, &st) != 0) GTEST_SKIP() << "rime-data-pinyin-simp is not installed";
  const std::string counts = VORDAIME_CORPUS_COUNTS;
  if (stat((counts + "/heldout.tsv").c_str(), &st) != 0 || stat((counts + "/pairs.tsv").c_str(), &st) != 0)
    GTEST_SKIP() << "no corpus counts: run scripts/fetch_corpus.py";
  std::map<std::string, std::vector<u8>> files;
  t_sampleStats stats;
  std::string error;
  ASSERT_TRUE(BuildSampleData(c_szPinyinSimpDictPath, files, stats, &error, counts)) << error;
  t_memoryDictProvider provider;
  for (auto& [name, bytes] : files) provider.SetFile(name.c_str(), std::move(bytes));
  {
    t_sentenceRig rig;
    ASSERT_TRUE(rig.Open(provider, &error)) << error;
    ASSERT_TRUE(rig.HasBigram());
    std::ifstream in(counts + "/heldout.tsv");
    std::ostringstream out;
    const t_evalTotals t = EvalLines(rig, in, &out, c_nSmokeLines);
    EXPECT_EQ(t.scored, c_nSmokeLines);
    EXPECT_EQ(t.refused, 0);
    EXPECT_GE(t.Accuracy(), c_dAccuracyFloor) << "exact lines " << t.ExactRate();
    EXPECT_GT(t.ExactRate(), 0.5);
  }
  t_sysDict::Delete_S();
  t_pyTree::DestroyInstance();
  t_parameters::DestroyInstance();
}

}  // namespace
