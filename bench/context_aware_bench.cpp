// The context adjuster over the sample data: both re-scoring cascades over a
// page of 32 system and user candidates with a full context (three recent
// words, five distance words, learnt pairs), reported per page (the
// iteration) and per candidate (items), with the general-heap allocations a
// page makes; and one learning per commit. The data comes from build/data
// when it holds the sample files (tools/make_sample_data), else it is built
// in memory during set-up.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/adjuster_sample.h"
#include "bench/alloc_counter.h"

namespace {

constexpr int c_nPage = 32;

struct t_sample : t_adjusterSample {
  std::vector<t_sysWord> commits;
  std::vector<t_benchCand> page;
  bool ok = false;

  t_sample() : t_adjusterSample("vd_ca_bench"), page(c_nPage) {
    if (!Open([] { return true; })) return;
    // Commits and the candidates of the page: words of common readings.
    const std::initializer_list<const char*> readings[] = {{"wo", "men"}, {"jin", "tian"}, {"tian", "qi"},
                                                           {"shi", "shi"}, {"shi", "jian"}, {"ke", "yi"}};
    std::vector<t_sysWord> all;
    for (const auto& r : readings) {
      std::vector<t_sysWord> ws = SysWordsOf(r);
      if (ws.empty()) return;
      commits.push_back(ws.front());
      all.insert(all.end(), ws.begin(), ws.end());
    }
    if (all.empty()) return;
    // Learn every commit after every other once, so the page finds pairs.
    const u32 unknown = t_contextAwareAdjust::sc_nWordIdUnknown;
    for (const t_sysWord& a : commits)
      for (const t_sysWord& b : all)
        if (b.text.size() == 3) {
          (void)ca->LearnWord(unknown, a.ids.data(), a.text.data(), nullptr, 0, false, false);
          (void)ca->LearnWord(unknown, b.ids.data(), b.text.data(), nullptr, 0, false, false);
        }
    for (const t_sysWord& w : commits) (void)ca->LearnWord(unknown, w.ids.data(), w.text.data(), nullptr, 0, false, false);
    for (int i = 0; i < c_nPage; ++i) {
      const t_sysWord& w = all[static_cast<size_t>(i) % all.size()];
      t_benchCand& c = page[static_cast<size_t>(i)];
      c.From(w);
      c.type = i % 2 ? e_dictUsrMain : e_dictSys;
    }
    ca->SetInputLength(2, 2);
    ca->CalcDistUnigram();
    ca->GetMultiContextIdInfo();
    ok = true;
  }
};

t_sample& Sample() {
  static t_sample* s = new t_sample();
  return *s;
}

void BM_CascadesPerPage(benchmark::State& state) {
  t_sample& s = Sample();
  if (!s.ok) {
    state.SkipWithError("no sample data");
    return;
  }
  long allocs = 0;
  int adjusted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (t_benchCand& c : s.page) c.Reset();
    state.ResumeTiming();
    const long before = n_allocCounter::Count();
    s.ca->ResetCounts();
    for (t_benchCand& c : s.page) {
      const int r = c.type == e_dictSys ? s.ca->ContextAwareForSysWord(&c.e, 0, 0, 1)
                                        : s.ca->ContextAwareForUsrWord(&c.e, 0, 0, 0);
      adjusted += r > 0;
    }
    allocs += n_allocCounter::Count() - before;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * c_nPage);
  state.counters["allocs/page"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
  state.counters["adjusted/page"] =
      benchmark::Counter(static_cast<double>(adjusted), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CascadesPerPage);

void BM_LearnWordPerCommit(benchmark::State& state) {
  t_sample& s = Sample();
  if (!s.ok) {
    state.SkipWithError("no sample data");
    return;
  }
  size_t i = 0;
  const u32 unknown = t_contextAwareAdjust::sc_nWordIdUnknown;
  for (auto _ : state) {
    const t_sysWord& w = s.commits[i++ % s.commits.size()];
    benchmark::DoNotOptimize(s.ca->LearnWord(unknown, w.ids.data(), w.text.data(), nullptr, 0, false, false));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_LearnWordPerCommit);

}  // namespace
