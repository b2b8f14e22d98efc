// Attaches arbitrary bytes as a word-pair table and runs every lookup on
// whatever attaches. With an odd first byte the input damages a valid table
// made by the writer instead, so that mutations reach past the header checks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dict/bigram_dict.h"
#include "runtime/heap.h"
#include "testsupport/bigram_writer.h"
#include "testsupport/fuzz_image.h"
#include "testsupport/memory_dict_provider.h"

namespace {

const std::vector<u8>& GoodImage() {
  static const std::vector<u8> image = [] {
    t_bigramImageDesc d;
    d.scores = {50, 0, -100, -101, -300};
    d.defaultScore = 80;
    for (u32 l = 1; l <= 6; ++l)
      for (u32 r = 1; r <= 6; r += l) d.pairs.push_back({l, r | (l % 3 == 0 ? 0x10000u : 0u), static_cast<u8>((l + r) % 6)});
    std::vector<u8> b;
    (void)WriteBigramImage(d, b);
    return b;
  }();
  return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  t_fuzzInput in{data + 1, size - 1};
  const std::vector<u8> img = FuzzImage((data[0] & 1) != 0, in, GoodImage());
  t_memoryDictProvider provider;
  t_dictBaseProviderScope scope(&provider);
  provider.SetFile("lumo_bigram.bin", img);
  t_Bigram bigram;
  const bool attached = bigram.Attach(u"/sys/lumo_bigram.bin", u"mem_gram_dic");
  // A refusal always names its cause.
  if (attached != (bigram.GetRefusal() == t_Bigram::e_accepted)) __builtin_trap();
  if (!attached) return 0;
  t_heap heap;
  const u32 span = bigram.GetLeftCount() + 2;
  for (u32 l = 0; l < span && l < 64; ++l) {
    for (u32 r = 0; r < 8; ++r) {
      i16 s, range;
      (void)bigram.FindBigram(l, r);
      (void)bigram.FindBigram(l, r | 0x10000);
      (void)bigram.FindBigramWithScore(l, r, s);
      (void)bigram.DecideBigramWithScoreAndRange(l, r, range, s);
    }
    u32* ids;
    i16* scores;
    (void)bigram.FindAllRightGram(l, ids, scores, heap);
    // The reads of one left word's lists agree with the lookups: a right
    // word whose follower bit is clear scores the default, and no score is
    // below the lowest ones.
    const t_Bigram::t_followers f = bigram.Followers(l);
    const i16 low = bigram.LowestFollowerScore(f);
    u64 bits[2];
    if (bigram.FollowerBits(f, bits, 2) != low) __builtin_trap();
    for (u32 r = 0; r < 8; ++r) {
      for (u32 right : {r, r | 0x10000u}) {
        const i16 s = bigram.FindFollowerBigram(f, right);
        const u32 bit = t_Bigram::FollowerBit(right, 2);
        if (s != bigram.FindBigram(l, right) || s < low || s < bigram.LowestScore()) __builtin_trap();
        if (!((bits[bit / 64] >> (bit % 64)) & 1) && s != bigram.GetDefaultScore()) __builtin_trap();
      }
    }
  }
  u32 uuids[16];
  u8 indexes[16];
  while (in.More()) {
    const u32 first = in.Byte(), last = in.Byte();
    u8 index;
    (void)bigram.FindRightId(in.Byte(), first, last, index);
    (void)bigram.FindRightUuidAndScore(first, last, uuids, indexes, 16, in.Byte() & 1);
  }
  return 0;
}
