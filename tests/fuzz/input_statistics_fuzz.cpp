// Reads arbitrary bytes, or a valid statistics file damaged by the input, as
// inputstatic.dat, then reports times taken from the input, queries and
// saves. A refused file must be kept aside and the statistics left as they
// were; a saved file must read back to the same totals.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/profile_fuzz_common.h"
#include "testsupport/input_statistics_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  using namespace n_profileFuzz;
  static const std::vector<u8> good = [] {
    t_inputStatisticsDesc d;
    d.first = u64{0x18D} << 32;
    d.last = d.first + 90000000;
    d.total = 500;
    d.best = 40;
    for (u32 i = 0; i < 60; ++i) d.seconds[i] = i;
    for (u32 i = 0; i < 720; ++i) d.hourWords[i] = d.hourBest[i] = i % 13;
    return WriteInputStatisticsFile(d);
  }();
  t_tempDir& dir = Dir();
  Put("inputstatic.dat", Damage(good, data, size));
  t_inputStatistics stats;
  if (stats.AddWord(2, 1, 2) != 1) __builtin_trap();
  (void)stats.SetFolder();
  const t_inputStatistics::e_refusal why = stats.GetRefusal();
  const bool aside = dir.Exists("inputstatic.dat.bad");
  const bool refused = why != t_inputStatistics::e_accepted && why != t_inputStatistics::e_refusedUnreadable;
  if (refused != aside) __builtin_trap();
  unsigned total = 0, best = 0;
  (void)stats.GetHistoryInputStatis(total, best);
  if (why != t_inputStatistics::e_accepted && (total != 2 || best != 2)) __builtin_trap();
  // Reports at times spelled by the input, then the common sequence.
  for (size_t i = 1; i + 8 < size && i < 200; i += 9) {
    const unsigned high = data[i] | data[i + 1] << 8, low = data[i + 2] | data[i + 3] << 8 | data[i + 4] << 16 |
                                                            static_cast<unsigned>(data[i + 5]) << 24;
    (void)stats.AddWord(static_cast<int>(data[i + 6] | data[i + 7] << 8) - 100, high, low);
  }
  t_usrArchives::DestroyInstance();
  CommitReportQuerySave(stats, static_cast<u32>(size) * 31u + data[0], (data[0] & 4) != 0);
  return 0;
}
