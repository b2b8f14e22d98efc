#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/sample_data.h"
#include "testsupport/sentence_eval.h"
#include "testsupport/small_data_folder.h"
#include "testsupport/small_data_session.h"
#include "testsupport/temp_dir.h"
#include "testsupport/word_pair_decoder.h"

namespace {

// Lines of the held-out set the floor test types, the character accuracy
// their first candidates must reach (technical interface text; measured
// 0.976 on them, 0.975 on all 4,228), and how far below the plain word-pair
// decoder over the same counts and lines the session may fall (0.979 there).
constexpr long c_nFloorLines = 1000;
constexpr double c_dAccuracyFloor = 0.97;
constexpr double c_dBelowReference = 0.01;

TEST(t_sentenceEvalTest, EditDistanceAndTypedInput) {
  EXPECT_EQ(EditDistance(u"", u"abc"), 3);
  EXPECT_EQ(EditDistance(u"kitten", u"sitting"), 3);
  EXPECT_EQ(EditDistance(u"我们", u"我们"), 0);
  EXPECT_EQ(TypedInput("wo men"), u"wo'men");
  EXPECT_EQ(TypedInput("Women  yiqi"), u"women'yiqi");
  EXPECT_EQ(TypedInput("  ni hao 1"), u"ni'hao");
}

// The held-out set of scripts/fetch_corpus.py over sample data built from
// the same counts, typed key by key through the input session: the first
// candidate of each line is what is scored. Skipped without the counts.
TEST(t_sentenceEvalTest, HeldOutSetReachesTheFloorThroughTheSession) {
  struct stat st;
  if (stat(c_szPinyinSimpDictPath, &st) != 0) GTEST_SKIP() << "rime-data-pinyin-simp is not installed";
  const std::string counts = VORDAIME_CORPUS_COUNTS;
  if (stat((counts + "/heldout.tsv").c_str(), &st) != 0 || stat((counts + "/pairs.tsv").c_str(), &st) != 0)
    GTEST_SKIP() << "no corpus counts: run scripts/fetch_corpus.py";
  t_dataFiles files;
  t_sampleStats stats;
  std::string error;
  ASSERT_TRUE(BuildSampleData(c_szPinyinSimpDictPath, files, stats, &error, counts)) << error;
  ASSERT_EQ(files.count("lumo_bigram.bin"), 1u);
  t_tempDir user("vd_sentence_eval");
  ASSERT_TRUE(user.IsValid());
  t_servedDataFolder served(files);
  std::unique_ptr<t_viewedSession> session = NewServedSession(user.Path16(""));
  const t_pinyinSwitch started = SwitchToPinyin26(*session);
  ASSERT_EQ(started.inputType, 0);
  ASSERT_EQ(started.keyboardType, 0);
  ASSERT_EQ(session->SetParameter(VordaInputShellImpl::e_settingBigram, 1), 1) << "the word pairs attach";
  std::ifstream in(counts + "/heldout.tsv");
  std::ostringstream out;
  const t_evalTotals t =
      EvalLines([&](const std::u16string& typed) { return session->FirstOfTyped(typed); }, in, &out, c_nFloorLines);
  session->Release();
  EXPECT_EQ(t.scored, c_nFloorLines);
  EXPECT_EQ(t.refused, 0);
  EXPECT_GE(t.Accuracy(), c_dAccuracyFloor) << "exact lines " << t.ExactRate();

  const auto reference = t_wordPairDecoder::Load(c_szPinyinSimpDictPath, counts, &error);
  ASSERT_TRUE(reference) << error;
  std::ifstream again(counts + "/heldout.tsv");
  const t_evalTotals r = EvalReferenceLines(*reference, again, nullptr, c_nFloorLines);
  EXPECT_GE(t.Accuracy(), r.Accuracy() - c_dBelowReference)
      << "the session " << t.Accuracy() << ", the word-pair decoder " << r.Accuracy();
}

}  // namespace
