// The candidate loader's adders over the sample system dictionary: the
// syllable lists of typed lines of 6, 12 and 24 letters are filled once, and
// each iteration offers every system and single-character match, from the
// last node back, to a fresh page array of 33 (a page of 32), as one page's
// gathering does. The counters give the matches offered, the records placed
// and the general-heap allocations per page (the adders make none). The data
// come from build/data when it holds the sample files, else they are built
// in memory.
#include <benchmark/benchmark.h>

#include <new>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/network_sample.h"
#include "convert/array_word.h"
#include "convert/entry_loader.h"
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

constexpr int c_nArraySize = 33;

struct t_sample : t_pysListSample {
  t_heap loaderHeap;
  t_heap page;
  t_entryLoader* loader = nullptr;
  bool ok = false;

  t_sample() {
    if (!OpenLists()) return;
    loader = new t_entryLoader(&loaderHeap);
    t_entrySources e;
    e.sysTree = &tree;
    e.sysDict = t_sysDict::Instance();
    loader->SetSources(e);
    loader->SetPageHeap(&page);
    ok = true;
  }
};

t_sample& Sample() {
  static t_sample* s = new t_sample();
  return *s;
}

// Parses and fills the lists of line; false when refused.
bool Prepare(const char* line) {
  t_parameters& p = *t_parameters::GetInstance();
  p.SetKeyboardType(KEYBOARD_26KEY);
  p.SetInputType(INPUT_PINYIN);
  (void)p.GetCompInfoNonConst().ResetAll();
  t_NoWaitingSimpleLock::ResetAll();
  std::u16string s;
  for (; *line; ++line) s += static_cast<u16>(*line);
  if (!p.SetInputStr(s.c_str())) return false;
  t_sample& m = Sample();
  m.net->Clear();
  t_node* nodes = nullptr;
  if (!m.net->Parse(nullptr, nodes, nullptr) || !nodes) return false;
  m.conversion.Reset();
  m.list->clear(m.net->GetNodeCount());
  m.maker->fillPys(nullptr, nodes, m.list, false);
  m.maker->ReleaseHolds();
  return true;
}

// One page: every system match offered; answers the records placed.
int Page(std::vector<t_candEntry*>& out, int& offered) {
  t_sample& m = Sample();
  m.page.Reset();
  void* place = m.page.Alloc(sizeof(t_arrayWord));
  auto* array = new (place) t_arrayWord(out.data(), 0, c_nArraySize, &m.page);
  m.loader->Init();
  m.loader->SetTrunk(array);
  offered = 0;
  for (int end = m.list->GetNodeCount(); end > 0; --end) {
    for (const t_pysBundle* b = m.list->GetHead(end); b; b = b->next) {
      for (const t_pysArc* a = b->firstArc; a; a = a->next) {
        if (a->kind != e_pysSys && a->kind != e_pysSingleWord) continue;
        ++offered;
        (void)m.loader->addSysEntry(array, end, 1.0f, static_cast<short>(a->prKey), a, false);
      }
    }
  }
  const int placed = array->GetFreqEntryCount() + array->GetFixEntryCount();
  array->~t_arrayWord();
  return placed;
}

const char* const c_aLines[] = {"woaini", "jintiantianq", "womenyiqiquxuexiaoshangk"};

void BM_LoadPage(benchmark::State& state) {
  if (!Sample().ok) {
    state.SkipWithError("no sample data");
    return;
  }
  if (!Prepare(c_aLines[state.range(0)])) {
    state.SkipWithError("line not parsed");
    return;
  }
  std::vector<t_candEntry*> out(c_nArraySize + 1);
  int offered = 0;
  int placed = Page(out, offered);  // warm the arena
  const long before = n_allocCounter::Count();
  for (auto _ : state) benchmark::DoNotOptimize(placed = Page(out, offered));
  state.counters["offered"] = offered;
  state.counters["placed"] = placed;
  state.counters["allocs_per_page"] =
      benchmark::Counter(static_cast<double>(n_allocCounter::Count() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoadPage)->DenseRange(0, 2);

}  // namespace
