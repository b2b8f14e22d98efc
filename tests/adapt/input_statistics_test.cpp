#include "adapt/input_statistics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/byte_writer.h"
#include "runtime/file_system.h"
#include "tests/adapt/profile_fixture.h"
#include "testsupport/input_statistics_writer.h"

namespace {

using namespace n_inputStatisticsLayout;
using S = t_inputStatistics;

constexpr const char* c_szFile = "inputstatic.dat";
constexpr const char* c_szAside = "inputstatic.dat.bad";

constexpr u64 c_nSec = 1000;
constexpr u64 c_nMin = 60 * c_nSec;
constexpr u64 c_nHour = 60 * c_nMin;
constexpr u64 c_nDay = 24 * c_nHour;
// A time on an hour boundary, with a high half of its own.
constexpr u64 c_nT0 = (u64{0x18D} << 32) / c_nHour * c_nHour;

int Add(S& s, int count, u64 t) { return s.AddWord(count, static_cast<unsigned>(t >> 32), static_cast<unsigned>(t)); }

std::vector<unsigned> Minute(const S& s) {
  std::vector<unsigned> v(c_nSeconds);
  EXPECT_EQ(s.GetLastMinuteInputStatis(v.data(), static_cast<int>(v.size())), 1);
  return v;
}
std::vector<unsigned> Hours(const S& s, std::vector<unsigned>* best = nullptr) {
  std::vector<unsigned> w(c_nHours), b(c_nHours);
  EXPECT_EQ(s.GetLastMonthInputStatis(w.data(), b.data(), static_cast<int>(w.size())), 1);
  if (best) *best = b;
  return w;
}
unsigned Total(const S& s) {
  unsigned total = 0, best = 0;
  EXPECT_EQ(s.GetHistoryInputStatis(total, best), 1);
  return total;
}
unsigned BestEver(const S& s) {
  unsigned total = 0, best = 0;
  EXPECT_EQ(s.GetHistoryInputStatis(total, best), 1);
  return best;
}

class t_inputStatisticsTest : public n_profileTest::ProfileFixture {};

TEST(t_int64Test, ComparesAndSubtractsOverTheHighHalf) {
  const t_int64 a(1, 5), b(0, 0xFFFFFFFF), c(1, 5);
  EXPECT_TRUE(b < a);
  EXPECT_TRUE(a > b);
  EXPECT_TRUE(a == c);
  EXPECT_EQ(a - b, 6);
  EXPECT_EQ(b - a, -6);
  EXPECT_EQ(t_int64::GetDeta(a, b), 6u);
  EXPECT_EQ(t_int64(0, 0xFFFFFFFF) + 2u, t_int64(1, 1));
  // The 32-bit difference saturates; the 64-bit one does not.
  const t_int64 far(3, 0);
  EXPECT_EQ(far - b, 0x7FFFFFFF);
  EXPECT_EQ(b - far, -0x7FFFFFFF);
  EXPECT_EQ(t_int64::Diff(far, t_int64(1, 0)), i64{2} << 32);
  EXPECT_EQ(t_int64::Diff(t_int64(0xFFFFFFFF, 0xFFFFFFFF), t_int64()), INT64_MAX);
}

TEST_F(t_inputStatisticsTest, TheSecondRingShiftsBySecondsFromTheLastReport) {
  struct t_row {
    const char* name;
    std::vector<std::pair<int, u64>> reports;  // count, time after c_nT0
    std::vector<unsigned> newest;              // slots 59, 58, ... after the reports
  };
  const t_row rows[] = {
      {"same second", {{3, 0}, {4, 500}}, {7, 0}},
      {"next second", {{3, 0}, {4, 500}, {2, 1500}}, {2, 7, 0}},
      {"61 seconds later clears", {{3, 0}, {2, 61 * c_nSec}}, {2, 0}},
      {"59 seconds later keeps", {{3, 0}, {2, 59 * c_nSec}}, {2, 0}},
      {"two seconds earlier", {{3, c_nSec}, {5, 2 * c_nSec}, {2, 0}}, {2, 0}},
      {"earlier moves the newer out", {{3, 10 * c_nSec}, {4, 12 * c_nSec}, {1, 11 * c_nSec}}, {1, 3, 0}},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    S s;
    for (const auto& rep : r.reports) ASSERT_EQ(Add(s, rep.first, c_nT0 + rep.second), 1);
    const std::vector<unsigned> m = Minute(s);
    for (size_t k = 0; k < r.newest.size(); ++k) EXPECT_EQ(m[c_nSeconds - 1 - k], r.newest[k]) << "slot " << k;
  }
  S s;
  ASSERT_EQ(Add(s, 3, c_nT0), 1);
  ASSERT_EQ(Add(s, 2, c_nT0 + 59 * c_nSec), 1);
  EXPECT_EQ(Minute(s)[0], 3u) << "59 seconds on, the first report is the oldest slot";
}

TEST_F(t_inputStatisticsTest, TheHourRingShiftsByWholeHoursFromTheNewestHour) {
  struct t_row {
    const char* name;
    u64 later;       // second report after the first, at c_nT0 + 5 min
    bool earlier;    // the second report lies before the first by `later`
    int shift;       // slots between the two reports' hours
  };
  const t_row rows[] = {
      {"same hour", 20 * c_nMin, false, 0},
      {"90 minutes after the hour", 85 * c_nMin, false, 1},
      {"10 minutes before the hour", 15 * c_nMin, true, -1},
      {"exactly one hour before", 5 * c_nMin + c_nHour, true, -1},
      {"one hour before the hour's start", 5 * c_nMin + c_nHour - 1, true, -1},
      {"24 days later", 24 * c_nDay, false, 576},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    S s;
    const u64 t1 = c_nT0 + 5 * c_nMin;
    ASSERT_EQ(Add(s, 3, t1), 1);
    ASSERT_EQ(Add(s, 4, r.earlier ? t1 - r.later : t1 + r.later), 1);
    const std::vector<unsigned> h = Hours(s);
    if (r.shift == 0) {
      EXPECT_EQ(h[c_nHours - 1], 7u);
    } else if (r.shift > 0) {
      EXPECT_EQ(h[c_nHours - 1], 4u);
      EXPECT_EQ(h[c_nHours - 1 - r.shift], 3u);
    } else {
      // The earlier report is the newest slot; the first report moved out.
      EXPECT_EQ(h[c_nHours - 1], 4u);
      for (unsigned v : std::vector<unsigned>(h.begin(), h.end() - 1)) EXPECT_EQ(v, 0u);
    }
    EXPECT_EQ(Total(s), 7u);
  }
  // 40 days clear the ring (a 32-bit difference would stop at 24.8 days).
  S s;
  ASSERT_EQ(Add(s, 3, c_nT0), 1);
  ASSERT_EQ(Add(s, 4, c_nT0 + 40 * c_nDay), 1);
  const std::vector<unsigned> h = Hours(s);
  EXPECT_EQ(h[c_nHours - 1], 4u);
  for (size_t k = 0; k + 1 < c_nHours; ++k) ASSERT_EQ(h[k], 0u) << k;
}

TEST_F(t_inputStatisticsTest, AReportOnAnEarlierHourBoundaryTakesThatHour) {
  // Exactly one hour back is the previous slot, not two: an hour on from
  // there lands one slot later.
  S s;
  ASSERT_EQ(Add(s, 1, c_nT0 + 5 * c_nMin), 1);
  ASSERT_EQ(Add(s, 2, c_nT0 - c_nHour), 1);
  ASSERT_EQ(Add(s, 4, c_nT0), 1);
  const std::vector<unsigned> h = Hours(s);
  EXPECT_EQ(h[c_nHours - 1], 4u);
  EXPECT_EQ(h[c_nHours - 2], 2u);
  EXPECT_EQ(h[c_nHours - 3], 0u);
}

TEST_F(t_inputStatisticsTest, TimesAcrossAChangeOfTheHighHalfBehaveAlike) {
  const u64 edge = (u64{0x18E} << 32);
  S a, b;
  ASSERT_EQ(Add(a, 1, edge - 700), 1);
  ASSERT_EQ(Add(a, 1, edge + 800), 1);
  ASSERT_EQ(Add(b, 1, c_nT0 + 10 * c_nMin), 1);
  ASSERT_EQ(Add(b, 1, c_nT0 + 10 * c_nMin + 1500), 1);
  EXPECT_EQ(Minute(a), Minute(b));
}

TEST_F(t_inputStatisticsTest, FirstLastAndBestSpeed) {
  S s;
  EXPECT_EQ(Add(s, 0, c_nT0), 0);
  EXPECT_EQ(Add(s, -3, c_nT0), 0);
  EXPECT_EQ(Total(s), 0u);
  ASSERT_EQ(Add(s, 2, c_nT0 + c_nMin), 1);
  EXPECT_EQ(s.GetFirstTime(), t_int64::From(c_nT0 + c_nMin));
  ASSERT_EQ(Add(s, 2, c_nT0), 1);
  EXPECT_EQ(s.GetFirstTime(), t_int64::From(c_nT0)) << "an earlier report moves the first time back";
  EXPECT_EQ(s.GetLastTime(), t_int64::From(c_nT0));
  S ten;
  for (int i = 0; i < 10; ++i) ASSERT_EQ(Add(ten, 1, c_nT0 + i * 5 * c_nSec), 1);
  EXPECT_GE(BestEver(ten), 10u);
  std::vector<unsigned> best;
  (void)Hours(ten, &best);
  EXPECT_GE(best[c_nHours - 1], 10u);
}

TEST_F(t_inputStatisticsTest, LargeCountsSaturate) {
  S s;
  ASSERT_EQ(Add(s, 0x7FFFFFFF, c_nT0), 1);
  ASSERT_EQ(Add(s, 0x7FFFFFFF, c_nT0 + 1), 1);
  EXPECT_EQ(Total(s), 0xFFFFFFFEu);
  EXPECT_EQ(Minute(s)[c_nSeconds - 1], 0xFFFFFFFEu);
  EXPECT_EQ(BestEver(s), 0xFFFFFFFEu);
  ASSERT_EQ(Add(s, 0x7FFFFFFF, c_nT0 + 2), 1);
  ASSERT_EQ(Add(s, 5, c_nT0 + 2 * c_nSec), 1);
  std::vector<unsigned> best;
  const std::vector<unsigned> h = Hours(s, &best);
  EXPECT_EQ(Total(s), 0xFFFFFFFFu);
  EXPECT_EQ(h[c_nHours - 1], 0xFFFFFFFFu);
  EXPECT_EQ(best[c_nHours - 1], 0xFFFFFFFFu);
  EXPECT_EQ(BestEver(s), 0xFFFFFFFFu);
  EXPECT_EQ(Minute(s)[c_nSeconds - 2], 0xFFFFFFFFu) << "the second report is 1.998 s later";
}

TEST_F(t_inputStatisticsTest, ShortOutputsAreRefusedUntouched) {
  S s;
  ASSERT_EQ(Add(s, 2, c_nT0), 1);
  std::vector<unsigned> a(c_nSeconds - 1, 9), w(c_nHours - 1, 9), b(c_nHours - 1, 9);
  EXPECT_EQ(s.GetLastMinuteInputStatis(a.data(), static_cast<int>(a.size())), 0);
  EXPECT_EQ(s.GetLastMonthInputStatis(w.data(), b.data(), static_cast<int>(w.size())), 0);
  for (unsigned v : a) EXPECT_EQ(v, 9u);
  for (unsigned v : w) EXPECT_EQ(v, 9u);
}

TEST_F(t_inputStatisticsTest, WithoutAPathNothingIsReadOrSaved) {
  S s;
  EXPECT_EQ(s.Read(), 0);
  EXPECT_EQ(s.GetRefusal(), S::e_refusedNoPath);
  EXPECT_EQ(s.Reload(), 0);
  EXPECT_FALSE(s.Save());
  n_profileTest::SetFolder(t_DictFolderPath::ms_szUsrDictFolderPath, "");
  EXPECT_EQ(s.SetFolder(), 0);
  EXPECT_EQ(s.GetPath(), nullptr);
}

TEST_F(t_inputStatisticsTest, ASavedFileReadsBackAndContinuesTheRings) {
  {
    S s;
    ASSERT_EQ(s.SetFolder(), 1);
    EXPECT_EQ(s.GetRefusal(), S::e_refusedNoFile);
    for (int h = 0; h < static_cast<int>(c_nHours); ++h) ASSERT_EQ(Add(s, h + 1, c_nT0 + h * c_nHour + 7 * c_nMin), 1);
    ASSERT_EQ(Add(s, 5, c_nT0 + (c_nHours - 1) * c_nHour + 7 * c_nMin + 2 * c_nSec), 1);
    ASSERT_TRUE(s.Save());
  }
  EXPECT_EQ(Get(c_szFile).size(), c_nFileSize);
  S r;
  ASSERT_EQ(r.SetFolder(), 1);
  EXPECT_EQ(r.GetRefusal(), S::e_accepted);
  std::vector<unsigned> h = Hours(r);
  for (u32 k = 0; k + 1 < c_nHours; ++k) ASSERT_EQ(h[k], k + 1) << k;
  EXPECT_EQ(h[c_nHours - 1], c_nHours + 5);
  EXPECT_EQ(Minute(r)[c_nSeconds - 1], 5u);
  EXPECT_EQ(Minute(r)[c_nSeconds - 3], c_nHours);
  // One hour after the last time: one slot on, the 719 older hours kept.
  ASSERT_EQ(Add(r, 9, c_nT0 + c_nHours * c_nHour + 7 * c_nMin + 2 * c_nSec), 1);
  h = Hours(r);
  EXPECT_EQ(h[c_nHours - 1], 9u);
  EXPECT_EQ(h[c_nHours - 2], c_nHours + 5);
  for (u32 k = 0; k + 2 < c_nHours; ++k) ASSERT_EQ(h[k], k + 2) << k;
}

TEST_F(t_inputStatisticsTest, SettingUpAnotherInputTypeKeepsTheReports) {
  t_inputStatisticsDesc d;
  d.first = d.last = c_nT0;
  d.total = 40;
  ASSERT_TRUE(Put(c_szFile, WriteInputStatisticsFile(d)));
  S s;
  ASSERT_EQ(s.SetFolder(), 1);
  EXPECT_EQ(Total(s), 40u);
  ASSERT_EQ(Add(s, 2, c_nT0 + c_nMin), 1);
  ASSERT_EQ(s.SetFolder(), 1);
  EXPECT_EQ(Total(s), 42u) << "the second set-up does not read the file again";
  // A reload reads it again, as it always did.
  EXPECT_EQ(s.Reload(), 1);
  EXPECT_EQ(Total(s), 40u);
  // Another folder is read.
  t_tempDir other("vd_profile_other");
  d.total = 7;
  ASSERT_TRUE(other.Put(c_szFile, [&] {
    const std::vector<u8> b = WriteInputStatisticsFile(d);
    return std::string(b.begin(), b.end());
  }()));
  n_profileTest::SetFolder(t_DictFolderPath::ms_szUsrDictFolderPath, other.Folder());
  ASSERT_EQ(s.SetFolder(), 1);
  EXPECT_EQ(Total(s), 7u);
}

TEST_F(t_inputStatisticsTest, ForeignOrShortFilesAreRefusedWholeAndKeptAside) {
  struct t_row {
    const char* name;
    void (*damage)(std::vector<u8>& f);
    S::e_refusal why;
  };
  const t_row rows[] = {
      {"foreign marker", [](std::vector<u8>& f) { StoreLe32(&f[c_nOffMarker], c_nMarker + 1); }, S::e_refusedMarker},
      {"second count", [](std::vector<u8>& f) { StoreLe32(&f[c_nOffSecondCount], 59); }, S::e_refusedSecondCount},
      {"hour count", [](std::vector<u8>& f) { StoreLe32(&f[c_nOffHourCount], 721); }, S::e_refusedHourCount},
      {"truncated", [](std::vector<u8>& f) { f.resize(c_nFileSize - 1); }, S::e_refusedShort},
      {"empty", [](std::vector<u8>& f) { f.clear(); }, S::e_refusedShort},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    t_inputStatisticsDesc d;
    d.first = c_nT0 - c_nDay;
    d.last = c_nT0;
    d.total = 1000;
    d.best = 90;
    std::vector<u8> f = WriteInputStatisticsFile(d);
    r.damage(f);
    ASSERT_TRUE(Put(c_szFile, f));
    S s;
    ASSERT_EQ(Add(s, 3, c_nT0 + c_nDay), 1);
    ASSERT_EQ(s.SetFolder(), 1);
    EXPECT_EQ(s.GetRefusal(), r.why);
    // Nothing of the file was taken.
    EXPECT_EQ(Total(s), 3u);
    EXPECT_EQ(BestEver(s), 3u);
    EXPECT_EQ(s.GetFirstTime(), t_int64::From(c_nT0 + c_nDay));
    EXPECT_EQ(Get(m_dir.LatestRefusedCopy(c_szFile)), f);
    EXPECT_FALSE(m_dir.Exists(c_szFile));
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(Get(m_dir.LatestRefusedCopy(c_szFile)), f) << "a save leaves the refused file alone";
    EXPECT_EQ(Get(c_szFile).size(), c_nFileSize);
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(Get(m_dir.LatestRefusedCopy(c_szFile)), f);
  }
}

TEST_F(t_inputStatisticsTest, AFileThatCannotBeReadIsNeverReplaced) {
  t_inputStatisticsDesc d;
  d.total = 55;
  const std::vector<u8> f = WriteInputStatisticsFile(d);
  ASSERT_TRUE(Put(c_szFile, f));
  S s;
  {
    t_faultyFileSystem fs;
    fs.FailAt(e_fsOpen, 1);
    t_fileSystemScope scope(fs);
    ASSERT_EQ(s.SetFolder(), 1);
  }
  EXPECT_EQ(s.GetRefusal(), S::e_refusedUnreadable);
  ASSERT_EQ(Add(s, 3, c_nT0), 1);
  EXPECT_FALSE(s.Save());
  EXPECT_EQ(Get(c_szFile), f);
  EXPECT_FALSE(m_dir.Exists(c_szAside));
  // The next set-up reads it, and saves go on from there.
  ASSERT_EQ(s.SetFolder(), 1);
  EXPECT_EQ(s.GetRefusal(), S::e_accepted);
  EXPECT_EQ(Total(s), 55u);
  EXPECT_TRUE(s.Save());
}

TEST_F(t_inputStatisticsTest, ARefusedFileThatCannotBeMovedBlocksSavesUntilItIs) {
  t_inputStatisticsDesc d;
  d.marker = 1;
  const std::vector<u8> f = WriteInputStatisticsFile(d);
  ASSERT_TRUE(Put(c_szFile, f));
  S s;
  t_faultyFileSystem fs;
  fs.FailAt(e_fsRename, 1);
  {
    t_fileSystemScope scope(fs);
    ASSERT_EQ(s.SetFolder(), 1);
    EXPECT_EQ(s.GetRefusal(), S::e_refusedMarker);
  }
  EXPECT_EQ(Get(c_szFile), f);
  fs.FailAt(e_fsRename, 1);
  {
    t_fileSystemScope scope(fs);
    EXPECT_FALSE(s.Save());
  }
  EXPECT_EQ(Get(c_szFile), f);
  EXPECT_TRUE(s.Save());
  EXPECT_EQ(Get(c_szAside), f);
  EXPECT_EQ(Get(c_szFile).size(), c_nFileSize);
}

TEST_F(t_inputStatisticsTest, AFailureAtAnyWriteStepKeepsTheOldFile) {
  t_inputStatisticsDesc d;
  d.total = 12;
  const std::vector<u8> old = WriteInputStatisticsFile(d);
  for (e_fileStep step : {e_fsOpen, e_fsWrite, e_fsFlush, e_fsSync, e_fsClose, e_fsRename}) {
    SCOPED_TRACE(static_cast<int>(step));
    ASSERT_TRUE(Put(c_szFile, old));
    S s;
    ASSERT_EQ(s.SetFolder(), 1);
    ASSERT_EQ(Add(s, 3, c_nT0), 1);
    t_faultyFileSystem fs;
    fs.FailAt(step, 1);
    {
      t_fileSystemScope scope(fs);
      EXPECT_FALSE(s.Save());
    }
    EXPECT_EQ(Get(c_szFile), old);
    EXPECT_TRUE(s.Save());
    S r;
    ASSERT_EQ(r.SetFolder(), 1);
    EXPECT_EQ(Total(r), 15u);
  }
}

TEST_F(t_inputStatisticsTest, AResetZeroesEverythingAndSaves) {
  S s;
  ASSERT_EQ(s.SetFolder(), 1);
  ASSERT_EQ(Add(s, 3, c_nT0), 1);
  ASSERT_TRUE(s.Save());
  ASSERT_TRUE(s.ResetInputStatis());
  EXPECT_EQ(Total(s), 0u);
  EXPECT_TRUE(s.GetFirstTime().IsZero());
  EXPECT_EQ(Get(c_szFile), WriteInputStatisticsFile(t_inputStatisticsDesc{}));
}

}  // namespace
