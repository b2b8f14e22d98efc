// The sample tables made from a test's own small sources: the fuzzy links of
// the letter tree, the input-string list, the association and prediction
// tables, and the addresses of the public suffix list.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dict/dict_folder_path.h"
#include "dict/predict_bigram.h"
#include "dict/py_tree.h"
#include "dict/single_word_associate.h"
#include "dict/syllable_table.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "testsupport/py_tree_writer.h"
#include "testsupport/sample_data.h"
#include "testsupport/small_data_folder.h"
#include "testsupport/sys_tree_builder.h"
#include "testsupport/temp_dir.h"

namespace {

const u16* U(const char16_t* s) { return reinterpret_cast<const u16*>(s); }

const t_sampleTable& Table(const char* name) {
  for (const t_sampleTable& t : SampleTables())
    if (std::string(t.fileName) == name) return t;
  static const t_sampleTable none = {"", nullptr};
  ADD_FAILURE() << "no table " << name;
  return none;
}

TEST(SampleTablesTest, TheLetterTreeLinksEachFuzzyRuleBothWays) {
  t_pyTreeImageDesc desc = EnginePyTreeDesc();
  desc.links = FuzzyPinyinLinks(desc.syllables);
  std::vector<u8> img;
  std::string error;
  ASSERT_TRUE(WritePyTreeImage(desc, img, &error)) << error;  // at most 3 links a node
  t_servedDataFolder data;
  ASSERT_TRUE(data.Provider().SetFile("lumo_py.bin", img));
  t_pyTree tree;
  ASSERT_TRUE(tree.Attach(U(u"/sys")));
  const struct {
    const char* from;
    const char* to;
    u8 rule;
  } rows[] = {
      {"z", "zh", e_fuzzyZZh},       {"zh", "z", e_fuzzyZZh},       {"c", "ch", e_fuzzyCCh},
      {"sh", "s", e_fuzzySSh},       {"l", "n", e_fuzzyNL},         {"l", "r", e_fuzzyRL},
      {"h", "f", e_fuzzyFH},         {"zhan", "zhang", e_fuzzyAnAng}, {"beng", "ben", e_fuzzyEnEng},
      {"bin", "bing", e_fuzzyInIng}, {"xian", "xiang", e_fuzzyIanIang}, {"guan", "guang", e_fuzzyUanUang},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.from) + " -> " + r.to);
    const t_pyTree::Node* from = tree.Find(r.from);
    const t_pyTree::Node* to = tree.Find(r.to);
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    int found = 0;
    for (int i = 0; i < t_pyTree::LinkCount(from); ++i)
      if (tree.LinkTarget(from, i) == to) found = t_pyTree::LinkRule(from, i);
    EXPECT_EQ(found, r.rule);
  }
  // No rule joins finals that are not both syllables: "zhin" is none.
  const t_pyTree::Node* zhi = tree.Find("zhi");
  ASSERT_NE(zhi, nullptr);
  EXPECT_EQ(t_pyTree::LinkCount(zhi), 0);
}

TEST(SampleTablesTest, TheInputStringsAreTheSyllablesAndTheirBeginnings) {
  std::vector<u8> bytes;
  t_sampleStats stats;
  std::string error;
  ASSERT_TRUE(Table("lumo_InputStr.bin").write(t_sampleSources(), bytes, stats, &error)) << error;
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_GT(lines.size(), static_cast<size_t>(c_nPinyinSyllableCount));
  EXPECT_LE(lines.size(), 1023u);  // the coder reads 1024 codes, the last the empty one after the final line feed
  for (int i = 0; i < c_nPinyinSyllableCount; ++i) EXPECT_EQ(lines[static_cast<size_t>(i)], g_szPinyinSyllable[i]);
  for (const std::string& l : lines) EXPECT_LE(l.size(), 6u) << l;  // one code a line
  for (const char* p : {"zh", "zho", "zhon", "b", "sh"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), p), lines.end()) << p;
  EXPECT_EQ(stats.inputStrings, lines.size());
}

// The words after a character, and the words that follow a word in the
// counted text, read back through the engine's own readers.
TEST(SampleTablesTest, AssociationsAndPredictionsNameTheSystemWords) {
  const std::vector<t_smallWord> words = {
      {u"你", {"ni"}, 9000},           {u"泥", {"ni"}, 300},         {u"你们", {"ni", "men"}, 5000},
      {u"你好", {"ni", "hao"}, 7000},  {u"泥土", {"ni", "tu"}, 800}, {u"好", {"hao"}, 7000},
      {u"们", {"men"}, 1000},          {u"土", {"tu"}, 900},
  };
  t_sampleSources src = SmallWordSources(words);
  src.hasCorpus = true;
  for (const auto& [w, n] : std::map<std::u16string, u64>{{u"你", 10}, {u"好", 6}, {u"们", 3}}) {
    src.corpus.words[w] = n;
    src.corpus.totalWords += n;
  }
  src.corpus.pairs = {{u"你", u"好", 5}, {u"你", u"们", 3}, {u"你", u"土", 1}, {u"好", u"", 4}};
  t_servedDataFolder data(WriteSampleFiles(src));
  t_sysDict& sys = *t_sysDict::Instance();
  ASSERT_TRUE(sys.Attach(U(u"/sys/lumo_sys.bin")));
  ASSERT_TRUE(BuildSysTree(sys, *t_sysTree::Instance()));
  auto text = [&](u32 strokeId) {
    t_sysDict::t_wordInfo info;
    return sys.GetSysWord(strokeId, info, INPUT_STROKE) ? std::u16string(info.word) : std::u16string();
  };

  t_singleWordAssociate shw;
  ASSERT_TRUE(shw.Attach(U(u"/sys/lumo_shw.bin"), U(u"mem_singleword_associate_dic")));
  const u8* list = nullptr;
  const int n = shw.GetSingleWordAssociate(u'你', list);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(text(t_singleWordAssociate::GetWordId(list, 0)), u"你");
  EXPECT_EQ(text(t_singleWordAssociate::GetWordId(list, 1)), u"你好");  // the more frequent first
  EXPECT_EQ(text(t_singleWordAssociate::GetWordId(list, 2)), u"你们");
  EXPECT_EQ(shw.GetSingleWordAssociate(u'好', list), 0);  // no word begins with it

  // The key: the stroke-form id of 你.
  u32 ids[8];
  bool children;
  const int found = t_sysTree::Instance()->SearchOffset(std::vector<u16>{PinyinId("ni")}.data(), 1, ids, 8, children);
  u32 key = n_sysDictLayout::c_nNoWord;
  for (int i = 0; i < found; ++i) {
    t_sysDict::t_wordInfo info;
    if (sys.GetSysWord(ids[i], info, INPUT_PINYIN) && std::u16string(info.word) == u"你") key = sys.ConvertOffset(ids[i]);
  }
  ASSERT_NE(key, n_sysDictLayout::c_nNoWord);
  t_predictBigram pred;
  ASSERT_TRUE(pred.Attach(U(u"/sys/lumo_pred.bin"), U(u"mem_prebigram_dic")));
  t_preBigInfo got[4];
  // Pairs seen once are left out; the most often seen first.
  ASSERT_EQ(pred.FindBigramPredict(key, got, 4), 2);
  EXPECT_EQ(text(got[0].value), u"好");
  EXPECT_EQ(got[0].weight, 5);
  EXPECT_EQ(got[0].pyIdCount, 1);
  EXPECT_EQ(got[0].pyIds[0], PinyinId("hao"));
  EXPECT_EQ(text(got[1].value), u"们");
  // The trigger table joins words of two characters or more only.
  t_predictBigram trigger;
  ASSERT_TRUE(trigger.Attach(U(u"/sys/lumo_asso_trigger.bin"), U(u"mem_general_trigger_dic")));
  EXPECT_EQ(trigger.FindBigramPredict(key, got, 4), 0);
}

TEST(SampleTablesTest, AddressesFromThePublicSuffixList) {
  t_tempDir dir("vd_public_suffix");
  ASSERT_TRUE(dir.IsValid());
  {
    std::ofstream out(dir.Path("list.dat"));
    out << "// a comment\n// ===BEGIN ICANN DOMAINS===\ncom\ncn\ncom.cn\nuk\nco.uk\nio\n*.ck\n!www.ck\n"
           "museum\ntoolong\nxn--fiqs8s\n// ===END ICANN DOMAINS===\n// ===BEGIN PRIVATE DOMAINS===\n"
           "// Example services\na.b.example.co.uk\nfoo.example.co.uk\ngithub.io\nblogspot.com.cn\ncom.cn\n"
           "*.wild.com\n// ===END PRIVATE DOMAINS===\n";
  }
  t_sampleSources src;
  std::string error;
  ASSERT_TRUE(LoadPublicSuffixes(dir.Path("list.dat"), src, &error)) << error;
  EXPECT_EQ(src.publicSuffixes, (std::vector<std::string>{"ck", "cn", "com", "io", "museum", "uk"}));
  // The registrable domain of each private rule, the most named first, then
  // in name order; a rule that is itself a public suffix names none.
  EXPECT_EQ(src.publicDomains,
            (std::vector<std::string>{"example.co.uk", "blogspot.com.cn", "github.io", "wild.com"}));
  {
    std::ofstream out(dir.Path("half.dat"));
    out << "// ===BEGIN ICANN DOMAINS===\ncom\n// ===END ICANN DOMAINS===\n";
  }
  EXPECT_FALSE(LoadPublicSuffixes(dir.Path("half.dat"), src, &error));
  EXPECT_FALSE(LoadPublicSuffixes(dir.Path("none.dat"), src, &error));
}

}  // namespace
