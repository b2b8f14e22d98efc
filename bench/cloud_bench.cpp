// What every pinyin conversion pays for the cloud request: its length and
// its bytes, for a short and a long input, with an application and a context
// word; and a lookup in a full cloud cache, hit and miss.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "adapt/cloud_cache.h"
#include "adapt/cloud_cache_layout.h"
#include "adapt/cloud_input.h"
#include "adapt/cloud_input_layout.h"
#include "runtime/parameters.h"

namespace {

void BM_CloudRequest(benchmark::State& state) {
  const int letters = static_cast<int>(state.range(0));
  t_parameters::DestroyInstance();
  t_parameters* p = t_parameters::GetInstance();
  p->SetKeyboardType(KEYBOARD_26KEY);
  p->SetInputType(INPUT_PINYIN);
  std::u16string input;
  for (int i = 0; i < letters; ++i) input.push_back(static_cast<char16_t>(u"zhongguorenmin"[i % 14]));
  (void)p->SetInputStr(input.c_str());
  p->SetPynetNodeCount(static_cast<u32>(letters));

  t_CloudInput in;
  (void)in.SetAppEnv(u"com.example.chat", 16);
  const u8 py[] = {4, 0, 10, 0, 11, 0};
  const u16 text[] = {2, u'今', u'天'};
  (void)in.SetAboveContextOfCloud(py, text, 3);
  t_cloudRecentWords w;
  w.m_nCount = 3;
  w.m_nNewestIndex = 0;
  for (int r = 0; r < 3; ++r) {
    w.m_aLength[r] = 2;
    w.m_aPyIds[r][0] = w.m_aPyIds[r][1] = 20;
    w.m_aText[r][0] = w.m_aText[r][1] = u'好';
  }
  in.SetRecentWords(&w);

  char buffer[n_cloudRequestLayout::c_nRequestBufferBytes];
  for (auto _ : state) {
    const u32 L = in.CalcSerializedLength();
    const int ok = in.SerializeTo(buffer, static_cast<int>(L), false);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(buffer);
  }
  state.counters["request_bytes"] = static_cast<double>(in.GetSerializedLength());
  t_parameters::DestroyInstance();
}
BENCHMARK(BM_CloudRequest)->Arg(10)->Arg(40);

void BM_CloudCacheGet(benchmark::State& state) {
  const bool hit = state.range(0) != 0;
  t_cloudCache::DestroyInstance();
  t_cloudCache* c = t_cloudCache::GetInstance();
  if (!c->Init()) {
    state.SkipWithError("no cache");
    return;
  }
  // Requests of a typical length, every slot of the short cache filled.
  std::vector<std::string> keys;
  const std::string reply(100, 'r');
  for (int i = 0; i < n_cloudCacheLayout::c_shortCache.m_nCapacity; ++i) {
    keys.push_back(std::string(60, 'q') + std::to_string(i));
    (void)c->Add(keys.back().data(), static_cast<int>(keys.back().size()),
                 reinterpret_cast<const unsigned char*>(reply.data()), reply.size());
  }
  const std::string missing = std::string(60, 'q') + "missing";
  size_t i = 0;
  for (auto _ : state) {
    const std::string& k = hit ? keys[i++ % keys.size()] : missing;
    int len = 0;
    const unsigned char* v = c->Get(k.data(), static_cast<int>(k.size()), len);
    benchmark::DoNotOptimize(v);
  }
  t_cloudCache::DestroyInstance();
}
BENCHMARK(BM_CloudCacheGet)->Arg(1)->Arg(0);

}  // namespace
