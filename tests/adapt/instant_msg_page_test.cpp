// The store and the candidate array together: a pushed message becomes an
// entry of the page right after its word, as the app expects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapt/instant_msg.h"
#include "dict/dict_folder_path.h"
#include "runtime/wall_clock.h"
#include "testsupport/instant_msg_writer.h"
#include "tests/convert/array_fixture.h"

namespace {

using n_candTest::t_arrayHarness;

TEST(InstantMsgPage, APushedMessageAnswersTheSelectionAndComesWithItsCandidate) {
  t_localTime today;
  today.year = 2026, today.month = 3, today.day = 8;
  t_fakeWallClock clock(today);
  t_wallClockScope clockScope(clock);
  t_DictFolderPath::ms_szSysDictFolderPath[0] = 0;  // nothing is written
  t_InstantMsg::DestroyInstance();
  t_InstantMsg* im = t_InstantMsg::GetInstance();
  ASSERT_NE(im, nullptr);
  t_imRecord r;
  r.text = u"7";
  r.key = u"hua";
  r.type = e_imTriggerBoth;
  r.startMonthDay = 301, r.endMonthDay = 310;
  r.content = u"spring";
  const std::vector<u16> units = BuildInstantMsgRecord(r);
  ASSERT_EQ(im->SetInstantMsg(units.data(), static_cast<int>(units.size()), true, true), 1);
  EXPECT_EQ(im->GetInstantMsgForSelect(u"hua"), 1);

  struct t_row {
    const char* name;
    int pageSize;
    std::vector<std::u16string> page;
  } rows[] = {
      {"room on the page", 10, {u"ye", u"hua", u"spring", u"cao"}},
      {"a full page gives up its last entry", 4, {u"ye", u"hua", u"spring"}},
  };
  for (const t_row& row : rows) {
    SCOPED_TRACE(row.name);
    t_arrayHarness h(row.pageSize);
    const t_candFields base = t_candFields().PyIds({1, 2}).Segments({1, 2}).Match(ARC_WHOLE);
    ASSERT_TRUE(h.Freq(t_candFields(base).Score(3.0f).Word(u"ye")));
    ASSERT_TRUE(h.Freq(t_candFields(base).Score(2.0f).Word(u"hua")));
    ASSERT_TRUE(h.Freq(t_candFields(base).Score(1.0f).Word(u"cao")));
    EXPECT_EQ(h.Page(true), row.page);
    EXPECT_EQ(h.Out(2)->m_eDictType, e_dictInstantMessage);
  }
  // Past its end date the message is gone from the page and the selection.
  today.day = 11;
  clock.Set(today);
  EXPECT_EQ(im->GetInstantMsgForSelect(u"hua"), 0);
  t_arrayHarness h(10);
  ASSERT_TRUE(h.Freq(t_candFields().PyIds({1, 2}).Segments({1, 2}).Match(ARC_WHOLE).Word(u"hua")));
  EXPECT_EQ(h.Page(true), (std::vector<std::u16string>{u"hua"}));
  t_InstantMsg::DestroyInstance();
}

}  // namespace
