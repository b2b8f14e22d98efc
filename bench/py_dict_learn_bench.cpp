// Learning a committed word through the dictionary facade over the complete
// sample data folder: under every reading of its characters (the tone table
// gives them) and under the syllables of an imported pinyin text. Each
// iteration is one learning into the working copy of the main user
// dictionary; the file is not written. The data comes from build/data when
// it holds the sample files (tools/make_sample_data), else it is built in
// memory during set-up.
#include <benchmark/benchmark.h>

#include <memory>

#include "dict/dict_folder_path.h"
#include "dict/py_dict_interface.h"
#include "dict/py_tree.h"
#include "dict/single_word_tone_string.h"
#include "dict/sys_dict.h"
#include "runtime/heap.h"
#include "runtime/str16.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/sample_data.h"
#include "testsupport/temp_dir.h"

namespace {

const u16* U(const char16_t* s) { return reinterpret_cast<const u16*>(s); }

struct t_sample {
  t_memoryDictProvider provider;
  t_tempDir user{"vd_learn_bench"};
  t_heap heap;
  std::unique_ptr<t_pyDictInterface> facade;

  t_sample() {
    SetDictBaseProvider(&provider);
    if (!ServeSampleData(provider, "build/data", 20)) return;
    s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/data");
    if (!user.IsValid() ||
        !WidenPathUtf8(user.Folder().c_str(), t_DictFolderPath::ms_szUsrDictFolderPath, t_DictFolderPath::c_nCapacity))
      return;
    facade.reset(new t_pyDictInterface(&heap));
    if (!facade->LoadDict()) facade.reset();
  }
};

t_sample& Sample() {
  static t_sample* s = new t_sample();
  return *s;
}

void BM_LearnWordUnderItsReadings(benchmark::State& state) {
  t_pyDictInterface* f = Sample().facade.get();
  if (!f || !CSingleWordToneString::Instance()->IsLoaded()) {
    state.SkipWithError("no sample data");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(f->LearnWord(U(u"银行行长"), e_dictUsrMain, 0, &Sample().heap));
}
BENCHMARK(BM_LearnWordUnderItsReadings);

void BM_LearnWordFromPinyinText(benchmark::State& state) {
  t_pyDictInterface* f = Sample().facade.get();
  if (!f) {
    state.SkipWithError("no sample data");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(f->LearnWord(U(u"你好"), U(u"ni'hao"), 0, &Sample().heap, 1, e_dictUsrMain,
                                          t_pyDictInterface::e_addStep));
}
BENCHMARK(BM_LearnWordFromPinyinText);

}  // namespace
