// Lookups in the sample word-pair table (build/data/lumo_bigram.bin, written by
// tools/make_sample_data with the corpus counts): pairs that are stored, pairs
// that are not, and every follower of a word. Skipped without the table.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "dict/bigram_dict.h"
#include "dict/dict_folder_path.h"
#include "dict/sys_dict.h"
#include "runtime/byte_cursor.h"
#include "runtime/str16.h"
#include "runtime/heap.h"
#include "testsupport/memory_dict_provider.h"

namespace {

using namespace n_bigramLayout;

struct t_sample {
  t_memoryDictProvider provider;
  t_Bigram bigram;
  std::vector<std::pair<u32, u32>> stored;  // pairs of the table, spread over it
  std::vector<std::pair<u32, u32>> absent;
  bool ok = false;

  t_sample() {
    SetDictBaseProvider(&provider);
    std::vector<u8> bytes;
    if (!ReadWholeFile("build/data/lumo_bigram.bin", bytes) || provider.LoadFolder("build/data") < 7) return;
    s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/data");
    // The uuid array comes from the folder's cache.
    if (!t_sysDict::Instance()->Attach(u"/data/lumo_sys.bin") || !bigram.LoadBigram() ||
        t_sysDict::Instance()->GetMaxUuid() == 0)
      return;
    // Every 97th left word's first follower is a stored pair; its uuid + 1
    // after the last follower is most likely not.
    const t_byteCursor cur(bytes.data(), bytes.size());
    u16 scores = 0;
    u8 leftSize = 0, rightSize = 0;
    if (!cur.U16At(c_nOffScoreCount, scores) || !cur.U8At(c_nOffLeftRecordSize, leftSize) ||
        !cur.U8At(c_nOffRightRecordSize, rightSize))
      return;
    const size_t rightAt = RightRecordsOffset(scores, bigram.GetLeftCount(), leftSize);
    for (u32 u = 1; u <= bigram.GetLeftCount(); u += 97) {
      const size_t at = LeftRecordsOffset(scores) + static_cast<size_t>(u - 1) * leftSize;
      u16 first = 0;
      u32 start = 0;
      u16 right = 0;
      if (!cur.U16At(at + c_nLeftFirstLength, first) || !cur.U32At(at + c_nLeftStart - 1, start) || first == 0)
        continue;
      start >>= 8;
      if (!cur.U16At(rightAt + static_cast<size_t>(start) * rightSize, right)) continue;
      stored.emplace_back(u, right);
      absent.emplace_back(u, (right * 7919u) % bigram.GetLeftCount() + 1);
    }
    ok = !stored.empty();
  }
};

t_sample& Sample() {
  static t_sample* s = new t_sample();
  return *s;
}

void Lookups(benchmark::State& state, bool hits) {
  if (!Sample().ok) {
    state.SkipWithError("no build/data/lumo_bigram.bin: run scripts/main.sh");
    return;
  }
  const auto& pairs = hits ? Sample().stored : Sample().absent;
  for (auto _ : state) {
    int sum = 0;
    for (const auto& [l, r] : pairs) sum += Sample().bigram.FindBigram(l, r);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pairs.size()));
}

void BM_StoredPairs(benchmark::State& state) { Lookups(state, true); }
void BM_MostlyAbsentPairs(benchmark::State& state) { Lookups(state, false); }

// Every word that starts a run of text (the longest list) and every follower
// of a frequent word, as system word ids in arena arrays.
void Followers(benchmark::State& state, u32 left) {
  if (!Sample().ok) {
    state.SkipWithError("no build/data/lumo_bigram.bin: run scripts/main.sh");
    return;
  }
  t_heap heap;
  int n = 0;
  for (auto _ : state) {
    u32* ids;
    i16* scores;
    n = Sample().bigram.FindAllRightGram(left, ids, scores, heap);
    benchmark::DoNotOptimize(ids);
    heap.Reset();
  }
  state.counters["followers"] = n;
}

void BM_FollowersOfTheSentenceStart(benchmark::State& state) { Followers(state, 2); }
void BM_FollowersOfAFrequentWord(benchmark::State& state) { Followers(state, 3); }

}  // namespace

BENCHMARK(BM_StoredPairs);
BENCHMARK(BM_MostlyAbsentPairs);
BENCHMARK(BM_FollowersOfTheSentenceStart);
BENCHMARK(BM_FollowersOfAFrequentWord);
