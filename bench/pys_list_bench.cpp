// Filling the syllable lists over the sample system dictionary: typed lines
// of 6, 12 and 24 letters, the network parsed once and the lists filled
// again per iteration, and the line typed key by key (one parse and one fill
// per key added at the end). The counters give the time, the matches and
// the conversion-arena bytes per fill, and the general-heap allocations per
// key. The data come from build/data when it holds the sample files
// (tools/make_sample_data), else they are built in memory.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/network_sample.h"
#include "decode/key_mapping.h"
#include "decode/py_network.h"
#include "decode/pys_list.h"
#include "decode/pys_list_maker.h"
#include "dict/dict_folder_path.h"
#include "dict/py_tree.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "runtime/no_waiting_simple_lock.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/sample_data.h"
#include "testsupport/sys_tree_builder.h"

namespace {

struct t_sample : t_pysListSample {
  bool ok = false;
  t_sample() { ok = OpenLists(); }
};

t_sample& Sample() {
  static t_sample* s = new t_sample();
  return *s;
}

// Parses line; the node array, null when refused.
t_node* Parse(const std::u16string& line) {
  t_parameters& p = *t_parameters::GetInstance();
  if (!p.SetInputStr(line.c_str())) return nullptr;
  t_pyNetwork& net = *Sample().net;
  net.Clear();
  t_node* nodes = nullptr;
  return net.Parse(nullptr, nodes, nullptr) ? nodes : nullptr;
}

// One conversion's fill: the arena and the lists start afresh.
int Fill(t_node* nodes) {
  t_sample& s = Sample();
  s.conversion.Reset();
  s.list->clear(s.net->GetNodeCount());
  s.maker->fillPys(nullptr, nodes, s.list, false);
  s.maker->ReleaseHolds();
  return s.list->GetArcCount();
}

void SetUp() {
  t_parameters& p = *t_parameters::GetInstance();
  p.SetKeyboardType(KEYBOARD_26KEY);
  p.SetInputType(INPUT_PINYIN);
  (void)p.GetCompInfoNonConst().ResetAll();
  t_NoWaitingSimpleLock::ResetAll();
}

const char* const c_aLines[] = {"woaini", "jintiantianq", "womenyiqiquxuexiaoshangk"};

void BM_FillLine(benchmark::State& state) {
  if (!Sample().ok) {
    state.SkipWithError("no sample data");
    return;
  }
  SetUp();
  const std::u16string line = Widen(c_aLines[state.range(0)]);
  t_node* nodes = Parse(line);
  if (!nodes) {
    state.SkipWithError("line not parsed");
    return;
  }
  int matches = Fill(nodes);  // warm the arena
  const double arena = static_cast<double>(Sample().conversion.GetPool()->BlockByteUsed());
  const long before = n_allocCounter::Count();
  for (auto _ : state) benchmark::DoNotOptimize(matches = Fill(nodes));
  state.counters["letters"] = static_cast<double>(line.size());
  state.counters["matches"] = matches;
  state.counters["arena_bytes"] = arena;
  state.counters["allocs_per_fill"] =
      benchmark::Counter(static_cast<double>(n_allocCounter::Count() - before), benchmark::Counter::kAvgIterations);
}

void BM_TypeLine(benchmark::State& state) {
  if (!Sample().ok) {
    state.SkipWithError("no sample data");
    return;
  }
  SetUp();
  const std::u16string line = Widen(c_aLines[state.range(0)]);
  std::vector<std::u16string> typed;
  for (size_t k = 1; k <= line.size(); ++k) typed.push_back(line.substr(0, k));
  double arena = 0;
  for (const std::u16string& t : typed) {
    if (t_node* n = Parse(t)) {
      (void)Fill(n);
      arena += static_cast<double>(Sample().conversion.GetPool()->BlockByteUsed());
    }
  }
  const long before = n_allocCounter::Count();
  for (auto _ : state) {
    for (const std::u16string& t : typed) {
      if (t_node* n = Parse(t)) benchmark::DoNotOptimize(Fill(n));
    }
  }
  const double keys = static_cast<double>(line.size()) * static_cast<double>(state.iterations());
  state.counters["keys_per_s"] = benchmark::Counter(keys, benchmark::Counter::kIsRate);
  state.counters["arena_bytes_per_key"] = arena / static_cast<double>(line.size());
  state.counters["allocs_per_key"] = static_cast<double>(n_allocCounter::Count() - before) / (keys > 0 ? keys : 1);
}

BENCHMARK(BM_FillLine)->DenseRange(0, 2);
BENCHMARK(BM_TypeLine)->DenseRange(0, 2);

}  // namespace
