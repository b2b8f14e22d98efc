// Start-up cost of the indexes over the sample system dictionary: building
// each one from the image against taking it from its cache file (which
// includes every check of the cache). The data comes from build/data when it
// holds the sample files (tools/make_sample_data), else it is built in memory
// from the open pinyin dictionary during set-up.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "dict/dict_folder_path.h"
#include "dict/stroke_index.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "runtime/str16.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/sample_data.h"

namespace {

struct t_sample {
  t_memoryDictProvider provider;
  bool ok = false;

  t_sample() {
    SetDictBaseProvider(&provider);
    if (!ServeSampleData(provider, "build/data", 6)) return;
    s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/data");
    ok = t_sysDict::Instance()->Attach(u"/data/lumo_sys.bin");
  }
};

t_sample& Sample() {
  static t_sample* s = new t_sample();
  return *s;
}

bool Ready(benchmark::State& state) {
  if (Sample().ok) return true;
  state.SkipWithError("no sample data");
  return false;
}

void BM_BuildSyllableTree(benchmark::State& state) {
  if (!Ready(state)) return;
  for (auto _ : state) {
    t_sysTree::Delete_S();
    benchmark::DoNotOptimize(t_sysDict::Instance()->OnlineMakeTree());
  }
}
BENCHMARK(BM_BuildSyllableTree)->Unit(benchmark::kMillisecond);

void BM_ReadSyllableTreeCache(benchmark::State& state) {
  if (!Ready(state)) return;
  for (auto _ : state) {
    t_sysTree::Delete_S();
    if (!t_sysTree::Instance()->ReadSysDictSerDataFromFile()) state.SkipWithError("cache refused");
  }
}
BENCHMARK(BM_ReadSyllableTreeCache)->Unit(benchmark::kMillisecond);

void BM_BuildStrokeIndex(benchmark::State& state) {
  if (!Ready(state)) return;
  for (auto _ : state) {
    t_bhHash::Delete();
    benchmark::DoNotOptimize(t_sysDict::Instance()->OnlineMakeForBhInput());
  }
}
BENCHMARK(BM_BuildStrokeIndex)->Unit(benchmark::kMillisecond);

void BM_ReadStrokeIndexCache(benchmark::State& state) {
  if (!Ready(state)) return;
  for (auto _ : state) {
    t_bhHash::Delete();
    if (!t_bhHash::Instance()->ReadDataFromFile()) state.SkipWithError("cache refused");
  }
}
BENCHMARK(BM_ReadStrokeIndexCache)->Unit(benchmark::kMillisecond);

void BM_BuildUuidArray(benchmark::State& state) {
  if (!Ready(state)) return;
  for (auto _ : state) {
    t_sysDict::Instance()->UnloadUuidToOffset();
    benchmark::DoNotOptimize(t_sysDict::Instance()->MakeUuidToOffset(0));
  }
}
BENCHMARK(BM_BuildUuidArray)->Unit(benchmark::kMillisecond);

void BM_ReadUuidCache(benchmark::State& state) {
  if (!Ready(state)) return;
  for (auto _ : state) {
    t_sysDict::Instance()->UnloadUuidToOffset();
    if (!t_sysDict::Instance()->ReadUuidAndStroke2Offset()) state.SkipWithError("cache refused");
  }
}
BENCHMARK(BM_ReadUuidCache)->Unit(benchmark::kMillisecond);

}  // namespace
