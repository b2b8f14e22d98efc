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
#include "dict/syllable_table.h"
#include "dict/sys_dict.h"
#include "dict/user_freq_add.h"
#include "dict/usr_dict_set.h"
#include "runtime/heap.h"
#include "tests/tools/sample_folder_fixture.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/sample_data.h"
#include "testsupport/temp_dir.h"

namespace {

// Teaches the trigger store a sequence of three words through the dictionary facade, saves it,
// then loads it into new objects and asks what follows the first two words. The expected weight
// joins the saved pair count with the first word's frequency in the main user dictionary, so that
// word is added there before the question is put.
const u16* U(const char16_t* s) { return reinterpret_cast<const u16*>(s); }

class AssoTriggerSampleTest : public t_sampleFolderTest {
 protected:
  AssoTriggerSampleTest() : t_sampleFolderTest("vd_trigger_sample") {}

  // The first element of py is the length of the ids in bytes, not their number: two u16 ids give
  // 4.
  struct t_word {
    std::u16string text;
    std::vector<u16> py;
  };
  void Commit(t_assoTrigger& t, const t_word& w) { t.HandleUsrInputLearnWordTrigger(w.py.data(), U(w.text.c_str()), false); }

  const t_word m_a{u"今天", {4, PinyinId("jin"), PinyinId("tian")}};
  const t_word m_b{u"天气", {4, PinyinId("tian"), PinyinId("qi")}};
  const t_word m_c{u"不错", {4, PinyinId("bu"), PinyinId("cuo")}};
};

TEST_F(AssoTriggerSampleTest, PairsLearntOverTheFacadeAreSavedAndWeighedByTheMainDictionary) {
  {
    // The facade and the trigger store end with this block, so the second half can know the pairs
    // only from what was saved.
    t_pyDictInterface f(&m_heap);
    ASSERT_TRUE(f.LoadDict());
    ASSERT_TRUE(t_predictBigram::m_pGeneralTrigger && t_predictBigram::m_pGeneralTrigger->IsLoaded());
    t_assoTrigger t;
    ASSERT_TRUE(t.Init(&f));
    for (int round = 0; round < 2; ++round) {
      // Clearing the context keeps the last words of one round from pairing with the first of the
      // next; each round then counts the same sequence once.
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
  // The frequency is a divisor in the expected weight, so it must not be zero.
  ASSERT_GT(freq, 0);
  t_assoTrigger t;
  ASSERT_TRUE(t.Init(&f));
  // Only the first two words are committed; the third has to come back as the suggestion.
  Commit(t, m_a);
  Commit(t, m_b);
  t_assoTriggerWord out[5];
  int count = 0;
  t.GetTriggerAssoWords(out, 5, count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out[0].word)), m_c.text);
  // The 2 is the number of rounds learnt. With a frequency of 4, for example, the weight would be
  // 2 / 4 + 1 = 1.5.
  EXPECT_EQ(out[0].weight, 2.0f / static_cast<float>(freq) + 1.0f) << "the pair's share of 今天's uses";
}

}  // namespace
