/*
 * Checks t_newLog by writing records into a temporary folder and decoding the files it leaves
 * there. The log is one instance for the whole process, so the fixture destroys it and sets the
 * candidate folders before each test, and restores the built-in folders afterwards. The tests
 * cover the line format, the level threshold, cutting, rotation and the case of no usable folder;
 * ERROR and FATAL lines are also expected in a second file.
 */
#include "runtime/core_log.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "testsupport/temp_dir.h"

namespace {

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<u8> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The lines of a UTF-16LE log file after its FF FE mark, each with its LF.
std::vector<std::u16string> ReadLines(const std::string& path) {
  const std::vector<u8> bytes = ReadFile(path);
  std::vector<std::u16string> lines;
  // Without the mark no lines are returned, so each line count below also checks that the file
  // starts with it.
  if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xFE) return lines;
  std::u16string cur;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    cur.push_back(static_cast<u16>(bytes[i] | (bytes[i + 1] << 8)));
    // A moved-from string has no promised content, so clear() is needed before the next line is
    // gathered.
    if (cur.back() == u'\n') lines.push_back(std::move(cur)), cur.clear();
  }
  // A tail without LF still counts as a line, so a cut-off record shows up in the counts.
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

// Each unit outside ASCII becomes one '?', which lets std::regex work on the line; the exact
// characters have to be checked on the wide text.
std::string Narrow(const std::u16string& s) {
  std::string out;
  for (u16 c : s) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

// readdir gives no order, so the names are sorted. The rotated names have fixed-width fields,
// which makes name order the same as age order.
std::vector<std::string> ListFolder(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (const dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

int Format16(u16* out, int capacity, const u16* format, ...) {
  va_list args;
  va_start(args, format);
  const int r = t_newLog::MyVswprintf(out, capacity, format, args);
  va_end(args);
  return r;
}

class CoreLogTest : public ::testing::Test {
 protected:
  t_tempDir m_dir{"corelog_test"};
  void SetUp() override {
    ASSERT_TRUE(m_dir.IsValid());
    m_folder = m_dir.Folder();  // no trailing '/': the file names must still land inside it
    // The first folder does not exist, so every test that logs here also shows that the search
    // goes on to the next candidate.
    PointAt({m_folder + "/missing/", m_folder});
  }
  void TearDown() override {
    t_newLog::DestroyInstance();
    // The temporary folder goes away with the fixture, so later users of the log must not be left
    // pointing at it.
    t_newLog::UseBuiltInFolders();
  }
  void PointAt(const std::vector<std::string>& folders) {
    std::vector<const char*> ptrs;
    for (const std::string& f : folders) ptrs.push_back(f.c_str());
    // The old instance has to go first, so that the next record makes one that looks through the
    // new list. The strings behind these pointers belong to the caller and may be gone by then.
    t_newLog::DestroyInstance();
    ASSERT_EQ(t_newLog::SetCandidateFolders(ptrs.data(), static_cast<int>(ptrs.size())), 1);
  }
  std::string Path(const std::string& name) const { return m_folder + "/" + name; }

  std::string m_folder;
};

}  // namespace

TEST_F(CoreLogTest, LineFormatAndErrorFile) {
  // The source path is cut after its last separator of either kind, leaving "file.cpp", and the
  // trailing CR LF pairs become a single LF.
  EXPECT_EQ(t_newLog::RecordLog(LOG_INFO, 0, "/src/dir\\sub/file.cpp", "Func", 42, "v=%d\r\n\r\n", 7), 1);
  EXPECT_EQ(std::string(t_newLog::Ins()->Folder()), m_folder);
  // In a wide format %s takes wide text and %S narrow text; the unknown %q is written out as it
  // stands.
  EXPECT_EQ(t_newLog::RecordLog(LOG_ERROR, 0, "a.cpp", "F", 1, u"%s %S %u %c %f %% %q", u"w\u4E2D", "n\xE4\xB8\xAD",
                                5u, u'Z', 1.5),
            1);
  EXPECT_EQ(t_newLog::RecordLog(LOG_FATAL, 0, "b.cpp", "G", 2, "no newline"), 1);
  EXPECT_EQ(t_newLog::RecordLog(LOG_DEBUG, 0, "c.cpp", "H", 3, "\n"), 1);

  const std::vector<u8> bytes = ReadFile(Path("CoreLog.log"));
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xFE);
  EXPECT_EQ(bytes[2], '[');
  EXPECT_EQ(bytes[3], 0);  // UTF-16LE

  const std::vector<std::u16string> lines = ReadLines(Path("CoreLog.log"));
  ASSERT_EQ(lines.size(), 4u);
  const std::string stamp = R"(\[\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\])";
  const std::string expected[] = {
      R"(\[INFO\])" + stamp + R"(\[file\.cpp: Func line:42\] v=7\n)",
      R"(\[ERROR\])" + stamp + R"(\[a\.cpp: F line:1\] w\? n\? 5 Z 1\.500000 % %q\n)",
      R"(\[FATAL\])" + stamp + R"(\[b\.cpp: G line:2\] no newline\n)",
      R"(\[DEBUG\])" + stamp + R"(\[c\.cpp: H line:3\] \n)",
  };
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(Narrow(lines[i]));
    EXPECT_TRUE(std::regex_match(Narrow(lines[i]), std::regex(expected[i])));
  }
  EXPECT_NE(lines[1].find(u"w\u4E2D n\u4E2D"), std::u16string::npos);  // %S read as UTF-8

  const std::vector<std::u16string> errors = ReadLines(Path("CoreLog.log.ef"));
  ASSERT_EQ(errors.size(), 2u);
  // The error file holds the same lines as the main one, but only those of the ERROR and FATAL
  // records.
  EXPECT_EQ(errors[0], lines[1]);
  EXPECT_EQ(errors[1], lines[2]);
  EXPECT_EQ(t_newLog::WriteLog2LogSystem(), 1);
}

TEST_F(CoreLogTest, ThresholdRules) {
  struct Row {
    // A record passes when its level is at least the threshold. Threshold 6 is a case of its own
    // that lets ERROR and FATAL through, whereas 5 stops even FATAL. Levels outside the known ones
    // are refused however low the threshold is.
    int level, threshold, written;
  } rows[] = {
      {LOG_DEBUG, 0, 1}, {LOG_TRACE, 1, 1}, {LOG_INFO, 3, 0}, {LOG_ERROR, 3, 1}, {LOG_FATAL, 4, 1},
      {LOG_ERROR, 6, 1}, {LOG_FATAL, 6, 1}, {LOG_INFO, 6, 0}, {LOG_FATAL, 5, 0}, {LOG_DEBUG, -1, 1},
      {5, 0, 0},         {-1, -5, 0},
  };
  size_t expectedLines = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.level) + " at " + std::to_string(r.threshold));
    EXPECT_EQ(t_newLog::RecordLog(static_cast<e_newLogLevel>(r.level), r.threshold, "t.cpp", "f", 1, "x"), r.written);
    // The result is 1 or 0, so it also serves as the number of lines this record should have
    // added.
    expectedLines += static_cast<size_t>(r.written);
    EXPECT_EQ(ReadLines(Path("CoreLog.log")).size(), expectedLines);
  }
}

TEST_F(CoreLogTest, LinesAreCutToTheirLimit) {
  const std::string longMessage(3000, 'm');
  EXPECT_EQ(t_newLog::RecordLog(LOG_INFO, 0, "a.cpp", "f", 1, "%s\r\n", longMessage.c_str()), 1);
  const std::u16string longMessage16(3000, u'w');
  EXPECT_EQ(t_newLog::RecordLog(LOG_INFO, 0, "a.cpp", "f", 1, u"%s", longMessage16.c_str()), 1);
  const std::vector<std::u16string> lines = ReadLines(Path("CoreLog.log"));
  ASSERT_EQ(lines.size(), 2u);
  for (const std::u16string& line : lines) {
    // The limit holds for the whole line, prefix and LF included, so the cut is made in the
    // message and the LF stays.
    EXPECT_EQ(line.size(), static_cast<size_t>(t_newLog::kMaxLineUnits));
    EXPECT_EQ(line.back(), u'\n');
  }

  struct Row {
    int capacity, result;
    std::u16string text;
  } rows[] = {{16, 6, u"ab 12%"}, {7, 6, u"ab 12%"}, {6, -1, u"ab 12"}, {1, -1, u""}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.capacity);
    // One unit more than the largest capacity, so out[r.capacity] exists in every row and shows a
    // write past the end.
    u16 out[17];
    std::fill(out, out + 17, u'#');
    EXPECT_EQ(Format16(out, r.capacity, u"ab %d%%", 12), r.result);
    EXPECT_EQ(std::u16string(out), r.text);
    EXPECT_EQ(out[r.capacity], u'#');
  }
  u16 out[1] = {u'#'};
  // With no capacity not even a terminator may be written.
  EXPECT_EQ(Format16(out, 0, u"x"), -1);
  EXPECT_EQ(out[0], u'#');
}

TEST_F(CoreLogTest, RotationKeepsTheNineNewest) {
  // Twelve older rotated files, and two that only look like them.
  std::vector<std::string> old;
  for (int i = 1; i <= 12; ++i) {
    char name[64];
    // The stamps from the year 2000 sort before that of the file the rotation makes.
    std::snprintf(name, sizeof name, "CoreLog_20000101_0000%02d_%06d.log", i, i);
    old.push_back(name);
  }
  const std::vector<std::string> others = {"CoreLog_x.log", "CoreLog_20000101_000000_000001.txt"};
  for (const std::string& n : old) std::ofstream(Path(n)) << "old";
  for (const std::string& n : others) std::ofstream(Path(n)) << "other";

  // About 2 KB a line: the 400th record finds the file above the limit.
  const std::string message(1000, 'r');
  for (int i = 1; i <= 400; ++i) {
    ASSERT_EQ(t_newLog::RecordLog(LOG_INFO, 0, "a.cpp", "f", i, "%s", message.c_str()), 1);
  }

  std::vector<std::string> rotated, kept;
  for (const std::string& n : ListFolder(m_folder)) {
    // Name length and ending keep the two lookalikes out: one is too short, the other has the full
    // 34 characters but ends in .txt.
    if (n.size() == 34 && n.rfind("CoreLog_", 0) == 0 && n.substr(30) == ".log") rotated.push_back(n);
  }
  ASSERT_EQ(rotated.size(), 10u);
  // Twelve old files less the three oldest leave nine, which with the new one make the ten above.
  std::vector<std::string> expectOld(old.begin() + 3, old.end());
  EXPECT_TRUE(std::equal(expectOld.begin(), expectOld.end(), rotated.begin()));
  const std::string fresh = rotated.back();
  EXPECT_TRUE(std::regex_match(fresh, std::regex(R"(CoreLog_\d{8}_\d{6}_000400\.log)"))) << fresh;
  // The rotation comes before the write: the 400th record gives the old file its number but goes
  // into the new one.
  EXPECT_EQ(ReadLines(Path(fresh)).size(), 399u);
  // The current file starts afresh, with its mark, holding the 400th record.
  const std::vector<std::u16string> current = ReadLines(Path("CoreLog.log"));
  ASSERT_EQ(current.size(), 1u);
  EXPECT_NE(current[0].find(u"line:400]"), std::u16string::npos);
  for (const std::string& n : others) EXPECT_EQ(access(Path(n).c_str(), F_OK), 0) << n;
}

TEST_F(CoreLogTest, WithoutAFolderNothingIsWritten) {
  PointAt({m_folder + "/missing", m_folder + "/also_missing/"});
  EXPECT_EQ(t_newLog::RecordLog(LOG_FATAL, 0, "a.cpp", "f", 1, "x"), 0);
  EXPECT_EQ(t_newLog::RecordLog(LOG_ERROR, 0, "a.cpp", "f", 1, u"x"), 0);
  // The instance exists even without a folder; it is merely disabled, and records return 0.
  ASSERT_NE(t_newLog::Ins(), nullptr);
  EXPECT_FALSE(t_newLog::Ins()->Enabled());
  EXPECT_EQ(std::string(t_newLog::Ins()->Folder()), "");
  // An empty list is accepted by SetCandidateFolders, as PointAt asserts, and turns the log off
  // just as missing folders do.
  PointAt({});
  EXPECT_EQ(t_newLog::RecordLog(LOG_FATAL, 0, "a.cpp", "f", 1, "x"), 0);
  EXPECT_TRUE(ListFolder(m_folder).empty());

  // A path of kMaxPathBytes characters leaves no room for its terminator.
  const std::string tooLong(t_newLog::kMaxPathBytes, 'a');
  const char* bad[] = {tooLong.c_str()};
  EXPECT_EQ(t_newLog::SetCandidateFolders(bad, 1), 0);
  EXPECT_EQ(t_newLog::SetCandidateFolders(nullptr, 13), 0);
  t_newLog::DestroyInstance();
  t_newLog::DestroyInstance();  // nothing left to delete
}

TEST_F(CoreLogTest, AnAttachRefusalIsOneErrorLine) {
  LogAttachRefusal("lumo_sys.bin", "version is not 60xxxxxxx");
  const std::vector<std::u16string> lines = ReadLines(Path("CoreLog.log"));
  ASSERT_EQ(lines.size(), 1u);
  const std::string line = Narrow(lines[0]);
  EXPECT_EQ(line.rfind("[ERROR]", 0), 0u) << line;
  // The leading "] " ties the text to the end of the prefix, so nothing stands between it and the
  // file name.
  EXPECT_NE(line.find("] lumo_sys.bin refused: version is not 60xxxxxxx\n"), std::string::npos) << line;
  EXPECT_EQ(ReadLines(Path("CoreLog.log.ef")), lines);
}
