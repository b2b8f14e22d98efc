#include "runtime/record_stores.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

// Clears and copies n bytes at an odd offset of a guarded buffer: exactly
// those bytes change, whatever the tail.
template <size_t n>
void CheckSize() {
  SCOPED_TRACE(n);
  constexpr size_t c_nGuard = 24;
  std::vector<unsigned char> buf(n + 2 * c_nGuard + 1, 0xA5);
  unsigned char* at = buf.data() + c_nGuard + 1;
  record_stores::Clear<n>(at);
  for (size_t i = 0; i < buf.size(); ++i) {
    const bool inside = i >= c_nGuard + 1 && i < c_nGuard + 1 + n;
    ASSERT_EQ(buf[i], inside ? 0 : 0xA5) << i;
  }
  std::vector<unsigned char> from(n + 3);
  for (size_t i = 0; i < from.size(); ++i) from[i] = static_cast<unsigned char>(i * 7 + 1);
  record_stores::Copy<n>(at, from.data() + 3);
  for (size_t i = 0; i < buf.size(); ++i) {
    const bool inside = i >= c_nGuard + 1 && i < c_nGuard + 1 + n;
    ASSERT_EQ(buf[i], inside ? from[i - c_nGuard - 1 + 3] : 0xA5) << i;
  }
}

TEST(RecordStores, ClearAndCopyTouchExactlyTheRecord) {
  CheckSize<1>();
  CheckSize<15>();
  CheckSize<16>();
  CheckSize<17>();
  CheckSize<152>();
  CheckSize<513>();
  CheckSize<688>();
}

}  // namespace
