// Attaching serialised string maps (the instant-message store's form): time
// must grow with the image, not with entries x key length, both for images
// of many long keys and for crafted ones whose records share one long key.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "runtime/hash_map.h"
#include "testsupport/hash_map_image.h"

namespace {

// About kib KiB of distinct 500-unit keys with short values.
std::vector<u8> LongKeysImage(int kib) {
  const int count = kib * 1024 / 1010;
  std::vector<t_hmImageEntry> list(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    list[static_cast<size_t>(i)].m_key16 = std::u16string(495, u'k') + std::u16string(1, static_cast<char16_t>(0x4E00 + i));
    list[static_cast<size_t>(i)].m_value16 = u"v";
  }
  return BuildHashMapImage(static_cast<u32>(count / 4 + 1), list, false, false);
}

void BM_AttachLongKeys(benchmark::State& state) {
  const std::vector<u8> img = LongKeysImage(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    t_hashMapSerialReader r;
    benchmark::DoNotOptimize(r.Attach(img.data(), img.size(), t_hashMapSerialReader::KEY_STR16,
                                      t_hashMapSerialReader::VALUE_STR16));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(img.size()));
}
BENCHMARK(BM_AttachLongKeys)->Arg(100)->Arg(250)->Arg(500)->Arg(1000);

void BM_AttachSharedKey(benchmark::State& state) {
  // 65535 records over one key that fills the rest of the image.
  const u32 keyUnits = static_cast<u32>(state.range(0) * 1024 / 2);
  const std::vector<u8> img = BuildSharedKeyHashMapImage(65535, keyUnits);
  for (auto _ : state) {
    t_hashMapSerialReader r;
    benchmark::DoNotOptimize(r.Attach(img.data(), img.size(), t_hashMapSerialReader::KEY_STR16,
                                      t_hashMapSerialReader::VALUE_I32));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(img.size()));
}
BENCHMARK(BM_AttachSharedKey)->Arg(100)->Arg(250)->Arg(500)->Arg(1000);

}  // namespace
