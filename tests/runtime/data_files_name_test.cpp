#include "runtime/data_files_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/data_file_slots.h"

namespace {

std::u16string S(const u16* s) { return s ? std::u16string(s) : std::u16string(); }

TEST(DataFilesName, NamesAndUserDictionaryRecords) {
  t_dataFilesName* names = t_dataFilesName::getInstance();
  ASSERT_NE(names, nullptr);
  // The data files the engine maps are named by the one slot table.
  EXPECT_EQ(S(DataFileName16(e_slotPredict)), u"lumo_pred.bin");
  EXPECT_EQ(S(DataFileName16(e_slotSysDict)), u"lumo_sys.bin");
  EXPECT_EQ(S(DataFileName16(e_slotTradToSim)), u"trid_to_sim.bin");
  EXPECT_EQ(S(names->m_szUsrJpdataFile), u"lumo_usr_jpdata.bin");
  EXPECT_EQ(S(names->m_szUsrJpdata9KeyFile), u"lumo_usr_jpdata_9key.bin");

  struct Row {
    int id;
    const u16* file;
    const u16* data;
    const u16* headerMap;
    i32 maxBytes, maxWords, initWords;
  } rows[] = {
      {0, u"lumo_usr.bin", u"mem_user_usr", u"mem_usr_dict_header_map", 524288, 8000, 1000},
      {4, u"lumo_tr.bin", u"mem_user_tr", u"mem_usr_tr_dict_header_map", 65536, 2000, 1000},
      {6, u"lumo_usr_od.bin", u"mem_user_otherdev", u"mem_usr_other_dev_dict_head_map", 262144, 5000, 1000},
      {12, u"lumo_csmile.bin", u"mem_sys_cloud_smile", u"mem_sys_cloud_smile_header_map", 262144, 300, 300},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    const t_usrDictFileInfo& info = names->m_usrDictInfo[r.id];
    EXPECT_EQ(S(info.m_szFileName), r.file);
    EXPECT_EQ(S(info.m_szDataBlockName), r.data);
    EXPECT_EQ(S(info.m_szHeaderMapBlockName), r.headerMap);
    EXPECT_EQ(info.m_nMaxDataSize, r.maxBytes);
    EXPECT_EQ(info.m_nMaxWordCount, r.maxWords);
    EXPECT_EQ(info.m_nInitWordCount, r.initWords);
  }
}

TEST(DataFilesName, DestroyInstanceThenGetInstanceGivesAFreshTable) {
  const u16* jp = t_dataFilesName::getInstance()->m_szUsrJpdataFile;
  EXPECT_EQ(t_dataFilesName::getInstance(), t_dataFilesName::getInstance());
  t_dataFilesName::destroyInstance();
  t_dataFilesName::destroyInstance();  // twice is harmless
  EXPECT_EQ(S(jp), u"lumo_usr_jpdata.bin");  // the names outlive the table
  t_dataFilesName* fresh = t_dataFilesName::getInstance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(S(fresh->m_usrDictInfo[11].m_szFileName), u"lumo_smile.bin");
  t_dataFilesName::destroyInstance();
}

TEST(DataFilesName, CatPathAndNameWritesAtMost512Units) {
  std::vector<u16> out(1024, u'#');
  EXPECT_EQ(t_dataFilesName::catPathAndName(u"/sys", u"lumo_sys.bin", out.data(), 511), 0);
  EXPECT_EQ(out[0], u'#');
  ASSERT_EQ(t_dataFilesName::catPathAndName(u"/sys", u"lumo_sys.bin", out.data(), 512), 1);
  EXPECT_EQ(S(out.data()), u"/sys/lumo_sys.bin");

  // 500 + '/' + 10 units + terminator = 512: fits exactly.
  const std::u16string folder(500, u'f');
  const std::u16string fits(10, u'n');
  std::fill(out.begin(), out.end(), u'#');
  ASSERT_EQ(t_dataFilesName::catPathAndName(folder.c_str(), fits.c_str(), out.data(), 1024), 1);
  EXPECT_EQ(out[511], 0);
  EXPECT_EQ(out[512], u'#');

  // One unit more does not fit in 512, whatever the capacity, and nothing is written.
  const std::u16string tooLong(11, u'n');
  std::fill(out.begin(), out.end(), u'#');
  EXPECT_EQ(t_dataFilesName::catPathAndName(folder.c_str(), tooLong.c_str(), out.data(), 1024), 0);
  EXPECT_EQ(out[0], u'#');
  EXPECT_EQ(out[512], u'#');
}

}  // namespace
