// The word matching of the whole-sentence converter over the sample data:
// ExtendDmi for every arc of the network of a typed line of 12 or 24
// letters, with every record that ends where the arc starts and once for a
// word starting there, the way the sentence search visits them. "warm" keeps
// the caches of word-starting searches between runs (typing on), "cold"
// clears them before each run. The data comes from build/data when it holds
// the sample files (tools/make_sample_data), else it is built in memory.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "convert/sentence.h"
#include "decode/key_mapping.h"
#include "decode/py_network.h"
#include "dict/dict_folder_path.h"
#include "dict/py_tree.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/sample_data.h"

namespace {

struct t_sample {
  t_memoryDictProvider provider;
  t_heap pool;
  t_heap arena;
  t_KeyMapping* keys = nullptr;
  t_pyNetwork* net = nullptr;
  t_Sentence* sentence = nullptr;
  bool ok = false;

  t_sample() {
    SetDictBaseProvider(&provider);
    if (!ServeSampleData(provider, "build/data", 2)) return;
    (void)s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/data");
    keys = new t_KeyMapping(&pool);
    net = new t_pyNetwork(&pool);
    net->SetKeyMap(keys);
    sentence = new t_Sentence(&arena);
    t_sysDict* dict = t_sysDict::Instance();
    if (!dict->Attach(u"/data/lumo_sys.bin") || !dict->OnlineMakeTree()) return;
    t_sentenceDicts d;
    d.sysDict = dict;
    d.sysTree = t_sysTree::Instance();
    d.pyTree = t_pyTree::GetInstance();
    sentence->SetDicts(d);
    ok = t_pyTree::GetInstance()->IsLoaded() && t_sysTree::Instance()->IsReady();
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

// The records made so far, by the position where they end.
struct t_recordsByEnd {
  static constexpr int c_nPositions = 64;
  short ids[c_nPositions][t_Sentence::c_nMaxDmi];
  int counts[c_nPositions];
};

// Every arc of the network, position by position, against every record
// ending at its start and none. Answers the items found.
long MatchNetwork(t_Sentence& s, t_node* nodes, int nodeCount, t_recordsByEnd& byEnd) {
  s.ResetMatchRecords();
  for (int& c : byEnd.counts) c = 0;
  long items = 0;
  for (int p = 1; p <= nodeCount && p < t_recordsByEnd::c_nPositions; ++p) {
    for (auto pos = nodes[p].inArcs.GetHeadPos(); t_arcPy* a = ArcAt(pos); pos = t_heapLink::GetNextPos(pos)) {
      const int incomplete = a->pyIdEnd - a->pyIdFirst != 1 ? 1 : 0;
      const int fuzzy = a->Has(ARC_FUZZY) ? 1 : 0;
      const int before = byEnd.counts[a->start];
      for (int k = -1; k < before; ++k) {
        const short d = k < 0 ? static_cast<short>(-1) : byEnd.ids[a->start][k];
        if (s.CheckSeparatorAmongEnglish(a->pyIdFirst, d, a->start)) continue;
        int count = 0;
        if (s.ExtendDmi(d, a->pyIdFirst, a->pyIdEnd, a->end - a->start, a->text, count, incomplete, fuzzy, a)) {
          int& c = byEnd.counts[p];
          if (c < t_Sentence::c_nMaxDmi) byEnd.ids[p][c++] = static_cast<short>(s.GetDmiTotal() - 1);
        }
        items += count;
      }
    }
  }
  return items;
}

const char* const c_aLines[] = {"jintiantianq", "womenyiqiquxuexiaoshangk"};

void BM_ExtendDmi(benchmark::State& state, bool warm) {
  t_sample& sample = Sample();
  if (!sample.ok) {
    state.SkipWithError("no sample data");
    return;
  }
  t_parameters& p = *t_parameters::GetInstance();
  p.SetKeyboardType(KEYBOARD_26KEY);
  p.SetInputType(INPUT_PINYIN);
  (void)p.GetCompInfoNonConst().ResetAll();
  const std::u16string line = Widen(c_aLines[state.range(0)]);
  t_node* nodes = nullptr;
  sample.net->Clear();
  if (!p.SetInputStr(line.c_str()) || !sample.net->Parse(nullptr, nodes, nullptr)) {
    state.SkipWithError("the line did not parse");
    return;
  }
  const int nodeCount = sample.net->GetNodeCount();
  static t_recordsByEnd byEnd;
  long items = MatchNetwork(*sample.sentence, nodes, nodeCount, byEnd);
  for (auto _ : state) {
    if (!warm) sample.sentence->ClearItemCaches();
    items = MatchNetwork(*sample.sentence, nodes, nodeCount, byEnd);
    benchmark::DoNotOptimize(items);
  }
  state.counters["letters"] = static_cast<double>(line.size());
  state.counters["records"] = sample.sentence->GetDmiTotal();
  state.counters["items"] = static_cast<double>(items);
}

BENCHMARK_CAPTURE(BM_ExtendDmi, warm, true)->DenseRange(0, 1);
BENCHMARK_CAPTURE(BM_ExtendDmi, cold, false)->DenseRange(0, 1);

}  // namespace
