// The key correction search over typed lines of 6, 12 and 24 letters (and
// digits on the nine-key pad), one TryKeyCorrect over the whole line per
// call. The model is build/data/lumo_cor.bin when the sample folder holds it
// (tools/make_sample_data), else it is built in memory from the sample
// dictionary. No user folder is set: the user model starts empty.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "decode/input_adjuster.h"
#include "decode/usr_correct.h"
#include "dict/dict_folder_path.h"
#include "runtime/str16.h"
#include "testsupport/input_adjuster_writer.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/sample_data.h"

namespace {

struct t_model {
  t_memoryDictProvider provider;
  t_InputAdjuster* adjuster = nullptr;

  t_model() {
    SetDictBaseProvider(&provider);
    std::vector<u8> img;
    if (!ReadWholeFile("build/data/lumo_cor.bin", img)) {
      t_sampleSources src;
      t_sampleStats stats;
      if (!LoadPinyinSimpDict(c_szPinyinSimpDictPath, src, stats) || !WriteSampleCorModel(src, img, stats, nullptr)) return;
    }
    provider.SetFile("lumo_cor.bin", std::move(img));
    (void)s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/data");
    t_DictFolderPath::ms_szUsrDictFolderPath[0] = 0;
    adjuster = t_InputAdjuster::GetInstance();
  }
};

t_model& Model() {
  static t_model* m = new t_model();
  return *m;
}

std::u16string Widen(const char* s) {
  std::u16string r;
  for (; *s; ++s) r += static_cast<u16>(*s);
  return r;
}

// Lines with a slip or two in them.
const char* const c_aLines[] = {"woaoni", "jintiantainq", "womenyiqiquxeuxiaoshangk"};
const char* const c_aDigitLines[] = {"926364", "546826836827", "966364947494782392674365"};

void BM_TryKeyCorrect(benchmark::State& state, EKeyboardType kb, const char* const* lines) {
  t_InputAdjuster* a = Model().adjuster;
  if (!a) {
    state.SkipWithError("no correction model");
    return;
  }
  const std::u16string line = Widen(lines[state.range(0)]);
  const int n = static_cast<int>(line.size());
  t_heap heap;
  long proposals = 0;
  for (auto _ : state) {
    (void)heap.Init();  // the arena is reset per search, its blocks kept
    t_KeyCorrectInfoResult res(&heap);
    benchmark::DoNotOptimize(a->TryKeyCorrect(line.c_str(), 0, n, kb, false, &res));
    proposals += res.Count();
  }
  state.counters["letters"] = static_cast<double>(n);
  state.counters["proposals"] =
      benchmark::Counter(static_cast<double>(proposals), benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(BM_TryKeyCorrect, qwerty, KEYBOARD_26KEY, c_aLines)->DenseRange(0, 2);
BENCHMARK_CAPTURE(BM_TryKeyCorrect, ninekey, KEYBOARD_9KEY, c_aDigitLines)->DenseRange(0, 2);

}  // namespace
