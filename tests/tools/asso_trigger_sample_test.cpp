// Trigger words over the dictionary facade and the complete sample data
// folder: the facade's main user dictionary gives the word frequencies, and
// the personal pairs reach lumo_asso_personaltg.bin and come back.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "adapt/asso_trigger.h"
#include "dict/dict_folder_path.h"
#include "dict/predict_bigram.h"
#include "dict/py_dict_interface.h"
#include "dict/py_tree.h"
#include "dict/sys_dict.h"
#include "dict/syllable_table.h"
#include "dict/usr_dict_set.h"
#include "dict/user_freq_add.h"
#include "runtime/heap.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/sample_data.h"
#include "testsupport/temp_dir.h"

namespace {

void SetFolder(u16* dst, const std::string& folder) {
  std::fill(dst, dst + t_DictFolderPath::c_nCapacity, u16{0});
  for (size_t i = 0; i < folder.size(); ++i) dst[i] = static_cast<u16>(folder[i]);
}
const u16* U(const char16_t* s) { return reinterpret_cast<const u16*>(s); }
u16 Py(const char* s) { return static_cast<u16>(FindPinyinSyllable(s, static_cast<int>(std::strlen(s)))); }

const std::map<std::string, std::vector<u8>>* SampleFiles() {
  static std::map<std::string, std::vector<u8>> files;
  static bool built = false, ok = false;
  if (!built) {
    built = true;
    struct stat st;
    if (stat(c_szPinyinSimpDictPath, &st) != 0 || stat(c_szEmojiWordPath, &st) != 0) return nullptr;
    t_sampleStats stats;
    std::string error;
    ok = BuildSampleData(c_szPinyinSimpDictPath, files, stats, &error);
    EXPECT_TRUE(ok) << error;
  }
  return ok ? &files : nullptr;
}

class AssoTriggerSampleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pFiles = SampleFiles();
    if (!m_pFiles) GTEST_SKIP() << "rime-data-pinyin-simp or rime-data-emoji is not installed";
    ASSERT_TRUE(m_dir.IsValid());
    SetFolder(t_DictFolderPath::ms_szSysDictFolderPath, "/sys");
    SetFolder(t_DictFolderPath::ms_szUsrDictFolderPath, m_dir.Folder());
    for (const auto& [name, bytes] : *m_pFiles) m_provider.SetFile(name.c_str(), bytes);
  }
  void TearDown() override {
    t_sysDict::Delete_S();
    t_pyTree::DestroyInstance();
    SetFolder(t_DictFolderPath::ms_szSysDictFolderPath, "");
    SetFolder(t_DictFolderPath::ms_szUsrDictFolderPath, "");
  }

  struct t_word {
    std::u16string text;
    std::vector<u16> py;
  };
  void Commit(t_assoTrigger& t, const t_word& w) { t.HandleUsrInputLearnWordTrigger(w.py.data(), U(w.text.c_str()), false); }

  const std::map<std::string, std::vector<u8>>* m_pFiles = nullptr;
  t_tempDir m_dir{"vd_trigger_sample"};
  t_memoryDictProvider m_provider;
  t_dictBaseProviderScope m_scope{&m_provider};
  t_heap m_heap;
  const t_word m_a{u"今天", {4, Py("jin"), Py("tian")}};
  const t_word m_b{u"天气", {4, Py("tian"), Py("qi")}};
  const t_word m_c{u"不错", {4, Py("bu"), Py("cuo")}};
};

TEST_F(AssoTriggerSampleTest, PairsLearntOverTheFacadeAreSavedAndWeighedByTheMainDictionary) {
  {
    t_pyDictInterface f(&m_heap);
    ASSERT_TRUE(f.LoadDict());
    ASSERT_TRUE(t_predictBigram::m_pGeneralTrigger && t_predictBigram::m_pGeneralTrigger->IsLoaded());
    t_assoTrigger t;
    ASSERT_TRUE(t.Init(&f));
    for (int round = 0; round < 2; ++round) {
      t.ClearContext();
      for (const t_word* w : {&m_a, &m_b, &m_c}) Commit(t, *w);
    }
    ASSERT_EQ(t.SavePersonalTriggerDict(), 1);
  }
  EXPECT_TRUE(m_dir.Exists("lumo_asso_personaltg.bin"));
  t_pyDictInterface f(&m_heap);
  ASSERT_TRUE(f.LoadDict());
  t_usrDict* main = f.GetUsrDict()->GetDict(e_usrDictMain);
  ASSERT_NE(main, nullptr);
  t_userFreqAdd learner(4);
  ASSERT_EQ(main->Add(reinterpret_cast<const u8*>(m_a.py.data()), U(m_a.text.c_str()), learner, 0, e_dictUsrMain, false), 1);
  u16 freq = 0;
  u32 time = 0;
  ASSERT_EQ(main->WetherHasTheWord(reinterpret_cast<const u8*>(m_a.py.data()), U(m_a.text.c_str()), freq, time, 0,
                                   nullptr),
            1);
  ASSERT_GT(freq, 0);
  t_assoTrigger t;
  ASSERT_TRUE(t.Init(&f));
  Commit(t, m_a);
  Commit(t, m_b);
  t_assoTriggerWord out[5];
  int count = 0;
  t.GetTriggerAssoWords(out, 5, count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out[0].word)), m_c.text);
  EXPECT_EQ(out[0].weight, 2.0f / static_cast<float>(freq) + 1.0f) << "the pair's share of 今天's uses";
}

}  // namespace
