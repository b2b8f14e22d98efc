// The core engine over the sample data, with its own input manager: Convert
// of pinyin lines of 6, 12 and 24 letters (the settings, the page sizing and
// the release of the conversion's holds included), and PageDown through the
// pages of a line. The counters give the median and 99th percentile of one
// call in microseconds. The data come from build/data when it holds the
// sample files (tools/make_sample_data), else they are built in memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/served_sample.h"
#include "engine/core_engine.h"
#include "engine/result_page.h"
#include "runtime/comp_info.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/sample_data.h"
#include "testsupport/temp_dir.h"

namespace {

struct t_sample : t_servedSample {
  CVordaCoreEngine* engine = nullptr;
  bool ok = false;
  t_sample() : t_servedSample("vd_core_bench") {
    if (!Serve()) return;
    const std::u16string user = usr.Path16("");
    engine = new CVordaCoreEngine(reinterpret_cast<const u16*>(c_szBenchSysFolder),
                                  reinterpret_cast<const u16*>(user.c_str()));
    ok = engine->Active(INPUT_PINYIN);
    engine->SetKeyboardType(KEYBOARD_26KEY);
    engine->SetPageSize(10);
  }
};

t_sample& Sample() {
  static t_sample* s = new t_sample();
  return *s;
}

template <class F>
double Micros(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::micro>(t1 - t0).count();
}

std::u16string Prefix(const char* line, size_t letters) {
  const std::string s(line);
  return std::u16string(s.begin(), s.begin() + static_cast<long>(std::min(letters, s.size())));
}

void BM_Convert(benchmark::State& state) {
  if (!Sample().ok) {
    state.SkipWithError("no sample data, or pinyin input did not activate");
    return;
  }
  CVordaCoreEngine& e = *Sample().engine;
  const size_t letters = static_cast<size_t>(state.range(0));
  CVordaCoreResult page;
  t_compInfo comp;
  (void)comp.ResetAll();
  std::vector<double> calls;
  int candidates = 0;
  for (auto _ : state) {
    for (const char* line : c_aTypedLines) {
      const std::u16string input = Prefix(line, letters);
      const u16* typed = reinterpret_cast<const u16*>(input.c_str());
      calls.push_back(Micros([&] { benchmark::DoNotOptimize(e.Convert(typed, page, comp)); }));
      candidates += page.Count();
    }
  }
  state.counters["convert_median_us"] = Percentile(calls, 0.5);
  state.counters["convert_p99_us"] = Percentile(calls, 0.99);
  state.counters["candidates_per_page"] =
      calls.empty() ? 0 : static_cast<double>(candidates) / static_cast<double>(calls.size());
}
BENCHMARK(BM_Convert)->Arg(6)->Arg(12)->Arg(24)->Unit(benchmark::kMicrosecond)->Iterations(20);

void BM_PageDown(benchmark::State& state) {
  if (!Sample().ok) {
    state.SkipWithError("no sample data, or pinyin input did not activate");
    return;
  }
  CVordaCoreEngine& e = *Sample().engine;
  CVordaCoreResult page;
  t_compInfo comp;
  (void)comp.ResetAll();
  std::vector<double> calls;
  for (auto _ : state) {
    for (const char* line : c_aTypedLines) {
      const std::u16string input = Prefix(line, 6);
      (void)e.Convert(reinterpret_cast<const u16*>(input.c_str()), page, comp);
      // Up to five pages down, each timed.
      for (int i = 0; i < 5; ++i) {
        bool turned = false;
        calls.push_back(Micros([&] { turned = e.PageDown(page); }));
        if (!turned) break;
      }
    }
  }
  state.counters["pagedown_median_us"] = Percentile(calls, 0.5);
  state.counters["pagedown_p99_us"] = Percentile(calls, 0.99);
  state.counters["pagedowns"] = static_cast<double>(calls.size());
}
BENCHMARK(BM_PageDown)->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace
