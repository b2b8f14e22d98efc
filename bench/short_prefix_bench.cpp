// The keys whose page gathers the most words: short open prefixes, whose
// syllables begin so many words, beside longer inputs for comparison. Each
// benchmark types its letters through the input session the natives drive
// (the pinyin board, the word pairs on, pages of 10) and times only the last
// key (conversion and first page) and then the turn to the second page; the
// counters give the median in microseconds over the iterations. Run it from
// the source folder, pinned to one CPU
// (taskset -c 2 build/release/bench/short_prefix_bench).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/served_sample.h"
#include "testsupport/small_data_session.h"

namespace {

struct t_prefixSample {
  t_servedSample served{"vd_short_prefix_bench"};
  std::unique_ptr<t_viewedSession> shell;
  bool ok = false;
  t_prefixSample() {
    if (!served.Serve()) return;
    shell = NewServedSession(served.usr.Path16(""));
    const t_pinyinSwitch started = SwitchToPinyin26(*shell);
    ok = started.inputType == 0 && started.keyboardType == 0 &&
         shell->SetParameter(VordaInputShellImpl::e_settingBigram, 1) == 1;
    (void)shell->SetParameter(VordaInputShellImpl::e_settingPageSize, 10);
  }
};

t_prefixSample& Sample() {
  static t_prefixSample* s = new t_prefixSample();
  return *s;
}

template <class F>
double Micros(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

void BM_LastKey(benchmark::State& state, const char* letters) {
  if (!Sample().ok) {
    state.SkipWithError("no sample data");
    return;
  }
  t_viewedSession& shell = *Sample().shell;
  const std::string text(letters);
  std::vector<double> keys, pages;
  for (auto _ : state) {
    shell.Reset();
    for (size_t i = 0; i + 1 < text.size(); ++i) (void)shell.Compose(static_cast<u8>(text[i]), static_cast<u8>(text[i]), 0u);
    const u32 last = static_cast<u8>(text.back());
    keys.push_back(Micros([&] { benchmark::DoNotOptimize(shell.Compose(last, last, 0u)); }));
    pages.push_back(Micros([&] { benchmark::DoNotOptimize(shell.PageDown()); }));
  }
  state.counters["key_median_us"] = Percentile(keys, 0.5);
  state.counters["page2_median_us"] = Percentile(pages, 0.5);
}

BENCHMARK_CAPTURE(BM_LastKey, z, "z")->Iterations(300);
BENCHMARK_CAPTURE(BM_LastKey, s, "s")->Iterations(300);
BENCHMARK_CAPTURE(BM_LastKey, zh, "zh")->Iterations(300);
BENCHMARK_CAPTURE(BM_LastKey, sh, "sh")->Iterations(300);
BENCHMARK_CAPTURE(BM_LastKey, ch, "ch")->Iterations(300);
BENCHMARK_CAPTURE(BM_LastKey, ni, "ni")->Iterations(300);
BENCHMARK_CAPTURE(BM_LastKey, zhon, "zhon")->Iterations(300);
BENCHMARK_CAPTURE(BM_LastKey, zhongguo, "zhongguo")->Iterations(300);

}  // namespace
