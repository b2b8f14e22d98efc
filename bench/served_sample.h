// What the benchmarks of the core engine, the input session and the save
// share: the sample data served (from build/data when it holds the sample
// files, else built in memory) to an engine whose user files live in a
// temporary folder, the lines they type, and the percentiles they report.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "testsupport/memory_dict_provider.h"
#include "testsupport/sample_data.h"
#include "testsupport/temp_dir.h"

// The engine's system folder: the provider serves its files whatever the name.
constexpr const char16_t* c_szBenchSysFolder = u"/sys";

struct t_servedSample {
  t_memoryDictProvider provider;
  t_dictBaseProviderScope scope{&provider};
  t_tempDir usr;

  explicit t_servedSample(const char* userPrefix) : usr(userPrefix) {}
  // false without data or without the user folder.
  bool Serve() { return ServeSampleData(provider, "build/data", 20) && usr.IsValid(); }
};

// Lines of the sample text, 24 letters each, typed without separators.
constexpr const char* c_aTypedLines[] = {
    "ruguonixiangyaogenggaiwe",
    "qingxianxuanzhongxuyaoxi",
    "womenyiqiqukankanzhonggu",
    "zhongguorenminnihaoshiji",
};

// The q-quantile of v (0.5 the median), by the nearest rank below.
inline double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}
