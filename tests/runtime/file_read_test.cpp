#include "runtime/file_read.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "runtime/file_system.h"
#include "testsupport/temp_dir.h"

namespace {

class FileRead : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_dir.IsValid()); }

  std::string Path(const std::string& name) const { return m_dir.Path(name); }
  std::u16string Path16(const std::string& name) const { return m_dir.Path16(name); }
  void Put(const std::string& name, const std::string& bytes) const { ASSERT_TRUE(m_dir.Put(name, bytes)); }

  t_tempDir m_dir{"vd_file_read"};
};

std::string Str(const u8* p, int n) { return std::string(reinterpret_cast<const char*>(p), n); }

TEST_F(FileRead, WholeFileAndStreamingReadTheSameWay) {
  Put("f.bin", "0123456789");
  for (bool streaming : {false, true}) {
    SCOPED_TRACE(streaming ? "streaming" : "whole file");
    t_fileRead r(streaming);
    ASSERT_TRUE(r.Open(Path16("f.bin").c_str()));
    EXPECT_EQ(r.GetFileSize(), 10);
    EXPECT_EQ(r.Data() != nullptr, !streaming);
    u8 buf[16] = {};
    ASSERT_TRUE(r.Read(buf, 4));
    EXPECT_EQ(Str(buf, 4), "0123");
    EXPECT_TRUE(r.Seek(2));
    EXPECT_EQ(r.GetRemain(), 4);
    ASSERT_TRUE(r.Read(buf, 3));
    EXPECT_EQ(Str(buf, 3), "678");
    EXPECT_TRUE(r.Seek(-5));
    ASSERT_TRUE(r.Read(buf, 2));
    EXPECT_EQ(Str(buf, 2), "45");
    // The position never leaves the file.
    EXPECT_FALSE(r.Seek(-7));
    EXPECT_FALSE(r.Seek(5));
    EXPECT_EQ(r.GetRemain(), 4);
    EXPECT_TRUE(r.Seek(4));
    EXPECT_TRUE(r.Eof());
    EXPECT_TRUE(r.Read(buf, 0));
    EXPECT_FALSE(r.Read(buf, 1));
    EXPECT_FALSE(r.Read(buf, -1));
    r.Close();
    EXPECT_EQ(r.GetFileSize(), 0);
    EXPECT_FALSE(r.Read(buf, 0));
    EXPECT_FALSE(r.Seek(0));
  }
}

TEST_F(FileRead, ShortReadsFail) {
  Put("f.bin", "abcdef");
  u8 buf[16];
  t_fileRead whole;
  ASSERT_TRUE(whole.Open(Path16("f.bin").c_str()));
  std::memset(buf, 'z', sizeof buf);
  EXPECT_FALSE(whole.Read(buf, 7));
  EXPECT_EQ(buf[0], 'z');  // nothing copied
  EXPECT_EQ(whole.GetRemain(), 6);

  t_fileRead stream(true);
  ASSERT_TRUE(stream.Open(Path16("f.bin").c_str()));
  EXPECT_FALSE(stream.Read(buf, 7));
  EXPECT_TRUE(stream.Eof());  // the position follows what the stream consumed

  // A file grown after Open: the stream stops at the size it was opened with.
  ASSERT_TRUE(stream.Open(Path16("f.bin").c_str()));
  std::ofstream(Path("f.bin"), std::ios::binary | std::ios::app) << "ghij";
  EXPECT_FALSE(stream.Read(buf, 8));
  EXPECT_EQ(Str(buf, 6), "abcdef");
  EXPECT_EQ(stream.GetRemain(), 0);
  EXPECT_FALSE(stream.Read(buf, 1));
  EXPECT_EQ(stream.GetRemain(), 0);
  Put("f.bin", "abcdef");

  // A stream whose read comes back short from the file system.
  t_faultyFileSystem fs;
  t_fileSystemScope scope(fs);
  ASSERT_TRUE(stream.Open(Path16("f.bin").c_str()));
  fs.FailAt(e_fsRead, 1);
  EXPECT_FALSE(stream.Read(buf, 6));
  EXPECT_EQ(stream.GetRemain(), 3);
  ASSERT_TRUE(stream.Read(buf, 3));
  EXPECT_EQ(Str(buf, 3), "def");
}

TEST_F(FileRead, OpenFailsCleanly) {
  Put("f.bin", "abcdef");
  Put("empty.bin", "");
  t_fileRead r;
  EXPECT_FALSE(r.Open(Path16("missing.bin").c_str()));
  EXPECT_FALSE(r.Open(nullptr));
  const u16 loneSurrogate[] = {u'/', 0xD800, 0};
  EXPECT_FALSE(r.Open(loneSurrogate));

  // An empty file opens and is at its end.
  ASSERT_TRUE(r.Open(Path16("empty.bin").c_str()));
  EXPECT_TRUE(r.Eof());

  // A whole-file read that comes back short closes the reader again.
  {
    t_faultyFileSystem fs;
    t_fileSystemScope scope(fs);
    fs.FailAt(e_fsRead, 1);
    EXPECT_FALSE(r.Open(Path16("f.bin").c_str()));
    EXPECT_FALSE(r.IsOpen());
    EXPECT_EQ(r.GetFileSize(), 0);
    EXPECT_EQ(fs.Calls(e_fsOpen), fs.Calls(e_fsClose));  // nothing left open
  }

  // Re-opening replaces the file that was open.
  ASSERT_TRUE(r.Open(Path16("f.bin").c_str()));
  ASSERT_TRUE(r.Open(Path16("empty.bin").c_str()));
  EXPECT_EQ(r.GetFileSize(), 0);
}

TEST_F(FileRead, FileLargerThan31BitsIsRefused) {
  const std::string path = Path("big.bin");
  Put("big.bin", "");
  // Sparse: no blocks are used for the hole.
  if (truncate(path.c_str(), 3LL << 30) != 0) GTEST_SKIP() << "no sparse files here";
  for (bool streaming : {false, true}) {
    SCOPED_TRACE(streaming ? "streaming" : "whole file");
    t_fileRead r(streaming);
    EXPECT_FALSE(r.Open(Path16("big.bin").c_str()));
    EXPECT_FALSE(r.IsOpen());
  }
}

}  // namespace
