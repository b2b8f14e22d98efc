#include "runtime/data_file_slots.h"

#include <gtest/gtest.h>

#include <string>

TEST(DataFileSlots, SlotIsChosenByTheFileNameNotItsFolder) {
  struct Row {
    const char* path;
    int slot;
  } rows[] = {
      {"lumo_ndata.bin", 0},
      {"/sys/lumo_sys.bin", 4},
      {"/sys/lumo_sys_serdata.bin", 36},
      {"/d/lumo_bigram_serdata.bin", 37},
      {"trid_to_sim.bin", 11},
      {"trid.bin", 10},
      {"/data/lumo_py.x/lumo_sp.bin", 32},  // a folder that looks like a slot does not select it
      {"/data/lumo_py./other.bin", -1},
      {"brand.bin", -1},                   // "rand." inside a longer name is not its prefix
      {"C:\\x\\sys_en.bin", 9},
      {"", -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    EXPECT_EQ(FindDataFileSlot(r.path), r.slot);
  }
  EXPECT_EQ(FindDataFileSlot(nullptr), -1);
  EXPECT_EQ(FindDataFileSlot16(u"/s/lumo_zly.bin"), 34);
}

TEST(DataFileSlots, EachFileIsNamedOnceAndSelectsItsOwnSlot) {
  for (unsigned i = 0; i < kDataFileSlotCount; ++i) {
    const t_dataFileSlot& r = DataFileSlot(static_cast<e_dataFileSlot>(i));
    SCOPED_TRACE(r.m_szFile);
    EXPECT_EQ(r.m_eSlot, i);
    EXPECT_EQ(FindDataFileSlot(r.m_szFile), static_cast<int>(i));
    EXPECT_EQ(FindDataFileSlot16(r.m_szFile16), static_cast<int>(i));
    // Two files under one block name would share one block.
    for (unsigned j = 0; j < i; ++j) {
      const u16* other = DataFileBlock(static_cast<e_dataFileSlot>(j));
      if (r.m_szBlock && other) {
        EXPECT_NE(std::u16string(r.m_szBlock), std::u16string(other));
      }
    }
  }
}
