// The sample touch-position model: synthetic, from the rows of the 26-key
// layout. It is written by the sample-data builder, so it lives with the
// tools' tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode/position_correct.h"
#include "dict/dict_folder_path.h"
#include "runtime/str16.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/position_correct_writer.h"
#include "testsupport/sample_data.h"

namespace {

// The model is written from empty sources, since it needs no dictionary. Each row touches a key
// off its centre and names the neighbour that may have been meant.
TEST(SamplePosModel, EdgesOfAKeyMeanItsNeighbours) {
  t_sampleSources src;
  t_sampleStats stats;
  std::vector<u8> img;
  ASSERT_TRUE(WriteSamplePosModel(src, img, stats, nullptr));
  t_memoryDictProvider provider;
  t_dictBaseProviderScope scope(&provider);
  (void)s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/sys");
  // Any earlier instance goes first, and the file is set before GetInstance, so the new instance
  // loads this image.
  t_PositionCorrect::DestroyInstance();
  ASSERT_TRUE(provider.SetFile("lumo_pos.bin", img));
  t_PositionCorrect* pc = t_PositionCorrect::GetInstance();
  ASSERT_NE(pc, nullptr);
  struct Row {
    const char* name;
    char16_t ch;
    // Offsets from the key's centre: positive x is to the right and positive y is down, so (0, 45)
    // on g points to b.
    short x, y;
    char16_t meant;  // 0: no alternative
    int prob;
  } rows[] = {
      {"right edge of a", u'a', 45, 0, u's', 400},
      {"near the right edge of a", u'a', 35, 10, u's', 250},
      {"left edge of the first key", u'a', -45, 0, 0, 0},
      {"left edge of s", u's', -50, 0, u'a', 400},
      {"near the left edge of s", u's', -45, 0, u'a', 250},
      {"top of g", u'g', 0, -50, u't', 300},
      {"bottom of g", u'g', 0, 45, u'b', 300},
      {"bottom of the last row", u'b', 0, 45, 0, 0},
      {"centre", u'h', 0, 0, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    u16 chars[2];
    int probs[2];
    // Without an alternative the count is 0, yet the first slots must still be written as 0,
    // because both arrays start uninitialised.
    EXPECT_EQ(pc->GetCorrectInfor(r.ch, r.x, r.y, chars, probs), r.meant ? 1 : 0);
    EXPECT_EQ(chars[0], r.meant);
    EXPECT_EQ(probs[0], r.prob);
  }
  t_PositionCorrect::DestroyInstance();
  t_DictFolderPath::ms_szSysDictFolderPath[0] = 0;
}

}  // namespace
