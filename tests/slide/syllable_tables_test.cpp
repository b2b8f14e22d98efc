// The syllable hash built into the engine, the prefix table and its refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/hash_map.h"
#include "slide/prefix_table_layout.h"
#include "slide/syllable_hash_image.h"
#include "slide_fixture.h"

using namespace n_slideFixture;
using namespace n_prefixTableLayout;

namespace {

// Checks the two tables that tell which letters spell a syllable: the hash image compiled into the
// engine and the prefix table loaded at run time. The image is compared with a fresh build and
// then searched; the hash entries in turn drive a letter-by-letter walk through the prefix table.
// The last test feeds in damaged prefix tables and expects each to be refused and the slide engine
// to stay off.
class SyllableTables : public t_slideTest {};

TEST_F(SyllableTables, BuiltInHashImageIsTheGeneratorsOutput) {
  const std::vector<u8> image = BuildSyllableHashImage();
  // Both sizes are asserted before the memcmp, which would otherwise read past the shorter block.
  ASSERT_EQ(image.size(), 10284u);
  ASSERT_EQ(sizeof c_aSyllableHashImage, image.size());
  EXPECT_EQ(std::memcmp(image.data(), c_aSyllableHashImage, image.size()), 0)
      << "slide/syllable_hash_image.h is out of date: regenerate it from BuildSyllableHashImage";
  t_hashMapSerialReader r;
  ASSERT_TRUE(r.Attach(c_aSyllableHashImage, sizeof c_aSyllableHashImage, t_hashMapSerialReader::KEY_STR8,
                       t_hashMapSerialReader::VALUE_I32));
  EXPECT_EQ(r.BucketCount(), 700u);
  EXPECT_EQ(r.EntryCount(), 502u);
  // The keys end two bytes before the padded end.
  u32 last = 0;
  // Takes the largest end offset, so the order in which entries are visited does not matter. The
  // extra 1 counts the byte after the key's text.
  r.ForEach([&](const t_hashMapSerialReader::t_entry& e) {
    const u32 end = static_cast<u32>(e.m_key.m_pData + e.m_key.m_nSize + 1 - c_aSyllableHashImage);
    if (end > last) last = end;
  });
  EXPECT_EQ(last, 10282u);
}

TEST_F(SyllableTables, FindSpellingsPrefixesAndAbsentKeys) {
  const t_pyTreeInHashMap* h = t_pyTreeInHashMap::Instance();
  ASSERT_NE(h, nullptr);
  // Find gives an id from 0 up for a full syllable, -1 for letters that only begin one and -2 for
  // the rest, the empty key included. "a" has id 0, so a test for a hit must be >= 0. After j, q
  // and x a v is taken as u: "jve" gives the id of "jue".
  const struct {
    const char* key;
    int expected;
  } rows[] = {{"zhuang", Syl("zhuang")}, {"zhuan", Syl("zhuan")}, {"zhua", Syl("zhua")}, {"a", 0},
              {"zuo", 412},           {"jve", Syl("jue")},       {"qve", Syl("que")},    {"xve", Syl("xue")},
              {"zhon", -1},           {"zh", -1},                {"b", -1},              {"jv", -1},
              {"z", -1},              {"q", -1},                 {"zhx", -2},            {"", -2},
              {"zhuangg", -2},        {"zhq", -2},               {"ii", -2}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    EXPECT_EQ(h->Find(row.key), row.expected);
  }
  EXPECT_EQ(Syl("jue"), 144);
  EXPECT_EQ(h->Find(nullptr), -2);
  // Every syllable of the table is found with its id.
  for (int i = 0; i < c_nPinyinSyllableCount; ++i) EXPECT_EQ(h->Find(g_szPinyinSyllable[i]), i) << g_szPinyinSyllable[i];
}

TEST_F(SyllableTables, PrefixTableFollowsEverySpelling) {
  const t_qpStatusTransferTable* t = t_qpStatusTransferTable::Instance();
  ASSERT_TRUE(t->IsInited());
  EXPECT_EQ(t->GetRefusal(), t_qpStatusTransferTable::e_accepted);
  EXPECT_EQ(PrefixTableStateCount(), 51);
  for (const auto& e : SyllableHashEntries()) {
    // Negative values mark prefixes, which complete no syllable.
    if (e.second < 0) continue;
    SCOPED_TRACE(e.first);
    u8 s = c_nStartState;
    // Walks all letters but the last, which TransferToQuanpin judges from the state reached. A
    // one-letter syllable such as "a" is judged straight from the start state.
    for (size_t i = 0; i + 1 < e.first.size(); ++i) {
      s = t->TransferStatus(s, static_cast<u16>(e.first[i]));
      ASSERT_NE(s, c_nNoState);
    }
    EXPECT_TRUE(t->TransferToQuanpin(s, static_cast<u16>(e.first.back())));
  }
  // No syllable continues "zh" with q; "zhuang" continues with nothing.
  const u8 zh = t->TransferStatus(t->TransferStatus(0, 'z'), 'h');
  EXPECT_EQ(t->TransferStatus(zh, 'q'), c_nNoState);
  EXPECT_FALSE(t->TransferToQuanpin(zh, 'q'));
  u8 s = 0;
  for (char c : std::string("zhuan")) s = t->TransferStatus(s, static_cast<u16>(c));
  EXPECT_TRUE(t->TransferToQuanpin(s, 'g'));
  // Completing a syllable and moving to a next state are separate answers: g ends "zhuang" yet
  // leads nowhere, so a caller has to ask for both.
  EXPECT_EQ(t->TransferStatus(s, 'g'), c_nNoState);
  // '{' is the character just after 'z', the first beyond the 26 letters. The counter is an int
  // because a u8 would wrap before reaching 256.
  for (int st = 0; st < 256; ++st) {
    EXPECT_FALSE(t->TransferToQuanpin(static_cast<u8>(st), '{'));
    EXPECT_EQ(t->TransferStatus(static_cast<u8>(st), '{'), c_nNoState);
  }
  // States beyond the table are bounded, not read.
  EXPECT_EQ(t->TransferStatus(230, 'a'), c_nNoState);
  EXPECT_EQ(t->TransferStatus(254, 'a'), c_nNoState);
  EXPECT_FALSE(t->TransferToQuanpin(240, 'a'));
}

TEST_F(SyllableTables, DamagedPrefixTablesAreRefusedAndTheEngineStaysOff) {
  const std::vector<u8> good = BuildPrefixTableImage();
  // 230 states, each with 26 one-byte transitions and a four-byte end mask, make 230 x 30 = 6,900
  // bytes.
  ASSERT_EQ(good.size(), c_nFileSize);
  struct t_row {
    const char* name;
    void (*damage)(std::vector<u8>&);
    t_qpStatusTransferTable::e_refusal why;
  };
  // The bad values sit right at the limits: states run from 0 to 229, so 230 is the first invalid
  // target, and a mask uses bits 0 to 25. In the mask's fourth byte 0x04 is bit 24 + 2 = 26 and
  // 0x80 is bit 31.
  const t_row rows[] = {
      {"6,899 bytes", [](std::vector<u8>& b) { b.resize(c_nFileSize - 1); }, t_qpStatusTransferTable::e_refusedShort},
      {"empty", [](std::vector<u8>& b) { b.clear(); }, t_qpStatusTransferTable::e_refusedNoBlock},
      {"a transition to state 240", [](std::vector<u8>& b) { b[TransitionOffset(3, 7)] = 240; },
       t_qpStatusTransferTable::e_refusedTransition},
      {"a transition to state 230", [](std::vector<u8>& b) { b[TransitionOffset(229, 25)] = 230; },
       t_qpStatusTransferTable::e_refusedTransition},
      {"end mask bit 26", [](std::vector<u8>& b) { b[EndMaskOffset(5) + 3] = 0x04; },
       t_qpStatusTransferTable::e_refusedEndMaskBits},
      {"end mask bit 31 of the last state", [](std::vector<u8>& b) { b[EndMaskOffset(229) + 3] = 0x80; },
       t_qpStatusTransferTable::e_refusedEndMaskBits},
  };
  // Usable key centres, so that Init has only the prefix table to fail on.
  int centres[26][2];
  for (int i = 0; i < 26; ++i) centres[i][0] = centres[i][1] = 100 + 10 * i;
  for (const t_row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row damages its own copy, so the faults do not add up.
    std::vector<u8> bytes = good;
    row.damage(bytes);
    UsePrefixTable(bytes);
    const t_qpStatusTransferTable* t = t_qpStatusTransferTable::Instance();
    EXPECT_FALSE(t->IsInited());
    if (row.why != t_qpStatusTransferTable::e_refusedNoBlock) {
      EXPECT_EQ(t->GetRefusal(), row.why);
    }
    EXPECT_EQ(t->TransferStatus(0, 'a'), c_nNoState);
    t_slideEngine* e = t_slideEngine::Instance();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Init(e_slideKey26, centres), 0);
    EXPECT_FALSE(e->IsEnabled());
    e->AddPointWithState(10, 10, e_slidePointFirst);
    EXPECT_EQ(e->GetSegmentNum(), 0);
    // Starts at -1 so that the 0 below proves the call wrote the count even with the engine off.
    int count = -1;
    EXPECT_EQ(e->GetPathsWithFilter(0, count, 0, nullptr), nullptr);
    EXPECT_EQ(count, 0);
    // The engine is dropped so the next row sets one up against its own table.
    t_slideEngine::DestroyInstance();
  }
  // A longer file is read for its tables only.
  std::vector<u8> longer = good;
  longer.push_back(0xFF);
  UsePrefixTable(longer);
  EXPECT_TRUE(t_qpStatusTransferTable::Instance()->IsInited());
  DropPrefixTable();
  EXPECT_FALSE(t_qpStatusTransferTable::Instance()->IsInited());
  EXPECT_EQ(t_qpStatusTransferTable::Instance()->GetRefusal(), t_qpStatusTransferTable::e_refusedNoBlock);
}

}  // namespace
