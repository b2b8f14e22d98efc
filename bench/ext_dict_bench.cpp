// MatchPrefixStage1 on an extension image of 100,000 words (400 first
// syllables x 250 second ones, one word each), built once from a cell
// dictionary written by the test writer. Each iteration is one call; the
// queries cycle through exact matches, one-stage ranges and two-stage
// ranges. Repetitions report the median and the tail (slowest repetition) of
// the time per call.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "celldict/ext_dict.h"
#include "celldict/qdx_builder.h"
#include "dict/usr_dict.h"
#include "runtime/file_read.h"
#include "runtime/heap.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/qdix_writer.h"
#include "testsupport/temp_dir.h"

namespace {

constexpr u16 c_nFirstIds = 400;
constexpr u16 c_nSecondIds = 250;

// Passes the words through a temporary cell dictionary file into t_qdxBuilder_ng. A failure at any
// step gives an empty vector, which BM_MatchPrefixStage1 turns into a skipped run.
std::vector<u8> BuildImage() {
  t_qdixDesc d;
  for (u16 a = 0; a < c_nFirstIds; ++a)
    for (u16 b = 0; b < c_nSecondIds; ++b) {
      t_qdixGroup g;
      g.pyIds = {a, b};
      t_qdixWord w;
      w.text = {static_cast<char16_t>(0x4E00 + a), static_cast<char16_t>(0x4E00 + b)};
      w.weight = static_cast<float>(b);
      g.words = {w};
      d.groups.push_back(g);
    }
  t_qdixImage img;
  if (!WriteQdixImage(d, img)) return {};
  t_tempDir dir("vd_ext_bench");
  if (!dir.Put("f.qdix", std::string(img.bytes.begin(), img.bytes.end()))) return {};
  t_fileRead f;
  if (f.Open(dir.Path16("f.qdix").c_str()) != 1) return {};
  t_fileRead* files[1] = {&f};
  t_heap heap;
  t_qdxBuilder_ng builder(1, &heap);
  s_cellDictOutput out;
  u8* image = nullptr;
  u32 size = 0;
  if (!builder.Attach(files, nullptr, &out, &heap, -1) || !builder.Build(image, size, &heap)) return {};
  // Copied out because heap, which Build was given, ends with this function.
  return std::vector<u8>(image, image + size);
}

// One lookup: py holds the byte length of the ids and then the ids, low byte first; stages holds
// one id range per syllable, the exclusive end before the start.
struct t_query {
  std::vector<u8> py;
  std::vector<s_idStage> stages;
};

std::vector<t_query> Queries() {
  std::vector<t_query> q;
  for (u16 k = 0; k < 64; ++k) {
    // The moduli leave room for the widest ranges below: a is at most 391, so a + 4 stays within
    // 400, and b is at most 241, so b + 6 stays within 250.
    const u16 a = static_cast<u16>((k * 37) % (c_nFirstIds - 8)), b = static_cast<u16>((k * 53) % (c_nSecondIds - 8));
    t_query t;
    // For k = 10, a is 370 and b is 46, giving the bytes 4, 0, 114, 1, 46, 0.
    t.py = {4, 0, static_cast<u8>(a), static_cast<u8>(a >> 8), static_cast<u8>(b), static_cast<u8>(b >> 8)};
    // In the image these ranges cover 1, 6 and 4 x 6 = 24 words respectively.
    switch (k % 3) {
      case 0: t.stages = {{static_cast<i16>(a + 1), static_cast<i16>(a)}, {static_cast<i16>(b + 1), static_cast<i16>(b)}}; break;
      case 1: t.stages = {{static_cast<i16>(a + 1), static_cast<i16>(a)}, {static_cast<i16>(b + 6), static_cast<i16>(b)}}; break;
      default: t.stages = {{static_cast<i16>(a + 4), static_cast<i16>(a)}, {static_cast<i16>(b + 6), static_cast<i16>(b)}}; break;
    }
    q.push_back(t);
  }
  return q;
}

void BM_MatchPrefixStage1(benchmark::State& state) {
  // Static because the function is entered again for each repetition; an empty result is kept too,
  // so a failed build is not retried.
  static const std::vector<u8> image = BuildImage();
  if (image.empty()) return state.SkipWithError("image could not be built");
  t_memoryDictProvider provider;
  (void)provider.SetFile("lumo_ext.bin", image);
  t_dictBaseProviderScope scope(&provider);
  t_heap heap;
  t_extDict_ng ext(nullptr, &heap);
  if (!ext.Attach(u"/bench/lumo_ext.bin", u"mem_ext_dict")) return state.SkipWithError("attach failed");
  static const std::vector<t_query> queries = Queries();
  int idx[t_extDict_ng::c_nMaxIndexes];
  size_t k = 0;
  for (auto _ : state) {
    const t_query& q = queries[k++ % queries.size()];
    bool found = false;
    int count = 0;
    benchmark::DoNotOptimize(ext.MatchPrefixStage1(q.py.data(), q.stages.data(), found, count, idx));
    benchmark::DoNotOptimize(count);
  }
  state.counters["words"] = static_cast<double>(c_nFirstIds) * c_nSecondIds;
}
// Each repetition yields one mean time per call, so "tail" is the largest of 15 means, not the
// slowest single call.
BENCHMARK(BM_MatchPrefixStage1)
    ->Unit(benchmark::kNanosecond)
    ->Repetitions(15)
    ->ComputeStatistics("tail", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true);

}  // namespace
