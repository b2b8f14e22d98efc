// The cost a commit adds for the user profile and the typing statistics: the
// profile takes the word (length histogram and feature list lookup over a
// list of 20,000 words) and the statistics take the report. Reports the
// general-heap allocations a commit makes (there should be none).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "adapt/input_statistics.h"
#include "adapt/usr_archives.h"
#include "bench/alloc_counter.h"
#include "dict/dict_folder_path.h"
#include "testsupport/temp_dir.h"
#include "testsupport/usr_profile_writer.h"

namespace {

void SetFolder(u16* dst, const std::string& folder) {
  for (int i = 0; i < t_DictFolderPath::c_nCapacity; ++i)
    dst[i] = i < static_cast<int>(folder.size()) ? static_cast<u16>(folder[i]) : 0;
}

std::u16string WordOf(int i) {
  return {static_cast<char16_t>(0x4E00 + i % 20000), static_cast<char16_t>(0x4E00 + (i * 7) % 20000)};
}

void BM_CommitToProfileAndStatistics(benchmark::State& state) {
  t_tempDir dir("vd_profile_bench");
  SetFolder(t_DictFolderPath::ms_szUsrDictFolderPath, dir.Folder());
  SetFolder(t_DictFolderPath::ms_szSysDictFolderPath, dir.Folder());
  t_featureListDesc list;
  list.charMask = 0x3C3C;
  for (int i = 0; i < 20000; ++i) list.entries.push_back({WordOf(i * 3), i % 17});
  const std::vector<u8> bytes = WriteFeatureListFile(list);
  if (!dir.Put("lumo_fw_lt.bin", std::string(bytes.begin(), bytes.end()))) state.SkipWithError("list");
  t_usrArchives* profile = t_usrArchives::GetInstance();
  t_inputStatistics stats;
  if (!profile || !stats.SetFolder()) state.SkipWithError("set-up");
  std::vector<std::u16string> words;
  for (int i = 0; i < 1024; ++i) words.push_back(WordOf(i * 5));
  u64 t = u64{0x18D} << 32;
  size_t k = 0;
  const long before = n_allocCounter::Count();
  for (auto _ : state) {
    const std::u16string& w = words[k++ & 1023];
    s_committedWord c;
    c.m_pWord = w.c_str();
    c.m_nWordSize = static_cast<int>(w.size());
    profile->PushUsrInput(&c);
    t += 700;
    benchmark::DoNotOptimize(stats.AddWord(2, static_cast<unsigned>(t >> 32), static_cast<unsigned>(t)));
  }
  state.counters["allocs_per_commit"] =
      benchmark::Counter(static_cast<double>(n_allocCounter::Count() - before) / static_cast<double>(state.iterations()));
  t_usrArchives::DestroyInstance();
  SetFolder(t_DictFolderPath::ms_szUsrDictFolderPath, "");
  SetFolder(t_DictFolderPath::ms_szSysDictFolderPath, "");
}
BENCHMARK(BM_CommitToProfileAndStatistics);

}  // namespace
