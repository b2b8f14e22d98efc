// The gesture trace writer, as a developer's build uses it.
#include "slide/slide_trace.h"

#include <gtest/gtest.h>

#include <string>

#include "testsupport/temp_dir.h"

namespace {

int CountOf(const std::string& s, const std::string& what) {
  int n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

TEST(SlideTrace, WritesIntoTheNamedFolderOnly) {
  t_tempDir dir("slide_trace");
  ASSERT_TRUE(dir.IsValid());
  static t_slideTrace trace;  // 24 KiB of records: not on the stack
  EXPECT_FALSE(trace.IsOn());
  i32 centres[26][2];
  for (int i = 0; i < 26; ++i) centres[i][0] = centres[i][1] = i;
  trace.Record(0, 1.5f, 2.5f);
  EXPECT_TRUE(trace.Write(1, centres, 1, 2.0));  // off: nothing written, nothing asked
  ASSERT_TRUE(trace.SetFolder(dir.Folder().c_str()));
  EXPECT_EQ(std::string(trace.Path()), dir.Path("trackRecord.txt"));
  trace.Drop();
  trace.Record(0, 10.9f, 20.2f);
  trace.Record(2, 11.0f, -3.7f);
  trace.Record(1, 12.0f, 22.0f);
  ASSERT_TRUE(trace.Write(1, centres, 3, 1.25));
  EXPECT_EQ(trace.Count(), 0);
  std::string text = dir.Get("trackRecord.txt");
  EXPECT_EQ(text.compare(0, 9, "a\t(0,\t0)\n"), 0);
  EXPECT_NE(text.find("z\t(25,\t25)\n\n"), std::string::npos);
  EXPECT_NE(text.find("---------- 3, 1.250000 -------------  "), std::string::npos);
  EXPECT_NE(text.find("0\t(10,\t20)\n2\t(11,\t-3)\n1\t(12,\t22)\n\n"), std::string::npos);
  // A second write appends, without the centres again.
  for (int i = 0; i < t_slideTrace::sc_nMaxRecords + 5; ++i) trace.Record(2, 1.0f, 1.0f);
  EXPECT_EQ(trace.Count(), t_slideTrace::sc_nMaxRecords);
  ASSERT_TRUE(trace.Write(1, centres, 4, 0.0));
  text = dir.Get("trackRecord.txt");
  EXPECT_EQ(CountOf(text, "a\t(0,\t0)\n"), 1);
  EXPECT_EQ(CountOf(text, "2\t(1,\t1)\n"), t_slideTrace::sc_nMaxRecords);
  // A path that does not fit 100 bytes turns tracing off.
  EXPECT_FALSE(trace.SetFolder(std::string(84, 'f').c_str()));
  EXPECT_FALSE(trace.IsOn());
  EXPECT_TRUE(trace.SetFolder(std::string(83, 'f').c_str()));
  EXPECT_EQ(std::string(trace.Path()).size(), 99u);
  // A folder that cannot be written keeps the records.
  ASSERT_TRUE(trace.SetFolder(dir.Path("missing").c_str()));
  trace.Record(0, 1.0f, 1.0f);
  EXPECT_FALSE(trace.Write(2, centres, 1, 0.0));
  EXPECT_EQ(trace.Count(), 1);
}

}  // namespace
