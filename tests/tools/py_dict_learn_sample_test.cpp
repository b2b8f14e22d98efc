// A committed word learnt through the dictionary facade over the complete
// sample data, saved, and found again after a new facade loads the saved
// user dictionary, with a better rank than before it was learnt again.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "dict/dict_folder_path.h"
#include "dict/py_dict_interface.h"
#include "dict/py_tree.h"
#include "dict/single_word_tone_string.h"
#include "dict/syllable_table.h"
#include "dict/sys_dict.h"
#include "runtime/heap.h"
#include "tests/tools/sample_folder_fixture.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/sample_data.h"
#include "testsupport/temp_dir.h"

namespace {

const u16* U(const char16_t* s) { return reinterpret_cast<const u16*>(s); }

// The rank score of the word under syl in the main user dictionary (lower is
// better); -1 when it is not there.
int Score(t_pyDictInterface& f, const std::vector<u16>& syl, const char16_t* word) {
  t_usrDictInterface* d = f.GetUsrDict();
  const u8* s = reinterpret_cast<const u8*>(syl.data());
  s_idStage stages[2];
  for (int i = 0; i < 2; ++i) stages[i] = {static_cast<i16>(syl[1 + i] + 1), static_cast<i16>(syl[1 + i])};
  t_ResultSt res[8];
  bool longer = false;
  const int n = d->MatchPrefixStage(s, stages, res, 8, longer, e_usrDictMain);
  for (int r = 0; r < n; ++r) {
    t_idWordSt ids[64];
    int scores[64];
    const int k = d->GetWord(ids, nullptr, scores, nullptr, nullptr, &res[r]);
    for (int i = 0; i < k; ++i) {
      const u8* w = d->GetDict(e_usrDictMain)->GetWordLstr(ids[i].m_nPos);
      if (w && (w[0] | w[1] << 8) == 2 * static_cast<int>(std::char_traits<char16_t>::length(word)) &&
          std::memcmp(w + 2, word, w[0]) == 0)
        return scores[i];
    }
  }
  return -1;
}

class PyDictLearnSampleTest : public t_sampleFolderTest {
 protected:
  PyDictLearnSampleTest() : t_sampleFolderTest("vd_learn_sample") {}
};

TEST_F(PyDictLearnSampleTest, ALearntWordIsSavedReloadedAndRanksHigherWhenLearntAgain) {
  const std::vector<u16> syl{4, PinyinId("yin"), PinyinId("hang")};
  t_heap& heap = m_heap;
  int once = -1;
  {
    t_pyDictInterface f(&heap);
    ASSERT_TRUE(f.LoadDict());
    ASSERT_TRUE(CSingleWordToneString::Instance()->IsLoaded());
    ASSERT_TRUE(f.LearnWord(U(u"银行"), e_dictUsrMain, 0, &heap));
    once = Score(f, syl, u"银行");
    ASSERT_GE(once, 0) << "learnt under yin hang";
    ASSERT_EQ(f.UsrDict_Save(), 1);
  }
  t_sysDict::Delete_S();
  t_pyTree::DestroyInstance();
  CSingleWordToneString::DestroyInstance();
  {
    t_pyDictInterface f(&heap);
    ASSERT_TRUE(f.LoadDict());
    EXPECT_GE(Score(f, syl, u"银行"), 0) << "reloaded from the saved file";
    ASSERT_TRUE(f.LearnWord(U(u"银行"), e_dictUsrMain, 0, &heap));
    const int twice = Score(f, syl, u"银行");
    EXPECT_GE(twice, 0);
    EXPECT_LT(twice, once) << "learnt again, it ranks higher";
  }
  t_sysDict::Delete_S();
  t_pyTree::DestroyInstance();
  CSingleWordToneString::DestroyInstance();
}

}  // namespace
