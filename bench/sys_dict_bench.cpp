// Lookups in the sample system dictionary: all words of two- and three-
// syllable readings, and prefix search of syllables. The data comes from
// build/data when it holds the sample files (tools/make_sample_data), else
// it is built in memory from the Debian pinyin_simp dictionary during set-up.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "dict/py_tree.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "dict/syllable_table.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/sample_data.h"
#include "testsupport/sys_tree_builder.h"

namespace {

struct t_sample {
  t_memoryDictProvider provider;
  t_pyTree py;
  bool ok = false;

  t_sample() {
    SetDictBaseProvider(&provider);
    if (!ServeSampleData(provider, "build/data", 2)) return;
    ok = t_sysDict::Instance()->Attach(u"/data/lumo_sys.bin") && py.Attach(u"/data") &&
         BuildSysTree(*t_sysDict::Instance(), *t_sysTree::Instance());
  }
};

// Built once and kept for the whole run: the benchmarks only read it.
t_sample& Sample() {
  static t_sample* s = new t_sample();
  return *s;
}

std::vector<u16> Reading(std::initializer_list<const char*> syllables) {
  std::vector<u16> ids;
  for (const char* s : syllables) ids.push_back(static_cast<u16>(FindPinyinSyllable(s, static_cast<int>(std::char_traits<char>::length(s)))));
  return ids;
}

void LookUpAll(benchmark::State& state, const std::vector<std::vector<u16>>& readings) {
  if (!Sample().ok) {
    state.SkipWithError("no sample data");
    return;
  }
  const t_sysTree& tree = *t_sysTree::Instance();
  const t_sysDict& dict = *t_sysDict::Instance();
  u32 ids[127];
  t_sysDict::t_wordInfo info;
  size_t words = 0;
  for (auto _ : state) {
    for (const auto& r : readings) {
      bool hasChildren;
      const int n = tree.SearchOffset(r.data(), static_cast<int>(r.size()), ids, 127, hasChildren);
      for (int i = 0; i < n; ++i) words += static_cast<size_t>(dict.GetSysWord(ids[i], info, INPUT_PINYIN));
      benchmark::DoNotOptimize(info.word[0]);
    }
  }
  state.counters["words/lookup"] = benchmark::Counter(static_cast<double>(words) / (state.iterations() * readings.size()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * readings.size()));
}

void BM_WordsOfTwoSyllables(benchmark::State& state) {
  static const std::vector<std::vector<u16>> readings = {
      Reading({"wo", "men"}), Reading({"shi", "shi"}), Reading({"zhong", "guo"}), Reading({"yi", "ge"}),
      Reading({"ji", "shu"}), Reading({"shi", "jian"}), Reading({"xin", "xi"}), Reading({"dian", "nao"})};
  LookUpAll(state, readings);
}
BENCHMARK(BM_WordsOfTwoSyllables);

void BM_WordsOfThreeSyllables(benchmark::State& state) {
  static const std::vector<std::vector<u16>> readings = {
      Reading({"ji", "suan", "ji"}), Reading({"zhong", "guo", "ren"}), Reading({"shu", "ju", "ku"}),
      Reading({"wen", "jian", "jia"}), Reading({"fu", "wu", "qi"}), Reading({"da", "xue", "sheng"})};
  LookUpAll(state, readings);
}
BENCHMARK(BM_WordsOfThreeSyllables);

// A partial syllable: its id range from the letter tree, then the first-level
// node of every syllable in the range with its best word.
void BM_SyllablePrefixSearch(benchmark::State& state) {
  if (!Sample().ok) {
    state.SkipWithError("no sample data");
    return;
  }
  static const char* const prefixes[] = {"zh", "sh", "x", "ji", "b", "chu", "l", "yi"};
  const t_pyTree& py = Sample().py;
  const t_sysTree& tree = *t_sysTree::Instance();
  const t_sysDict& dict = *t_sysDict::Instance();
  u32 ids[1];
  t_sysDict::t_wordInfo info;
  for (auto _ : state) {
    for (const char* p : prefixes) {
      const t_pyTree::Node* n = py.Find(p);
      if (!n) continue;
      t_sysTree::t_treeIterator it(&tree);
      for (bool more = it.Begin(0, t_pyTree::FirstId(n), t_pyTree::EndId(n)); more; more = it.Next()) {
        if (tree.GetOffset(it.GetChildPos(), ids, 1) == 1) benchmark::DoNotOptimize(dict.GetSysWord(ids[0], info, INPUT_PINYIN));
      }
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * (sizeof(prefixes) / sizeof(prefixes[0]))));
}
BENCHMARK(BM_SyllablePrefixSearch);

// Attaching verifies the whole header and every section size.
void BM_AttachSysDict(benchmark::State& state) {
  if (!Sample().ok) {
    state.SkipWithError("no sample data");
    return;
  }
  for (auto _ : state) {
    t_sysDict::Instance()->Reset();
    benchmark::DoNotOptimize(t_sysDict::Instance()->Attach(u"/data/lumo_sys.bin"));
  }
  // Reset dropped the tree with the image: build it again for later benchmarks.
  Sample().ok = BuildSysTree(*t_sysDict::Instance(), *t_sysTree::Instance());
}
BENCHMARK(BM_AttachSysDict);

void BM_BuildSysTree(benchmark::State& state) {
  if (!Sample().ok) {
    state.SkipWithError("no sample data");
    return;
  }
  for (auto _ : state) {
    t_sysTree tree;
    benchmark::DoNotOptimize(BuildSysTree(*t_sysDict::Instance(), tree));
  }
}
BENCHMARK(BM_BuildSysTree)->Unit(benchmark::kMillisecond);

}  // namespace
