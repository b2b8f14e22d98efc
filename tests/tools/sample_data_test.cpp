#include <sys/stat.h>

#include "dict/bigram_dict.h"
#include "dict/dict_folder_path.h"
#include "dict/stroke_index.h"
#include "runtime/str16.h"
#include "tests/dict/sys_dict_fixture.h"
#include "testsupport/sample_data.h"
#include "testsupport/sys_tree_builder.h"

namespace {

using namespace n_sysDictTest;

class t_sampleDataTest : public t_sysDictFixture {
 protected:
  // The words of a reading, best first.
  std::vector<std::u16string> Words(const std::vector<u16>& reading) {
    u32 ids[127];
    bool hasChildren;
    const int n = t_sysTree::Instance()->SearchOffset(reading.data(), static_cast<int>(reading.size()), ids, 127,
                                                      hasChildren);
    std::vector<std::u16string> out;
    for (int i = 0; i < n; ++i) {
      t_sysDict::t_wordInfo info;
      if (t_sysDict::Instance()->GetSysWord(ids[i], info, INPUT_PINYIN)) out.emplace_back(info.word);
    }
    return out;
  }
  static int Rank(const std::vector<std::u16string>& words, const std::u16string& w) {
    for (size_t i = 0; i < words.size(); ++i)
      if (words[i] == w) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(t_sampleDataTest, SampleDictionaryFromThePinyinSimpFile) {
  struct stat st;
  if (stat(c_szPinyinSimpDictPath, &st) != 0) GTEST_SKIP() << "rime-data-pinyin-simp is not installed";
  std::map<std::string, std::vector<u8>> files;
  t_sampleStats stats;
  std::string error;
  ASSERT_TRUE(BuildSampleData(c_szPinyinSimpDictPath, files, stats, &error)) << error;
  EXPECT_GT(stats.entries, 60000u);
  EXPECT_GT(stats.unknownSyllable, 0u);  // readings outside the syllable table are counted
  EXPECT_GT(stats.remappedReadings, 0u);
  for (const auto& [name, bytes] : files) m_provider.SetFile(name.c_str(), bytes);
  ASSERT_TRUE(t_sysDict::Instance()->Attach(u"/sys/lumo_sys.bin"));
  t_pyTree py;
  ASSERT_TRUE(py.Attach(u"/sys"));
  ASSERT_TRUE(BuildSysTree(*t_sysDict::Instance(), *t_sysTree::Instance()));

  const auto women = Words(Pys({"wo", "men"}));
  ASSERT_FALSE(women.empty());
  EXPECT_EQ(women[0], u"我们");
  const auto shishi = Words(Pys({"shi", "shi"}));
  ASSERT_GE(Rank(shishi, u"逝世"), 0);
  EXPECT_LT(Rank(shishi, u"事实"), Rank(shishi, u"逝世"));
  // Per-reading weights: 的 is rarely read di.
  const auto di = Words(Pys({"di"}));
  EXPECT_LT(Rank(di, u"地"), Rank(di, u"的"));
  EXPECT_EQ(Words(Pys({"de"}))[0], u"的");
  EXPECT_GE(Rank(Words(Pys({"lve"})), u"略"), 0);
  // Every entry is in the image; the tree keeps 127 per reading and counts the rest.
  EXPECT_GT(stats.treeDroppedIds, 0u);
  EXPECT_EQ(stats.treeDroppedIds, t_sysTree::Instance()->GetDroppedIdCount());
  // The cache files hold the same tree and a stroke index.
  u16 saved[t_DictFolderPath::c_nCapacity];
  s_strcpy16(saved, t_DictFolderPath::ms_szSysDictFolderPath);
  s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/sys");
  t_sysTree::Delete_S();
  EXPECT_TRUE(t_sysTree::Instance()->ReadSysDictSerDataFromFile());
  EXPECT_EQ(Words(Pys({"shi", "shi"})), shishi);
  EXPECT_TRUE(t_sysDict::Instance()->ReadUuidAndStroke2Offset());
  EXPECT_TRUE(t_bhHash::Instance()->ReadDataFromFile());
  EXPECT_GT(t_bhHash::Instance()->GetOffsetNum(u'我'), 10);
  t_sysDict::Instance()->DropSerDataViews();
  s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, saved);
  // The letter tree spells the same syllables.
  const t_pyTree::Node* n = py.Find("zhuang");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(t_pyTree::FirstId(n), Py("zhuang"));
}

// The word-pair table counted from the open text, when the counts have been
// made (scripts/fetch_corpus.py); skipped without them.
TEST_F(t_sampleDataTest, WordPairsFromTheOpenText) {
  struct stat st;
  if (stat(c_szPinyinSimpDictPath, &st) != 0) GTEST_SKIP() << "rime-data-pinyin-simp is not installed";
  const std::string counts = VORDAIME_CORPUS_COUNTS;
  if (stat((counts + "/pairs.tsv").c_str(), &st) != 0) GTEST_SKIP() << "no corpus counts: run scripts/fetch_corpus.py";
  std::map<std::string, std::vector<u8>> files;
  t_sampleStats stats;
  std::string error;
  ASSERT_TRUE(BuildSampleData(c_szPinyinSimpDictPath, files, stats, &error, counts)) << error;
  ASSERT_EQ(files.count("lumo_bigram.bin"), 1u);
  EXPECT_GT(stats.pairsStored, 200000u);
  for (const auto& [name, bytes] : files) m_provider.SetFile(name.c_str(), bytes);
  ASSERT_TRUE(t_sysDict::Instance()->Attach(u"/sys/lumo_sys.bin"));
  ASSERT_TRUE(BuildSysTree(*t_sysDict::Instance(), *t_sysTree::Instance()));
  // The mixed frequencies keep the readings' weights: 的 is still rarely read di.
  EXPECT_EQ(Words(Pys({"wo", "men"}))[0], u"我们");
  const auto di = Words(Pys({"di"}));
  EXPECT_LT(Rank(di, u"地"), Rank(di, u"的"));
  EXPECT_EQ(Words(Pys({"de"}))[0], u"的");
  EXPECT_EQ(Words(Pys({"wen", "jian"}))[0], u"文件");
  u16 saved[t_DictFolderPath::c_nCapacity];
  s_strcpy16(saved, t_DictFolderPath::ms_szSysDictFolderPath);
  s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/sys");
  t_Bigram bigram;
  ASSERT_TRUE(bigram.LoadBigram());
  EXPECT_EQ(t_sysDict::Instance()->GetMaxUuid(), bigram.GetLeftCount());  // the cached uuid array fits
  // The uuid of the first word of a reading that is w.
  auto uuid = [&](const std::vector<u16>& reading, const std::u16string& w) -> u32 {
    u32 ids[127];
    bool children;
    const int n = t_sysTree::Instance()->SearchOffset(reading.data(), static_cast<int>(reading.size()), ids, 127, children);
    for (int i = 0; i < n; ++i) {
      t_sysDict::t_wordInfo info;
      if (t_sysDict::Instance()->GetSysWord(ids[i], info, INPUT_PINYIN) && info.word == w)
        return t_sysDict::Instance()->GetUuid(ids[i], INPUT_PINYIN);
    }
    return 0;
  };
  const u32 open = uuid(Pys({"da", "kai"}), u"打开");
  const u32 file = uuid(Pys({"wen", "jian"}), u"文件");
  const u32 died = uuid(Pys({"shi", "shi"}), u"逝世");
  ASSERT_NE(open, 0u);
  ASSERT_NE(file, 0u);
  ASSERT_NE(died, 0u);
  i16 score = 0;
  ASSERT_TRUE(bigram.FindBigramWithScore(open, file, score));
  EXPECT_LT(score, bigram.GetDefaultScore());
  EXPECT_FALSE(bigram.FindBigramWithScore(file, died, score));
  EXPECT_EQ(bigram.FindBigram(file, died), bigram.GetDefaultScore());
  t_heap heap;
  u32* ids = nullptr;
  i16* scores = nullptr;
  const int n = bigram.FindAllRightGram(open, ids, scores, heap);
  ASSERT_GT(n, 10);
  bool sawFile = false;
  for (int i = 0; i < n; ++i) sawFile |= t_sysDict::Instance()->GetUuid(ids[i], INPUT_PINYIN) == file;
  EXPECT_TRUE(sawFile);
  EXPECT_GT(bigram.FindAllRightGram(c_nSampleSentenceStartUuid, ids, scores, heap), 1000);
  t_sysDict::Instance()->DropSerDataViews();
  s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, saved);
}

}  // namespace
