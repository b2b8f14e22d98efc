/*
 * Builds the sample data files in memory from the installed open data, hands them to the fixture's
 * provider and reads them back through the engine's own readers. Tests skip when a source they
 * check for is missing, and fail when the build does. The dictionary must be attached and the tree
 * built from it before words are looked up by reading, since the lookup goes through the shared
 * t_sysDict and t_sysTree instances. Some readers take no path and rely on the static system
 * folder path, so tests that point it at "/sys" put it back or empty it at their end.
 */
#include <sys/stat.h>

#include "dict/bigram_dict.h"
#include "dict/dict_folder_path.h"
#include "dict/address_identify.h"
#include "dict/app_category_list.h"
#include "dict/common_family.h"
#include "dict/single_word_tone_string.h"
#include "dict/stroke_index.h"
#include "dict/tone_word.h"
#include "dict/traditional_convert_engine.h"
#include "runtime/lstring.h"
#include "runtime/str16.h"
#include "tests/dict/sys_dict_fixture.h"
#include "testsupport/sample_data.h"
#include "dict/char_tables_layout.h"
#include "dict/lumo_ui.h"
#include "dict/rand_data_reader.h"
#include "dict/single_word_sys.h"
#include "dict/smile_dict_reader.h"
#include "dict/table_unicode_index.h"
#include "testsupport/sys_tree_builder.h"
#include "convert/single_word_input.h"
#include "runtime/parameters.h"
#include "testsupport/sample_bh.h"

namespace {

using namespace n_sysDictTest;

class t_sampleDataTest : public t_sysDictFixture {
 protected:
  // The words of a reading, best first.
  std::vector<std::u16string> Words(const std::vector<u16>& reading) {
    // The tree keeps at most 127 ids for a reading, so a full list fits.
    u32 ids[127];
    bool hasChildren;
    // The tree's order is kept, so a word's index in the result is its rank. An id that gives no
    // word is left out and the ranks after it close up.
    const int n = t_sysTree::Instance()->SearchOffset(reading.data(), static_cast<int>(reading.size()), ids, 127,
                                                      hasChildren);
    std::vector<std::u16string> out;
    for (int i = 0; i < n; ++i) {
      t_sysDict::t_wordInfo info;
      if (t_sysDict::Instance()->GetSysWord(ids[i], info, INPUT_PINYIN)) out.emplace_back(info.word);
    }
    return out;
  }
  // A lower rank is better. An absent word gives -1, which is below the best rank, 0, so comparing
  // two ranks tells their order only when both words are present.
  static int Rank(const std::vector<std::u16string>& words, const std::u16string& w) {
    for (size_t i = 0; i < words.size(); ++i)
      if (words[i] == w) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(t_sampleDataTest, SampleDictionaryFromThePinyinSimpFile) {
  struct stat st;
  if (stat(c_szPinyinSimpDictPath, &st) != 0) GTEST_SKIP() << "rime-data-pinyin-simp is not installed";
  if (stat(c_szEmojiWordPath, &st) != 0) GTEST_SKIP() << "rime-data-emoji is not installed";
  std::map<std::string, std::vector<u8>> files;
  t_sampleStats stats;
  std::string error;
  ASSERT_TRUE(BuildSampleData(c_szPinyinSimpDictPath, files, stats, &error)) << error;
  EXPECT_GT(stats.entries, 60000u);
  EXPECT_GT(stats.unknownSyllable, 0u);  // readings outside the syllable table are counted
  EXPECT_GT(stats.remappedReadings, 0u);
  // The keys are bare names such as lumo_sys.bin, while the readers below ask for the same files
  // under "/sys".
  for (const auto& [name, bytes] : files) m_provider.SetFile(name.c_str(), bytes);
  ASSERT_TRUE(t_sysDict::Instance()->Attach(u"/sys/lumo_sys.bin"));
  // A tree of the test's own, apart from the shared t_pyTree instance, so it still answers the
  // lookups at the end, after the shared one is destroyed.
  t_pyTree py;
  ASSERT_TRUE(py.Attach(u"/sys"));
  ASSERT_TRUE(BuildSysTree(*t_sysDict::Instance(), *t_sysTree::Instance()));

  const auto women = Words(Pys({"wo", "men"}));
  ASSERT_FALSE(women.empty());
  EXPECT_EQ(women[0], u"我们");
  const auto shishi = Words(Pys({"shi", "shi"}));
  // Checked first because an absent word would rank -1, and the comparison on the next line needs
  // a real rank on its right side.
  ASSERT_GE(Rank(shishi, u"逝世"), 0);
  EXPECT_LT(Rank(shishi, u"事实"), Rank(shishi, u"逝世"));
  // Per-reading weights: 的 is rarely read di.
  const auto di = Words(Pys({"di"}));
  EXPECT_LT(Rank(di, u"地"), Rank(di, u"的"));
  EXPECT_EQ(Words(Pys({"de"}))[0], u"的");
  // In typed pinyin v stands for ü, so this is the syllable lüe.
  EXPECT_GE(Rank(Words(Pys({"lve"})), u"略"), 0);
  // Every entry is in the image; the tree keeps 127 per reading and counts the rest.
  EXPECT_GT(stats.treeDroppedIds, 0u);
  // The tree built here from the finished dictionary must drop as many ids as the builder
  // recorded.
  EXPECT_EQ(stats.treeDroppedIds, t_sysTree::Instance()->GetDroppedIdCount());
  // The cache files hold the same tree and a stroke index.
  u16 saved[t_DictFolderPath::c_nCapacity];
  s_strcpy16(saved, t_DictFolderPath::ms_szSysDictFolderPath);
  s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/sys");
  // Deleting the tree built in memory means the words compared below come from the cache file;
  // shishi still holds the answer of the built tree.
  t_sysTree::Delete_S();
  EXPECT_TRUE(t_sysTree::Instance()->ReadSysDictSerDataFromFile());
  EXPECT_EQ(Words(Pys({"shi", "shi"})), shishi);
  EXPECT_TRUE(t_sysDict::Instance()->ReadUuidAndStroke2Offset());
  EXPECT_TRUE(t_bhHash::Instance()->ReadDataFromFile());
  EXPECT_GT(t_bhHash::Instance()->GetOffsetNum(u'我'), 10);
  t_sysDict::Instance()->DropSerDataViews();
  // Tone strings from Unihan's tones over the dictionary's readings, and the
  // conversion tables of opencc.
  t_pyTree::DestroyInstance();
  CSingleWordToneString& tones = *CSingleWordToneString::Instance();
  ASSERT_TRUE(tones.IsLoaded());
  u16 text[64];
  ASSERT_TRUE(tones.GetToneStringByUnicode(u'中', text, 64));
  // 中 has two readings, given in one pair of brackets with a comma between: zhōng in the first
  // tone and zhòng in the fourth.
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)), u"(zh\u014dng,zh\u00f2ng)");
  u8 reading[2 + 2 * 4];
  ASSERT_TRUE(t_toneWord::GetWordTone(u"银行", reading, sizeof(reading)));
  // 行 alone can be read xing or hang; in 银行 it must be hang. Index 1 is the second character, as
  // units count from 0.
  EXPECT_EQ(n_lstring::UnitAt(reading, 1), Py("hang"));
  CTraditionalConvertEngine* trad = CTraditionalConvertEngine::GetInstance();
  ASSERT_NE(trad, nullptr);
  EXPECT_TRUE(trad->HasReverse());
  u16 variants[6];
  int count = 0;
  // 发 stands for two traditional characters, 發 and 髮. Converting it alone gives 發 and lists at
  // least two variants.
  EXPECT_EQ(trad->ConvertChar(u'发', variants, 6, count), u'發');
  EXPECT_GE(count, 2);
  u16 hair[2];
  // The same 发 must become 髮 here, because the whole word 头发 decides the form. The conversion back
  // then works in place on the same two units.
  ASSERT_TRUE(trad->ConvertWordWithNoHeap(u"头发", 2, hair, 2));
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(hair), 2), u"頭髮");
  trad->TraToSimConvertWord(hair, 2);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(hair), 2), u"头发");
  CTraditionalConvertEngine::DestroyInstance();
  CSingleWordToneString::DestroyInstance();
  // The hand-written name and application tables.
  t_commonFamily family;
  ASSERT_TRUE(family.Attach(u"/sys/lumo_cf.bin"));
  EXPECT_TRUE(family.IsCommonFamily(u"王"));
  t_cmAddressIdentify address;
  ASSERT_TRUE(address.Set(true));
  // Both texts begin with the family name 王, so that alone must not decide: the place gives 2 and
  // the personal name gives 1.
  EXPECT_EQ(address.Decide(u"王府井"), 2);
  EXPECT_EQ(address.Decide(u"王小明"), 1);
  t_appCategoryList apps;
  ASSERT_TRUE(apps.Attach(u"/sys/lumo_aid.bin"));
  EXPECT_EQ(apps.GetAppCategoryID(u"org.example.browser"), 5);
  // Destroyed before the folder path is put back, so no shared letter tree made under "/sys" is
  // left for later tests.
  t_pyTree::DestroyInstance();
  s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, saved);
  // The letter tree spells the same syllables.
  const t_pyTree::Node* n = py.Find("zhuang");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(t_pyTree::FirstId(n), Py("zhuang"));
}

TEST_F(t_sampleDataTest, CharacterTablesAndEmoticonsFromTheOpenData) {
  struct stat st;
  if (stat(c_szPinyinSimpDictPath, &st) != 0 || stat(c_szEmojiWordPath, &st) != 0)
    GTEST_SKIP() << "rime-data-pinyin-simp or rime-data-emoji is not installed";
  std::map<std::string, std::vector<u8>> files;
  t_sampleStats stats;
  std::string error;
  ASSERT_TRUE(BuildSampleData(c_szPinyinSimpDictPath, files, stats, &error)) << error;
  EXPECT_GT(stats.emojiLines, 4000u);
  for (const auto& [name, bytes] : files) m_provider.SetFile(name.c_str(), bytes);

  t_lumo_Ui ui;
  ASSERT_TRUE(ui.Attach(u"/sys/lumo_ui.bin"));
  t_lumo_Scope wo;
  ASSERT_TRUE(ui.convertPyId(Py("wo"), &wo));
  u16 c = 0;
  // The start of a reading's scope is the code of its first character, so this one code ties the
  // reading to its best character.
  ASSERT_TRUE(ui.GetUnicodeFromCode(wo.start, c));
  EXPECT_EQ(c, u'我');  // the most frequent character of its reading first
  CTableUnicodeIndex tb;
  ASSERT_TRUE(tb.Attach(u"/sys/lumo_tb.bin"));
  int idx[15];
  ASSERT_EQ(tb.UnicodeToIndex(u'我', idx, 15, Py("wo"), 0), 1);
  // The two tables must agree on the character: its index is its code in lumo_ui.bin plus a fixed
  // base.
  EXPECT_EQ(idx[0], wo.start + n_tbLayout::c_nIndexBase);
  t_sysDict_SingleWord sw;
  ASSERT_TRUE(sw.Attach(u"/sys/lumo_sw_sys.bin"));
  const u8* chars = nullptr;
  ASSERT_GT(sw.GetChars(Py("wo"), chars), 0);
  EXPECT_EQ(t_sysDict_SingleWord::EntryChar(chars, 0), u'我');
  t_RandDataReader rand;
  ASSERT_TRUE(rand.Attach(u"/sys/rand.bin"));

  CSmileDictReader smile;
  ASSERT_TRUE(smile.Attach(u"/sys/lumo_splt.bin", u"mem_splitinput_dic"));
  // Every entry of every list decodes; the tool's kaomoji are among them.
  bool kaomoji = false;
  int entries = 0;
  for (int p = 0; p < static_cast<int>(n_smileLayout::c_nMaxPyCount); ++p) {
    u32 pos, len;
    if (!smile.GetPyResult(p, pos, len)) continue;
    // The end is fixed from the list's start before pos moves; each step then adds the size of the
    // entry just read.
    for (const u32 end = pos + len; pos < end; pos += smile.GetEntrySize(pos)) {
      u16 py[16], cand[128], value;
      ASSERT_TRUE(smile.GetPyIdsAndCand(pos, py, 16, cand, 128, value));
      // A length of 2 means a reading of one id, as the check for ku below shows, so each entry
      // has at least one. The first id must be that of the list it stands in.
      ASSERT_GE(py[0], 2);
      EXPECT_EQ(py[1], p);
      ++entries;
      // cand[0] is the length of the text after it: 5 for (T_T).
      if (py[0] == 2 && py[1] == Py("ku") && std::u16string(cand + 1, cand + 1 + cand[0]) == u"(T_T)") kaomoji = true;
    }
  }
  // Walking the lists must reach as many entries as the builder counted, so none is lost or listed
  // twice unnoticed.
  EXPECT_EQ(static_cast<u64>(entries), stats.emojiEntries);
  EXPECT_TRUE(kaomoji);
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
  // The word-pair file is expected here because the counts folder was passed to the build.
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
  // LoadBigram takes no path, so the folder must be set before it.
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
    // 0 means the word was not found, which is why the three uuids below are asserted to differ
    // from it.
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
  // A lower score is better: a pair that was counted must cost less than the default, which
  // FindBigram gives for a pair not in the table, as below.
  EXPECT_LT(score, bigram.GetDefaultScore());
  EXPECT_FALSE(bigram.FindBigramWithScore(file, died, score));
  EXPECT_EQ(bigram.FindBigram(file, died), bigram.GetDefaultScore());
  t_heap heap;
  u32* ids = nullptr;
  i16* scores = nullptr;
  const int n = bigram.FindAllRightGram(open, ids, scores, heap);
  ASSERT_GT(n, 10);
  bool sawFile = false;
  // The right-hand words come as dictionary ids, not uuids, so each is converted before it is
  // compared.
  for (int i = 0; i < n; ++i) sawFile |= t_sysDict::Instance()->GetUuid(ids[i], INPUT_PINYIN) == file;
  EXPECT_TRUE(sawFile);
  // The sentence start acts as a left word of its own, and its list holds the words that begin
  // sentences.
  EXPECT_GT(bigram.FindAllRightGram(c_nSampleSentenceStartUuid, ids, scores, heap), 1000);
  t_sysDict::Instance()->DropSerDataViews();
  s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, saved);
}

TEST_F(t_sampleDataTest, StrokeTableFromTheStrokeFile) {
  struct stat st;
  if (stat(c_szPinyinSimpDictPath, &st) != 0 || stat(c_szEmojiWordPath, &st) != 0 || stat(c_szStrokeDictPath, &st) != 0)
    GTEST_SKIP() << "rime-data-pinyin-simp, rime-data-emoji or rime-data-stroke is not installed";
  std::map<std::string, std::vector<u8>> files;
  t_sampleStats stats;
  std::string error;
  ASSERT_TRUE(BuildSampleData(c_szPinyinSimpDictPath, files, stats, &error)) << error;
  for (const auto& [name, bytes] : files) m_provider.SetFile(name.c_str(), bytes);
  ASSERT_TRUE(files.count("lumo_bh.bin"));
  s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/sys");
  t_DictFolderPath::ms_szUsrDictFolderPath[0] = 0;
  // Declared outside the block so that the heap outlives the input object that uses it.
  t_heap owner;
  {
    CSingleWordInput in(owner);
    ASSERT_TRUE(in.InitDict());
    EXPECT_GT(in.DataReader().GetItemCount(), 20000u);
    const u32 rare = in.DataReader().GetRareThreshold();
    EXPECT_GT(rare, 0u);
    EXPECT_LT(rare, c_nSampleUnweightedScore);
    t_parameters& p = *t_parameters::GetInstance();
    p.SetPageSize(8);
    // A common character at the top of its page: the stroke 1, and the whole
    // strokes of frequent ones.
    struct {
      const char16_t* strokes;
      // Each digit is one stroke: 你 has seven, so its code has seven digits, and 是 has nine.
      char16_t top;
    } rows[] = {{u"1", u'一'}, {u"251112134", u'是'}, {u"3235534", u'你'}};
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(r.strokes, r.strokes + std::char_traits<char16_t>::length(r.strokes)));
      // Every query starts again from the first page, so out[0] is the best candidate and not the
      // top of a later page.
      p.InitPageStart();
      in.Convert(r.strokes);
      t_candEntry* out[32] = {};
      ASSERT_GT(in.GetResult(out), 0);
      EXPECT_EQ(out[0]->m_pWord[0], r.top);
    }
    // Two groups give words of the system dictionary through the stroke index.
    p.InitPageStart();
    in.Convert(u"3235534'");
    EXPECT_GT(in.GetListCount(2), 0);
  }
  // The input object has gone with its block by now, so the shared stroke index can be deleted.
  t_bhHash::Delete();
  t_DictFolderPath::ms_szSysDictFolderPath[0] = 0;
}

}  // namespace
