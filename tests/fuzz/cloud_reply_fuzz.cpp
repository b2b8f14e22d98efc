// Arbitrary bytes and lengths as a cloud reply through the core engine's
// ParseCloudResult with the cloud cache open, then GetCloudCacheResult for
// the same request. The first bytes steer the request's length, the length
// handed in and which header fields are made to hold, so that inputs reach
// the record walk; the rest is the reply. An accepted reply must give a page
// of cloud candidates and come back from the cache byte for byte (when the
// pair fits it); a refusal must name its cause, leave an empty page and
// cache nothing. Any read past the reply's bytes is an overflow the
// sanitizers report.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <memory>
#include <vector>

#include "adapt/cloud_cache.h"
#include "adapt/cloud_cache_layout.h"
#include "adapt/cloud_input_layout.h"
#include "convert/cloud_result_layout.h"
#include "engine/cloud_reply_layout.h"
#include "engine/result_page.h"
#include "runtime/byte_writer.h"
#include "runtime/cand_entry.h"
#include "runtime/parameters.h"
#include "testsupport/cloud_manager_fake.h"
#include "testsupport/cloud_reply_writer.h"

namespace {

using namespace n_cloudReplyLayout;

// Header fields an input may ask to hold, so that the walk is reached.
enum e_fix : uint8_t {
  e_fixLength = 1,  // the length field says the length minus 2
  e_fixKind = 2,    // the reply kind
  e_fixCount = 4,   // a count of 1 to 4
  e_written = 0x80, // the reply is written from the bytes by the reply writer, then cut
};

t_cloudEngineFake* Engine() {
  static t_cloudEngineFake* engine = [] {
    auto* e = new t_cloudEngineFake(u"/nonexistent", nullptr);
    (void)e->Active(INPUT_PINYIN);
    if (!e->Fake() || !e->OpenCloudCache()) __builtin_trap();
    return e;
  }();
  return engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  t_cloudEngineFake* engine = Engine();
  t_parameters* settings = t_parameters::GetInstance();
  settings->SetInputType(INPUT_PINYIN);
  settings->SetCloud(true);
  t_cloudCache* cache = t_cloudCache::GetInstance();
  cache->Reset();

  // The request: 0 (none) or a pattern of 14 to 269 bytes.
  const int requestLength = data[0] == 0 ? 0 : static_cast<int>(n_cloudRequestLayout::c_nMinRequestLength) + data[0];
  std::vector<u8> request(static_cast<size_t>(requestLength));
  for (size_t i = 0; i < request.size(); ++i) request[i] = static_cast<u8>(i * 7 + data[1]);
  if (requestLength) StoreLe16(request.data(), static_cast<u32>(requestLength));
  engine->Fake()->SetRequest(request);

  const uint8_t fix = data[1];
  const uint8_t cut = data[2];
  std::vector<u8> bytes(data + 3, data + size);
  if (fix & e_written) {
    bytes = WriteCloudReplyFromBytes(data + 3, size - 3, 1 + (fix >> 3) % 4, 6, 16);
    // Cut off the end; the length field states the whole, or (asked to
    // hold) what is left, so that the record walk meets the cut.
    bytes.resize(bytes.size() - std::min<size_t>(bytes.size(), cut & 0x1F));
    if ((fix & e_fixLength) && bytes.size() >= c_nLengthFieldSize)
      StoreLe16(bytes.data() + c_nOffLength, static_cast<u32>(LengthField(bytes.size())));
  }
  // An exact copy: the reply's own bytes are all there is.
  const size_t n = bytes.size();
  std::unique_ptr<u8[]> reply(new u8[n ? n : 1]);
  if (n) std::memcpy(reply.get(), bytes.data(), n);
  // The length handed in: the bytes, fewer, or (rarely) a negative one.
  int length = static_cast<int>(n) - (cut & 0x3F);
  if (length < 0) length = cut & 0x40 ? length : 0;
  if (fix & e_written) length = static_cast<int>(n);
  if (!(fix & e_written) && length > 0 && static_cast<size_t>(length) >= c_nHeaderSize) {
    if (fix & e_fixLength) StoreLe16(reply.get() + c_nOffLength, static_cast<u32>(LengthField(static_cast<size_t>(length))));
    if (fix & e_fixKind) reply[c_nOffKind] = c_nReplyKind;
    if (fix & e_fixCount) StoreLe16(reply.get() + c_nOffCount, static_cast<u32>(1 + (fix >> 3) % 4));
  }

  CVordaCoreResult page;
  const int parsed = engine->ParseCloudResult(reply.get(), length, page);
  const auto why = engine->GetCloudReplyRefusal();
  if ((parsed != 0) != (why == CVordaCoreEngine::e_cloudReplyAccepted)) __builtin_trap();
  if (!parsed && (page.Count() != 0 || page.Capacity() != 0)) __builtin_trap();
  if (parsed) {
    if (page.Count() < 1 || page.Count() > n_cloudResultLayout::c_nMaxKeptRecords) __builtin_trap();
    for (int i = 0; i < page.Count(); ++i)
      if (!page.Entry(i) || page.Entry(i)->m_eDictType != e_dictCloud) __builtin_trap();
  }

  char ask[1] = {0};
  unsigned int got = 0;
  const unsigned char* cached = engine->GetCloudCacheResult(ask, 1, got);
  const u32 most = n_cloudCacheLayout::MaxPairBytes(n_cloudCacheLayout::c_longCache);
  const bool fits = requestLength > 0 && static_cast<u32>(requestLength) <= most && length >= 0 &&
                    static_cast<u32>(length) <= most;
  if (!parsed && (cached || got != 0)) __builtin_trap();
  if (parsed && fits) {
    if (!cached || got != static_cast<unsigned int>(length) || std::memcmp(cached, reply.get(), got) != 0)
      __builtin_trap();
    // The copy parses as the reply did, and is not stored a second time.
    const int pairs = cache->ShortCache().Count() + cache->LongCache().Count();
    CVordaCoreResult again;
    if (!engine->ParseCloudResult(const_cast<unsigned char*>(cached), static_cast<int>(got), again)) __builtin_trap();
    if (again.Count() != page.Count()) __builtin_trap();
    if (cache->ShortCache().Count() + cache->LongCache().Count() != pairs) __builtin_trap();
  }
  if (parsed && !fits && cached) __builtin_trap();
  return 0;
}
