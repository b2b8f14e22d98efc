/*
 * Checks the time and date texts offered beside the two trigger words, and the words that trigger
 * them. Each test that reads the time first puts a fixed clock in place through a scope object, so
 * the expected texts do not depend on the machine's clock. The object under test then builds its
 * text from that clock, and a clock that fails has to lead to an empty text.
 */
#include "convert/date_time_now.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/wall_clock.h"
#include "testsupport/cand_builder.h"

namespace {

t_localTime At(int month, int day, int hour, int minute) {
  t_localTime t;
  t.year = 2026;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  return t;
}

const std::u16string c_time = u"\u65F6\u95F4";  // the word for "time"
const std::u16string c_date = u"\u65E5\u671F";  // the word for "date"

TEST(DateTimeNow, CompanionTextsAtFixedClockValues) {
  struct t_row {
    const char* name;
    t_localTime now;
    std::u16string trigger;
    std::u16string text;
  } rows[] = {
      {"9:05", At(3, 5, 9, 5), c_time, u"09:05"},
      {"23:59", At(3, 5, 23, 59), c_time, u"23:59"},
      {"midnight", At(3, 5, 0, 0), c_time, u"00:00"},
      {"March 5", At(3, 5, 9, 5), c_date, u"3\u67085\u65E5"},
      {"December 31", At(12, 31, 23, 59), c_date, u"12\u670831\u65E5"},
      {"January 1", At(1, 1, 0, 0), c_date, u"1\u67081\u65E5"},
  };
  t_candBuilder b;
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    t_fakeWallClock clock(r.now);
    // Declared after the clock it refers to, so it is destroyed first.
    t_wallClockScope scope(clock);
    t_DateTimeNow now;
    const t_candEntry* cand = b.Make(t_candFields().Word(r.trigger));
    ASSERT_TRUE(t_DateTimeNow::IsDateTimeCompanionWord(cand));
    EXPECT_EQ(std::u16string(now.GetDateTimeCompanionStr(cand)), r.text);
  }
}

TEST(DateTimeNow, OnlyTheExactTriggerWords) {
  t_candBuilder b;
  EXPECT_FALSE(t_DateTimeNow::IsDateTimeCompanionWord(b.Make(t_candFields().Word(c_time + u"\u8868"))));
  EXPECT_FALSE(t_DateTimeNow::IsDateTimeCompanionWord(b.Make(t_candFields().Word(c_time.substr(0, 1)))));
  EXPECT_FALSE(t_DateTimeNow::IsDateTimeCompanionWord(b.Make(t_candFields().Word(u""))));
  EXPECT_FALSE(t_DateTimeNow::IsDateTimeCompanionWord(nullptr));
  EXPECT_TRUE(t_DateTimeNow::IsMatchCand(b.Make(t_candFields().Word(c_date)), c_date.c_str()));
}

TEST(DateTimeNow, TextsArePerObjectAndRestorable) {
  t_fakeWallClock clock(At(12, 31, 9, 5));
  t_wallClockScope scope(clock);
  t_DateTimeNow a, other;
  EXPECT_EQ(std::u16string(a.GetTimeStr()), u"09:05");
  // Saves 09:05 before GetDateStr replaces the object's text; Restore then brings it back.
  a.BackUp();
  EXPECT_EQ(std::u16string(other.GetDateStr()), u"12\u670831\u65E5");
  EXPECT_EQ(std::u16string(a.GetText()), u"09:05");  // another object's call leaves it alone
  EXPECT_EQ(std::u16string(a.GetDateStr()), u"12\u670831\u65E5");
  a.Restore();
  EXPECT_EQ(std::u16string(a.GetText()), u"09:05");
  int month = 0, day = 0;
  ASSERT_TRUE(a.GetDateValues(month, day));
  EXPECT_EQ(month, 12);
  EXPECT_EQ(day, 31);
}

class t_brokenClock : public i_wallClock {
 public:
  bool NowLocal(i64&, t_localTime&) override { return false; }
};

TEST(DateTimeNow, AnUnreadableClockGivesAnEmptyText) {
  t_brokenClock broken;
  t_wallClockScope scope(broken);
  t_DateTimeNow now;
  EXPECT_EQ(std::u16string(now.GetTimeStr()), u"");
  // Starting from -1 shows that the failed call itself sets the hour to 0.
  int h = -1, m = -1;
  EXPECT_FALSE(now.GetTimeValues(h, m));
  EXPECT_EQ(h, 0);
}

}  // namespace
