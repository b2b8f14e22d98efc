// The context re-scoring over the sample data, through the input session the
// natives drive: pairs learnt by committing them (我们 实时, 今天 天气, 你好
// 事实, each twice), then each context word committed again and the next
// input typed key by key, with the context re-scoring on and then off. Each
// run gives the median and mean of one key (its conversion and first page)
// in microseconds, the candidates and allocations a key makes and the
// candidates the context flagged on each input's last page; the run with it
// off adds what the re-scoring cost per key and per candidate. One commit
// through the session, learning included, has a benchmark of its own. The
// data come from build/data when it holds the sample files
// (tools/make_sample_data), else they are built in memory.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/learning_session.h"

namespace {

struct t_sample : t_learningSession {
  t_typedFigures on;
  bool ok = false;

  t_sample() : t_learningSession("vd_ca_bench") {
    if (!Open()) return;
    const t_commit pairs[][2] = {{{u"women", u"我们"}, {u"shishi", u"实时"}},
                                 {{u"jintian", u"今天"}, {u"tianqi", u"天气"}},
                                 {{u"nihao", u"你好"}, {u"shishi", u"事实"}}};
    for (int i = 0; i < 2; ++i)
      for (const auto& p : pairs)
        if (!CommitWord(p[0].input, p[0].word) || !CommitWord(p[1].input, p[1].word)) return;
    ok = true;
  }
};

t_sample& Sample() {
  static t_sample* s = new t_sample();
  return *s;
}

// The learnt pairs' contexts, and one context the pairs do not know.
const std::vector<t_contextRound> c_rounds = {{{{u"women", u"我们"}}, u"shishi"},
                                              {{{u"jintian", u"今天"}}, u"tianqi"},
                                              {{{u"nihao", u"你好"}}, u"tianqi"}};

void BM_TypeAfterContext(benchmark::State& state) {
  if (!Sample().ok) {
    state.SkipWithError("no sample data, or a learnt word was not on its page");
    return;
  }
  Sample().Bench(state, c_rounds, Sample().on);
}

void BM_CommitPerWord(benchmark::State& state) {
  t_sample& s = Sample();
  if (!s.ok) {
    state.SkipWithError("no sample data");
    return;
  }
  t_viewedSession& shell = *s.shell;
  const char16_t* const inputs[] = {u"women", u"shishi", u"jintian", u"tianqi"};
  size_t i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    (void)shell.Type(inputs[i++ % 4]);
    state.ResumeTiming();
    benchmark::DoNotOptimize(shell.Commit(0, 0, VordaInputShellImpl::e_commitCandidate));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// The run with the re-scoring on first: the run with it off reports against it.
BENCHMARK(BM_TypeAfterContext)->Arg(1)->Iterations(30);
BENCHMARK(BM_CommitPerWord)->Iterations(2000);
BENCHMARK(BM_TypeAfterContext)->Arg(0)->Iterations(30);

}  // namespace
