// The sample next-letter table, built from the open pinyin dictionary: it
// spans the sample-data builder, so it lives with the tools' tests.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapt/input_predict.h"
#include "dict/dict_folder_path.h"
#include "runtime/str16.h"
#include "testsupport/input_predict_writer.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/sample_data.h"

namespace {

using namespace n_inputPredictLayout;

TEST(SampleInputPredict, BuiltFromThePinyinSimpDictionary) {
  struct stat st;
  if (stat(c_szPinyinSimpDictPath, &st) != 0) GTEST_SKIP() << "rime-data-pinyin-simp is not installed";
  t_sampleSources src;
  t_sampleStats stats;
  std::string error;
  ASSERT_TRUE(LoadPinyinSimpDict(c_szPinyinSimpDictPath, src, stats, &error)) << error;
  std::vector<u8> img;
  ASSERT_TRUE(WriteSampleInputPredict(src, img, stats, &error)) << error;

  t_memoryDictProvider provider;
  t_dictBaseProviderScope scope(&provider);
  ASSERT_TRUE(provider.SetFile("lumo_ip.bin", img));
  (void)s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/sys");
  t_DictFolderPath::ms_szUsrDictFolderPath[0] = 0;
  t_pyInputPredict p(0);
  ASSERT_TRUE(p.IsAttached());
  u16 letters[c_nLetters];
  u8 groups[e_groupCount];
  // After "zh" a vowel leads; after "q" never a consonant but "i" or "u" first.
  ASSERT_EQ(p.GetInputPredictResult(u"zh", 2, letters, c_nLetters, groups, e_groupCount), 4);
  EXPECT_NE(std::u16string(u"aeiou").find(static_cast<char16_t>(letters[0])), std::u16string::npos);
  ASSERT_EQ(p.GetInputPredictResult(u"q", 1, letters, c_nLetters, groups, e_groupCount), 4);
  EXPECT_TRUE(letters[0] == u'i' || letters[0] == u'u');
  EXPECT_GT(groups[e_groupStrong], 0);
  t_DictFolderPath::ms_szSysDictFolderPath[0] = 0;
}

}  // namespace
