// The syllable network with the correction passes lent, over typed lines of
// 6, 12 and 24 letters on the 26-key keyboard, typed key by key (one parse
// per key added at the end). Three settings: correction off, key correction
// on, key and position correction on with every key touched near its left
// edge (where the sample position model proposes the left neighbour). The
// counters give the time per key, the time a key costs beyond correction
// off, and the general-heap allocations per key. The data come from
// build/data when it holds the sample files (tools/make_sample_data), else
// they are built in memory. No user folder is set.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "decode/input_adjuster.h"
#include "decode/key_mapping.h"
#include "decode/network_correction.h"
#include "decode/position_correct.h"
#include "decode/py_network.h"
#include "dict/dict_folder_path.h"
#include "dict/py_tree.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/sample_data.h"

namespace {

enum e_mode : int { MODE_OFF = 0, MODE_KEY = 1, MODE_KEY_AND_POS = 2 };

struct t_sample {
  t_memoryDictProvider provider;
  t_heap pool;
  t_KeyMapping* keys = nullptr;
  t_pyNetwork* net = nullptr;
  t_networkCorrectionPasses* passes = nullptr;
  bool ok = false;

  t_sample() {
    SetDictBaseProvider(&provider);
    if (!ServeSampleData(provider, "build/data", 2)) return;
    (void)s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/data");
    t_DictFolderPath::ms_szUsrDictFolderPath[0] = 0;
    keys = new t_KeyMapping(&pool);
    net = new t_pyNetwork(&pool);
    net->SetKeyMap(keys);
    passes = new t_networkCorrectionPasses(keys);
    net->SetCorrection(passes);
    ok = t_pyTree::GetInstance()->IsLoaded() && t_InputAdjuster::GetInstance() && t_PositionCorrect::GetInstance();
  }
};

t_sample& Sample() {
  static t_sample* s = new t_sample();
  return *s;
}

std::u16string Widen(const char* s) {
  std::u16string r;
  for (; *s; ++s) r += static_cast<u16>(*s);
  return r;
}

void SetUp(e_mode mode) {
  t_parameters& p = *t_parameters::GetInstance();
  p.SetKeyboardType(KEYBOARD_26KEY);
  p.SetInputType(INPUT_PINYIN);
  p.Set26KeyCorrect(mode != MODE_OFF);
  p.Set26PosionCorrect(mode == MODE_KEY_AND_POS);
  t_compInfo& comp = p.GetCompInfoNonConst();
  (void)comp.ResetAll();
  // Near the left edge of every key.
  i16 xs[c_nMaxInputUnits], ys[c_nMaxInputUnits];
  for (int i = 0; i < c_nMaxInputUnits; ++i) {
    xs[i] = mode == MODE_KEY_AND_POS ? -45 : 0;
    ys[i] = 0;
  }
  (void)comp.SetCoordinate(0, c_nMaxInputUnits, xs, ys);
}

int ParseLine(const std::u16string& line) {
  t_parameters& p = *t_parameters::GetInstance();
  if (!p.SetInputStr(line.c_str())) return 0;
  t_pyNetwork& net = *Sample().net;
  net.Clear();
  t_node* nodes = nullptr;
  return net.Parse(nullptr, nodes, nullptr);
}

const char* const c_aLines[] = {"woaini", "jintiantianq", "womenyiqiquxuexiaoshangk"};

// Seconds per key of typing `typed` `rounds` times.
double TimePerKey(const std::vector<std::u16string>& typed, int rounds) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int r = 0; r < rounds; ++r)
    for (const std::u16string& t : typed) benchmark::DoNotOptimize(ParseLine(t));
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return s / (static_cast<double>(typed.size()) * rounds);
}

void BM_TypeLine(benchmark::State& state, e_mode mode) {
  if (!Sample().ok) {
    state.SkipWithError("no sample data");
    return;
  }
  const std::u16string line = Widen(c_aLines[state.range(0)]);
  std::vector<std::u16string> typed;
  for (size_t k = 1; k <= line.size(); ++k) typed.push_back(line.substr(0, k));
  // The cost of the same keys with correction off, for the added cost.
  SetUp(MODE_OFF);
  (void)TimePerKey(typed, 2);
  const double off = TimePerKey(typed, 20);
  SetUp(mode);
  (void)TimePerKey(typed, 2);  // warm the arenas and the models
  const long before = n_allocCounter::Count();
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (const std::u16string& t : typed) benchmark::DoNotOptimize(ParseLine(t));
  }
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double keys = static_cast<double>(line.size()) * static_cast<double>(state.iterations());
  state.counters["letters"] = static_cast<double>(line.size());
  state.counters["us_per_key"] = keys > 0 ? 1e6 * s / keys : 0;
  state.counters["added_us_per_key"] = keys > 0 ? 1e6 * (s / keys - off) : 0;
  state.counters["allocs_per_key"] = static_cast<double>(n_allocCounter::Count() - before) / (keys > 0 ? keys : 1);
}

BENCHMARK_CAPTURE(BM_TypeLine, off, MODE_OFF)->DenseRange(0, 2);
BENCHMARK_CAPTURE(BM_TypeLine, key, MODE_KEY)->DenseRange(0, 2);
BENCHMARK_CAPTURE(BM_TypeLine, key_and_pos, MODE_KEY_AND_POS)->DenseRange(0, 2);

}  // namespace
