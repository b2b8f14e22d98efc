// Arbitrary Add, Get, CopyOut and Reset sequences on the cloud cache, checked
// step by step against the plain reference model: any disagreement, and any
// write past the block that the sanitizers see, is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "adapt/cloud_cache.h"
#include "testsupport/cloud_cache_model.h"

namespace {

struct t_reader {
  const uint8_t* p;
  size_t n;
  size_t at = 0;
  bool More() const { return at < n; }
  uint8_t Byte() { return at < n ? p[at++] : 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  t_cloudCache::DestroyInstance();
  t_cloudCache* cache = t_cloudCache::GetInstance();
  if (!cache || !cache->Init()) __builtin_trap();
  t_cloudCacheModel model;
  t_reader r{data, size};
  while (r.More()) {
    const uint8_t op = r.Byte();
    // Keys from a small alphabet, so that lookups hit and keys repeat.
    const size_t keyLen = (op & 0x40) ? 120 + r.Byte() % 140 : r.Byte() % 6;
    std::string key(keyLen, static_cast<char>('a' + (r.Byte() & 3)));
    if (!key.empty()) key[0] = static_cast<char>(r.Byte());
    switch (op & 3) {
      case 0:
      case 1: {
        const size_t valueLen = (static_cast<size_t>(r.Byte()) << 1 | (op >> 7)) % 300;
        const std::string value(valueLen, static_cast<char>(r.Byte()));
        const bool got = cache->Add(key.data(), static_cast<int>(key.size()),
                                    reinterpret_cast<const unsigned char*>(value.data()), value.size());
        if (got != model.Add(key, value)) __builtin_trap();
        break;
      }
      case 2: {
        std::string want;
        const bool hit = model.Get(key, want);
        unsigned char out[256];
        int len = -1;
        const bool copied = cache->CopyOut(key.data(), static_cast<int>(key.size()), out, sizeof out, len);
        if (copied != hit) __builtin_trap();
        if (hit && std::string(reinterpret_cast<char*>(out), static_cast<size_t>(len)) != want) __builtin_trap();
        break;
      }
      default:
        if (op & 0x20) {
          cache->Reset();
          model.Reset();
        }
        break;
    }
  }
  t_cloudCache::DestroyInstance();
  return 0;
}
