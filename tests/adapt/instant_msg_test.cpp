#include "adapt/instant_msg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/cand_seams.h"
#include "dict/dict_folder_path.h"
#include "runtime/byte_cursor.h"
#include "runtime/file_system.h"
#include "runtime/hash_map.h"
#include "runtime/str16.h"
#include "runtime/wall_clock.h"
#include "testsupport/instant_msg_writer.h"
#include "testsupport/temp_dir.h"

namespace {

using namespace n_instantMsgLayout;

t_localTime Day(int y, int m, int d) {
  t_localTime t;
  t.year = y;
  t.month = m;
  t.day = d;
  t.hour = 12;
  return t;
}

t_imRecord Msg(const std::u16string& key, u16 type = e_imTriggerBoth) {
  t_imRecord r;
  r.text = u"id7";
  r.key = key;
  r.type = type;
  return r;
}

class InstantMsg : public ::testing::Test {
 protected:
  InstantMsg() {
    const std::u16string folder = m_dir.Path16("");
    (void)s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, folder.c_str());
    t_InstantMsg::DestroyInstance();
    m_im = t_InstantMsg::GetInstance();
  }
  ~InstantMsg() override {
    t_InstantMsg::DestroyInstance();
    t_DictFolderPath::ms_szSysDictFolderPath[0] = 0;
  }
  int Push(const t_imRecord& r, bool add = true, bool enable = true) {
    const std::vector<u16> units = BuildInstantMsgRecord(r);
    return m_im->SetInstantMsg(units.data(), static_cast<int>(units.size()), add, enable);
  }
  // A withdrawal needs only N, an empty field 1 and the key.
  int Withdraw(const std::u16string& key, bool enable = true) {
    std::vector<u16> units = {static_cast<u16>(KeyOffset(0) - 1 + key.size()), 0, static_cast<u16>(key.size())};
    units.insert(units.end(), key.begin(), key.end());
    return m_im->SetInstantMsg(units.data(), static_cast<int>(units.size()), false, enable);
  }
  // The content whatever the enable flag says.
  std::u16string Stored(const std::u16string& key) {
    u16 out[32];
    if (m_im->getInstantMessage(key.c_str(), e_imTriggerCand, out, sizeof(out)) != 0) return u"-";
    return std::u16string(out + 1, out + 1 + out[0] / 2);
  }
  std::u16string Content(const std::u16string& key) {
    u16 out[32];
    if (m_im->GetInstantMsgForCand(key.c_str(), out, sizeof(out)) != 0) return u"-";
    return std::u16string(out + 1, out + 1 + out[0] / 2);
  }

  t_tempDir m_dir{"vd_instant_msg"};
  t_fakeWallClock m_clock{Day(2026, 6, 15)};
  t_wallClockScope m_clockScope{m_clock};
  t_InstantMsg* m_im = nullptr;
};

TEST_F(InstantMsg, PushedRecordsAreValidatedFieldByField) {
  struct t_row {
    const char* name;
    t_imRecord record;
    int unitsLess;  // units of the array short of the record
    u16 patchAt;    // 0: none; else a unit to overwrite
    u16 patchValue;
    t_InstantMsg::e_refusal want;
  };
  auto with = [](t_imRecord r, auto f) {
    f(r);
    return r;
  };
  const t_row rows[] = {
      {"valid, both triggers", Msg(u"word"), 0, 0, 0, t_InstantMsg::e_accepted},
      {"candidate type with 5 units of content", with(Msg(u"w", e_imTriggerCand), [](t_imRecord& r) { r.content = u"abcde"; }), 0, 0, 0,
       t_InstantMsg::e_refusedContentLength},
      {"selection type with 5 units of content", with(Msg(u"w", e_imTriggerSelect), [](t_imRecord& r) { r.content = u"abcde"; }), 0, 0, 0,
       t_InstantMsg::e_accepted},
      {"start after end", with(Msg(u"w"), [](t_imRecord& r) { r.startMonthDay = 1232; }), 0, 0, 0, t_InstantMsg::e_refusedDateOrder},
      {"a key of 24 units", Msg(std::u16string(24, u'k')), 0, 0, 0, t_InstantMsg::e_accepted},
      {"a key of 25 units", Msg(std::u16string(25, u'k')), 0, 0, 0, t_InstantMsg::e_refusedKeyLength},
      {"a key holding a 0 unit", Msg(std::u16string(u"a\0b", 3)), 0, 0, 0, t_InstantMsg::e_refusedKeyZero},
      {"trigger type 4", Msg(u"w", 4), 0, 0, 0, t_InstantMsg::e_refusedType},
      {"trigger type 0", Msg(u"w", 0), 0, 0, 0, t_InstantMsg::e_refusedType},
      {"type length 2", with(Msg(u"w"), [](t_imRecord& r) { r.typeLen = 2; }), 0, 0, 0, t_InstantMsg::e_refusedTypeLength},
      {"start date length 3", with(Msg(u"w"), [](t_imRecord& r) { r.startLen = 3; }), 0, 0, 0, t_InstantMsg::e_refusedDateLength},
      {"end date length 1", with(Msg(u"w"), [](t_imRecord& r) { r.endLen = 1; }), 0, 0, 0, t_InstantMsg::e_refusedDateLength},
      {"N one short of the lengths", with(Msg(u"w"), [](t_imRecord& r) { r.count = 20; }), 0, 0, 0, t_InstantMsg::e_refusedCount},
      {"N past its array", with(Msg(u"w"), [](t_imRecord& r) { r.count = 22; }), 0, 0, 0, t_InstantMsg::e_refusedShort},
      {"the array one unit short of N", Msg(u"w"), 1, 0, 0, t_InstantMsg::e_refusedShort},
      {"field 1 running past N", Msg(u"w"), 0, c_nOffTextLen, 40, t_InstantMsg::e_refusedFieldsPastEnd},
      {"key running past N", Msg(u"w"), 0, KeyLenOffset(3), 20, t_InstantMsg::e_refusedFieldsPastEnd},
      {"N too small for the fixed fields", with(Msg(u"w"), [](t_imRecord& r) { r.count = 10; }), 0, 0, 0,
       t_InstantMsg::e_refusedLayoutPastEnd},
      {"lengths are read without their top bit", Msg(u"w"), 0, KeyLenOffset(3), 0x8001, t_InstantMsg::e_accepted},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<u16> units = BuildInstantMsgRecord(r.record);
    if (r.patchAt) units[r.patchAt] = r.patchValue;
    const int given = static_cast<int>(units.size()) - r.unitsLess;
    EXPECT_EQ(m_im->SetInstantMsg(units.data(), given, true, false), r.want == t_InstantMsg::e_accepted ? 1 : 0);
    EXPECT_EQ(m_im->GetRefusal(), r.want);
    EXPECT_EQ(t_InstantMsg::checkInstantMsgValid(units.data(), given), r.want);
  }
  EXPECT_EQ(m_im->SetInstantMsg(nullptr, 10, true, false), 0);
  EXPECT_EQ(m_im->GetRefusal(), t_InstantMsg::e_refusedNull);
  EXPECT_EQ(m_im->Count(), 3u);
}

TEST_F(InstantMsg, MessagesLiveFromTheirStartDateToTheirEndDate) {
  struct t_row {
    const char* name;
    t_localTime today;
    bool live;
  } rows[] = {
      {"the day before the start", Day(2026, 12, 30), false}, {"the start, the last day of a year", Day(2026, 12, 31), true},
      {"the end, the first day of the next", Day(2027, 1, 1), true}, {"the day after the end", Day(2027, 1, 2), false},
  };
  t_imRecord acrossYear = Msg(u"nian");
  acrossYear.startYear = 2026, acrossYear.startMonthDay = 1231, acrossYear.endYear = 2027, acrossYear.endMonthDay = 101;
  ASSERT_EQ(Push(acrossYear), 1);
  t_imRecord acrossMonth = Msg(u"yue");
  acrossMonth.startMonthDay = 131, acrossMonth.endMonthDay = 201;
  ASSERT_EQ(Push(acrossMonth), 1);
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    m_clock.Set(r.today);
    EXPECT_EQ(m_im->CheckKeyExists(u"nian", e_imTriggerCand), r.live);
    EXPECT_EQ(m_im->checkKeyLifeOverOrNot(u"nian"), !r.live);
  }
  const t_row monthRows[] = {
      {"January 30", Day(2026, 1, 30), false}, {"January 31", Day(2026, 1, 31), true},
      {"February 1", Day(2026, 2, 1), true},   {"February 2", Day(2026, 2, 2), false},
  };
  for (const t_row& r : monthRows) {
    SCOPED_TRACE(r.name);
    m_clock.Set(r.today);
    EXPECT_EQ(m_im->GetInstantMsgForSelect(u"yue"), r.live ? 1 : 0);
  }
  // An expired message answers as absent but stays stored.
  EXPECT_EQ(m_im->Count(), 2u);
  EXPECT_EQ(m_im->getKeyTrigerType(u"yue"), e_imTriggerBoth);
}

TEST_F(InstantMsg, TriggerTypesAnswerTheirOwnQuestions) {
  ASSERT_EQ(Push(Msg(u"both")), 1);
  ASSERT_EQ(Push(Msg(u"cand", e_imTriggerCand)), 1);
  ASSERT_EQ(Push(Msg(u"sel", e_imTriggerSelect)), 1);
  EXPECT_EQ(m_im->GetInstantMsgForSelect(u"both"), 1);
  EXPECT_EQ(Content(u"both"), u"abcdef");
  EXPECT_EQ(m_im->GetInstantMsgForSelect(u"cand"), 0);
  EXPECT_EQ(Content(u"cand"), u"abcdef");
  EXPECT_EQ(m_im->GetInstantMsgForSelect(u"sel"), 1);
  EXPECT_EQ(Content(u"sel"), u"-");
  EXPECT_EQ(m_im->GetInstantMsgForSelect(u"none"), 0);
  EXPECT_EQ(m_im->GetInstantMsgForSelect(nullptr), 0);
  EXPECT_EQ(m_im->GetInstantMsgForSelect(std::u16string(30, u'k').c_str()), 0);
  u16 out[8];
  EXPECT_EQ(m_im->GetInstantMsgForCand(nullptr, out, sizeof(out)), -1);
  EXPECT_EQ(m_im->getInstantMessage(u"both", 4, out, sizeof(out)), -1);
  EXPECT_EQ(m_im->getInstantMessage(u"sel", e_imTriggerSelect, out, 0), 2 * 6 + 2);
}

TEST_F(InstantMsg, TheContentComesOnlyIntoABufferLargeEnough) {
  ASSERT_EQ(Push(Msg(u"word")), 1);
  u16 out[8];
  for (u16& u : out) u = 0xEEEE;
  EXPECT_EQ(m_im->GetInstantMsgForCand(u"word", out, 10), 14);
  EXPECT_EQ(out[0], 0xEEEE);
  EXPECT_EQ(m_im->GetInstantMsgForCand(u"word", out, 14), 0);
  EXPECT_EQ(out[0], 12);
  EXPECT_EQ(std::u16string(out + 1, out + 7), u"abcdef");
  EXPECT_EQ(out[7], 0xEEEE);  // nothing past the bytes given
  EXPECT_EQ(m_im->GetInstantMsgForCand(u"word", out, 16), 0);
  EXPECT_EQ(out[7], 0);
}

TEST_F(InstantMsg, TheSwitchAndTheEnableFlagSilenceTheQueriesButNotThePushes) {
  EXPECT_EQ(m_im->SetInstantMsgOn(false), 1);
  ASSERT_EQ(Push(Msg(u"word")), 1);
  EXPECT_EQ(Content(u"word"), u"-");
  EXPECT_EQ(m_im->GetInstantMsgForSelect(u"word"), 0);
  EXPECT_TRUE(m_im->CheckKeyExists(u"word", e_imTriggerSelect));
  EXPECT_EQ(m_im->SetInstantMsgOn(true), 1);
  EXPECT_EQ(Content(u"word"), u"abcdef");
  // A push with the enable flag off turns the answers off until the next push.
  ASSERT_EQ(Push(Msg(u"x"), true, false), 1);
  EXPECT_FALSE(m_im->IsEnabled());
  EXPECT_EQ(Content(u"word"), u"-");
  EXPECT_EQ(m_im->GetInstantMsgForSelect(u"word"), 0);
  EXPECT_EQ(Stored(u"word"), u"abcdef");
  ASSERT_EQ(Push(Msg(u"y")), 1);
  EXPECT_EQ(Content(u"word"), u"abcdef");
}

TEST_F(InstantMsg, WithdrawalsRemoveOnlyLiveMessagesAndPushesReplace) {
  ASSERT_EQ(Push(Msg(u"word")), 1);
  t_imRecord second = Msg(u"word");
  second.content = u"uvwxyz";
  ASSERT_EQ(Push(second), 1);
  EXPECT_EQ(m_im->Count(), 1u);
  EXPECT_EQ(Content(u"word"), u"uvwxyz");
  t_imRecord old = Msg(u"old");
  old.startYear = old.endYear = 2020;
  ASSERT_EQ(Push(old), 1);
  // An expired message is not withdrawn.
  ASSERT_EQ(Withdraw(u"old"), 1);
  EXPECT_EQ(m_im->Count(), 2u);
  ASSERT_EQ(Withdraw(u"word"), 1);
  EXPECT_EQ(m_im->Count(), 1u);
  EXPECT_EQ(Content(u"word"), u"-");
  ASSERT_EQ(Withdraw(u"word"), 1);  // nothing left to withdraw
  EXPECT_EQ(m_im->Count(), 1u);
  // A withdrawal whose key runs past its record is refused.
  const u16 broken[] = {3, 0, 5, u'w'};
  EXPECT_EQ(m_im->SetInstantMsg(broken, 4, false, false), 0);
  EXPECT_EQ(m_im->GetRefusal(), t_InstantMsg::e_refusedFieldsPastEnd);
}

TEST_F(InstantMsg, PushesNeverGrowMemoryForGood) {
  // The enable flag is off, so the pushes do not each write the file.
  ASSERT_EQ(Push(Msg(u"word"), true, false), 1);
  const size_t one = m_im->StoredUnits();
  for (int i = 0; i < 10000; ++i) {
    t_imRecord r = Msg(u"word");
    r.content[0] = static_cast<char16_t>(u'a' + i % 26);
    ASSERT_EQ(Push(r, true, false), 1);
  }
  EXPECT_EQ(m_im->Count(), 1u);
  EXPECT_EQ(m_im->StoredUnits(), one);
  EXPECT_LE(m_im->DeadNodes(), t_InstantMsg::c_nMaxDeadNodes + 1);
  for (int i = 0; i < 10000; ++i) {
    const std::u16string key = u"k" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26));
    ASSERT_EQ(Push(Msg(key), true, false), 1);
    ASSERT_EQ(Withdraw(key, false), 1);
    ASSERT_LE(m_im->DeadNodes(), t_InstantMsg::c_nMaxDeadNodes + 2);
  }
  EXPECT_EQ(m_im->Count(), 1u);
  EXPECT_EQ(m_im->StoredUnits(), one);
  EXPECT_EQ(Stored(u"word"), u"pbcdef");
}

TEST_F(InstantMsg, TheStoreIsWrittenAsASerialisedMap) {
  ASSERT_EQ(Push(Msg(u"word"), true, true), 1);
  EXPECT_EQ(m_im->GetSaveResult(), t_InstantMsg::e_saveDone);
  const std::string file = m_dir.Get("lumo_im.bin");
  t_hashMapSerialReader reader;
  ASSERT_TRUE(reader.Attach(file.data(), file.size(), t_hashMapSerialReader::KEY_STR16, t_hashMapSerialReader::VALUE_STR16));
  t_hashMapSerialReader::t_entry e;
  ASSERT_TRUE(reader.Find(u"word", e));
  const std::vector<u16> units = BuildInstantMsgRecord(Msg(u"word"));
  ASSERT_EQ(e.m_value.m_nSize, units.size() * 2);
  for (size_t i = 0; i < units.size(); ++i) EXPECT_EQ(ReadLe16(e.m_value.m_pData + 2 * i), units[i]) << i;

  // A record without field 1 is cut at its K = 0 unit in the file; nothing reads it back.
  t_imRecord bare = Msg(u"bare");
  bare.text.clear();
  ASSERT_EQ(Push(bare, true, true), 1);
  const std::string second = m_dir.Get("lumo_im.bin");
  ASSERT_TRUE(reader.Attach(second.data(), second.size(), t_hashMapSerialReader::KEY_STR16, t_hashMapSerialReader::VALUE_STR16));
  ASSERT_TRUE(reader.Find(u"bare", e));
  EXPECT_EQ(e.m_value.m_nSize, 2u);
  EXPECT_EQ(reader.EntryCount(), 2u);
}

TEST_F(InstantMsg, OnlyAStoreThatHeldMessagesReplacesTheFile) {
  ASSERT_TRUE(m_dir.Put("lumo_im.bin", "earlier process"));
  EXPECT_EQ(m_im->SaveInstantMsgDict(), 1);
  EXPECT_EQ(m_im->GetSaveResult(), t_InstantMsg::e_saveNothing);
  EXPECT_EQ(m_dir.Get("lumo_im.bin"), "earlier process");
  ASSERT_EQ(Push(Msg(u"word"), true, false), 1);
  ASSERT_EQ(Withdraw(u"word"), 1);
  const std::string file = m_dir.Get("lumo_im.bin");
  t_hashMapSerialReader reader;
  ASSERT_TRUE(reader.Attach(file.data(), file.size(), t_hashMapSerialReader::KEY_STR16, t_hashMapSerialReader::VALUE_STR16));
  EXPECT_EQ(reader.EntryCount(), 0u);
}

TEST_F(InstantMsg, AFailedSaveIsReportedAndTriedOnceMoreAfterAPush) {
  ASSERT_TRUE(m_dir.Put("lumo_im.bin", "old"));
  ASSERT_EQ(Push(Msg(u"word"), true, false), 1);
  EXPECT_EQ(m_dir.Get("lumo_im.bin"), "old");
  {
    t_faultyFileSystem fs;
    fs.FailAt(e_fsRename, 1);
    t_fileSystemScope scope(fs);
    EXPECT_EQ(m_im->SaveInstantMsgDict(), 0);
    EXPECT_EQ(m_im->GetSaveResult(), t_InstantMsg::e_saveFailed);
    EXPECT_EQ(m_dir.Get("lumo_im.bin"), "old");
  }
  {
    t_faultyFileSystem fs;
    fs.FailAt(e_fsWrite, 1);
    t_fileSystemScope scope(fs);
    ASSERT_EQ(Push(Msg(u"more"), true, true), 1);
    EXPECT_EQ(fs.Calls(e_fsRename), 1);
    EXPECT_EQ(m_im->GetSaveResult(), t_InstantMsg::e_saveDone);
  }
  EXPECT_NE(m_dir.Get("lumo_im.bin"), "old");
  t_DictFolderPath::ms_szSysDictFolderPath[0] = 0;
  EXPECT_EQ(m_im->SaveInstantMsgDict(), 0);
  EXPECT_EQ(m_im->GetSaveResult(), t_InstantMsg::e_saveNoPath);
}

TEST_F(InstantMsg, TheStorePlugsIntoTheCandidateSeamWhileItExists) {
  ASSERT_EQ(Push(Msg(u"word")), 1);
  i_instantMsgSource& seam = InstantMsgSource();
  EXPECT_TRUE(seam.CheckInstantMsgOn());
  EXPECT_TRUE(seam.CheckKeyExists(u"word", e_instantMsgTriggerCand));
  const u16* msg = nullptr;
  ASSERT_EQ(seam.GetInstantMsgForCand(u"word", msg, 16), 0);
  ASSERT_NE(msg, nullptr);
  EXPECT_EQ(msg[0], 12);
  EXPECT_EQ(std::u16string(msg + 1, msg + 7), u"abcdef");
  EXPECT_EQ(seam.GetInstantMsgForCand(u"word", msg, 6), -1);
  t_InstantMsg::DestroyInstance();
  m_im = nullptr;
  EXPECT_FALSE(InstantMsgSource().CheckInstantMsgOn());
}

}  // namespace
