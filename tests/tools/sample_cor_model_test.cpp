// The sample correction model, built from the open pinyin dictionary: it
// spans the sample-data builder, so it lives with the tools' tests.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode/input_adjuster.h"
#include "dict/dict_folder_path.h"
#include "dict/syllable_table.h"
#include "runtime/heap.h"
#include "runtime/str16.h"
#include "testsupport/input_adjuster_writer.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/sample_data.h"

namespace {

TEST(SampleCorModel, BuiltFromThePinyinSimpDictionary) {
  struct stat st;
  if (stat(c_szPinyinSimpDictPath, &st) != 0) GTEST_SKIP() << "rime-data-pinyin-simp is not installed";
  t_sampleSources src;
  t_sampleStats stats;
  std::string error;
  ASSERT_TRUE(LoadPinyinSimpDict(c_szPinyinSimpDictPath, src, stats, &error)) << error;
  std::vector<u8> img;
  ASSERT_TRUE(WriteSampleCorModel(src, img, stats, &error)) << error;

  t_memoryDictProvider provider;
  t_dictBaseProviderScope scope(&provider);
  (void)s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/sys");
  t_InputAdjuster::DestroyInstance();
  ASSERT_TRUE(provider.SetFile("lumo_cor.bin", img));
  t_InputAdjuster* a = t_InputAdjuster::GetInstance();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->IsDigitDataAttach());
  t_heap heap;
  t_KeyCorrectInfoResult res(&heap);
  ASSERT_TRUE(a->TryKeyCorrect(u"nihoa", 0, 5, KEYBOARD_26KEY, false, &res));
  bool swap = false;
  for (int i = 0; i < res.Count(); ++i) {
    const t_KeyCorrectInfo k = res.GetKeyCorrectInfo(i);
    swap = swap || (k.Type() == ADJUST_TRA && k.Pos() == 3);
  }
  EXPECT_TRUE(swap);
  EXPECT_TRUE(a->TryKeyCorrect(u"64436", 0, 5, KEYBOARD_9KEY, false, &res));
  // A common syllable costs less than a rare one.
  const short de = static_cast<short>(FindPinyinSyllable("de", 2));
  const short nou = static_cast<short>(FindPinyinSyllable("nou", 3));
  EXPECT_LT(a->GetugmLM(de), a->GetugmLM(nou));
  // Every id the scorer reads has a cost: a prefix id past the syllables
  // (letter m, and "zh", which shares the id of o) costs more than the
  // common syllables under it, typed whole.
  const short letterBase = c_nPinyinSyllableCount;
  const short m = static_cast<short>(letterBase + ('m' - 'a'));
  const short zh = static_cast<short>(letterBase + 14);
  const short men = static_cast<short>(FindPinyinSyllable("men", 3));
  const short zhong = static_cast<short>(FindPinyinSyllable("zhong", 5));
  const short wo = static_cast<short>(FindPinyinSyllable("wo", 2));
  EXPECT_GT(a->GetugmLM(m), a->GetugmLM(men));
  EXPECT_GT(a->GetugmLM(zh), a->GetugmLM(zhong));
  EXPECT_GT(a->GetbgmLM(wo, m), a->GetbgmLM(wo, men));
  EXPECT_GT(a->GetbgmLM(m, men), 0);
  EXPECT_GT(a->GetugmLM(static_cast<short>(letterBase + 25)), 0);  // z, the last
  EXPECT_EQ(a->GetugmLM(static_cast<short>(letterBase + 26)), 0);  // past the model
  t_InputAdjuster::DestroyInstance();
  t_DictFolderPath::ms_szSysDictFolderPath[0] = 0;
}

}  // namespace
