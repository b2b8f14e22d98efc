// The single-character users' matchers over the sample data: each of the
// three matchers, and all three in the adjuster's order of preference, over
// a page of 32 candidates (single characters and words of common readings)
// for a user who types character by character, with three context
// characters before the cursor and their splices learnt; reported per page
// (the iteration) and per candidate (items), with the general-heap
// allocations a page makes. The splice flags are computed once per
// conversion, so they have a benchmark of their own. The data comes from
// build/data when it holds the sample files, else it is built in memory.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "adapt/context_aware_adjust.h"
#include "adapt/single_word_adjust.h"
#include "bench/alloc_counter.h"
#include "decode/py_arc.h"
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
#include "testsupport/temp_dir.h"

namespace {

constexpr int c_nPage = 32;

u16 Py(const char* s) { return static_cast<u16>(FindPinyinSyllable(s, static_cast<int>(std::strlen(s)))); }

struct t_word {
  u32 id = 0;
  std::vector<u16> ids;   // n_lstring
  std::vector<u16> text;  // count, then characters
  u16 freq = 0;
};

struct t_cand {
  std::vector<u16> word;
  std::vector<u8> ids;
  t_candEntry e;
  i16 sysFreq = 0;
  EDictType type = e_dictSys;

  void Reset() {
    e.m_pWord = word.data();
    e.m_nWordBytes = static_cast<i32>(2 * word.size());
    e.m_pPyIds = ids.data();
    e.m_eDictType = type;
    e.m_nCoverLen = static_cast<i32>(word.size());
    e.m_nUsrFreq = type == e_dictSys ? t_candEntry::sc_nNoFreq : 600;
    e.m_sSortScore = sysFreq;
    e.m_uArcMatchType = ARC_WHOLE;
    e.m_eKeyboardType = KEYBOARD_9KEY;
    e.m_uCaAdjust = 0;
    e.ClearContextAdjust();
  }
};

// The words of one reading, as the syllable tree lists them.
std::vector<t_word> WordsOf(std::initializer_list<const char*> pys) {
  std::vector<u16> lstr{static_cast<u16>(2 * pys.size())};
  for (const char* p : pys) lstr.push_back(Py(p));
  u32 found[256];
  bool children = false;
  const int n = t_sysTree::Instance()->SearchOffset(lstr.data(), found, 256, children);
  std::vector<t_word> out;
  for (int i = 0; i < n; ++i) {
    t_sysDict::t_wordInfo info;
    if (!t_sysDict::Instance()->GetSysWord(found[i], info, INPUT_PINYIN) || info.pyCount != pys.size()) continue;
    t_word w;
    w.id = found[i];
    w.ids = lstr;
    w.text.push_back(info.pyCount);
    w.text.insert(w.text.end(), info.word, info.word + info.pyCount);
    w.freq = info.freq;
    out.push_back(w);
  }
  return out;
}

struct t_sample {
  t_memoryDictProvider provider;
  t_tempDir user{"vd_sw_bench"};
  t_heap heap;
  t_pyDictInterface* facade = nullptr;
  t_contextAwareAdjust* ca = nullptr;
  t_singleWordAdjust* sw = nullptr;
  std::vector<t_cand> page;
  bool ok = false;

  t_sample() : page(c_nPage) {
    SetDictBaseProvider(&provider);
    if (!ServeSampleData(provider, "build/data", 20) || !user.IsValid()) return;
    s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/data");
    if (!WidenPathUtf8(user.Folder().c_str(), t_DictFolderPath::ms_szUsrDictFolderPath,
                       t_DictFolderPath::c_nCapacity))
      return;
    t_parameters::GetInstance()->SetKeyboardType(KEYBOARD_9KEY);
    facade = new t_pyDictInterface(&heap);
    if (!facade->LoadDict() || !t_sysDict::Instance()->OnlineMakeDict(INPUT_PINYIN)) return;
    ca = t_contextAwareAdjust::Instance(true);
    sw = t_singleWordAdjust::Instance();
    if (!ca || !sw || !ca->SetContextAware(true)) return;
    (void)ca->LoadUsrBigramDict();
    ca->SetDict(facade);
    // A user who learns character by character.
    const std::vector<t_word> one = WordsOf({"ren"});
    if (one.empty()) return;
    for (int i = 0; i < 100; ++i) (void)sw->UpDateSingleWordInfo(one[0].ids.data(), one[0].text.data());
    if (!sw->DoSingleWordUserLearn()) return;
    // Context characters, and candidates of their readings and of words.
    const std::initializer_list<const char*> chars[] = {{"zhong"}, {"guo"}, {"ren"}, {"de"}, {"shi"}, {"ta"}};
    const std::initializer_list<const char*> words[] = {{"wo", "men"}, {"tian", "qi"}, {"ke", "yi"}};
    std::vector<t_word> context, all;
    for (const auto& r : chars) {
      std::vector<t_word> ws = WordsOf(r);
      if (ws.empty()) return;
      context.push_back(ws.front());
      all.insert(all.end(), ws.begin(), ws.end());
    }
    for (const auto& r : words) {
      std::vector<t_word> ws = WordsOf(r);
      all.insert(all.end(), ws.begin(), ws.end());
    }
    // Every candidate learnt once after the three context characters, so
    // the page finds splices of every size.
    const u32 unknown = t_contextAwareAdjust::sc_nWordIdUnknown;
    for (int i = 0; i < c_nPage; ++i) {
      for (int k = 0; k < 3; ++k)
        (void)ca->LearnWord(unknown, context[k].ids.data(), context[k].text.data(), nullptr, 0, false, false);
      const t_word& w = all[static_cast<size_t>(i) % all.size()];
      (void)ca->LearnWord(unknown, w.ids.data(), w.text.data(), nullptr, 0, false, false);
    }
    for (int k = 0; k < 3; ++k)
      (void)ca->LearnWord(unknown, context[k].ids.data(), context[k].text.data(), nullptr, 0, false, false);
    for (int i = 0; i < c_nPage; ++i) {
      const t_word& w = all[static_cast<size_t>(i) % all.size()];
      t_cand& c = page[static_cast<size_t>(i)];
      c.word.assign(w.text.begin() + 1, w.text.end());
      for (u16 u : w.ids) {
        c.ids.push_back(static_cast<u8>(u & 0xFF));
        c.ids.push_back(static_cast<u8>(u >> 8));
      }
      c.sysFreq = static_cast<i16>(w.freq);
      c.e.m_nSourceIndex = static_cast<i32>(w.id);
    }
    sw->GetSpliceInfo();
    ok = true;
  }
};

t_sample& Sample() {
  static t_sample* s = new t_sample();
  return *s;
}

// Arg: 0 user splices, 1 single-character association, 2 system-word
// splices, 3 all three in order of preference.
void BM_MatchersPerPage(benchmark::State& state) {
  t_sample& s = Sample();
  if (!s.ok) {
    state.SkipWithError("no sample data");
    return;
  }
  const int which = static_cast<int>(state.range(0));
  long allocs = 0;
  int adjusted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (t_cand& c : s.page) c.Reset();
    state.ResumeTiming();
    const long before = n_allocCounter::Count();
    for (t_cand& c : s.page) {
      int r = 0;
      if (which == 0 || which == 3) r = s.sw->ToMatchUsrBigram(&c.e, 0, 0, false);
      if (which == 1 || (which == 3 && !r)) r = s.sw->ToMatchSingleCaBigram(&c.e, 0, 0, false);
      if (which == 2 || (which == 3 && !r)) r = s.sw->ToMatchSysDict(&c.e, 0, 0, false);
      adjusted += r;
    }
    allocs += n_allocCounter::Count() - before;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * c_nPage);
  state.counters["allocs/page"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
  state.counters["adjusted/page"] =
      benchmark::Counter(static_cast<double>(adjusted), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MatchersPerPage)->Arg(0)->Arg(1)->Arg(2)->Arg(3);

void BM_SpliceInfoPerConversion(benchmark::State& state) {
  t_sample& s = Sample();
  if (!s.ok) {
    state.SkipWithError("no sample data");
    return;
  }
  for (auto _ : state) {
    s.sw->GetSpliceInfo();
    benchmark::DoNotOptimize(s.sw->GetSpliceFlags());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_SpliceInfoPerConversion);

}  // namespace
