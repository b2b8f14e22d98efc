#include "runtime/str16.h"

#include <gtest/gtest.h>

#include <string>

TEST(Str16, ZeroTerminatedFamily) {
  EXPECT_EQ(s_strlen16(u"abc"), 3);
  EXPECT_EQ(s_strnlen16(u"abc", 2), 2);
  EXPECT_EQ(s_strnlen16(u"abc", 0), 0);
  u16 buf[4] = {u'x', u'x', u'x', u'x'};
  s_strncpy16(buf, u"abc", 2);
  EXPECT_EQ(std::u16string(buf), u"ab");
  s_strncpy16(buf, u"abc", 0);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(s_strcmp16(u"abc", u"abc"), 0);
  EXPECT_GT(s_strcmp16(u"\xFFFF", u"a"), 0);  // units compare unsigned
  EXPECT_EQ(s_strncmp16(u"abx", u"aby", 2), 0);
  EXPECT_EQ(s_strzcmp16(u"ab", 2, u"abc", 3), -static_cast<int>(u'c'));
  EXPECT_EQ(s_strzcmp16(u"abc", 3, u"ab", 2), static_cast<int>(u'c'));
  const u16 bigEndianAb[] = {0x6100, 0x6200};
  EXPECT_EQ(s_strzcmp16_h_n(u"ab", 2, bigEndianAb, 2), 0);
}

TEST(Str16, CombinePath) {
  struct Row {
    const u16* folder;
    const u16* name;
    int capacity;
    int result;
    std::u16string joined;
  } rows[] = {
      {u"/d/x/", u"a.bin", 64, 1, u"/d/x/a.bin"},
      {u"/d/x", u"a.bin", 64, 1, u"/d/x/a.bin"},
      {u"C:\\x\\", u"a.bin", 64, 1, u"C:\\x\\a.bin"},
      {u"", u"a.bin", 64, 1, u"a.bin"},
      {nullptr, u"a.bin", 64, 1, u"a.bin"},
      {u"/d/x", u"a.bin", 11, 1, u"/d/x/a.bin"},
      {u"/d/x", u"a.bin", 10, 0, u""},  // no room for the terminator
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.joined.begin(), r.joined.end()));
    u16 out[64] = {};
    EXPECT_EQ(CombinePath(out, r.capacity, r.folder, r.name), r.result);
    if (r.result) {
      EXPECT_EQ(std::u16string(out), r.joined);
    }
  }
}

TEST(Str16, PathsNarrowAsUtf8AndRefuseWhatDoesNotFit) {
  char out[16];
  ASSERT_TRUE(NarrowPathUtf8(u"/d/\u7528\u6237", out, sizeof out));
  EXPECT_EQ(std::string(out), "/d/\xE7\x94\xA8\xE6\x88\xB7");
  ASSERT_TRUE(NarrowPathUtf8(u"\U0001F600", out, sizeof out));
  EXPECT_EQ(std::string(out), "\xF0\x9F\x98\x80");
  EXPECT_FALSE(NarrowPathUtf8(u"/d/\u7528\u6237", out, 9));  // 9 bytes + terminator needed
  EXPECT_EQ(out[0], 0);
  const u16 lone[] = {u'a', 0xD800, 0};
  EXPECT_FALSE(NarrowPathUtf8(lone, out, sizeof out));
  EXPECT_FALSE(NarrowPathUtf8(nullptr, out, sizeof out));
  u16 wide[16];
  ASSERT_TRUE(WidenPathUtf8("/d/\xE7\x94\xA8", wide, 16));
  EXPECT_EQ(std::u16string(wide), u"/d/\u7528");
  EXPECT_FALSE(WidenPathUtf8("\xC3", wide, 16));
  // Not UTF-8: overlong forms of 0 and '/' (which would cut or re-route the
  // path) and an encoded surrogate.
  for (const char* bad : {"a\xC0\x80" "b", "a\xC0\xAF" "b", "\xE0\x80\xAF", "\xF0\x80\x80\xAF", "\xED\xA0\x80"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(WidenPathUtf8(bad, wide, 16));
    EXPECT_EQ(wide[0], 0);
  }
  ASSERT_TRUE(WidenPathUtf8("\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80", wide, 16));  // the shortest of each length
  EXPECT_EQ(std::u16string(wide), u"\u0080\u0800\U00010000");
}
