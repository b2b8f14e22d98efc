// The single-character typists' matchers over the sample data, through the
// input session the natives drive: a user who commits character by
// character (130 single characters, as the session learns them), then
// characters committed one by one before an input typed key by key, whose
// candidates the matchers splice with them (电 视 before ji, 中 国 before
// ren, 我 们 before de), with the context re-scoring on and then off (the
// matchers run inside it). Each run gives the median and mean of one key
// (its conversion and first page) in microseconds, the candidates and
// allocations a key makes and the candidates flagged on each input's last
// page; the run with it off adds what the re-scoring, the matchers included,
// cost per key and per candidate. The data come from build/data when it
// holds the sample files, else they are built in memory.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "adapt/single_word_adjust.h"
#include "bench/learning_session.h"

namespace {

struct t_sample : t_learningSession {
  t_typedFigures on;
  bool ok = false;

  t_sample() : t_learningSession("vd_sw_bench") {
    if (!Open()) return;
    const char16_t* const pinyin[] = {u"ni", u"wo", u"ta", u"de", u"shi", u"zai", u"you", u"he"};
    for (int i = 0; i < 130; ++i) {
      (void)shell->Type(pinyin[i % 8]);
      (void)shell->Commit(0, 0, VordaInputShellImpl::e_commitCandidate);
    }
    const t_singleWordAdjust* sw = t_singleWordAdjust::Existing();
    ok = sw && sw->IsSingleWordUser();
  }
};

t_sample& Sample() {
  static t_sample* s = new t_sample();
  return *s;
}

const std::vector<t_contextRound> c_rounds = {{{{u"dian", u"电"}, {u"shi", u"视"}}, u"ji"},
                                              {{{u"zhong", u"中"}, {u"guo", u"国"}}, u"ren"},
                                              {{{u"wo", u"我"}, {u"men", u"们"}}, u"de"}};

void BM_TypeAfterCharacters(benchmark::State& state) {
  t_sample& s = Sample();
  if (!s.ok) {
    state.SkipWithError("no sample data, or the typist was not recognised");
    return;
  }
  s.Bench(state, c_rounds, s.on);
}

// The run with the re-scoring on first: the run with it off reports against it.
BENCHMARK(BM_TypeAfterCharacters)->Arg(1)->Iterations(30);
BENCHMARK(BM_TypeAfterCharacters)->Arg(0)->Iterations(30);

}  // namespace
