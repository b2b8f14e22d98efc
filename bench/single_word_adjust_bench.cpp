// The single-character users' matchers over the sample data: each of the
// three matchers, and all three in the adjuster's order of preference, over
// a page of 32 candidates (single characters and words of common readings)
// for a user who types character by character, with three context
// characters before the cursor and their splices learnt; reported per page
// (the iteration) and per candidate (items), with the general-heap
// allocations a page makes. The splice flags are computed once per
// conversion, so they have a benchmark of their own. The data comes from
// build/data when it holds the sample files, else it is built in memory.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "adapt/single_word_adjust.h"
#include "bench/adjuster_sample.h"
#include "bench/alloc_counter.h"

namespace {

constexpr int c_nPage = 32;

struct t_sample : t_adjusterSample {
  t_singleWordAdjust* sw = nullptr;
  std::vector<t_benchCand> page;
  bool ok = false;

  t_sample() : t_adjusterSample("vd_sw_bench"), page(c_nPage) {
    if (!Open([this] { return (sw = t_singleWordAdjust::Instance()) != nullptr; })) return;
    // A user who learns character by character.
    const std::vector<t_sysWord> one = SysWordsOf({"ren"});
    if (one.empty()) return;
    for (int i = 0; i < 100; ++i) (void)sw->UpDateSingleWordInfo(one[0].ids.data(), one[0].text.data());
    if (!sw->DoSingleWordUserLearn()) return;
    // Context characters, and candidates of their readings and of words.
    const std::initializer_list<const char*> chars[] = {{"zhong"}, {"guo"}, {"ren"}, {"de"}, {"shi"}, {"ta"}};
    const std::initializer_list<const char*> words[] = {{"wo", "men"}, {"tian", "qi"}, {"ke", "yi"}};
    std::vector<t_sysWord> context, all;
    for (const auto& r : chars) {
      std::vector<t_sysWord> ws = SysWordsOf(r);
      if (ws.empty()) return;
      context.push_back(ws.front());
      all.insert(all.end(), ws.begin(), ws.end());
    }
    for (const auto& r : words) {
      std::vector<t_sysWord> ws = SysWordsOf(r);
      all.insert(all.end(), ws.begin(), ws.end());
    }
    // Every candidate learnt once after the three context characters, so
    // the page finds splices of every size.
    const u32 unknown = t_contextAwareAdjust::sc_nWordIdUnknown;
    for (int i = 0; i < c_nPage; ++i) {
      for (int k = 0; k < 3; ++k)
        (void)ca->LearnWord(unknown, context[k].ids.data(), context[k].text.data(), nullptr, 0, false, false);
      const t_sysWord& w = all[static_cast<size_t>(i) % all.size()];
      (void)ca->LearnWord(unknown, w.ids.data(), w.text.data(), nullptr, 0, false, false);
    }
    for (int k = 0; k < 3; ++k)
      (void)ca->LearnWord(unknown, context[k].ids.data(), context[k].text.data(), nullptr, 0, false, false);
    for (int i = 0; i < c_nPage; ++i) {
      const t_sysWord& w = all[static_cast<size_t>(i) % all.size()];
      t_benchCand& c = page[static_cast<size_t>(i)];
      c.From(w);
    }
    sw->GetSpliceInfo();
    ok = true;
  }
};

t_sample& Sample() {
  static t_sample* s = new t_sample();
  return *s;
}

// Arg: 0 user splices, 1 single-character association, 2 system-word
// splices, 3 all three in order of preference.
void BM_MatchersPerPage(benchmark::State& state) {
  t_sample& s = Sample();
  if (!s.ok) {
    state.SkipWithError("no sample data");
    return;
  }
  const int which = static_cast<int>(state.range(0));
  long allocs = 0;
  int adjusted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (t_benchCand& c : s.page) c.Reset();
    state.ResumeTiming();
    const long before = n_allocCounter::Count();
    for (t_benchCand& c : s.page) {
      int r = 0;
      if (which == 0 || which == 3) r = s.sw->ToMatchUsrBigram(&c.e, 0, 0, false);
      if (which == 1 || (which == 3 && !r)) r = s.sw->ToMatchSingleCaBigram(&c.e, 0, 0, false);
      if (which == 2 || (which == 3 && !r)) r = s.sw->ToMatchSysDict(&c.e, 0, 0, false);
      adjusted += r;
    }
    allocs += n_allocCounter::Count() - before;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * c_nPage);
  state.counters["allocs/page"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
  state.counters["adjusted/page"] =
      benchmark::Counter(static_cast<double>(adjusted), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MatchersPerPage)->Arg(0)->Arg(1)->Arg(2)->Arg(3);

void BM_SpliceInfoPerConversion(benchmark::State& state) {
  t_sample& s = Sample();
  if (!s.ok) {
    state.SkipWithError("no sample data");
    return;
  }
  for (auto _ : state) {
    s.sw->GetSpliceInfo();
    benchmark::DoNotOptimize(s.sw->GetSpliceFlags());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_SpliceInfoPerConversion);

}  // namespace
