// Start-up of the pinyin dictionaries: the dictionary facade attaching the
// complete sample data folder and making the syllable tree ready, once
// building the tree from the system dictionary (cold) and once taking it from
// its cache file. Resident memory after the attach is reported as a counter.
// The data comes from build/data when it holds the sample files
// (tools/make_sample_data), else it is built in memory during set-up.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "dict/dict_folder_path.h"
#include "dict/py_dict_interface.h"
#include "dict/py_tree.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "runtime/heap.h"
#include "runtime/str16.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/sample_data.h"
#include "testsupport/temp_dir.h"

namespace {

struct t_sample {
  t_memoryDictProvider provider;
  t_tempDir user{"vd_facade_bench"};
  bool ok = false;

  t_sample() {
    SetDictBaseProvider(&provider);
    if (!ServeSampleData(provider, "build/data", 20)) return;
    s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/data");
    ok = user.IsValid() &&
         WidenPathUtf8(user.Folder().c_str(), t_DictFolderPath::ms_szUsrDictFolderPath, t_DictFolderPath::c_nCapacity);
  }
};

t_sample& Sample() {
  static t_sample* s = new t_sample();
  return *s;
}

double ResidentMiB() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long pages = 0, resident = 0;
  const int n = std::fscanf(f, "%lu %lu", &pages, &resident);
  std::fclose(f);
  return n == 2 ? static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0) : 0;
}

void Fresh() {
  t_sysTree::Delete_S();
  t_sysDict::Delete_S();
  t_pyTree::DestroyInstance();
}

void Attach(benchmark::State& state, bool cached) {
  if (!Sample().ok) {
    state.SkipWithError("no sample data");
    return;
  }
  double rss = 0;
  for (auto _ : state) {
    Fresh();
    t_heap heap;
    t_pyDictInterface facade(&heap);
    if (!facade.LoadDict()) state.SkipWithError("a required table did not attach");
    const bool tree = cached ? t_sysTree::Instance()->ReadSysDictSerDataFromFile()
                             : t_sysDict::Instance()->OnlineMakeTree();
    if (!tree) state.SkipWithError("the syllable tree is not ready");
    rss = ResidentMiB();
  }
  state.counters["resident_MiB"] = rss;
  Fresh();
}

void BM_AttachSampleFolderCold(benchmark::State& state) { Attach(state, false); }
BENCHMARK(BM_AttachSampleFolderCold)->Unit(benchmark::kMillisecond);

void BM_AttachSampleFolderCachedIndexes(benchmark::State& state) { Attach(state, true); }
BENCHMARK(BM_AttachSampleFolderCachedIndexes)->Unit(benchmark::kMillisecond);

}  // namespace
