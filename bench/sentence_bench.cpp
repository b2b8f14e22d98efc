// Whole-sentence conversion over the sample data: lines of 6, 12, 24, 40 and
// 63 letters, typed letter by letter (each key parses the network, fills the
// lists and runs the sentence from the incremental start level; the counters
// give the median, 99th percentile and largest time of one key press in
// microseconds) and the sentence alone run from scratch over the whole
// line's network (the same counters for one run). The data come from
// build/data when it holds the sample files (tools/make_sample_data), else
// they are built in memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "convert/sentence.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/sample_data.h"
#include "testsupport/sentence_eval.h"

namespace {

struct t_sample {
  t_memoryDictProvider provider;
  t_sentenceRig rig;
  bool ok = false;
  t_sample() { ok = ServeSampleData(provider, "build/data", 2) && rig.Open(provider, nullptr); }
};

t_sample& Sample() {
  static t_sample* s = new t_sample();
  return *s;
}

// One line, cut to the measured lengths.
const char* const c_szLine = "ruguonixiangyaogenggaiwendangdegeshiqingxianxuanzhongxuyaoxiugaidewenben";
const int c_aLengths[] = {6, 12, 24, 40, 63};

std::u16string Line(int i) {
  const std::string s(c_szLine);
  const std::string cut = s.substr(0, static_cast<size_t>(c_aLengths[i]));
  return std::u16string(cut.begin(), cut.end());
}

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

// Runs the sentence alone on the rig's last network and lists, timed.
double TimeSentence(bool fromScratch) {
  t_sentenceRig& rig = Sample().rig;
  t_Sentence& s = rig.Sentence();
  const auto t0 = std::chrono::steady_clock::now();
  if (fromScratch) {
    s.SentenceProcess_DP(nullptr, nullptr, nullptr);  // forgets the kept positions
  }
  s.SentenceProcess_DP(nullptr, rig.Nodes(), rig.Lists());
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::micro>(t1 - t0).count();
}

void Report(benchmark::State& state, const std::vector<double>& us, size_t letters) {
  state.counters["letters"] = static_cast<double>(letters);
  state.counters["median_us"] = Percentile(us, 0.5);
  state.counters["p99_us"] = Percentile(us, 0.99);
  state.counters["max_us"] = Percentile(us, 1.0);
}

void BM_SentenceTyped(benchmark::State& state) {
  if (!Sample().ok) {
    state.SkipWithError("no sample data");
    return;
  }
  const std::u16string line = Line(static_cast<int>(state.range(0)));
  std::vector<double> us;
  t_sentenceRig& rig = Sample().rig;
  for (auto _ : state) {
    rig.Forget();
    for (size_t k = 1; k <= line.size(); ++k) {
      const auto t0 = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(rig.Convert(line.substr(0, k)));
      const auto t1 = std::chrono::steady_clock::now();
      us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
  }
  Report(state, us, line.size());
}

void BM_SentenceFromScratch(benchmark::State& state) {
  if (!Sample().ok) {
    state.SkipWithError("no sample data");
    return;
  }
  const std::u16string line = Line(static_cast<int>(state.range(0)));
  t_sentenceRig& rig = Sample().rig;
  rig.Forget();
  (void)rig.Convert(line);
  std::vector<double> us;
  for (auto _ : state) us.push_back(TimeSentence(true));
  Report(state, us, line.size());
}

BENCHMARK(BM_SentenceTyped)->DenseRange(0, 4);
BENCHMARK(BM_SentenceFromScratch)->DenseRange(0, 4);

}  // namespace
