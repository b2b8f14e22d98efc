// Feeds arbitrary text to the calculator: every answer is either a refusal
// that leaves the output alone or a terminated number text within the room.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "convert/calculator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Bytes become units: half of the inputs as single bytes, so that the
  // grammar's ASCII is reached often, the rest as little-endian pairs.
  std::vector<u16> text;
  if (size > 0 && (data[0] & 1)) {
    for (size_t i = 1; i + 1 < size; i += 2) text.push_back(static_cast<u16>(data[i] | (data[i + 1] << 8)));
  } else {
    for (size_t i = 1; i < size; ++i) text.push_back(data[i]);
  }
  for (u16& u : text)
    if (u == 0) u = u'1';
  text.push_back(0);
  const int capacity = size > 0 ? 1 + data[0] % 64 : 64;
  t_calculator calc;
  u16 out[65];
  for (u16& u : out) u = u'#';
  const int got = calc.calcSzResult(text.data(), out, capacity);
  if (got) {
    int n = 0;
    while (n < capacity && out[n]) ++n;
    if (n >= capacity) __builtin_trap();
  } else if (out[0] != u'#') {
    __builtin_trap();
  }
  u16 pct[32];
  (void)calc.getSzPercent(pct, 32);
  return 0;
}
