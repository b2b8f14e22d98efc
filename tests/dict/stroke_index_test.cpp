#include <gtest/gtest.h>

#include <vector>

#include "dict/stroke_index.h"

namespace {

t_unicodeAndOffset Rec(u32 code, u32 id) {
  t_unicodeAndOffset r;
  r.m_nUnicode = static_cast<u16>(code);
  r.m_nOffset = id;
  return r;
}

std::vector<u32> Ids(const t_bhHash& h, u32 code, int max = 64) {
  std::vector<u32> v(64);
  v.resize(static_cast<size_t>(h.GetOffset(static_cast<u16>(code), v.data(), max)));
  return v;
}

TEST(t_bhHashTest, IdsByFirstCharacterInWalkOrder) {
  t_bhHash h;
  const u32 last = t_bhHash::c_nFirstCode + t_bhHash::c_nCodeCount - 1;  // U+9F9F
  EXPECT_FALSE(h.AddOffset(Rec(0x4DFF, 1)));
  EXPECT_FALSE(h.AddOffset(Rec(0x9FA0, 2)));
  for (u32 id : {10u, 11u, 12u, 13u, 14u}) ASSERT_TRUE(h.AddOffset(Rec(0x6211, id)));
  ASSERT_TRUE(h.AddOffset(Rec(t_bhHash::c_nFirstCode, 3)));
  ASSERT_TRUE(h.AddOffset(Rec(last, 4)));
  ASSERT_TRUE(h.AddOffset(Rec(0x6211, 15)));
  EXPECT_EQ(h.GetOffsetNum(0x6211), 0);  // nothing before the build
  ASSERT_TRUE(h.BuildHash());
  ASSERT_TRUE(h.BuildHash());  // once built, at once

  struct {
    const char* name;
    u32 code;
    int max;
    std::vector<u32> ids;
  } rows[] = {
      {"below the table", 0x4DFF, 64, {}},
      {"above the table", 0x9FA0, 64, {}},
      {"no entries", 0x4E01, 64, {}},
      {"first code point", t_bhHash::c_nFirstCode, 64, {3}},
      {"last code point", last, 64, {4}},
      {"all of six", 0x6211, 64, {10, 11, 12, 13, 14, 15}},
      {"the first two", 0x6211, 2, {10, 11}},
      {"none asked", 0x6211, 0, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(Ids(h, r.code, r.max), r.ids);
    if (r.max == 64) {
      EXPECT_EQ(h.GetOffsetNum(static_cast<u16>(r.code)), static_cast<int>(r.ids.size()));
    }
  }
  EXPECT_EQ(h.GetIdCount(), 8u);

  // A built index takes no more entries.
  EXPECT_TRUE(h.AddOffset(Rec(0x4E01, 99)));
  EXPECT_EQ(h.GetOffsetNum(0x4E01), 0);
  EXPECT_EQ(h.GetIdCount(), 8u);
}

TEST(t_bhHashTest, ResetForgetsEveryCount) {
  t_bhHash h;
  ASSERT_TRUE(h.AddOffset(Rec(0x4E00, 1)));
  ASSERT_TRUE(h.AddOffset(Rec(0x4E01, 2)));
  ASSERT_TRUE(h.BuildHash());
  h.Reset();
  EXPECT_FALSE(h.IsBuilt());
  EXPECT_EQ(h.GetOffsetNum(0x4E00), 0);
  // Counted anew from zero: the old start indexes do not leak into the new build.
  ASSERT_TRUE(h.AddOffset(Rec(0x4E01, 7)));
  ASSERT_TRUE(h.BuildHash());
  EXPECT_EQ(Ids(h, 0x4E00), std::vector<u32>{});
  EXPECT_EQ(Ids(h, 0x4E01), std::vector<u32>{7});
  EXPECT_EQ(h.GetIdCount(), 1u);
}

TEST(t_bhHashTest, OneCharacterMayHeadMoreThan65535Entries) {
  t_bhHash h;
  const u32 n = 70000;
  for (u32 i = 0; i < n; ++i) ASSERT_TRUE(h.AddOffset(Rec(0x4E00 + (i == n - 1 ? 1 : 0), i)));
  ASSERT_TRUE(h.BuildHash());
  EXPECT_EQ(h.GetOffsetNum(0x4E00), static_cast<int>(n - 1));
  std::vector<u32> all(n);
  ASSERT_EQ(h.GetOffset(0x4E00, all.data(), static_cast<int>(n)), static_cast<int>(n - 1));
  for (u32 i = 0; i + 1 < n; ++i) ASSERT_EQ(all[i], i);
  EXPECT_EQ(Ids(h, 0x4E01), std::vector<u32>{n - 1});
}

}  // namespace
