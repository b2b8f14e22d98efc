// Building the syllable network over the sample letter tree: whole typed
// lines of 6, 12 and 24 letters, and typing a line key by key (one parse per
// key added at the end, the way a keyboard types). The counters give the
// time and the general-heap allocations per key; the network's arena keeps
// its blocks between parses, so a warm key press should allocate nothing.
// The tree comes from build/data when it holds the sample files
// (tools/make_sample_data), else it is built in memory.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/network_sample.h"
#include "decode/key_mapping.h"
#include "decode/py_network.h"
#include "dict/dict_folder_path.h"
#include "dict/py_tree.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/sample_data.h"

namespace {

struct t_sample : t_networkSample {
  bool ok = false;
  t_sample() { ok = OpenNetwork(); }
};

// Built once and kept for the whole run.
t_sample& Sample() {
  static t_sample* s = new t_sample();
  return *s;
}

int ParseLine(const std::u16string& line, EKeyboardType kb) {
  t_parameters& p = *t_parameters::GetInstance();
  p.SetKeyboardType(kb);
  if (!p.SetInputStr(line.c_str())) return 0;
  t_pyNetwork& net = *Sample().net;
  net.Clear();
  t_node* nodes = nullptr;
  return net.Parse(nullptr, nodes, nullptr);
}

void SetUp(EKeyboardType kb) {
  t_parameters& p = *t_parameters::GetInstance();
  p.SetKeyboardType(kb);
  p.SetInputType(INPUT_PINYIN);
  (void)p.GetCompInfoNonConst().ResetAll();
}

const char* const c_aLines[] = {"woaini", "jintiantianq", "womenyiqiquxuexiaoshangk"};
const char* const c_aDigitLines[] = {"926464", "546826826827", "966364947494782392674265"};

// The whole line at once, again and again: after the first parse every
// letter-tree walk comes from the matches the network keeps.
void BM_ParseLine(benchmark::State& state, EKeyboardType kb, const char* const* lines) {
  if (!Sample().ok) {
    state.SkipWithError("no sample data");
    return;
  }
  SetUp(kb);
  const std::u16string line = Widen(lines[state.range(0)]);
  (void)ParseLine(line, kb);  // warm the arena
  const long before = n_allocCounter::Count();
  for (auto _ : state) benchmark::DoNotOptimize(ParseLine(line, kb));
  state.counters["letters"] = static_cast<double>(line.size());
  state.counters["allocs_per_parse"] =
      benchmark::Counter(static_cast<double>(n_allocCounter::Count() - before), benchmark::Counter::kAvgIterations);
}

// One parse per key added at the end: the time of a whole line typed key by
// key, with per-key rates. The network keeps its matches from key to key, as
// the session's does; going back to the first key walks the tree again.
void BM_TypeLine(benchmark::State& state, EKeyboardType kb, const char* const* lines) {
  if (!Sample().ok) {
    state.SkipWithError("no sample data");
    return;
  }
  SetUp(kb);
  const std::u16string line = Widen(lines[state.range(0)]);
  std::vector<std::u16string> typed;
  for (size_t k = 1; k <= line.size(); ++k) typed.push_back(line.substr(0, k));
  for (const std::u16string& t : typed) (void)ParseLine(t, kb);
  const long before = n_allocCounter::Count();
  for (auto _ : state) {
    for (const std::u16string& t : typed) benchmark::DoNotOptimize(ParseLine(t, kb));
  }
  const double keys = static_cast<double>(line.size()) * static_cast<double>(state.iterations());
  state.counters["keys_per_s"] = benchmark::Counter(keys, benchmark::Counter::kIsRate);
  state.counters["allocs_per_key"] = static_cast<double>(n_allocCounter::Count() - before) / (keys > 0 ? keys : 1);
}

BENCHMARK_CAPTURE(BM_ParseLine, qwerty, KEYBOARD_26KEY, c_aLines)->DenseRange(0, 2);
BENCHMARK_CAPTURE(BM_ParseLine, ninekey, KEYBOARD_9KEY, c_aDigitLines)->DenseRange(0, 2);
BENCHMARK_CAPTURE(BM_TypeLine, qwerty, KEYBOARD_26KEY, c_aLines)->DenseRange(0, 2);
BENCHMARK_CAPTURE(BM_TypeLine, ninekey, KEYBOARD_9KEY, c_aDigitLines)->DenseRange(0, 2);

}  // namespace
