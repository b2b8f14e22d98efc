// SaveUsrDict of the core engine over the sample data with the user data
// filled: a few thousand learnt user words of two and three syllables and a
// typing history of as many entries; the host waits on this save at release.
// The counters give the median and 99th percentile of one save in
// milliseconds. The data come from build/data when it holds the sample files
// (tools/make_sample_data), else they are built in memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "bench/served_sample.h"
#include "dict/syllable_table.h"
#include "engine/core_engine.h"
#include "engine/input_manager.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/sample_data.h"
#include "testsupport/sys_words.h"
#include "testsupport/temp_dir.h"

namespace {

constexpr int c_nLearntWords = 3000;
const char* const c_aSyllables[] = {"zhong", "guo", "ren", "min", "ni", "hao", "shi", "jie", "xue", "sheng",
                                    "da",    "jia", "wo",  "men", "kan", "dian", "nao", "shou", "ji", "xin"};
constexpr int c_nSyllables = static_cast<int>(sizeof c_aSyllables / sizeof c_aSyllables[0]);

struct t_sample : t_servedSample {
  CVordaCoreEngine* engine = nullptr;
  bool ok = false;
  t_sample() : t_servedSample("vd_save_bench") {
    if (!Serve()) return;
    const std::u16string user = usr.Path16("");
    engine = new CVordaCoreEngine(reinterpret_cast<const u16*>(c_szBenchSysFolder),
                                  reinterpret_cast<const u16*>(user.c_str()));
    ok = engine->Active(INPUT_PINYIN);
    CInputManager* m = engine->GetManager();
    if (!ok || !m) return;
    for (int i = 0; i < c_nLearntWords; ++i) {
      const int len = 2 + i % 2;
      std::vector<u16> ids;
      std::u16string word;
      for (int k = 0; k < len; ++k) {
        ids.push_back(PinyinId(c_aSyllables[(i / (k + 1) + 7 * k) % c_nSyllables]));
        word.push_back(static_cast<char16_t>(0x4E00 + (i * 31 + k * 977) % 20000));
      }
      const std::vector<u8> packed = IdString(ids);
      (void)m->LearnPyWord(packed.data(), reinterpret_cast<const u16*>(word.c_str()), e_dictUsrMain, 1 + i % 5, false);
      (void)m->InputStatisAddWord(len, 0, 1000u + static_cast<unsigned>(i));
    }
  }
};

t_sample& Sample() {
  static t_sample* s = new t_sample();
  return *s;
}

void BM_SaveUsrDict(benchmark::State& state) {
  if (!Sample().ok) {
    state.SkipWithError("no sample data, or pinyin input did not activate");
    return;
  }
  CVordaCoreEngine& e = *Sample().engine;
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(e.SaveUsrDict(true));
    const auto t1 = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  state.counters["median_ms"] = Percentile(ms, 0.5);
  state.counters["p99_ms"] = Percentile(ms, 0.99);
}
BENCHMARK(BM_SaveUsrDict)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
