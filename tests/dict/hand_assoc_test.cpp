/*
 * Checks how the handwriting association table learns which text follows another, ranks the
 * followers, and keeps them in a file. Each test points the global user folder at its own
 * temporary directory before the controller singleton is first created, because creating it loads
 * lumo_swab.bin from there. Pairs enter through successive picks, through direct learning, through
 * a second user of the same memory block, or through a prepared file. Tests that need a fresh load
 * destroy the instance, write the file and ask for the instance again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dict/dict_folder_path.h"
#include "dict/hand_assoc_layout.h"
#include "dict/single_word_hand_assoc.h"
#include "runtime/byte_cursor.h"
#include "runtime/file_system.h"
#include "runtime/str16.h"
#include "testsupport/hand_assoc_writer.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/temp_dir.h"

namespace {

using namespace n_handAssocLayout;
using t_ctrl = SingleWordHandAssocController;

const u16* U(const char16_t* s) { return reinterpret_cast<const u16*>(s); }
std::u16string Text(const u16* s) { return std::u16string(reinterpret_cast<const char16_t*>(s)); }

class t_handAssocTest : public ::testing::Test {
 protected:
  // m_dir is declared last in the class but is already built when this body runs, so its path can
  // be used.
  t_handAssocTest() {
    const std::u16string folder = m_dir.Path16("");
    // The folder without its trailing '/'.
    s_strcpy16(t_DictFolderPath::ms_szUsrDictFolderPath, U(folder.substr(0, folder.size() - 1).c_str()));
  }
  // The instance goes before the path is cleared, and both before m_dir is destroyed after this
  // body.
  ~t_handAssocTest() override {
    t_ctrl::DestroyInstance();
    t_DictFolderPath::ms_szUsrDictFolderPath[0] = 0;
  }
  std::string File() const { return m_dir.Path("lumo_swab.bin"); }
  // The followers of first as texts, most used first.
  std::vector<std::u16string> Followers(const char16_t* first, int max = 8, std::vector<u32>* uses = nullptr) {
    t_SingleHandAssocBigram out[8];
    DictMeta meta[8];
    int count = -1;
    EXPECT_TRUE(t_ctrl::GetInstance()->GetSingleWordAssocGrams(U(first), out, max, count, meta));
    std::vector<std::u16string> v;
    for (int i = 0; i < count; ++i) {
      v.push_back(Text(out[i].second));
      if (uses) uses->push_back(meta[i].useCount);
    }
    return v;
  }

  t_tempDir m_dir{"vd_hand_assoc"};
};

TEST_F(t_handAssocTest, PicksTeachFollowers) {
  t_ctrl& c = *t_ctrl::GetInstance();
  EXPECT_TRUE(c.SelectHandWCandidate(U(u"我")));   // the first pick learns nothing
  EXPECT_EQ(c.GetCount(), 0u);
  EXPECT_TRUE(c.SelectHandWCandidate(U(u"们")));   // learns 我 们
  EXPECT_FALSE(c.SelectHandWCandidate(U(u"，")));  // punctuation clears the previous pick
  EXPECT_EQ(c.GetPrevious()[0], 0);
  EXPECT_TRUE(c.SelectHandWCandidate(U(u"的")));   // after punctuation: nothing learnt
  EXPECT_EQ(c.GetCount(), 1u);
  EXPECT_FALSE(c.SelectHandWCandidate(U(u"一二三四五六")));  // six units
  EXPECT_EQ(c.GetPrevious()[0], 0);
  // The six-unit text was rejected and cleared the previous pick, so 我 learns nothing here. The
  // next pick then uses 我 们 a second time, which leaves one record.
  EXPECT_TRUE(c.SelectHandWCandidate(U(u"我")));
  EXPECT_TRUE(c.SelectHandWCandidate(U(u"们")));

  ASSERT_EQ(c.GetCount(), 1u);
  const t_SingleHandAssocBigram* r = c.GetRecord(0);
  EXPECT_EQ(Text(r->first), u"我");
  EXPECT_EQ(r->useCount, 2);
  EXPECT_EQ(r->timeStamp, 1u);  // the later of the two uses
  EXPECT_EQ(c.GetCounter(), 2u);

  // With the two picks above, 们 reaches 3 uses, 是 2 and 的 1. That is the order expected from
  // Followers, and a limit of 2 keeps the most used ones.
  ASSERT_TRUE(c.LearnAssocBigram(U(u"我"), U(u"是")));
  ASSERT_TRUE(c.LearnAssocBigram(U(u"我"), U(u"是")));
  ASSERT_TRUE(c.LearnAssocBigram(U(u"我"), U(u"们")));
  ASSERT_TRUE(c.LearnAssocBigram(U(u"我"), U(u"的")));
  ASSERT_TRUE(c.LearnAssocBigram(U(u"你"), U(u"好")));
  std::vector<u32> uses;
  EXPECT_EQ(Followers(u"我", 8, &uses), (std::vector<std::u16string>{u"们", u"是", u"的"}));
  EXPECT_EQ(uses, (std::vector<u32>{3, 2, 1}));
  EXPECT_EQ(Followers(u"我", 2), (std::vector<std::u16string>{u"们", u"是"}));
  EXPECT_EQ(Followers(u"他"), std::vector<std::u16string>{});
  // Starts at 7 to show that a refused call resets the count to 0.
  int count = 7;
  EXPECT_FALSE(c.GetSingleWordAssocGrams(U(u"我"), nullptr, 2, count, nullptr));
  EXPECT_EQ(count, 0);

  EXPECT_TRUE(c.DeleteAssocBigram(U(u"我"), U(u"是")));
  EXPECT_FALSE(c.DeleteAssocBigram(U(u"我"), U(u"是")));
  EXPECT_EQ(Followers(u"我"), (std::vector<std::u16string>{u"们", u"的"}));
  // A long text keeps its first five units.
  ASSERT_TRUE(c.LearnAssocBigram(U(u"一二三四五六"), U(u"七")));
  EXPECT_EQ(Followers(u"一二三四五"), std::vector<std::u16string>{u"七"});
}

TEST_F(t_handAssocTest, Punctuation) {
  // One unit counts as punctuation when it lies outside U+4E00 to U+9FBA, so the letter a does
  // too. Texts of two units or none do not, but a null pointer does.
  struct {
    const char16_t* text;
    bool punct;
  } rows[] = {{u"，", true}, {u"a", true}, {u"\u4E00", false}, {u"\u9FBA", false}, {u"\u9FBB", true},
              {u"\u4DFF", true}, {u"我们", false}, {u"", false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(&r - rows);
    EXPECT_EQ(t_ctrl::IsSinglePunct(U(r.text)), r.punct);
  }
  EXPECT_TRUE(t_ctrl::IsSinglePunct(nullptr));
}

TEST_F(t_handAssocTest, SurvivesSaveAndReload) {
  t_ctrl* c = t_ctrl::GetInstance();
  ASSERT_TRUE(c->LearnAssocBigram(U(u"我"), U(u"们")));
  ASSERT_TRUE(c->LearnAssocBigram(U(u"我"), U(u"们")));
  ASSERT_TRUE(c->LearnAssocBigram(U(u"你"), U(u"好")));
  // Another user of the block sees the table as it is now, count included.
  auto other = std::make_unique<HandAssocShareDict>(u"mem_single_word_hand_assoc", u"lumo_swab.bin");
  ASSERT_EQ(other->Load(t_DictFolderPath::ms_szUsrDictFolderPath), HandAssocShareDict::e_loadOk);
  EXPECT_EQ(other->GetCount(), 2u);
  ASSERT_TRUE(other->LearnHandAssocBigram([] {
    t_SingleHandAssocBigram k = {};
    CopyHandAssocText(k.first, U(u"他"));
    CopyHandAssocText(k.second, U(u"们"));
    return k;
  }()));
  EXPECT_EQ(c->GetCount(), 3u);
  ASSERT_TRUE(c->SaveUsrDict());

  std::vector<u8> bytes;
  ASSERT_TRUE(ReadWholeFile(File(), bytes));
  ASSERT_EQ(bytes.size(), c_nFileHeaderSize + 3 * c_nRecordSize);
  EXPECT_EQ(ReadLe32(bytes.data() + c_nFileOffCount), 3u);  // the count goes with the records
  // The counter counts uses, not pairs: 我 们 twice, 你 好 once and 他 们 once make 4, for 3 records.
  EXPECT_EQ(ReadLe32(bytes.data() + c_nFileOffCounter), 4u);

  // Once every user lets the block go, the next instance reads the file.
  t_ctrl::DestroyInstance();
  // The second user still holds the block, so the table survives the controller. Creating the new
  // instance before other is released would find the block and prove nothing about the file.
  EXPECT_EQ(other->GetCount(), 3u);
  other.reset();
  c = t_ctrl::GetInstance();
  ASSERT_NE(c, nullptr);
  std::vector<u32> uses;
  EXPECT_EQ(Followers(u"我", 8, &uses), std::vector<std::u16string>{u"们"});
  EXPECT_EQ(uses, std::vector<u32>{2});
  EXPECT_EQ(Followers(u"他"), std::vector<std::u16string>{u"们"});
  EXPECT_EQ(c->GetCounter(), 4u);

  // A save that fails at any step keeps the old file whole.
  ASSERT_TRUE(c->LearnAssocBigram(U(u"好"), U(u"的")));
  for (e_fileStep step : {e_fsOpen, e_fsWrite, e_fsFlush, e_fsSync, e_fsClose, e_fsRename}) {
    SCOPED_TRACE(step);
    t_faultyFileSystem fs;
    t_fileSystemScope scope(fs);
    fs.FailAt(step, 1);
    EXPECT_FALSE(c->SaveUsrDict());
    std::vector<u8> now;
    ASSERT_TRUE(ReadWholeFile(File(), now));
    EXPECT_EQ(now, bytes);
  }
  // With the real file system back, the same table saves, so the failed attempts left nothing in
  // the way.
  ASSERT_TRUE(c->SaveUsrDict());
}

TEST_F(t_handAssocTest, FilesOfEverySize) {
  // Gives n different pairs already in order, with use counts running from 1 to 7 and i as the
  // time stamp. For i = 123 the pair is U+4E02 and U+5017, used 1 + 4 = 5 times.
  auto pairs = [](int n) {
    std::vector<t_handAssocFilePair> v;
    for (int i = 0; i < n; ++i)
      v.push_back({std::u16string(1, static_cast<char16_t>(0x4E00 + i / 50)),
                   std::u16string(1, static_cast<char16_t>(0x5000 + i % 50)), static_cast<u16>(1 + i % 7),
                   static_cast<u32>(i)});
    return v;
  };
  // The writer takes the count for the header, the counter and the pairs. A count above the
  // records actually present falls to their number, and one above 2000 is capped. A negative count
  // makes GetInstance return null, while a file too short for its header loads as an empty table.
  struct {
    const char* name;
    std::vector<u8> file;
    bool loads;
    u32 count;
  } rows[] = {
      {"count 2500", WriteHandAssocFile(2500, 2500, pairs(2500)), true, 2000},
      {"count above the records", WriteHandAssocFile(10, 5, pairs(2)), true, 2},
      {"negative count", WriteHandAssocFile(-1, 5, pairs(2)), false, 0},
      {"header cut short", std::vector<u8>(5, 0), true, 0},
      {"empty", {}, true, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // The instance must go before the file is replaced, as only a new one reads it.
    t_ctrl::DestroyInstance();
    ASSERT_TRUE(WriteWholeFile(File(), r.file));
    t_ctrl* c = t_ctrl::GetInstance();
    ASSERT_EQ(c != nullptr, r.loads);
    if (c) {
      EXPECT_EQ(c->GetCount(), r.count);
    }
  }
  // Out of order and repeated records are put in order, one a pair.
  t_ctrl::DestroyInstance();
  ASSERT_TRUE(WriteWholeFile(File(), WriteHandAssocFile(3, 9, {{u"我", u"们", 1, 1}, {u"你", u"好", 4, 2},
                                                               {u"我", u"们", 3, 3}})));
  ASSERT_NE(t_ctrl::GetInstance(), nullptr);
  EXPECT_EQ(t_ctrl::GetInstance()->GetCount(), 2u);
  std::vector<u32> uses;
  EXPECT_EQ(Followers(u"我", 8, &uses), std::vector<std::u16string>{u"们"});
  // The repeated pair had 1 and 3 uses; the result is 3, so the counts are not added up.
  EXPECT_EQ(uses, std::vector<u32>{3});

  // A full table is trimmed to 1500 before a new pair goes in.
  t_ctrl::DestroyInstance();
  ASSERT_TRUE(WriteWholeFile(File(), WriteHandAssocFile(2000, 2000, pairs(2000))));
  t_ctrl* c = t_ctrl::GetInstance();
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->GetCount(), 2000u);
  ASSERT_TRUE(c->LearnAssocBigram(U(u"天"), U(u"气")));
  // 2000 pairs are cut to 1500, and the new one makes 1501.
  EXPECT_EQ(c->GetCount(), 1501u);
  // Strictly ascending order proves both that the trimmed table is sorted again and that no pair
  // occurs twice.
  for (u32 i = 1; i < c->GetCount(); ++i) ASSERT_LT(CompareHandAssoc(*c->GetRecord(i - 1), *c->GetRecord(i)), 0);
  // The least used go: every kept pair but the new one was used at least twice.
  u32 least = 0xFFFF;
  // Of the 2000 pairs, 286 have one use and 286 have two. Dropping 500 removes all of the first
  // group and 214 of the second, so the least count left is 2. 天 is skipped because its pair has
  // just one use.
  for (u32 i = 0; i < c->GetCount(); ++i)
    if (Text(c->GetRecord(i)->first) != u"天") least = std::min<u32>(least, c->GetRecord(i)->useCount);
  EXPECT_EQ(least, 2u);
  EXPECT_EQ(Followers(u"天"), std::vector<std::u16string>{u"气"});
}

}  // namespace
