// The input session over the sample data, with its own core engine and
// input manager: lines of 6, 12 and 24 letters typed key by key through
// Compose, each key appended, converted and its first page rendered into
// the candidate run; the composition is cleared between lines. The counters
// give the median and 99th percentile of one key press in microseconds. The
// data come from build/data when it holds the sample files
// (tools/make_sample_data), else they are built in memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/served_sample.h"
#include "engine/vorda_input_shell_impl.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/sample_data.h"
#include "testsupport/temp_dir.h"

namespace {

// The session with the candidate count of its page in reach.
class t_benchShell : public VordaInputShellImpl {
 public:
  using VordaInputShellImpl::VordaInputShellImpl;
  u32 RunLength() const { return m_view.candidateRunLength; }
};

struct t_sample : t_servedSample {
  t_benchShell* shell = nullptr;
  bool ok = false;
  t_sample() : t_servedSample("vd_shell_bench") {
    if (!Serve()) return;
    const std::u16string user = usr.Path16("");
    shell = new t_benchShell(reinterpret_cast<const u16*>(c_szBenchSysFolder),
                             reinterpret_cast<const u16*>(user.c_str()));
    ok = shell->SetInputType(INPUT_PINYIN) == 0 && shell->SetKeyboardType(KEYBOARD_26KEY) == 0;
    // The word pairs, as a host switches them on.
    (void)shell->SetParameter(VordaInputShellImpl::e_settingBigram, 1);
    (void)shell->SetParameter(VordaInputShellImpl::e_settingPageSize, 10);
  }
};

t_sample& Sample() {
  static t_sample* s = new t_sample();
  return *s;
}

void BM_ComposeKeyByKey(benchmark::State& state) {
  if (!Sample().ok) {
    state.SkipWithError("no sample data, or pinyin input did not activate");
    return;
  }
  t_benchShell& shell = *Sample().shell;
  const size_t letters = static_cast<size_t>(state.range(0));
  std::vector<double> keys;
  int flags = 0;
  double runUnits = 0;
  for (auto _ : state) {
    for (const char* line : c_aTypedLines) {
      shell.Reset();
      for (size_t i = 0; i < letters && line[i]; ++i) {
        const u32 key = static_cast<u8>(line[i]);
        const auto t0 = std::chrono::steady_clock::now();
        flags |= shell.Compose(key, key, 0u);
        const auto t1 = std::chrono::steady_clock::now();
        keys.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        runUnits += shell.RunLength();
      }
    }
  }
  state.counters["keys"] = static_cast<double>(keys.size());
  state.counters["key_median_us"] = Percentile(keys, 0.5);
  state.counters["key_p99_us"] = Percentile(keys, 0.99);
  // Units of candidate run rendered per key: the pages were not empty.
  state.counters["run_units_per_key"] = keys.empty() ? 0 : runUnits / static_cast<double>(keys.size());
  benchmark::DoNotOptimize(flags);
}
BENCHMARK(BM_ComposeKeyByKey)->Arg(6)->Arg(12)->Arg(24)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
