// English words for one typed segment over the sample word list: ConvertForPY
// on 26-key and nine-key segments of 3, 6 and 10 keys, a fresh state list
// each call the way each key press starts a new network. The counters give
// the words found and the general-heap allocations per call (the arena keeps
// its blocks, so a warm call should allocate nothing). The list comes from
// build/data/sys_en.bin when the sample folder holds it
// (tools/make_sample_data), else it is built from scowl in memory.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "convert/en_interface.h"
#include "dict/dict_folder_path.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"
#include "testsupport/en_sample_data.h"
#include "testsupport/memory_dict_provider.h"

namespace {

struct t_sample {
  t_memoryDictProvider provider;
  t_heap pool;
  t_enInterface* en = nullptr;
  bool ok = false;

  t_sample() {
    SetDictBaseProvider(&provider);
    std::vector<u8> bytes;
    if (!ReadWholeFile("build/data/sys_en.bin", bytes)) {
      t_enSampleStats stats;
      if (!WriteScowlEnDict(c_szScowlFolder, bytes, stats)) return;
    }
    (void)provider.SetFile("sys_en.bin", std::move(bytes));
    (void)s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/data");
    en = new t_enInterface(&pool);
    ok = en->init() == 1;
  }
};

t_sample& Sample() {
  static t_sample* s = new t_sample();
  return *s;
}

const char* const c_aLetters[] = {"the", "intern", "government"};
const char* const c_aDigits[] = {"843", "468376", "4686837368"};

int ConvertOnce(t_enInterface& en, const std::u16string& text, const t_SplitSegInfo& seg) {
  en.InitForUK();
  en.InitUKData();
  return en.ConvertForPY(text.c_str(), false, 0, &seg);
}

void BM_ConvertForPY(benchmark::State& state, EKeyboardType kb, const char* const* texts) {
  if (!Sample().ok) {
    state.SkipWithError("no sample English list (install scowl or run tools/make_sample_data build/data)");
    return;
  }
  t_parameters& p = *t_parameters::GetInstance();
  p.SetKeyboardType(kb);
  p.SetInputType(INPUT_ENGLISH);
  (void)p.GetCompInfoNonConst().ResetAll();
  const char* s = texts[state.range(0)];
  const std::u16string text(s, s + std::char_traits<char>::length(s));
  t_SplitSegInfo seg{};
  seg.end = static_cast<u8>(text.size());
  t_enInterface& en = *Sample().en;
  (void)ConvertOnce(en, text, seg);  // warm the arena
  const long before = n_allocCounter::Count();
  for (auto _ : state) benchmark::DoNotOptimize(ConvertOnce(en, text, seg));
  state.counters["keys"] = static_cast<double>(text.size());
  state.counters["words"] = static_cast<double>(en.GetTotalWordCount());
  state.counters["allocs_per_call"] =
      benchmark::Counter(static_cast<double>(n_allocCounter::Count() - before), benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(BM_ConvertForPY, qwerty, KEYBOARD_26KEY, c_aLetters)->DenseRange(0, 2);
BENCHMARK_CAPTURE(BM_ConvertForPY, ninekey, KEYBOARD_9KEY, c_aDigits)->DenseRange(0, 2);

}  // namespace
