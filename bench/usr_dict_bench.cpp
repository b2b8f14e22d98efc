// The user dictionary's costs that users feel: learning words one by one, a
// prefix search by syllables in a large dictionary, and a save.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "dict/dict_folder_path.h"
#include "dict/usr_dict.h"
#include "testsupport/temp_dir.h"
#include "testsupport/usr_dict_writer.h"

namespace {

void SetFolder(const std::string& folder) {
  // The loop runs over the whole buffer and zeroes the tail, so nothing of a longer path set
  // earlier stays behind a shorter one.
  for (int i = 0; i < t_DictFolderPath::c_nCapacity; ++i)
    t_DictFolderPath::ms_szUsrDictFolderPath[i] = i < static_cast<int>(folder.size()) ? static_cast<u16>(folder[i]) : 0;
}

// Word i: two syllables spread over the pinyin ids, two ideographs.
void WordOf(int i, std::vector<u8>& syl, std::u16string& word) {
  // Word 1234 gets ids 34 and 3. A pair recurs only after 160,000 words, so within one benchmark
  // no two words share a reading.
  syl = UsrSyllables({static_cast<u16>(i % 400), static_cast<u16>((i / 400) % 400)});
  word = {static_cast<char16_t>(0x4E00 + i % 20000), static_cast<char16_t>(0x4E00 + (i * 7) % 20000)};
}

int CreateBig(t_usrDict& d, int words) {
  d.SetStdUsrDictID(e_usrDictMain);
  // The word count passed leaves 1000 above what the caller is about to add; callers take 1 as
  // success.
  return d.Create(u"b.bin", u"mem_bench_usr", u"mem_bench_usr_header_map", 8 << 20, words + 1000, 1000, true);
}

void BM_LearnTenThousandWords(benchmark::State& state) {
  t_tempDir dir("vd_usr_bench");
  SetFolder(dir.Folder());
  std::vector<u8> syl;
  std::u16string word;
  for (auto _ : state) {
    // A new dictionary each iteration, so learning starts from empty; creating and destroying it
    // are part of the time.
    t_usrDict d;
    if (CreateBig(d, 10000) != 1) state.SkipWithError("create");
    for (int i = 0; i < 10000; ++i) {
      WordOf(i, syl, word);
      t_userFreqAdd learner(1);
      benchmark::DoNotOptimize(d.Add(syl.data(), word.c_str(), learner, 0, e_dictUsrMain, false));
    }
  }
}
BENCHMARK(BM_LearnTenThousandWords)->Unit(benchmark::kMillisecond);

void BM_PrefixSearchInFiftyThousand(benchmark::State& state) {
  // Declared before the dictionary, so it is destroyed after it and the folder outlives its user.
  t_tempDir dir("vd_usr_bench");
  SetFolder(dir.Folder());
  t_usrDict d;
  if (CreateBig(d, 50000) != 1) state.SkipWithError("create");
  std::vector<u8> syl;
  std::u16string word;
  for (int i = 0; i < 50000; ++i) {
    WordOf(i, syl, word);
    t_userFreqAdd learner(1);
    (void)d.Add(syl.data(), word.c_str(), learner, 0, e_dictUsrMain, false);
  }
  // A typed "first syllable, then any syllable of a band".
  int q = 0;
  t_ResultSt res[64];
  for (auto _ : state) {
    const u16 first = static_cast<u16>(q++ % 400);
    const std::vector<u8> typed = UsrSyllables({first, 100});
    // Each stage is an id range, end first: for first = 7, {8, 7} and {140, 100}. The 50,000 words
    // use second ids 0 to 124, so 25 of them match (100 to 124), which fits the 64 results.
    const s_idStage st[2] = {{static_cast<i16>(first + 1), static_cast<i16>(first)}, {140, 100}};
    d.ClearStageCache();
    bool longer = false;
    benchmark::DoNotOptimize(d.MatchPrefixStage(typed.data(), st, res, 64, longer));
  }
}
BENCHMARK(BM_PrefixSearchInFiftyThousand);

void BM_SaveEightThousandWords(benchmark::State& state) {
  t_tempDir dir("vd_usr_bench");
  SetFolder(dir.Folder());
  t_usrDict d;
  if (CreateBig(d, 8000) != 1) state.SkipWithError("create");
  std::vector<u8> syl;
  std::u16string word;
  for (int i = 0; i < 8000; ++i) {
    WordOf(i, syl, word);
    t_userFreqAdd learner(1);
    (void)d.Add(syl.data(), word.c_str(), learner, 0, e_dictUsrMain, false);
  }
  // Nothing is added between saves: each iteration saves the same 8000 words, and filling stays
  // untimed.
  for (auto _ : state) benchmark::DoNotOptimize(d.SaveUsrDict());
}
BENCHMARK(BM_SaveEightThousandWords)->Unit(benchmark::kMillisecond);

}  // namespace
