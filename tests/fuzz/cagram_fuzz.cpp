// Attaches arbitrary bytes as a context n-gram table and runs every lookup on
// whatever attaches. With an odd first byte the input damages a valid table
// made by the writer instead, so that mutations reach past the header checks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dict/cagram_dict.h"
#include "testsupport/cagram_writer.h"
#include "testsupport/fuzz_image.h"
#include "testsupport/memory_dict_provider.h"

namespace {

const std::vector<u8>& GoodImage() {
  static const std::vector<u8> image = [] {
    t_cagramImageDesc d;
    for (u32 a = 1; a <= 5; ++a) {
      for (u32 b = 1; b <= 5; b += a) {
        d.pairs.push_back({a, b, 0, static_cast<u16>(a * 37 + b)});
        d.distances.push_back({b, a, 0, static_cast<u16>(a * 11 + b)});
        d.triples.push_back({a, b, 6 - b, static_cast<u16>(a * 91 + b)});
      }
    }
    std::vector<u8> b;
    (void)WriteCagramImage(d, b);
    return b;
  }();
  return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  t_fuzzInput in{data + 1, size - 1};
  const std::vector<u8> img = FuzzImage((data[0] & 1) != 0, in, GoodImage(), {2, 4});
  t_memoryDictProvider provider;
  t_dictBaseProviderScope scope(&provider);
  provider.SetFile("lumo_cagram.bin", img);
  t_cagram table;
  const bool attached = table.Attach(u"/sys/lumo_cagram.bin", u"mem_cagram_dic");
  if (attached != (table.GetRefusal() == t_cagram::e_accepted)) __builtin_trap();
  if (!attached) return 0;
  char result;
  for (u32 a = 0; a < 8; ++a)
    for (u32 b = 0; b < 8; ++b)
      for (u32 kb = 0; kb < 3; ++kb) {
        const char levels = static_cast<char>(in.More() ? in.Byte() : 7);
        (void)table.FindBigram(a, b, levels, result, static_cast<EKeyboardType>(kb));
        (void)table.FindDisgram(a, b, levels, result, static_cast<EKeyboardType>(kb));
        (void)table.FindTrigram(a, b, (a + b) % 8, levels, result, static_cast<EKeyboardType>(kb));
      }
  return 0;
}
