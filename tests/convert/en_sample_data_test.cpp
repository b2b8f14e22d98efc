#include <sys/stat.h>

#include "convert/en_interface.h"
#include "en_fixture.h"
#include "testsupport/en_sample_data.h"

namespace {

using namespace n_enTest;

class t_enSampleDataTest : public t_enFixture {};

TEST_F(t_enSampleDataTest, ScowlWordsGradedByLevel) {
  struct stat st;
  if (stat(c_szScowlFolder, &st) != 0) GTEST_SKIP() << "scowl is not installed";
  std::vector<u8> image;
  t_enSampleStats stats;
  std::string error;
  ASSERT_TRUE(WriteScowlEnDict(c_szScowlFolder, image, stats, &error)) << error;
  EXPECT_GT(stats.words, 100000u);
  EXPECT_GT(stats.notAscii, 0u);
  Serve(image);
  t_heap owner;
  t_enInterface en(&owner);
  ASSERT_EQ(en.init(), 1) << en.GetEnDict().GetAttachError();

  struct t_row {
    EKeyboardType kb;
    const char* typed;
    const char* better;
    const char* worse;
  };
  const std::vector<t_row> rows = {
      {KEYBOARD_26KEY, "th", "the", "thy"},
      {KEYBOARD_26KEY, "hel", "help", "helot"},
      {KEYBOARD_9KEY, "843", "tie", "vie"},
      {KEYBOARD_9KEY, "4663", "home", "goof"},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.typed);
    SetKeyboard(r.kb);
    en.InitForUK();
    en.InitUKData();
    const std::u16string t = Widen(r.typed);
    t_SplitSegInfo seg{};
    seg.end = static_cast<u8>(t.size());
    ASSERT_EQ(en.ConvertForPY(t.c_str(), false, 0, &seg), 1);
    int better = -1, worse = -1;
    for (int i = 0; i < en.GetTotalWordCount(); ++i) {
      const std::string w = Narrow(en.GetEnDictWord(i), en.GetEnDictLength(i));
      if (w == r.better && better < 0) better = i;
      if (w == r.worse && worse < 0) worse = i;
    }
    ASSERT_GE(better, 0);
    ASSERT_GE(worse, 0);
    EXPECT_LT(better, worse);
  }
}

}  // namespace
