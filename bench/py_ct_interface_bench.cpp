// Association after a commit and learning of a committed word through the
// conversion interface over the complete sample data folder behind the
// dictionary facade. An association iteration gathers one page after the
// word from every source in a fresh arena; a learning iteration is one
// word into the working copy of the main user dictionary (no file is
// written). The data comes from build/data when it holds the sample files,
// else it is built in memory during set-up.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "convert/py_ct_interface.h"
#include "dict/dict_folder_path.h"
#include "dict/py_dict_interface.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "dict/syllable_table.h"
#include "runtime/heap.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/sample_data.h"
#include "testsupport/sys_tree_builder.h"
#include "testsupport/temp_dir.h"

namespace {

const u16* U(const char16_t* s) { return reinterpret_cast<const u16*>(s); }

std::vector<u8> Ids(std::initializer_list<const char*> pys) {
  std::vector<u8> out{static_cast<u8>(2 * pys.size()), 0};
  for (const char* p : pys) {
    const int id = FindPinyinSyllable(p, static_cast<int>(std::char_traits<char>::length(p)));
    out.push_back(static_cast<u8>(id & 0xFF));
    out.push_back(static_cast<u8>(id >> 8));
  }
  return out;
}

struct t_sample {
  t_memoryDictProvider provider;
  t_tempDir user{"vd_ct_bench"};
  t_heap heap;
  t_heap shared;
  std::unique_ptr<t_pyDictInterface> facade;
  std::unique_ptr<t_pyCtInterface> ct;

  t_sample() {
    SetDictBaseProvider(&provider);
    if (!ServeSampleData(provider, "build/data", 20)) return;
    s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/data");
    if (!user.IsValid() ||
        !WidenPathUtf8(user.Folder().c_str(), t_DictFolderPath::ms_szUsrDictFolderPath, t_DictFolderPath::c_nCapacity))
      return;
    t_parameters::GetInstance()->SetKeyboardType(KEYBOARD_26KEY);
    facade.reset(new t_pyDictInterface(&heap));
    if (!facade->LoadDict() || !BuildSysTree(*t_sysDict::Instance(), *t_sysTree::Instance())) {
      facade.reset();
      return;
    }
    ct.reset(new t_pyCtInterface(&shared, facade.get()));
  }
};

t_sample& Sample() {
  static t_sample* s = new t_sample();
  return *s;
}

void BM_LegendWordAfterACommit(benchmark::State& state) {
  t_pyCtInterface* ct = Sample().ct.get();
  if (!ct) {
    state.SkipWithError("no sample data");
    return;
  }
  const std::vector<u8> ids = Ids({"wo", "men"});
  std::vector<t_candEntry*> out(16, nullptr);
  t_heap heap;
  for (auto _ : state) {
    heap.Reset();
    benchmark::DoNotOptimize(ct->LegendWord(out.data(), U(u"我们"), nullptr, ids.data(), 10, heap, true, e_dictSys,
                                            2, false));
  }
}
BENCHMARK(BM_LegendWordAfterACommit);

void BM_LearnWordOfACommit(benchmark::State& state) {
  t_pyCtInterface* ct = Sample().ct.get();
  if (!ct) {
    state.SkipWithError("no sample data");
    return;
  }
  const std::vector<u8> ids = Ids({"shi", "yan"});
  for (auto _ : state) benchmark::DoNotOptimize(ct->LearnWord(ids.data(), U(u"誓言"), 0, e_dictUsrMain, false));
}
BENCHMARK(BM_LearnWordOfACommit);

}  // namespace
