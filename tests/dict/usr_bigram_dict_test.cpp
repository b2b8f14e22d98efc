// Word-pair and association user dictionaries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dict/usr_bigram_dict.h"
#include "dict/usr_dict_layout.h"
#include "dict/usr_legend_dict.h"
#include "runtime/heap.h"
#include "tests/dict/usr_dict_fixture.h"

namespace {

using n_usrDictTest::Py;

// An n_lstring of syllable ids.
std::vector<u16> Syl(std::initializer_list<const char*> pys) {
  std::vector<u16> v{static_cast<u16>(2 * pys.size())};
  for (const char* p : pys) v.push_back(Py(p));
  return v;
}
const u16* U(const char16_t* s) { return reinterpret_cast<const u16*>(s); }

u16 SecondaryOf(const t_usrDict& d, const std::u16string& w) {
  const int i = n_usrDictTest::FindWord(d, w);
  short s = 0;
  if (i < 0 || !d.GetWordData(i, nullptr, nullptr, &s)) return 0xFFFF;
  return static_cast<u16>(s);
}

class UsrBigramTest : public n_usrDictTest::UsrDictFixture {};

TEST_F(UsrBigramTest, LearnsPairsWithTheirSplit) {
  t_usrBigramDict h;
  ASSERT_TRUE(h.LoadDict(e_usrBigramPic));
  t_usrBigramDictImpl* first = h.GetDict();
  ASSERT_TRUE(h.LoadDict(e_usrBigramPic));
  EXPECT_EQ(h.GetDict(), first) << "a loaded type is created once";
  const std::vector<u16> syl = Syl({"ni", "hao", "ma"});
  EXPECT_EQ(h.LearnWord(syl.data(), U(u"你好吗"), 2, true, false), 1);
  EXPECT_EQ(SecondaryOf(*first, u"你好吗"), 0) << "the split is recorded at the second learning";
  EXPECT_EQ(h.LearnWord(syl.data(), U(u"你好吗"), 2, true, false), 1);
  EXPECT_EQ(SecondaryOf(*first, u"你好吗"), 4 + 32);
  EXPECT_EQ(first->GetWordFreq(n_usrDictTest::FindWord(*first, u"你好吗")), 2);
  u16 freq = 0;
  u32 time = 0;
  EXPECT_EQ(h.IsUsrBigram(syl.data(), U(u"你好吗"), 2, false, freq, time, 0), 1);
  EXPECT_EQ(freq, 2);
  EXPECT_EQ(h.IsUsrBigram(syl.data(), U(u"你好吗"), 3, false, freq, time, 0), 0) << "another split";
}

TEST_F(UsrBigramTest, SplitRule) {
  t_usrBigramDict h;
  ASSERT_TRUE(h.LoadDict(e_usrBigramPicUsr));
  const std::vector<u16> syl = Syl({"ni", "hao"});
  struct {
    const char* name;
    int split;
    bool whole;
    int answer;
  } rows[] = {{"split 16", 16, false, 1}, {"no split, not whole", 0, false, 1}, {"whole with a split", 1, true, 1}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(h.LearnWord(syl.data(), U(u"你好"), r.split, false, r.whole), r.answer);
    EXPECT_EQ(h.GetDict()->GetWordCount(), 0u) << "nothing learnt";
  }
  std::vector<u16> longSyl{50};
  for (int i = 0; i < 25; ++i) longSyl.push_back(Py("a"));
  EXPECT_EQ(h.LearnWord(longSyl.data(), U(u"你好"), 1, false, false), 0);
  EXPECT_EQ(h.LearnWord(syl.data(), U(u"你好"), 0, false, true), 1);
  EXPECT_EQ(h.GetDict()->GetWordCount(), 1u);
}

TEST_F(UsrBigramTest, PairsAfterAWordAndSaveReload) {
  const std::vector<u16> syl = Syl({"ni", "hao", "ma"});
  {
    t_usrBigramDict h;
    ASSERT_TRUE(h.LoadDict(e_usrBigramPicUsrChat));
    ASSERT_EQ(h.LearnWord(syl.data(), U(u"你好吗"), 2, false, false), 1);
    ASSERT_EQ(h.SaveDict(), 1);
  }
  t_usrBigramDict h;
  ASSERT_TRUE(h.LoadDict(e_usrBigramPicUsrChat));
  const std::vector<u16> pre = Syl({"ni", "hao"});
  const u16 word[] = {4, u'你', u'好'};
  u16* words[4];
  u16* syls[4];
  u16 freq[4], sec[4];
  u32 time[4];
  t_usrBigramInfo info{words, syls, freq, sec, time, 4};
  t_heap heap;
  ASSERT_EQ(h.MatchPrefixWord(pre.data(), word, info, &heap), 1);
  EXPECT_EQ(words[0][0], 6);
  EXPECT_EQ(words[0][3], u'吗');
  u32 now = 0;
  int avg = 0, max = 0;
  ASSERT_TRUE(h.GetTimeAvgMaxFreq(now, avg, max));
  EXPECT_EQ(avg, 1);
  EXPECT_EQ(max, 12);
}

TEST_F(UsrBigramTest, ReplacingKeepsUnsavedPairs) {
  t_usrBigramDict h;
  ASSERT_TRUE(h.LoadDict(e_usrBigramApp));
  const std::vector<u16> syl = Syl({"ni", "hao"});
  ASSERT_EQ(h.LearnWord(syl.data(), U(u"你好"), 1, false, false), 1);
  ASSERT_TRUE(h.LoadDict(e_usrBigramApp));
  EXPECT_EQ(h.GetDict()->GetWordCount(), 1u) << "the pair learnt before the replacement is still there";
  EXPECT_TRUE(h.LoadDict(static_cast<e_UsrBigramType>(10)));
  EXPECT_EQ(h.UnloadDict(), 1);
  EXPECT_EQ(h.SaveDict(), 0);
  EXPECT_EQ(h.RestoreDict(), 1);
}

class UsrLegendTest : public n_usrDictTest::UsrDictFixture {};

TEST_F(UsrLegendTest, CountsShowingsAndUses) {
  t_usrLegendDict d(nullptr);
  ASSERT_EQ(d.CreateInUserFolder(), 1);
  const std::vector<u16> syl = Syl({"ni", "hao"});
  for (int i = 0; i < 3; ++i) ASSERT_EQ(d.UpdateLegendTouchFreq(syl.data(), U(u"你好"), 0), 1);
  int pos = -1, touch = 0, use = 0;
  ASSERT_EQ(d.GetLegendInfo(syl.data(), U(u"你好"), pos, touch, use), 1);
  EXPECT_EQ(touch, 3);
  EXPECT_EQ(use, 0);
  ASSERT_EQ(d.UpdateLegendUseFreq(syl.data(), U(u"你好"), 1), 1);
  ASSERT_EQ(d.GetLegendInfo(syl.data(), U(u"你好"), pos, touch, use), 1);
  EXPECT_EQ(use, 1);
  const std::vector<u16> other = Syl({"ta", "men"});
  EXPECT_EQ(d.UpdateLegendUseFreq(other.data(), U(u"他们"), 1), 0);
  EXPECT_EQ(d.GetWordCount(), 1u);
  EXPECT_EQ(d.Search(syl.data(), U(u"你"), pos), 0);
  EXPECT_EQ(pos, -1);
}

TEST_F(UsrLegendTest, CaseAndDeletedRecords) {
  t_usrLegendDict d(nullptr);
  ASSERT_EQ(d.CreateInUserFolder(), 1);
  const std::vector<u16> syl = Syl({"a", "ba"});
  ASSERT_EQ(d.UpdateLegendTouchFreq(syl.data(), U(u"ab"), 0), 1);
  int pos = -1;
  EXPECT_EQ(d.Search(syl.data(), U(u"Ab"), pos), 1);
  const std::vector<u8> bytes(reinterpret_cast<const u8*>(syl.data()),
                              reinterpret_cast<const u8*>(syl.data()) + 2 * syl.size());
  ASSERT_EQ(d.Delete(bytes.data(), U(u"ab")), 1);
  EXPECT_EQ(d.Search(syl.data(), U(u"ab"), pos), 0) << "a deleted association is not found";
}

}  // namespace
