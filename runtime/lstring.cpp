#include "runtime/lstring.h"

#include <cstring>

namespace n_lstring {

namespace {

inline u16 Unit(const u8* p, int i) { return ReadLe16(p + 2 * i); }

inline int ByLength(int alen, int blen) { return alen < blen ? -1 : (alen > blen ? 1 : 0); }

inline bool IsUpper(u16 c) { return c >= u'A' && c <= u'Z'; }

inline u8 FoldByte(u8 c) { return (c >= 'A' && c <= 'Z') ? static_cast<u8>(c + 32) : c; }

// Shared unit loop of UicodeCompare and Compare.
int CompareUnits(const u8* a, int alenBytes, const u8* b, int blenBytes) {
  const int n = (alenBytes < blenBytes ? alenBytes : blenBytes) / 2;
  for (int i = 0; i < n; ++i) {
    const u16 ua = Unit(a, i);
    const u16 ub = Unit(b, i);
    if (ua != ub) return ua < ub ? -2 : 2;
  }
  return ByLength(alenBytes, blenBytes);
}

}  // namespace

int Compare(const void* a, const void* b) {
  return CompareUnits(Body(a), ByteLen(a), Body(b), ByteLen(b));
}

int ewmemcmp(const void* a, const void* b, int n) {
  const u8* pa = static_cast<const u8*>(a);
  const u8* pb = static_cast<const u8*>(b);
  bool capsInA = false;
  bool capsInB = false;
  for (int i = 0; i < n; ++i) {
    const u16 ua = Unit(pa, i);
    const u16 ub = Unit(pb, i);
    if (ua == ub) continue;
    if (IsUpper(ua) && ub == ua + 32) {
      capsInA = true;
    } else if (IsUpper(ub) && ua == ub + 32) {
      capsInB = true;
    } else {
      return ua < ub ? -1 : 1;
    }
  }
  if (capsInA && capsInB) return 4;
  if (capsInA) return -3;
  if (capsInB) return 3;
  return 0;
}

int NoCapsCompare(const void* a, const void* b) {
  const int alen = ByteLen(a);
  const int blen = ByteLen(b);
  const int r = ewmemcmp(Body(a), Body(b), (alen < blen ? alen : blen) / 2);
  if (r == -1 || r == 1) return 2 * r;
  if (alen != blen) return ByLength(alen, blen);
  return r;
}

int UicodeCompare(const void* a, int alenBytes, const void* b, int blenBytes) {
  return CompareUnits(static_cast<const u8*>(a), alenBytes, static_cast<const u8*>(b), blenBytes);
}

int Copy(void* dst, int capacity, const void* src) {
  if (!dst || !src || capacity < 0) return 0;
  const int total = TotalSize(src);
  // The prefix counts against the capacity too: dst receives all total bytes.
  if (total > capacity) return 0;
  std::memmove(dst, src, static_cast<size_t>(total));
  return 1;
}

namespace {

template <bool kFold>
int CompareBytes(const u8* a, const u8* b) {
  if (!a && !b) return 0;
  if (!b) return 2;
  if (!a) return -2;
  const int alen = a[0];
  const int blen = b[0];
  const int n = alen < blen ? alen : blen;
  // Folding as the bytes are read, so strings of any u8 length compare
  // without a working copy.
  for (int i = 1; i <= n; ++i) {
    const u8 ca = kFold ? FoldByte(a[i]) : a[i];
    const u8 cb = kFold ? FoldByte(b[i]) : b[i];
    if (ca != cb) return ca < cb ? -2 : 2;
  }
  return ByLength(alen, blen);
}

}  // namespace

int CharCompare(const u8* a, const u8* b) { return CompareBytes<false>(a, b); }

int CharICompare(const u8* a, const u8* b) { return CompareBytes<true>(a, b); }

int CharCompareWithCase(const u8* a, const u8* b) {
  const int r = CharICompare(a, b);
  return r != 0 ? r : CharCompare(a, b);
}

}  // namespace n_lstring
