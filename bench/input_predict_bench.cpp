// The next-letter ranking the keyboard asks for after every key: a typed
// pinyin string grows key by key, each prefix ranked over a full system
// table and a user table with learnt counts. Reports the general-heap
// allocations per ranking (none are expected).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "adapt/input_predict.h"
#include "alloc_counter.h"
#include "dict/dict_folder_path.h"
#include "runtime/str16.h"
#include "testsupport/input_predict_writer.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/temp_dir.h"

namespace {

using namespace n_inputPredictLayout;

void BM_GetInputPredictResult(benchmark::State& state) {
  // Every entry counted, so that every ranking sorts 26 weights.
  std::vector<t_ipCount> counts;
  const char* letters = "abcdefghijklmnopqrstuvwxyz_";
  for (int a = 0; a < 27; ++a)
    for (int b = 0; b < 27; ++b)
      for (int c = 0; c < 27; ++c)
        counts.push_back({std::string{letters[a], letters[b], letters[c]}, static_cast<u16>((a * 31 + b * 7 + c * 3) % 997 + 1)});
  t_memoryDictProvider provider;
  provider.SetFile("lumo_ip.bin", BuildIpImage(counts));
  t_dictBaseProviderScope scope(&provider);
  t_tempDir dir("vd_bench_input_predict");
  const std::u16string folder = dir.Path16("");
  (void)s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, folder.c_str());
  (void)s_strcpy16(t_DictFolderPath::ms_szUsrDictFolderPath, folder.c_str());
  t_pyInputPredict predict(60);
  for (const char16_t* w : {u"xian", u"zhongguo", u"women", u"xi'an", u"nihao"}) (void)predict.ImportUsrInfo(w, s_strlen16(w));
  const std::u16string typed = u"zhonghuarenmingongheguo";
  u16 out[c_nLetters];
  u8 groups[e_groupCount];
  size_t key = 1;
  long rankings = 0;
  const long allocsBefore = n_allocCounter::Count();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        predict.GetInputPredictResult(typed.c_str(), static_cast<int>(key), out, c_nLetters, groups, e_groupCount));
    benchmark::DoNotOptimize(out);
    key = key % typed.size() + 1;
    ++rankings;
  }
  state.counters["allocs_per_key"] = static_cast<double>(n_allocCounter::Count() - allocsBefore) / static_cast<double>(rankings ? rankings : 1);
  t_DictFolderPath::ms_szSysDictFolderPath[0] = 0;
  t_DictFolderPath::ms_szUsrDictFolderPath[0] = 0;
}
BENCHMARK(BM_GetInputPredictResult);

}  // namespace
