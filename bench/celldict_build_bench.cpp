// Building the extension image from five cell dictionaries of 20,000 words
// each (100,000 words, a fifth of them shared with the next file), written by
// the test writer into a temporary folder once. Reports the time of a whole
// build (open, attach, merge, fold, lay out) and the build heap's pool size.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "celldict/qdx_builder.h"
#include "dict/syllable_table.h"
#include "runtime/file_read.h"
#include "runtime/heap.h"
#include "testsupport/qdix_writer.h"
#include "testsupport/temp_dir.h"

namespace {

constexpr int c_nFiles = 5;
constexpr int c_nWordsPerFile = 20000;

const char* const kSyllables[] = {"a", "ba", "bei", "chang", "da", "de", "fang", "guo", "hao", "jia", "jing", "li",
                                  "ma", "ni", "qing", "ren", "shang", "shi", "tian", "wo", "xiao", "yi", "zhong", "zi"};

struct t_files {
  t_tempDir dir{"vd_cell_bench"};
  std::vector<std::u16string> paths;

  t_files() {
    const int n = static_cast<int>(sizeof kSyllables / sizeof kSyllables[0]);
    for (int f = 0; f < c_nFiles; ++f) {
      std::vector<t_qdixSampleWord> words;
      // Words k of file f: the last fifth is the first fifth of the next file.
      const int first = f * (c_nWordsPerFile - c_nWordsPerFile / 5);
      for (int k = first; k < first + c_nWordsPerFile; ++k) {
        t_qdixSampleWord w;
        w.pinyin = std::string(kSyllables[k % n]) + " " + kSyllables[(k / n) % n];
        w.text = {static_cast<char16_t>(0x4E00 + k % 7000), static_cast<char16_t>(0x4E00 + k / 7000)};
        w.weight = static_cast<float>(k % 1000);
        words.push_back(w);
      }
      t_qdixImage img;
      if (!WriteQdixImage(SampleQdixDesc(words, static_cast<u16>(f + 1), u"bench"), img)) return;
      const std::string name = "f" + std::to_string(f) + ".qdix";
      if (!dir.Put(name, std::string(img.bytes.begin(), img.bytes.end()))) return;
      paths.push_back(dir.Path16(name));
    }
  }
};

void BM_BuildFiveFiles(benchmark::State& state) {
  static t_files files;
  if (files.paths.size() != c_nFiles) {
    state.SkipWithError("sample files could not be written");
    return;
  }
  size_t poolBytes = 0, imageBytes = 0;
  for (auto _ : state) {
    std::unique_ptr<t_fileRead> readers[c_nFiles];
    t_fileRead* ptrs[c_nFiles];
    for (int i = 0; i < c_nFiles; ++i) {
      readers[i] = std::make_unique<t_fileRead>();
      if (readers[i]->Open(files.paths[i].c_str()) != 1) return state.SkipWithError("open failed");
      ptrs[i] = readers[i].get();
    }
    t_heap heap;
    t_qdxBuilder_ng builder(c_nFiles, &heap);
    s_cellDictOutput out;
    u8* image = nullptr;
    u32 size = 0;
    if (!builder.Attach(ptrs, nullptr, &out, &heap, -1) || !builder.Build(image, size, &heap))
      return state.SkipWithError("build failed");
    benchmark::DoNotOptimize(image);
    poolBytes = heap.GetPool()->GetPoolSize();
    imageBytes = size;
  }
  state.counters["heap_bytes"] = static_cast<double>(poolBytes);
  state.counters["image_bytes"] = static_cast<double>(imageBytes);
  state.counters["words"] = c_nFiles * c_nWordsPerFile;
}
BENCHMARK(BM_BuildFiveFiles)->Unit(benchmark::kMillisecond);

}  // namespace
