// Trigger words after a commit: the gathering over a full cycle of six words,
// each with ten general entries and the personal pairs learnt from a few
// hundred commits, alone and with the commit that precedes it. The counter
// gives the general-heap allocations per call.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "adapt/asso_trigger.h"
#include "bench/alloc_counter.h"
#include "dict/dict_folder_path.h"
#include "dict/predict_bigram.h"
#include "dict/sys_dict.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/predict_tables_writer.h"
#include "testsupport/sys_dict_writer.h"
#include "testsupport/temp_dir.h"

namespace {

constexpr int c_nWords = 60;

class t_idSource : public i_triggerWordIdSource {
 public:
  i32 CalculateID(const u16*, const u16* text) override {
    const auto it = m_ids.find(std::u16string(reinterpret_cast<const char16_t*>(text)));
    return it == m_ids.end() ? -1 : static_cast<i32>(it->second);
  }
  std::map<std::u16string, u32> m_ids;
};

struct t_setup {
  t_memoryDictProvider provider;
  t_dictBaseProviderScope scope{&provider};
  t_tempDir dir{"vd_trigger_bench"};
  t_idSource source;
  std::vector<std::u16string> words;
  std::vector<std::vector<u16>> pinyin;  // n_lstrings
  t_assoTrigger trigger;
  bool ok = false;

  t_setup() {
    for (int i = 0; i < t_DictFolderPath::c_nCapacity; ++i)
      t_DictFolderPath::ms_szUsrDictFolderPath[i] =
          i < static_cast<int>(dir.Folder().size()) ? static_cast<u16>(dir.Folder()[i]) : 0;
    t_sysDictBuilder b;
    for (int i = 0; i < c_nWords; ++i) {
      const std::u16string w = {static_cast<char16_t>(0x4E00 + 2 * i), static_cast<char16_t>(0x4E01 + 2 * i)};
      const std::vector<u16> ids = {static_cast<u16>(1 + i % 400), static_cast<u16>(1 + (i * 7) % 400)};
      words.push_back(w);
      pinyin.push_back({4, ids[0], ids[1]});
      b.AddWord(w, ids, 100);
    }
    t_sysDictImage img;
    if (!b.Write(t_sysDictImageDesc(), img)) return;
    provider.SetFile("lumo_sys.bin", img.bytes);
    if (!t_sysDict::Instance()->Attach(reinterpret_cast<const u16*>(u"/sys/lumo_sys.bin"))) return;
    std::vector<t_predKeyDesc> keys;
    for (int i = 0; i < c_nWords; ++i) {
      source.m_ids[words[i]] = img.wordIds[i];
      t_predKeyDesc k{t_sysDict::Instance()->ConvertOffset(img.wordIds[i]), {}};
      for (int d = 1; d <= n_assoTrigger::c_nGeneralPerWord; ++d) {
        const int j = (i + 3 * d) % c_nWords;
        k.entries.push_back({false, static_cast<u16>(50 * d), t_sysDict::Instance()->ConvertOffset(img.wordIds[j]),
                             {pinyin[j][1], pinyin[j][2]}});
      }
      keys.push_back(k);
    }
    std::vector<u8> table;
    if (!WritePredictImage(keys, table)) return;
    provider.SetFile("lumo_asso_trigger.bin", table);
    t_predictBigram::m_pGeneralTrigger = new t_predictBigram();
    if (!t_predictBigram::m_pGeneralTrigger->Attach(reinterpret_cast<const u16*>(u"/sys/lumo_asso_trigger.bin"),
                                                     reinterpret_cast<const u16*>(u"mem_general_trigger_dic")))
      return;
    trigger.SetWordIdSource(&source);
    if (!trigger.Init(static_cast<t_usrDict*>(nullptr))) return;
    // A few hundred commits over a small vocabulary teach the personal pairs.
    for (int i = 0; i < 600; ++i) Commit((i * 13) % 12);
    ok = true;
  }
  ~t_setup() {
    delete t_predictBigram::m_pGeneralTrigger;
    t_predictBigram::m_pGeneralTrigger = nullptr;
    t_sysDict::Delete_S();
  }
  void Commit(int i) {
    trigger.HandleUsrInputLearnWordTrigger(pinyin[i].data(), reinterpret_cast<const u16*>(words[i].c_str()), false);
  }
};

t_setup& Setup() {
  static t_setup* s = new t_setup();
  return *s;
}

void BM_GetTriggerAssoWordsFullCycle(benchmark::State& state) {
  t_setup& s = Setup();
  if (!s.ok) {
    state.SkipWithError("set-up");
    return;
  }
  for (int i = 0; i < 6; ++i) s.Commit(i);
  t_assoTriggerWord out[5];
  int count = 0;
  s.trigger.GetTriggerAssoWords(out, 5, count);
  const long before = n_allocCounter::Count();
  for (auto _ : state) {
    s.trigger.GetTriggerAssoWords(out, 5, count);
    benchmark::DoNotOptimize(out[0].weight);
  }
  state.counters["words"] = count;
  state.counters["allocs_per_call"] =
      benchmark::Counter(static_cast<double>(n_allocCounter::Count() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GetTriggerAssoWordsFullCycle);

void BM_CommitThenGetTriggerAssoWords(benchmark::State& state) {
  t_setup& s = Setup();
  if (!s.ok) {
    state.SkipWithError("set-up");
    return;
  }
  t_assoTriggerWord out[5];
  int count = 0;
  int next = 0;
  for (int i = 0; i < 12; ++i) s.Commit(i);
  const long before = n_allocCounter::Count();
  for (auto _ : state) {
    s.Commit(next);
    next = (next + 1) % 12;
    s.trigger.GetTriggerAssoWords(out, 5, count);
    benchmark::DoNotOptimize(out[0].weight);
  }
  state.counters["allocs_per_call"] =
      benchmark::Counter(static_cast<double>(n_allocCounter::Count() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CommitThenGetTriggerAssoWords);

}  // namespace
