// The per-segment result cache.
#include <gtest/gtest.h>

#include "slide/slide_cached_result.h"
#include "slide/slide_path.h"
#include "slide_fixture.h"

using namespace n_slideFixture;

namespace {

class SlideCache : public t_slideTest {
 protected:
  void SetUp() override {
    t_slideTest::SetUp();
    ASSERT_TRUE(BuildEnglishTree({{"go", 11}, {"good", 12}, {"hi", 13}, {"ha", 14}}));
    cache = t_slideConst::Instance()->m_pCachedResult;
    ASSERT_NE(cache, nullptr);
  }
  static t_slideResultPath Path(i32 geo, std::initializer_list<short> ids) {
    t_slideResultPath p;
    std::memset(&p, 0, sizeof p);
    p.m_nGeoScore = geo;
    for (short id : ids) p.m_aPyIds[p.m_nPyIdCount++] = static_cast<u16>(id);
    return p;
  }
  static t_slidePath En(const char* word, i32 geo) {
    t_slidePath p;
    p.m_nEnPos = EnglishNode(word);
    p.m_nGeoScore = geo;
    return p;
  }
  t_slideCachedResult* cache = nullptr;
};

TEST_F(SlideCache, NewestPathsArePunishedAgainstTheFirst) {
  EXPECT_FALSE(cache->AddPath2NewestArray(nullptr));
  const t_slideResultPath p0 = Path(100, {1});
  EXPECT_FALSE(cache->AddPath2NewestArray(&p0));  // no segment yet
  cache->EnterNewSlideSegment();
  for (int i = 0; i < 15; ++i) {
    const t_slideResultPath p = Path(100 - i, {static_cast<short>(i)});
    EXPECT_TRUE(cache->AddPath2NewestArray(&p)) << i;
  }
  const t_slideResultPath extra = Path(0, {1});
  EXPECT_FALSE(cache->AddPath2NewestArray(&extra));  // the 16th
  int n = 0;
  const t_slideResultPath* got = cache->NewestPaths(0, n);
  ASSERT_EQ(n, 15);
  EXPECT_EQ(got[0].m_nPunish, 0);
  EXPECT_EQ(got[3].m_nPunish, 7 * 3);
  EXPECT_TRUE(cache->AddFilterAndCacheResult(0, nullptr, 0));
  const t_slideResPath* paths = cache->GetPaths(0, n);
  ASSERT_EQ(n, 15);
  EXPECT_EQ(paths[3].score, 21);
  cache->ClearCurSegment();
  EXPECT_TRUE(cache->AddFilterAndCacheResult(0, nullptr, 0));
  cache->GetPaths(0, n);
  EXPECT_EQ(n, 0);
}

TEST_F(SlideCache, SegmentsBeyondTheEighthAreCountedOnly) {
  cache->DeleteLastSlideSegment();  // none: nothing happens
  EXPECT_EQ(cache->GetSegmentNum(), 0);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(cache->EnterNewSlideSegment(), 1);
  EXPECT_EQ(cache->GetSegmentNum(), 9);
  const t_slideResultPath p = Path(1, {1});
  EXPECT_FALSE(cache->AddPath2NewestArray(&p));
  const t_slidePath e = En("go", 5);
  EXPECT_FALSE(cache->AddENPath2CacheArray(&e));
  EXPECT_EQ(cache->GetENWordCount(8), 0);
  EXPECT_FALSE(cache->AddFilterAndCacheResult(8, nullptr, 0));
  EXPECT_FALSE(cache->AddFilterAndCacheResult(-1, nullptr, 0));
  int n = -1;
  EXPECT_EQ(cache->GetPaths(8, n), nullptr);
  EXPECT_EQ(n, 0);
  cache->DeleteLastSlideSegment();
  EXPECT_EQ(cache->GetSegmentNum(), 8);
  // Segment index 7 takes pinyin paths but no English words, though it has room.
  EXPECT_TRUE(cache->AddPath2NewestArray(&p));
  EXPECT_FALSE(cache->AddENPath2CacheArray(&e));
  EXPECT_EQ(cache->GetENWordCount(7), 0);
  // Beyond the eighth segment the English queries answer none.
  EXPECT_EQ(cache->GetENWordOffset(8, 0), t_slideCachedResult::sc_nNoEnOffset);
  EXPECT_EQ(cache->GetENWordPunish(8, 0), 0);
  EXPECT_EQ(cache->GetENWordOffset(100, 0), t_slideCachedResult::sc_nNoEnOffset);
  EXPECT_EQ(cache->GetENWordCount(100), 0);
}

TEST_F(SlideCache, EnglishWordsAreCheckedAgainstTheTreeAndTheBestPath) {
  cache->EnterNewSlideSegment();
  const t_slideResultPath best = Path(-50, {1});
  ASSERT_TRUE(cache->AddPath2NewestArray(&best));
  const struct {
    const char* name;
    t_slidePath path;
    bool kept;
  } rows[] = {
      {"negative below the best", En("go", -60), false},
      {"negative above the best", En("go", -40), true},
      {"the same word again", En("go", -10), false},
      {"no word at the position", En("goo", 20), false},
      {"not negative", En("good", 0), true},
      {"a third", En("hi", 3), true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(cache->AddENPath2CacheArray(&row.path), row.kept);
  }
  EXPECT_EQ(cache->GetENWordCount(0), 3);
  const t_slidePath ha = En("ha", 100);
  EXPECT_FALSE(cache->AddENPath2CacheArray(&ha));  // the 4th
  EXPECT_EQ(cache->GetENWordOffset(0, 0), EnglishNode("go"));
  EXPECT_EQ(cache->GetENWordPunish(0, 0), 7 * (-50 + 10 + 40));
  EXPECT_EQ(cache->GetENWordPunish(0, 2), 7 * (-50 + 10 - 3));
  EXPECT_EQ(cache->GetENWordOffset(0, 3), t_slideCachedResult::sc_nNoEnOffset);
  EXPECT_EQ(cache->GetENWordPunish(0, 3), 0);
  EXPECT_TRUE(cache->CheckAlreadyHaveENOffset(EnglishNode("hi")));
}

TEST_F(SlideCache, FiltersKeepMatchingPathsWithoutTheirSyllables) {
  cache->EnterNewSlideSegment();
  const short ni = Syl("ni"), hao = Syl("hao"), ma = Syl("ma");
  const t_slideResultPath a = Path(10, {ni, hao}), b = Path(9, {ma}), c = Path(8, {ni, ma});
  ASSERT_TRUE(cache->AddPath2NewestArray(&a));
  ASSERT_TRUE(cache->AddPath2NewestArray(&b));
  ASSERT_TRUE(cache->AddPath2NewestArray(&c));
  t_SlideFilterSyllableInfo f[2];
  f[0].pyId = static_cast<u16>(ni);
  f[1].pyId = static_cast<u16>(hao);
  int n = 0;
  ASSERT_TRUE(cache->AddFilterAndCacheResult(0, f, 1));
  const t_slideResPath* p = cache->GetPaths(0, n);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(p[0].syllableCount, 1);
  EXPECT_EQ(p[0].pyIds[0], hao);
  EXPECT_EQ(p[1].pyIds[0], ma);
  EXPECT_EQ(p[1].score, 7 * 2);
  // Both syllables fixed: the best path is left with none, so none is given.
  ASSERT_TRUE(cache->AddFilterAndCacheResult(0, f, 2));
  cache->GetPaths(0, n);
  EXPECT_EQ(n, 0);
  // A filter no path fits.
  f[0].pyId = static_cast<u16>(Syl("wo"));
  ASSERT_TRUE(cache->AddFilterAndCacheResult(0, f, 1));
  cache->GetPaths(0, n);
  EXPECT_EQ(n, 0);
  // One filter, and the best path has one syllable: the list is emptied even
  // though a later path has more.
  cache->ClearCurSegment();
  const t_slideResultPath one = Path(10, {ni}), two = Path(5, {ni, hao});
  ASSERT_TRUE(cache->AddPath2NewestArray(&one));
  ASSERT_TRUE(cache->AddPath2NewestArray(&two));
  f[0].pyId = static_cast<u16>(ni);
  ASSERT_TRUE(cache->AddFilterAndCacheResult(0, f, 1));
  cache->GetPaths(0, n);
  EXPECT_EQ(n, 0);
  // Not yet entered: refused.
  EXPECT_FALSE(cache->AddFilterAndCacheResult(1, f, 1));
}

}  // namespace
