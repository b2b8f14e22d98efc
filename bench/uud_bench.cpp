// Export of a 20,000-word user dictionary to an exchange file, and the merge
// of that file into an empty dictionary (its save included).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "celldict/uud_exchange.h"
#include "dict/dict_folder_path.h"
#include "dict/py_tree.h"
#include "dict/usr_dict.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/py_tree_writer.h"
#include "testsupport/temp_dir.h"
#include "testsupport/usr_dict_writer.h"

namespace {

constexpr int c_nWords = 20000;

void SetFolder(const std::string& folder) {
  for (int i = 0; i < t_DictFolderPath::c_nCapacity; ++i)
    t_DictFolderPath::ms_szUsrDictFolderPath[i] = i < static_cast<int>(folder.size()) ? static_cast<u16>(folder[i]) : 0;
}

int CreateBig(t_usrDict& d, const char16_t* file) {
  d.SetStdUsrDictID(e_usrDictMain);
  return d.Create(reinterpret_cast<const u16*>(file), u"mem_bench_uud", u"mem_bench_uud_header_map", 8 << 20,
                  c_nWords + 1000, 1000, true);
}

// The folder, the letter tree and a dictionary of 20,000 two-syllable words.
struct t_setup {
  t_tempDir dir{"vd_uud_bench"};
  t_memoryDictProvider provider;
  t_dictBaseProviderScope scope{&provider};
  t_pyTree tree;
  bool ok = false;

  t_setup() {
    SetFolder(dir.Folder());
    std::vector<u8> img;
    ok = WritePyTreeImage(EnginePyTreeDesc(), img) && provider.SetFile("lumo_py.bin", img) && tree.Attach(u"/sys");
  }
  bool Fill(t_usrDict& d) const {
    for (int i = 0; i < c_nWords; ++i) {
      const std::vector<u8> syl = UsrSyllables({static_cast<u16>(i % 400), static_cast<u16>((i / 400) % 400)});
      const std::u16string word = {static_cast<char16_t>(0x4E00 + i % 20000), static_cast<char16_t>(0x4E00 + (i * 7) % 20000)};
      t_userFreqReplace learner(static_cast<u16>(1 + i % 500));
      if (d.Add(syl.data(), reinterpret_cast<const u16*>(word.c_str()), learner, 0, e_dictUsrMainB, false) != 1)
        return false;
    }
    return true;
  }
};

void BM_ExportTwentyThousandWords(benchmark::State& state) {
  t_setup s;
  t_usrDict d;
  if (!s.ok || CreateBig(d, u"a.bin") != 1 || !s.Fill(d)) state.SkipWithError("set-up");
  const std::u16string path = s.dir.Path16("e.uud");
  for (auto _ : state)
    benchmark::DoNotOptimize(ExportUsrDictToUUD(reinterpret_cast<const u16*>(path.c_str()), &d, &s.tree, true));
}
BENCHMARK(BM_ExportTwentyThousandWords)->Unit(benchmark::kMillisecond);

void BM_ImportTwentyThousandWords(benchmark::State& state) {
  t_setup s;
  const std::u16string path = s.dir.Path16("e.uud");
  {
    t_usrDict d;
    if (!s.ok || CreateBig(d, u"a.bin") != 1 || !s.Fill(d) ||
        ExportUsrDictToUUD(reinterpret_cast<const u16*>(path.c_str()), &d, &s.tree, true) != c_nWords)
      state.SkipWithError("set-up");
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::remove(s.dir.Path("b.bin").c_str());
    {
      t_usrDict d;
      if (CreateBig(d, u"b.bin") != 1) state.SkipWithError("create");
      state.ResumeTiming();
      benchmark::DoNotOptimize(MergeUUDIntoUsrDict(reinterpret_cast<const u16*>(path.c_str()), &d, &s.tree, e_dictUsrMainB));
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ImportTwentyThousandWords)->Unit(benchmark::kMillisecond);

}  // namespace
