#include "adapt/data_file_handler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/byte_writer.h"
#include "runtime/file_system.h"
#include "tests/adapt/profile_fixture.h"
#include "testsupport/usr_profile_writer.h"

namespace {

using namespace n_usrArchiveLayout;
using H = t_dataFileHandler;

constexpr const char* c_szFile = "lumo_ua.bin";

class t_dataFileHandlerTest : public n_profileTest::ProfileFixture {
 protected:
  static t_usrArchiveDesc TwoRecords() {
    t_usrArchiveDesc d;
    d.records = {{"first", {1, 2, 3}}, {"second", std::vector<u8>(300, 0xAB)}};
    return d;
  }
};

TEST_F(t_dataFileHandlerTest, TwoRecordsAreReadAndWrittenBackAsTheyWere) {
  const std::vector<u8> file = WriteUsrArchiveFile(TwoRecords());
  ASSERT_TRUE(Put(c_szFile, file));
  H h;
  ASSERT_EQ(h.ReadFile(), 1);
  EXPECT_EQ(h.GetRefusal(), H::e_accepted);
  ASSERT_EQ(h.GetRecordCount(), 2u);
  EXPECT_STREQ(h.GetRecord(0)->m_szName, "first");
  EXPECT_EQ(std::vector<u8>(h.GetRecord(0)->m_pData, h.GetRecord(0)->m_pData + h.GetRecord(0)->m_nSize),
            (std::vector<u8>{1, 2, 3}));
  EXPECT_EQ(h.GetRecord(1)->m_nSize, 300u);
  EXPECT_EQ(h.GetDataInfoIndex("second"), 1);
  EXPECT_EQ(h.GetDataInfoIndex("third"), -1);
  ASSERT_EQ(std::remove(m_dir.Path(c_szFile).c_str()), 0);
  ASSERT_EQ(h.WriteFile(), 1);
  EXPECT_EQ(Get(c_szFile), file);
}

TEST_F(t_dataFileHandlerTest, AMissingFileReadsAsZeroAndNothingIsSaved) {
  H h;
  EXPECT_EQ(h.ReadFile(), 0);
  EXPECT_EQ(h.GetRefusal(), H::e_refusedNoFile);
  EXPECT_EQ(h.WriteFile(), 0);
  EXPECT_FALSE(m_dir.Exists(c_szFile));
}

TEST_F(t_dataFileHandlerTest, NoUserFolderReadsNothing) {
  n_profileTest::SetFolder(t_DictFolderPath::ms_szUsrDictFolderPath, "");
  H h;
  EXPECT_EQ(h.ReadFile(), 0);
  EXPECT_EQ(h.GetRefusal(), H::e_refusedNoPath);
}

// Each row damages one field; the file is refused for that reason, kept
// aside, and no later save writes over it or in its place.
TEST_F(t_dataFileHandlerTest, DamagedFilesAreRefusedAndKeptAside) {
  struct t_row {
    const char* name;
    void (*damage)(const t_usrArchiveDesc& d, std::vector<u8>& f);
    H::e_refusal why;
  };
  const t_row rows[] = {
      {"short header", [](const t_usrArchiveDesc&, std::vector<u8>& f) { f.resize(c_nOffRecords - 1); },
       H::e_refusedShortHeader},
      {"foreign magic", [](const t_usrArchiveDesc&, std::vector<u8>& f) { StoreLe32(&f[c_nOffMagic], 0xCCDDEEFF); },
       H::e_refusedMagic},
      {"header size", [](const t_usrArchiveDesc&, std::vector<u8>& f) { StoreLe32(&f[c_nOffHeaderSize], 17); },
       H::e_refusedHeaderSize},
      {"version", [](const t_usrArchiveDesc&, std::vector<u8>& f) { StoreLe32(&f[c_nOffVersion], 61); },
       H::e_refusedVersion},
      {"list entry past the end",
       [](const t_usrArchiveDesc&, std::vector<u8>& f) { StoreLe32(&f[c_nOffRecordCount], 3); },
       H::e_refusedRecordHead},
      {"record size past the end",
       [](const t_usrArchiveDesc& d, std::vector<u8>& f) {
         StoreLe32(&f[UsrArchiveRecordOffset(d, 1) + c_nOffRecordSize], 301);
       },
       H::e_refusedRecordData},
      {"record size wrapping",
       [](const t_usrArchiveDesc& d, std::vector<u8>& f) {
         StoreLe32(&f[UsrArchiveRecordOffset(d, 0) + c_nOffRecordSize], 0xFFFFFFFF);
       },
       H::e_refusedRecordData},
      {"larger than the block", [](const t_usrArchiveDesc&, std::vector<u8>& f) { f.resize(c_nBlockRoom + 1); },
       H::e_refusedTooLarge},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    const t_usrArchiveDesc d = TwoRecords();
    std::vector<u8> f = WriteUsrArchiveFile(d);
    r.damage(d, f);
    ASSERT_TRUE(Put(c_szFile, f));
    {
      H h;
      EXPECT_EQ(h.ReadFile(), 0);
      EXPECT_EQ(h.GetRefusal(), r.why);
      EXPECT_EQ(h.GetRecordCount(), 0u);
      EXPECT_EQ(h.WriteFile(), 0);
    }
    EXPECT_FALSE(m_dir.Exists(c_szFile));
    EXPECT_EQ(Get(m_dir.LatestRefusedCopy(c_szFile)), f);
    // A later handler finds no file and writes none; the aside file stays.
    H again;
    EXPECT_EQ(again.ReadFile(), 0);
    EXPECT_EQ(again.WriteFile(), 0);
    EXPECT_EQ(Get(m_dir.LatestRefusedCopy(c_szFile)), f);
  }
}

TEST_F(t_dataFileHandlerTest, ANameWithoutTerminatorIsCutAt127Bytes) {
  t_usrArchiveDesc d = TwoRecords();
  std::vector<u8> f = WriteUsrArchiveFile(d);
  for (size_t k = 0; k < c_nNameSize; ++k) f[UsrArchiveRecordOffset(d, 0) + k] = 'n';
  ASSERT_TRUE(Put(c_szFile, f));
  H h;
  ASSERT_EQ(h.ReadFile(), 1);
  EXPECT_EQ(std::string(h.GetRecord(0)->m_szName), std::string(c_nNameSize - 1, 'n'));
  EXPECT_EQ(h.GetDataInfoIndex(std::string(c_nNameSize - 1, 'n').c_str()), 0);
}

TEST_F(t_dataFileHandlerTest, ACountAbove128ReadsTheFirst128) {
  t_usrArchiveDesc d;
  for (int i = 0; i < 130; ++i) d.records.push_back({"r" + std::to_string(i), {static_cast<u8>(i)}});
  ASSERT_TRUE(Put(c_szFile, WriteUsrArchiveFile(d)));
  H h;
  ASSERT_EQ(h.ReadFile(), 1);
  EXPECT_EQ(h.GetRecordCount(), c_nMaxRecords);
  EXPECT_EQ(h.GetDataInfoIndex("r127"), 127);
  EXPECT_EQ(h.GetDataInfoIndex("r128"), -1);
}

TEST_F(t_dataFileHandlerTest, EveryPrefixIsRefusedWithANamedReason) {
  const std::vector<u8> full = WriteUsrArchiveFile(TwoRecords());
  for (size_t n = 0; n < full.size(); n += 7) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(Put(c_szFile, std::vector<u8>(full.begin(), full.begin() + static_cast<long>(n))));
    H h;
    EXPECT_EQ(h.ReadFile(), 0);
    EXPECT_NE(h.GetRefusal(), H::e_accepted);
    EXPECT_STRNE(H::RefusalText(h.GetRefusal()), "?");
  }
}

TEST_F(t_dataFileHandlerTest, ASecondHandlerTakesTheBlockItIsShared) {
  ASSERT_TRUE(Put(c_szFile, WriteUsrArchiveFile(TwoRecords())));
  H first;
  ASSERT_EQ(first.ReadFile(), 1);
  ASSERT_EQ(std::remove(m_dir.Path(c_szFile).c_str()), 0);
  H second;
  EXPECT_EQ(second.ReadFile(), 1);
  EXPECT_EQ(second.GetRecordCount(), 2u);
}

TEST_F(t_dataFileHandlerTest, AFailureAtAnyWriteStepKeepsTheOldFile) {
  const std::vector<u8> old = WriteUsrArchiveFile(TwoRecords());
  for (e_fileStep step : {e_fsOpen, e_fsWrite, e_fsFlush, e_fsSync, e_fsClose, e_fsRename}) {
    SCOPED_TRACE(static_cast<int>(step));
    ASSERT_TRUE(Put(c_szFile, old));
    H h;
    ASSERT_EQ(h.ReadFile(), 1);
    t_faultyFileSystem fs;
    fs.FailAt(step, 1);
    {
      t_fileSystemScope scope(fs);
      EXPECT_EQ(h.WriteFile(), 0);
    }
    EXPECT_EQ(Get(c_szFile), old);
    EXPECT_EQ(h.WriteFile(), 1);
  }
}

}  // namespace
