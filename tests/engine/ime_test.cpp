#include "engine/ime.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dict/py_tree.h"
#include "runtime/mem_sharable.h"
#include "runtime/str16.h"
#include "tests/engine/fake_session.h"
#include "testsupport/py_tree_writer.h"
#include "testsupport/temp_dir.h"

namespace {

using kest::file_res_info_t;
using kest::IME;

std::u16string Wide(const std::string& s) {
  std::u16string w;
  for (char c : s) w.push_back(static_cast<u16>(static_cast<unsigned char>(c)));
  return w;
}

std::string SlotBytes(unsigned slot) {
  const u8* data = nullptr;
  size_t size = 0;
  if (!IME::GetDictBase(slot, data, size)) return "<none>";
  return std::string(reinterpret_cast<const char*>(data), size);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // A new file renamed over the old one, as the cache writers do: a mapping
  // of the old file keeps its bytes.
  const std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  ASSERT_NE(f, nullptr) << tmp;
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  ASSERT_EQ(std::fclose(f), 0);
  ASSERT_EQ(std::rename(tmp.c_str(), path.c_str()), 0);
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

class ImeTest : public ::testing::Test {
 protected:
  t_tempDir m_dir{"vordaime_ime"};
  void SetUp() override {
    ASSERT_TRUE(m_dir.IsValid());
    m_root = m_dir.Folder();
    m_sys = m_root + "/sys/";
    m_usr = m_root + "/usr/";
    m_cell = m_root + "/cell/";
    ASSERT_EQ(mkdir(m_sys.c_str(), 0700), 0);
    m_previous = SetInputShellImplFactory(&t_recordingSession::Make);
    t_recordingSession::Log().clear();
    t_recordingSession::StoreAnswer() = 1;
  }
  void TearDown() override {
    m_ime.reset();
    // Leaves no mapping of this test behind for the next one.
    kest::DataFileMaps& maps = kest::DataFileMaps::Instance();
    maps.Package().Unmap();
    for (unsigned i = 0; i < kDataFileSlotCount; ++i) maps.Files().Unmap(i);
    for (int fd : m_fds) close(fd);
    SetInputShellImplFactory(m_previous);
  }

  int Open(const file_res_info_t* table, const std::string& sys, const std::string& usr, const std::string& cell) {
    const std::u16string s = Wide(sys), u = Wide(usr), c = Wide(cell);
    return m_ime->Open(table, s.c_str(), static_cast<u32>(s.size()), u.c_str(), static_cast<u32>(u.size()), c.c_str(),
                       static_cast<u32>(c.size()));
  }
  int OpenDefault(const file_res_info_t* table = nullptr) { return Open(table, m_sys, m_usr, m_cell); }

  // A package file of `size` bytes holding each image at its offset.
  std::string WritePackage(size_t size, const std::vector<std::pair<u32, std::string>>& images) {
    std::string bytes(size, '.');
    for (const auto& [offset, text] : images) bytes.replace(offset, text.size(), text);
    const std::string path = m_root + "/package.apk";
    WriteFile(path, bytes);
    return path;
  }
  int OpenFd(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    EXPECT_GE(fd, 0) << path;
    m_fds.push_back(fd);
    return fd;
  }
  // An empty table (no packed image for any slot).
  static std::vector<file_res_info_t> EmptyTable() { return std::vector<file_res_info_t>(kDataFileSlotCount, {-1, 0, 0}); }

  std::unique_ptr<IME> m_ime = std::make_unique<IME>();
  std::string m_root, m_sys, m_usr, m_cell;
  std::vector<int> m_fds;
  t_inputShellImplFactory m_previous = nullptr;
};

TEST_F(ImeTest, SlotsComeFromTheSystemFolderThenThePackage) {
  WriteFile(m_sys + "lumo_sys.bin", "SYSFILE");
  const std::string pkg = WritePackage(12000, {{5000, "SYS-IMAGE"}, {6000, "TB-IMAGE"}, {7000, "CELL-IMAGE"}});
  std::vector<file_res_info_t> table = EmptyTable();
  // Each record carries a descriptor of its own, as the Java side hands them over.
  table[4] = {OpenFd(pkg), 5000, 9};
  table[7] = {OpenFd(pkg), 6000, 8};
  table[kest::kCellSlot] = {OpenFd(pkg), 7000, 10};

  EXPECT_EQ(OpenDefault(table.data()), kest::OPEN_OK);
  EXPECT_EQ(SlotBytes(4), "SYSFILE");   // the file wins over the packed image
  EXPECT_EQ(SlotBytes(7), "TB-IMAGE");  // no file: the packed image
  EXPECT_EQ(SlotBytes(kest::kCellSlot), "<none>");  // never from the package
  EXPECT_EQ(SlotBytes(5), "<none>");
  EXPECT_EQ(SlotBytes(kDataFileSlotCount), "<none>");
  EXPECT_EQ(SlotBytes(0xFFFFFFFFu), "<none>");

  // The named-block table reaches the same bytes, with their length.
  t_fileMapping block;
  ASSERT_EQ(block.OpenFile(u"/any/folder/lumo_tb.bin", u"mem_tb_test"), 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.GetData()), block.GetSize()), "TB-IMAGE");
}

TEST_F(ImeTest, PackageSpanComesFromTheRecordsGiven) {
  // Neither record 0 nor record 37 is set; the span still covers both images.
  const std::string pkg = WritePackage(100000, {{5000, "FIVE"}, {90000 - 6, "TWENTY"}});
  std::vector<file_res_info_t> table = EmptyTable();
  table[5] = {OpenFd(pkg), 5000, 4};
  table[20] = {OpenFd(pkg), 90000 - 6, 6};
  EXPECT_EQ(OpenDefault(table.data()), kest::OPEN_OK);
  EXPECT_EQ(SlotBytes(5), "FIVE");
  EXPECT_EQ(SlotBytes(20), "TWENTY");

  // A second table with other offsets is served at its own offsets.
  const std::string pkg2 = WritePackage(100000, {{40000, "MOVED"}});
  table = EmptyTable();
  table[5] = {OpenFd(pkg2), 40000, 5};
  EXPECT_EQ(OpenDefault(table.data()), kest::OPEN_OK);
  EXPECT_EQ(SlotBytes(5), "MOVED");
  EXPECT_EQ(SlotBytes(20), "<none>");

  m_ime->Release(true);
  EXPECT_EQ(SlotBytes(5), "<none>");
}

TEST_F(ImeTest, BadPackedRecordsServeNothing) {
  const std::string pkg = WritePackage(8192, {{100, "GOOD"}, {8000, "TAIL"}});
  const std::string other = m_root + "/other.apk";
  WriteFile(other, std::string(8192, 'o'));
  const int closed = 1000;  // a descriptor number nothing has open
  ASSERT_EQ(fcntl(closed, F_GETFD), -1);
  struct Row {
    const char* what;
    file_res_info_t record;
  };
  const Row rows[] = {
      {"past the end of the file", {OpenFd(pkg), 8000, 193}},
      {"wrapping 32-bit sum", {OpenFd(pkg), 0xFFFFFFF0u, 0x20}},
      {"length 0", {OpenFd(pkg), 8000, 0}},
      {"negative descriptor", {-5, 8000, 4}},
      {"closed descriptor", {closed, 8000, 4}},
      {"a folder", {OpenFd(m_sys), 0, 4}},
      {"another file than the first record", {OpenFd(other), 8000, 4}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<file_res_info_t> table = EmptyTable();
    table[3] = {OpenFd(pkg), 100, 4};
    table[8] = row.record;
    EXPECT_EQ(OpenDefault(table.data()), kest::OPEN_OK);
    EXPECT_EQ(SlotBytes(3), "GOOD");
    EXPECT_EQ(SlotBytes(8), "<none>");
  }
  // The exact end of the file is still inside.
  std::vector<file_res_info_t> table = EmptyTable();
  table[8] = {OpenFd(pkg), 8000, 192};
  EXPECT_EQ(OpenDefault(table.data()), kest::OPEN_OK);
  EXPECT_EQ(SlotBytes(8).substr(0, 4), "TAIL");
}

TEST_F(ImeTest, PackedImagesPastTwoGigabytesAreServed) {
  // A sparse package whose image lies beyond what a 32-bit file offset holds:
  // on 32-bit targets too the engine must see the file's true size and map there.
  const std::string pkg = m_root + "/large.apk";
  const u32 offset = 0xC0000000u;
  const std::string image = "FAR-IMAGE";
  {
    // Written through the 64-bit calls, so that the file exists whatever off_t
    // the build has.
    const int fd = open(pkg.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_LARGEFILE, 0600);
    ASSERT_GE(fd, 0);
    const ssize_t n = pwrite64(fd, image.data(), image.size(), static_cast<off64_t>(offset));
    close(fd);
    if (n != static_cast<ssize_t>(image.size())) GTEST_SKIP() << "no sparse files of 3 GiB here";
  }
  std::vector<file_res_info_t> table = EmptyTable();
  table[5] = {OpenFd(pkg), offset, static_cast<u32>(image.size())};
  EXPECT_EQ(OpenDefault(table.data()), kest::OPEN_OK);
  EXPECT_EQ(SlotBytes(5), image);
}

TEST_F(ImeTest, OpenCreatesMissingFoldersAndMakesTheSession) {
  EXPECT_EQ(OpenDefault(), kest::OPEN_OK);
  EXPECT_TRUE(IsFolder(m_usr));
  EXPECT_TRUE(IsFolder(m_cell));
  EXPECT_TRUE(m_ime->HasImpl());
  EXPECT_EQ(std::u16string(m_ime->SystemFolder()), Wide(m_sys));
  EXPECT_EQ(std::u16string(m_ime->UserFolder()), Wide(m_usr));

  // Only the last level is made: a missing parent is a failure, not a success.
  EXPECT_EQ(Open(nullptr, m_sys, m_root + "/no/such/usr/", m_cell), kest::OPEN_BAD_FOLDER);
  EXPECT_FALSE(IsFolder(m_root + "/no"));

  // Without a registered session factory, Open says so.
  SetInputShellImplFactory(nullptr);
  EXPECT_EQ(OpenDefault(), kest::OPEN_NO_SESSION);
  EXPECT_FALSE(m_ime->HasImpl());
}

TEST_F(ImeTest, FolderPathsAreRefusedNotCut) {
  // The longest folder that fits the records: 199 units.
  std::string longest = m_root + "/";
  longest += std::string(199 - longest.size(), 'a');
  ASSERT_EQ(longest.size(), 199u);
  EXPECT_EQ(Open(nullptr, m_sys, longest, m_cell), kest::OPEN_OK);
  EXPECT_TRUE(IsFolder(longest));
  EXPECT_EQ(std::u16string(m_ime->UserFolder()), Wide(longest));

  const std::string tooLong = longest + "b";
  EXPECT_EQ(Open(nullptr, m_sys, tooLong, m_cell), kest::OPEN_BAD_FOLDER);
  EXPECT_FALSE(IsFolder(tooLong));
  EXPECT_FALSE(m_ime->HasImpl());  // no session over a folder it cannot use
  EXPECT_EQ(std::u16string(m_ime->UserFolderRecord()), u"");

  // A zero unit inside the given length, and a lone surrogate, are refused.
  std::u16string withZero = Wide(m_root + "/zz");
  withZero[withZero.size() - 1] = 0;
  const std::u16string s = Wide(m_sys), c = Wide(m_cell);
  EXPECT_EQ(m_ime->Open(nullptr, s.c_str(), static_cast<u32>(s.size()), withZero.c_str(),
                        static_cast<u32>(withZero.size()), c.c_str(), static_cast<u32>(c.size())),
            kest::OPEN_BAD_FOLDER);
  std::u16string surrogate = Wide(m_root + "/") + u'\xD800';
  EXPECT_EQ(m_ime->Open(nullptr, s.c_str(), static_cast<u32>(s.size()), surrogate.c_str(),
                        static_cast<u32>(surrogate.size()), c.c_str(), static_cast<u32>(c.size())),
            kest::OPEN_BAD_FOLDER);
  EXPECT_EQ(m_ime->Open(nullptr, nullptr, 0, s.c_str(), static_cast<u32>(s.size()), c.c_str(),
                        static_cast<u32>(c.size())),
            kest::OPEN_BAD_FOLDER);

  // A non-ASCII folder is made under its UTF-8 name, and its files are found.
  const std::u16string chinese = Wide(m_root + "/") + u"\u8BCD\u5178";
  const std::string chineseNarrow = m_root + "/\xE8\xAF\x8D\xE5\x85\xB8";
  EXPECT_EQ(m_ime->Open(nullptr, s.c_str(), static_cast<u32>(s.size()), chinese.c_str(),
                        static_cast<u32>(chinese.size()), c.c_str(), static_cast<u32>(c.size())),
            kest::OPEN_OK);
  EXPECT_TRUE(IsFolder(chineseNarrow));
  WriteFile(chineseNarrow + "/lumo_ext.bin", "EXT");
  m_ime->LoadExtDict(chinese.c_str());  // no trailing '/': one is added
  EXPECT_EQ(SlotBytes(kest::kExtDictSlot), "EXT");
}

TEST_F(ImeTest, CellSlotComesOnlyFromTheCellFolder) {
  WriteFile(m_sys + "lumo_cell.bin", "SYS-CELL");
  EXPECT_EQ(OpenDefault(), kest::OPEN_OK);
  EXPECT_EQ(SlotBytes(kest::kCellSlot), "<none>");

  WriteFile(m_cell + "lumo_cell.bin", "CELL");
  m_ime->Init();
  EXPECT_EQ(SlotBytes(kest::kCellSlot), "CELL");
  m_ime->Release(false);
  EXPECT_EQ(SlotBytes(kest::kCellSlot), "<none>");
}

TEST_F(ImeTest, RemapKeepsBytesThatABlockStillUses) {
  // Large enough to be read in the mapping itself, not from a copy.
  const std::string pad(t_memSharable::kOwnedCopyLimit, '.');
  WriteFile(m_sys + "lumo_bigram.bin", "OLD-PAIRS" + pad);
  EXPECT_EQ(OpenDefault(), kest::OPEN_OK);
  const int retiredBefore = kest::DataFileMaps::RetiredCount();
  {
    t_fileMapping block;
    ASSERT_EQ(block.OpenFile(u"lumo_bigram.bin", u"mem_bigram_test"), 1);
    WriteFile(m_sys + "lumo_bigram.bin", "NEW-PAIRS!" + pad);
    m_ime->LoadBigramDict();
    EXPECT_EQ(SlotBytes(kest::kBigramSlot), "NEW-PAIRS!" + pad);
    // The old mapping waits for the block instead of vanishing under it.
    EXPECT_EQ(kest::DataFileMaps::RetiredCount(), retiredBefore + 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.GetData()), block.GetSize()), "OLD-PAIRS" + pad);
  }
  m_ime->ReleaseBigramDict();
  EXPECT_EQ(SlotBytes(kest::kBigramSlot), "<none>");
  EXPECT_EQ(kest::DataFileMaps::RetiredCount(), retiredBefore);
}

TEST_F(ImeTest, TheSyllableTreeKeepsAnsweringAfterItsFileIsCutInPlace) {
  std::vector<u8> img;
  ASSERT_TRUE(WritePyTreeImage(EnginePyTreeDesc(), img));
  WriteFile(m_sys + "lumo_py.bin", std::string(img.begin(), img.end()));
  EXPECT_EQ(OpenDefault(), kest::OPEN_OK);
  t_pyTree tree;
  ASSERT_TRUE(tree.Attach(Wide(m_sys).c_str()));
  // The mapping's pages are gone once the file is cut; a read through it
  // would end the process. The tree reads its own copy.
  ASSERT_EQ(truncate((m_sys + "lumo_py.bin").c_str(), 0), 0);
  const t_pyTree::Node* n = tree.Find("zhuang");
  ASSERT_NE(n, nullptr);
  EXPECT_TRUE(t_pyTree::IsWholeSyllable(n));
  char spelling[8];
  ASSERT_TRUE(tree.GetSpelling(t_pyTree::FirstId(n), spelling, sizeof spelling));
  EXPECT_STREQ(spelling, "zhuang");
}

TEST_F(ImeTest, ASmallImageIsReadFromItsOwnCopy) {
  WriteFile(m_sys + "lumo_bigram.bin", "OLD-PAIRS");
  EXPECT_EQ(OpenDefault(), kest::OPEN_OK);
  const int retiredBefore = kest::DataFileMaps::RetiredCount();
  t_fileMapping block;
  ASSERT_EQ(block.OpenFile(u"lumo_bigram.bin", u"mem_bigram_test"), 1);
  // Cut in place under the open block, then re-mapped: the block neither
  // faults nor changes, and holds no mapping back.
  ASSERT_EQ(truncate((m_sys + "lumo_bigram.bin").c_str(), 2), 0);
  m_ime->LoadBigramDict();
  EXPECT_EQ(SlotBytes(kest::kBigramSlot), "OL");
  EXPECT_EQ(kest::DataFileMaps::RetiredCount(), retiredBefore);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.GetData()), block.GetSize()), "OLD-PAIRS");
}

TEST_F(ImeTest, RemapsFromAnotherFolderKeepTheSystemFolder) {
  EXPECT_EQ(OpenDefault(), kest::OPEN_OK);
  const std::string caches = m_root + "/caches/";
  ASSERT_EQ(mkdir(caches.c_str(), 0700), 0);
  WriteFile(caches + "lumo_ext.bin", "EXT");
  WriteFile(caches + "lumo_bh_serdata.bin", "BH");
  WriteFile(caches + "lumo_sys_serdata.bin", "SYS");
  WriteFile(caches + "lumo_bigram_serdata.bin", "BG");
  const std::u16string folder = Wide(caches);

  m_ime->LoadExtDict(folder.c_str());
  EXPECT_EQ(SlotBytes(kest::kExtDictSlot), "EXT");
  EXPECT_EQ(std::u16string(m_ime->SystemFolderRecord()), Wide(m_sys));

  struct Row {
    int kind;
    int answer;
    const char* expected;  // slots 35, 36, 37
  };
  const Row rows[] = {{kest::SER_DATA_STROKE, 1, "BH <none> <none>"},
                      {kest::SER_DATA_PINYIN, 1, "<none> SYS BG"},
                      {kest::SER_DATA_BOTH, 1, "BH SYS BG"},
                      {kest::SER_DATA_BOTH + 1, 1, "<none> <none> <none>"},
                      {kest::SER_DATA_BOTH, 0, "<none> <none> <none>"}};
  for (const Row& row : rows) {
    SCOPED_TRACE("kind " + std::to_string(row.kind) + " answer " + std::to_string(row.answer));
    for (unsigned s = kest::kBhSerDataSlot; s <= kest::kBigramSerDataSlot; ++s) {
      kest::DataFileMaps::Instance().Files().Unmap(s);
    }
    t_recordingSession::StoreAnswer() = row.answer;
    EXPECT_EQ(m_ime->storeSerData2file(folder.c_str(), row.kind), row.answer);
    EXPECT_EQ(SlotBytes(kest::kBhSerDataSlot) + " " + SlotBytes(kest::kSysSerDataSlot) + " " +
                  SlotBytes(kest::kBigramSerDataSlot),
              row.expected);
    EXPECT_EQ(std::u16string(m_ime->SystemFolderRecord()), Wide(m_sys));
  }
}

}  // namespace
