/*
 * Builds feature-list images from a descriptor, writes them to disk, and checks what the matcher
 * makes of them when it loads them by path and block name. A load yields a return of 1 or 0 and a
 * refusal reason; after that, lookups with IsMatch add the value of a found word to a running sum
 * held in the matcher. Loads share the block name, so a matcher that is still alive can serve its
 * list to the next one, and tests that need a fresh load use a new matcher. Damaged, cut, empty
 * and missing input is covered as well as a sound list.
 */
#include "adapt/content_matcher.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "runtime/byte_writer.h"
#include "runtime/mem_sharable.h"
#include "tests/adapt/profile_fixture.h"
#include "testsupport/usr_profile_writer.h"

namespace {

using namespace n_featureListLayout;
using M = t_contentMatcher;

constexpr const char16_t* c_szBlock = u"Local\\mem_test_fw_lt";

class t_contentMatcherTest : public n_profileTest::ProfileFixture {
 protected:
  // Word lengths 2, 1 and 3 differ on purpose: the tests can tell a wrong length or entry offset
  // from a right one, and the 3-character word comes last for the rows that cut the end of the
  // file.
  static t_featureListDesc List() {
    t_featureListDesc d;
    d.charMask = 0x5A5A;
    d.entryHeader = 8;
    d.threshold = 40;
    d.defaultResult = 7;
    d.entries = {{u"木本", 3}, {u"人", -2}, {u"十木人", 10}};
    return d;
  }
  // Uses EXPECT_TRUE because the ASSERT macros need a function that returns void. A failed write
  // is therefore reported and the load still runs.
  int Load(M& m, const std::vector<u8>& bytes) {
    EXPECT_TRUE(Put("lumo_fw_lt.bin", bytes));
    return m.LoadCharacterData(Path16("lumo_fw_lt.bin").c_str(), c_szBlock);
  }
};

TEST_F(t_contentMatcherTest, ListedWordsAddTheirUnmaskedValuesEachTime) {
  const t_featureListDesc d = List();
  M m;
  ASSERT_EQ(Load(m, WriteFeatureListFile(d)), 1);
  EXPECT_EQ(m.GetRefusal(), M::e_accepted);
  EXPECT_EQ(m.MapCount(), 3u);
  EXPECT_EQ(m.GetHeaderField(e_fieldThreshold), 40u);
  EXPECT_EQ(m.GetHeaderField(e_fieldDefaultResult), 7u);
  EXPECT_TRUE(m.IsMatch(u"木本"));
  EXPECT_TRUE(m.IsMatch(u"木本"));
  EXPECT_TRUE(m.IsMatch(u"人"));
  // A lookup needs the whole word: neither a part of a listed word nor two listed words joined is
  // found, and such misses add nothing to the sum.
  EXPECT_FALSE(m.IsMatch(u"本"));
  EXPECT_FALSE(m.IsMatch(u"木本人"));
  EXPECT_EQ(m.GetAccumulatedValue(), 3 + 3 - 2);
  ASSERT_EQ(m.EntryCount(), 3u);
  for (u32 i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    u16 w[8];
    ASSERT_TRUE(m.GetWord(i, w, 8));
    EXPECT_EQ(std::u16string(w), d.entries[i].word);
    EXPECT_EQ(m.GetWordLength(i), static_cast<int>(d.entries[i].word.size()));
    EXPECT_EQ(m.GetValue(i), d.entries[i].value);
  }
  u16 small[3];
  // The word has 3 characters and needs a fourth unit for its terminator, so 3 units are one too
  // few. The next call fails for another reason: index 3 is past the last entry.
  EXPECT_FALSE(m.GetWord(2, small, 3)) << "a word that does not fit the output";
  EXPECT_FALSE(m.GetWord(3, small, 3));
}

TEST_F(t_contentMatcherTest, TheValueSaturates) {
  t_featureListDesc d;
  d.entries = {{u"大", INT32_MAX}, {u"小", INT32_MIN}};
  M m;
  ASSERT_EQ(Load(m, WriteFeatureListFile(d)), 1);
  EXPECT_TRUE(m.IsMatch(u"大"));
  EXPECT_TRUE(m.IsMatch(u"大"));
  EXPECT_EQ(m.GetAccumulatedValue(), INT32_MAX);
  // From INT32_MAX the first addition of INT32_MIN gives -1, the second would go below the range
  // and stops at INT32_MIN, and the third stays there.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(m.IsMatch(u"小"));
  EXPECT_EQ(m.GetAccumulatedValue(), INT32_MIN);
}

// Each row damages one field. A cut list keeps the entries before the first
// that does not fit; a refused one leaves the map empty.
TEST_F(t_contentMatcherTest, DamagedListsAreCutOrRefusedForTheirReason) {
  struct t_row {
    const char* name;
    void (*damage)(t_featureListDesc& d, std::vector<u8>& f);
    M::e_refusal why;
    u32 entries;
  };
  // Offsets near the 32-bit limit test the bounds arithmetic: 0xFFFFFFFF plus an entry header of 8
  // wraps to 7, which would look like a place inside the file. Raising the last entry's count from
  // 3 to 4 puts one character past the end, so two entries remain.
  const t_row rows[] = {
      {"short header", [](t_featureListDesc&, std::vector<u8>& f) { f.resize(c_nHeaderSize - 1); },
       M::e_refusedShortHeader, 0},
      {"entry header below count and value",
       [](t_featureListDesc&, std::vector<u8>& f) { StoreLe32(&f[FieldOffset(e_fieldEntryHeader)], 4); },
       M::e_refusedEntryHeader, 0},
      {"count past the entries",
       [](t_featureListDesc&, std::vector<u8>& f) { StoreLe32(&f[FieldOffset(e_fieldEntryCount)], 0x7FFFFFFF); },
       M::e_cutEntryPastEnd, 3},
      {"first entry past the end",
       [](t_featureListDesc&, std::vector<u8>& f) {
         StoreLe32(&f[FieldOffset(e_fieldFirstEntry)], static_cast<u32>(f.size()) + 1);
       },
       M::e_cutEntryPastEnd, 0},
      {"first entry at a wrapping offset",
       [](t_featureListDesc&, std::vector<u8>& f) { StoreLe32(&f[FieldOffset(e_fieldFirstEntry)], 0xFFFFFFFF); },
       M::e_cutEntryPastEnd, 0},
      {"entry header past the end",
       [](t_featureListDesc&, std::vector<u8>& f) { StoreLe32(&f[FieldOffset(e_fieldEntryHeader)], 0xFFFFFFF0); },
       M::e_cutEntryPastEnd, 0},
      {"last entry's characters past the end",
       [](t_featureListDesc& d, std::vector<u8>& f) { f[FeatureEntryOffset(d, 2) + c_nOffEntryCount] = 4; },
       M::e_cutEntryPastEnd, 2},
      {"last entry cut short", [](t_featureListDesc&, std::vector<u8>& f) { f.pop_back(); }, M::e_cutEntryPastEnd, 2},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    t_featureListDesc d = List();
    std::vector<u8> f = WriteFeatureListFile(d);
    r.damage(d, f);
    M m;
    // A cut list still counts as loaded, even when no entry survives; the refusal reason alone
    // tells it from a complete one.
    const bool taken = r.why == M::e_accepted || r.why == M::e_cutEntryPastEnd;
    EXPECT_EQ(Load(m, f), taken ? 1 : 0);
    EXPECT_EQ(m.GetRefusal(), r.why);
    EXPECT_EQ(m.EntryCount(), r.entries);
    EXPECT_EQ(m.MapCount(), r.entries);
    EXPECT_EQ(m.IsMatch(u"木本"), r.entries >= 1);
    EXPECT_EQ(m.IsMatch(u"十木人"), r.entries >= 3);
  }
}

TEST_F(t_contentMatcherTest, NoPathOrNoFileLeavesTheMapEmpty) {
  M m;
  EXPECT_EQ(m.LoadCharacterData(nullptr, c_szBlock), 0);
  EXPECT_EQ(m.GetRefusal(), M::e_refusedNoPath);
  // The same matcher is used again, so the second call must replace the reason left by the first.
  EXPECT_EQ(m.LoadCharacterData(Path16("lumo_fw_lt.bin").c_str(), c_szBlock), 0);
  EXPECT_EQ(m.GetRefusal(), M::e_refusedNoFile);
  EXPECT_FALSE(m.IsMatch(u"木本"));
  EXPECT_EQ(m.GetAccumulatedValue(), 0);
}

TEST_F(t_contentMatcherTest, WordsWithAZeroUnitOrNoCharacterAreLeftOut) {
  t_featureListDesc d;
  // The explicit length 3 keeps the zero unit and the b; built from the bare literal, the string
  // would end after the a.
  d.entries = {{std::u16string(u"a\0b", 3), 1}, {u"", 2}, {u"c", 3}};
  M m;
  ASSERT_EQ(Load(m, WriteFeatureListFile(d)), 1);
  EXPECT_EQ(m.EntryCount(), 3u);
  // EntryCount covers the stored entries, MapCount those that can be looked up, so the two differ
  // when words are left out.
  EXPECT_EQ(m.MapCount(), 1u);
  EXPECT_FALSE(m.IsMatch(u"a"));
  EXPECT_TRUE(m.IsMatch(u"c"));
}

TEST_F(t_contentMatcherTest, EveryPrefixIsTakenSafelyWithANamedReason) {
  const std::vector<u8> full = WriteFeatureListFile(List());
  u32 last = 0;
  for (size_t n = 0; n < full.size(); ++n) {
    SCOPED_TRACE(n);
    // The matcher ends with each pass. One kept alive would still hold the block, and the next
    // load could get its image instead of the shorter file.
    M m;
    (void)Load(m, std::vector<u8>(full.begin(), full.begin() + static_cast<long>(n)));
    EXPECT_STRNE(M::RefusalText(m.GetRefusal()), "?");
    EXPECT_NE(m.GetRefusal(), M::e_accepted);
    // A longer prefix may never yield fewer entries than a shorter one.
    EXPECT_GE(m.EntryCount(), last);
    last = m.EntryCount();
  }
}

TEST_F(t_contentMatcherTest, ASecondMatcherOfTheBlockSharesTheList) {
  M first;
  ASSERT_EQ(Load(first, WriteFeatureListFile(List())), 1);
  // Counted after the first load, so an equal count later shows that the second matcher added no
  // block.
  const int blocks = t_memSharable::GetTableLength();
  // The second matcher takes the block's image, not the file, which is gone.
  ASSERT_EQ(std::remove(m_dir.Path("lumo_fw_lt.bin").c_str()), 0);
  M second(Path16("lumo_fw_lt.bin").c_str(), c_szBlock);
  EXPECT_EQ(second.GetRefusal(), M::e_accepted);
  EXPECT_TRUE(second.IsMatch(u"十木人"));
  EXPECT_EQ(t_memSharable::GetTableLength(), blocks);
}

}  // namespace
