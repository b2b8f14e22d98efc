/*
 * Checks that byte cursor reads, spans and length-prefixed strings succeed only when they fit
 * whole, including at the exact end and where the arithmetic would wrap.
 */
#include "runtime/byte_cursor.h"

#include <gtest/gtest.h>

#include "runtime/byte_writer.h"

TEST(ByteCursor, ReadsLittleEndianAndRefusesPastTheEnd) {
  t_byteWriter w;
  w.PutU16(0x1234);
  w.PutU32(0xA1B2C3D4);
  const auto& b = w.Bytes();
  t_byteCursor c(b.data(), b.size());
  u16 v16 = 0;
  u32 v32 = 0;
  EXPECT_TRUE(c.U16At(0, v16));
  EXPECT_EQ(v16, 0x1234);
  EXPECT_TRUE(c.U32At(2, v32));
  EXPECT_EQ(v32, 0xA1B2C3D4u);
  // Each read that would cross the end fails and leaves its output alone.
  v32 = 7;
  // The data is six bytes long: four from offset 3 would end at 7, and two from offset 5 also at
  // 7.
  EXPECT_FALSE(c.U32At(3, v32));
  EXPECT_EQ(v32, 7u);
  EXPECT_FALSE(c.U16At(5, v16));
  EXPECT_FALSE(c.U16At(SIZE_MAX, v16));
}

TEST(ByteCursor, SpansCheckCountTimesSizeWithoutWrapping) {
  u8 bytes[16] = {};
  t_byteCursor c(bytes, sizeof bytes);
  t_byteSpan s;
  // 4 + 3 * 4 = 16 just fits; a fourth element would need 20.
  EXPECT_TRUE(c.SpanAt(4, 3, 4, s));
  EXPECT_EQ(s.m_nSize, 12u);
  EXPECT_FALSE(c.SpanAt(4, 4, 4, s));
  EXPECT_FALSE(c.SpanAt(0, SIZE_MAX / 2 + 1, 2, s));  // count * size wraps
  // An empty span may start at the end but not beyond it.
  EXPECT_TRUE(c.SpanAt(16, 0, 4, s));
  EXPECT_FALSE(c.SpanAt(17, 0, 4, s));
}

TEST(ByteCursor, LengthPrefixedStringsAndSequentialTakes) {
  const u8 bytes[] = {4, 0, 'a', 0, 'b', 0, 9, 0, 1};
  t_byteCursor c(bytes, sizeof bytes);
  t_byteSpan l;
  ASSERT_TRUE(c.TakeLstr(l));
  // The prefix counts 4 payload bytes, and the span includes the 2 prefix bytes.
  EXPECT_EQ(l.m_nSize, 6u);
  u16 v;
  ASSERT_TRUE(c.TakeU16(v));
  EXPECT_EQ(v, 9);
  EXPECT_FALSE(c.TakeU16(v));  // one byte left
  EXPECT_EQ(c.Remaining(), 1u);
  const u8 shortLstr[] = {5, 0, 'a', 0};
  t_byteCursor d(shortLstr, sizeof shortLstr);
  EXPECT_FALSE(d.LstrAt(0, l));
}
