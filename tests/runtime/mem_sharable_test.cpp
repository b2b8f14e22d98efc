#include "runtime/mem_sharable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "runtime/dict_base_provider.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/temp_dir.h"

namespace {

// Serves data-file slots from memory and counts the requests.
class t_countingProvider : public t_memoryDictProvider {
 public:
  int asked[kDataFileSlotCount] = {};

  bool GetDictBase(unsigned slot, const u8*& data, size_t& size) override {
    if (slot < kDataFileSlotCount) ++asked[slot];
    return t_memoryDictProvider::GetDictBase(slot, data, size);
  }
  // The slot's bytes, without counting a request.
  const u8* Base(unsigned slot) {
    const u8* data = nullptr;
    size_t size = 0;
    return t_memoryDictProvider::GetDictBase(slot, data, size) ? data : nullptr;
  }
};

class MemSharable : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(t_memSharable::GetTableLength(), 0); }
  void TearDown() override {
    // Every test releases what it took: a leftover entry would be a leak.
    EXPECT_EQ(t_memSharable::GetTableLength(), 0);
  }

  t_countingProvider provider_;
  t_dictBaseProviderScope scope_{&provider_};
};

TEST_F(MemSharable, DataFileImageComesFromTheSlotOfTheFilesOwnName) {
  provider_.SetSlot(4, {1, 2, 3});
  provider_.SetSlot(36, {9, 8, 7, 6, 5});
  {
    t_fileMapping serdata;
    ASSERT_EQ(serdata.OpenFile(u"/sys/lumo_sys_serdata.bin", u"mem_sys_serdata"), 1);
    EXPECT_EQ(std::vector<u8>(serdata.GetData(), serdata.GetData() + serdata.GetSize()),
              (std::vector<u8>{9, 8, 7, 6, 5}));
    EXPECT_EQ(provider_.asked[4], 0);

    // A second opening under the same block name shares the entry without asking again.
    t_fileMapping again;
    ASSERT_EQ(again.OpenFile(u"/sys/lumo_sys_serdata.bin", u"mem_sys_serdata"), 1);
    EXPECT_EQ(again.GetData(), serdata.GetData());
    EXPECT_EQ(provider_.asked[36], 1);
    EXPECT_EQ(t_memSharable::GetTableLength(), 1);
  }
  struct Row {
    const char* what;
    const u16* file;
    t_memSharable::e_refusal refusal;
  } refused[] = {
      {"slot the provider has not mapped", u"/sys/lumo_py.bin", t_memSharable::e_refusedNoBytes},
      {"no slot", u"/sys/other.bin", t_memSharable::e_refusedNoSlot},
      {"slot prefix only in a folder", u"/lumo_sys./other.bin", t_memSharable::e_refusedNoSlot},
  };
  for (const Row& r : refused) {
    SCOPED_TRACE(r.what);
    t_fileMapping m;
    EXPECT_EQ(m.OpenFile(r.file, u"mem_x"), 0);
    EXPECT_EQ(m.GetRefusal(), r.refusal);
    EXPECT_FALSE(m.IsValid());
    EXPECT_EQ(m.GetSize(), 0u);
  }
  SetDictBaseProvider(nullptr);
  t_fileMapping noProvider;
  EXPECT_EQ(noProvider.OpenFile(u"lumo_sys.bin", u"mem_sys"), 0);
  EXPECT_EQ(noProvider.GetRefusal(), t_memSharable::e_refusedNoProvider);
  EXPECT_EQ(t_memSharable::GetTableLength(), 0);
}

TEST_F(MemSharable, GramBlockIsNeverRegisteredButStillCountsAsInUse) {
  provider_.SetSlot(13, std::vector<u8>(64, 0x5A));
  const u8* base = provider_.Base(13);
  {
    t_fileMapping a, b;
    ASSERT_EQ(a.OpenFile(u"lumo_bigram.bin", u"mem_gram_dic"), 1);
    ASSERT_EQ(b.OpenFile(u"lumo_bigram.bin", u"mem_gram_dic"), 1);
    EXPECT_EQ(t_memSharable::GetTableLength(), 0);
    EXPECT_EQ(provider_.asked[13], 2);
    EXPECT_EQ(a.GetSize(), 64u);
    a.Destroy();
    EXPECT_TRUE(IsDictBaseInUse(base, 64));
  }
  EXPECT_FALSE(IsDictBaseInUse(base, 64));
}

TEST_F(MemSharable, SmallImagesAreCopiesLargeOnesStayInTheMapping) {
  provider_.SetSlot(4, std::vector<u8>(t_memSharable::kOwnedCopyLimit, 7));
  provider_.SetSlot(36, std::vector<u8>(t_memSharable::kOwnedCopyLimit + 1, 8));
  t_fileMapping small, large;
  ASSERT_EQ(small.OpenFile(u"lumo_sys.bin", u"mem_sys"), 1);
  ASSERT_EQ(large.OpenFile(u"lumo_sys_serdata.bin", u"mem_sys_serdata"), 1);
  EXPECT_NE(small.GetData(), provider_.Base(4));
  EXPECT_EQ(large.GetData(), provider_.Base(36));
  // The copy keeps what was opened, whatever later happens to the file's bytes.
  provider_.SetSlot(4, std::vector<u8>(10, 0));
  EXPECT_EQ(small.GetSize(), t_memSharable::kOwnedCopyLimit);
  EXPECT_EQ(small.GetData()[t_memSharable::kOwnedCopyLimit - 1], 7);
  // Only the mapping is held back from unmapping; a copy is still read-only.
  EXPECT_TRUE(IsDictBaseInUse(provider_.Base(36), 1));
  t_shareMem writable;
  EXPECT_EQ(writable.CreateMem(u"mem_sys", 0), 0);
  EXPECT_EQ(writable.GetRefusal(), t_memSharable::e_refusedReadOnly);
}

// Pages of [base, base + size) present in this process's page tables, from
// /proc/self/pagemap (bit 63 of a page's entry); -1 when it cannot be read.
int PresentPages(const u8* base, size_t size) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  FILE* f = std::fopen("/proc/self/pagemap", "rb");
  if (!f) return -1;
  int n = 0;
  const uintptr_t first = reinterpret_cast<uintptr_t>(base) / page;
  const uintptr_t last = (reinterpret_cast<uintptr_t>(base) + size - 1) / page;
  for (uintptr_t p = first; p <= last; ++p) {
    u64 entry = 0;
    if (std::fseek(f, static_cast<long>(p * 8), SEEK_SET) != 0 || std::fread(&entry, 8, 1, f) != 1) {
      n = -1;
      break;
    }
    n += (entry >> 63) & 1;
  }
  std::fclose(f);
  return n;
}

TEST_F(MemSharable, ASmallImageCopiedFromAMappedFileLeavesTheMappingsPagesGo) {
  t_tempDir dir("vd_mem_sharable");
  ASSERT_TRUE(dir.IsValid());
  std::vector<u8> bytes(5 * 4096 + 100);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<u8>(i * 7);
  ASSERT_TRUE(WriteWholeFile(dir.Path("lumo_tb.bin"), bytes));
  ASSERT_GE(provider_.LoadFolder(dir.Folder()), 1);
  const int slot = FindDataFileSlot("lumo_tb.bin");
  ASSERT_GE(slot, 0);
  const u8* mapped = provider_.Base(static_cast<unsigned>(slot));
  ASSERT_NE(mapped, nullptr);
  t_fileMapping image;
  ASSERT_EQ(image.OpenFile(u"lumo_tb.bin", u"mem_tb_test"), 1);
  ASSERT_NE(image.GetData(), mapped);
  EXPECT_EQ(std::vector<u8>(image.GetData(), image.GetData() + image.GetSize()), bytes);
  // The copy read every page of the mapping; none of them is kept.
  EXPECT_EQ(PresentPages(mapped, bytes.size()), 0);
  // A later read through the mapping finds the file's bytes again.
  EXPECT_EQ(mapped[5 * 4096 + 99], bytes[5 * 4096 + 99]);
  // Bytes outside every mapping, or not in a mapping at all, are left alone.
  EXPECT_FALSE(ReleaseMappedPages(mapped, bytes.size(), mapped + bytes.size() - 10, 20));
  EXPECT_FALSE(ReleaseMappedPages(mapped, bytes.size(), bytes.data(), 10));
}

TEST_F(MemSharable, IsDictBaseInUseCoversEveryRegisteredImage) {
  provider_.SetSlot(4, std::vector<u8>(t_memSharable::kOwnedCopyLimit + 100, 1));
  const u8* base = provider_.Base(4);
  {
    // Two block names over one image: two entries with the same data.
    t_fileMapping first, second;
    ASSERT_EQ(first.OpenFile(u"lumo_sys.bin", u"mem_sys_a"), 1);
    ASSERT_EQ(second.OpenFile(u"lumo_sys.bin", u"mem_sys_b"), 1);
    EXPECT_EQ(t_memSharable::GetTableLength(), 2);
    second.Destroy();
    EXPECT_EQ(t_memSharable::GetTableLength(), 1);
    // The surviving entry is the one still held.
    t_fileMapping probe;
    EXPECT_EQ(probe.OpenFile(u"lumo_sys.bin", u"mem_sys_a"), 1);
    EXPECT_EQ(t_memSharable::GetTableLength(), 1);
    const size_t n = t_memSharable::kOwnedCopyLimit + 100;
    EXPECT_TRUE(IsDictBaseInUse(base, n));
    EXPECT_TRUE(IsDictBaseInUse(base + n - 1, 1));
    EXPECT_FALSE(IsDictBaseInUse(base + n, 8));
    EXPECT_FALSE(IsDictBaseInUse(nullptr, 8));
  }
  EXPECT_FALSE(IsDictBaseInUse(base, t_memSharable::kOwnedCopyLimit + 100));

  t_shareMem writable;
  ASSERT_EQ(writable.CreateMem(u"mem_w", 16), 1);
  EXPECT_FALSE(IsDictBaseInUse(writable.GetData(), writable.GetSize()));
}

TEST_F(MemSharable, SharedWritableBlockIsZeroedSharedAndFreedAfterItsLastHolder) {
  t_shareMem opener;
  EXPECT_EQ(opener.OpenMem(u"mem_user_usr"), 0);
  EXPECT_FALSE(opener.IsValid());
  {
    t_shareMem a, b;
    ASSERT_EQ(a.CreateMem(u"mem_user_usr", 100), 1);
    EXPECT_EQ(a.GetSize(), 100u + t_shareMem::kHeaderArea);
    for (size_t i = 0; i < a.GetSize(); ++i) ASSERT_EQ(a.GetData()[i], 0) << i;
    a.GetData()[0] = 42;
    ASSERT_EQ(b.CreateMem(u"mem_user_usr", 100), 1);
    ASSERT_EQ(opener.OpenMem(u"mem_user_usr"), 1);
    EXPECT_EQ(b.GetData(), a.GetData());
    EXPECT_EQ(opener.GetData(), a.GetData());
    EXPECT_EQ(t_memSharable::GetTableLength(), 1);
    opener.Destroy();
    opener.Destroy();  // a second release of a null handle does nothing
    a.Destroy();
    EXPECT_EQ(b.GetData()[0], 42);  // still held by b (ASan would catch a use after free)
  }
  EXPECT_EQ(t_memSharable::GetTableLength(), 0);
  EXPECT_EQ(opener.OpenMem(u"mem_user_usr"), 0);
}

TEST_F(MemSharable, RequestsThatMustNotGetTheExistingBlock) {
  // Large enough for a writable request's header area, so that only its
  // being read-only refuses the image below.
  provider_.SetSlot(4, std::vector<u8>(t_shareMem::kHeaderArea + 1, 7));
  t_shareMem small;
  ASSERT_EQ(small.CreateMem(u"mem_user_ex", 10), 1);
  t_fileMapping image;
  ASSERT_EQ(image.OpenFile(u"lumo_sys.bin", u"mem_sys"), 1);

  t_shareMem larger;
  EXPECT_EQ(larger.CreateMem(u"mem_user_ex", 11), 0);
  EXPECT_EQ(larger.GetRefusal(), t_memSharable::e_refusedTooSmall);
  EXPECT_FALSE(larger.IsValid());
  EXPECT_EQ(larger.CreateMem(u"mem_user_ex", 5), 1);  // a smaller request shares it
  EXPECT_EQ(larger.GetRefusal(), t_memSharable::e_accepted);
  EXPECT_EQ(larger.GetData(), small.GetData());
  EXPECT_EQ(larger.GetSize(), small.GetSize());

  t_shareMem writer;
  EXPECT_EQ(writer.CreateMem(u"mem_sys", 0), 0);  // a read-only image is never handed out as writable
  EXPECT_EQ(writer.GetRefusal(), t_memSharable::e_refusedReadOnly);
  EXPECT_EQ(writer.CreateMem(u"mem_neg", -1), 0);
  EXPECT_EQ(writer.GetRefusal(), t_memSharable::e_refusedNegativeSize);
  EXPECT_EQ(writer.OpenMem(nullptr), 0);
  EXPECT_EQ(writer.GetRefusal(), t_memSharable::e_refusedNoName);
  EXPECT_EQ(writer.OpenMem(u"mem_never_made"), 0);
  EXPECT_EQ(writer.GetRefusal(), t_memSharable::e_refusedUnknownName);

  // A name of 512 units is refused rather than cut into the 511-unit name.
  std::u16string name511(511, u'n');
  std::u16string name512(512, u'n');
  t_shareMem longName, cut;
  ASSERT_EQ(longName.CreateMem(name511.c_str(), 1), 1);
  EXPECT_EQ(cut.CreateMem(name512.c_str(), 1), 0);
  EXPECT_EQ(cut.GetRefusal(), t_memSharable::e_refusedLongName);
  EXPECT_EQ(cut.OpenMem(name512.c_str()), 0);
  EXPECT_EQ(cut.GetRefusal(), t_memSharable::e_refusedLongName);
  EXPECT_EQ(t_memSharable::GetTableLength(), 3);
}

TEST_F(MemSharable, DestroyingAMiddleEntryKeepsTheOthersReachable) {
  t_shareMem a, b, c;
  ASSERT_EQ(a.CreateMem(u"mem_a", 1), 1);
  ASSERT_EQ(b.CreateMem(u"mem_b", 2), 1);
  ASSERT_EQ(c.CreateMem(u"mem_c", 3), 1);
  b.Destroy();
  EXPECT_EQ(t_memSharable::GetTableLength(), 2);
  t_shareMem c2, a2;
  ASSERT_EQ(c2.OpenMem(u"mem_c"), 1);
  EXPECT_EQ(c2.GetData(), c.GetData());
  EXPECT_EQ(c2.GetSize(), 3u + t_shareMem::kHeaderArea);
  ASSERT_EQ(a2.OpenMem(u"mem_a"), 1);
  EXPECT_EQ(a2.GetData(), a.GetData());
  t_shareMem gone;
  EXPECT_EQ(gone.OpenMem(u"mem_b"), 0);
  // Releasing handles after their entry moved releases that entry, not a neighbour.
  c.Destroy();
  a.Destroy();
  EXPECT_EQ(t_memSharable::GetTableLength(), 2);
  c2.Destroy();
  EXPECT_EQ(t_memSharable::GetTableLength(), 1);
  EXPECT_EQ(gone.OpenMem(u"mem_a"), 1);
  a2.Destroy();
  gone.Destroy();
  EXPECT_EQ(t_memSharable::GetTableLength(), 0);
}

TEST_F(MemSharable, FullTableRefusesTheNextBlockCleanly) {
  provider_.SetSlot(4, {1});
  std::vector<std::unique_ptr<t_shareMem>> held;
  for (int i = 0; i < t_memSharable::kMaxEntries; ++i) {
    held.push_back(std::make_unique<t_shareMem>());
    const std::u16string name = u"mem_" + std::u16string(1, u16(u'A' + i / 26)) + u16(u'a' + i % 26);
    ASSERT_EQ(held.back()->CreateMem(name.c_str(), 1), 1) << i;
  }
  t_shareMem extra;
  EXPECT_EQ(extra.CreateMem(u"mem_extra", 1), 0);
  EXPECT_EQ(extra.GetRefusal(), t_memSharable::e_refusedTableFull);
  t_fileMapping image;
  EXPECT_EQ(image.OpenFile(u"lumo_sys.bin", u"mem_sys"), 0);
  EXPECT_EQ(image.GetRefusal(), t_memSharable::e_refusedTableFull);
  EXPECT_FALSE(image.IsValid());
  EXPECT_EQ(t_memSharable::GetTableLength(), t_memSharable::kMaxEntries);
  t_shareMem existing;
  EXPECT_EQ(existing.OpenMem(u"mem_Aa"), 1);  // sharing needs no new entry
  held.front().reset();
  existing.Destroy();
  EXPECT_EQ(extra.CreateMem(u"mem_extra", 1), 1);
}

TEST_F(MemSharable, SwapExchangesHandlesWithoutTouchingCounts) {
  t_shareMem a, b;
  ASSERT_EQ(a.CreateMem(u"mem_a", 1), 1);
  ASSERT_EQ(b.CreateMem(u"mem_b", 2), 1);
  u8* da = a.GetData();
  u8* db = b.GetData();
  a.Swap(b);
  EXPECT_EQ(a.GetData(), db);
  EXPECT_EQ(b.GetData(), da);
  EXPECT_EQ(a.GetSize(), 2u + t_shareMem::kHeaderArea);
  a.Swap(a);
  EXPECT_EQ(a.GetData(), db);
  // Each handle now releases the block it holds.
  a.Destroy();
  t_shareMem probe;
  EXPECT_EQ(probe.OpenMem(u"mem_b"), 0);
  EXPECT_EQ(probe.OpenMem(u"mem_a"), 1);
  t_shareMem empty;
  empty.Swap(probe);
  EXPECT_FALSE(probe.IsValid());
  EXPECT_EQ(empty.GetData(), da);
}

}  // namespace
