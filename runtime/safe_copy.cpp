/*
 * Copies and formats text into buffers of a given capacity, cutting off what does not fit and
 * reporting it through the result. The copying and converting functions return 1 when everything
 * fitted and 0 otherwise, while the formatting pair returns the number of units written or a
 * negative value. Capacities count units of the destination, except in the two raw memory copies,
 * where they count bytes.
 */
#include "runtime/safe_copy.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/str16.h"

namespace n_safe {

int wcscpy_s(u16* dst, int capacity, const u16* src) {
  if (!dst || !src || capacity < 0) return 0;
  // The scan stops at capacity: with capacity 4, a source of 4 units is copied whole and gives 1,
  // and one of 5 gives 0 after 4 units.
  const int len = s_strnlen16(src, capacity);
  std::memcpy(dst, src, static_cast<size_t>(len) * sizeof(u16));
  return src[len] == 0 ? 1 : 0;
}

// Copies by count without looking for a terminator, so src must have min(n, capacity) readable
// units.
int wcsncpy_s(u16* dst, int capacity, const u16* src, int n) {
  if (!dst || !src || capacity < 0 || n < 0) return 0;
  const int m = n < capacity ? n : capacity;
  std::memcpy(dst, src, static_cast<size_t>(m) * sizeof(u16));
  return m == n ? 1 : 0;
}

int memcpy_s(void* dst, size_t capacity, const void* src, size_t n) {
  // A null source is accepted only for a zero-length copy, which then succeeds without reaching
  // memcpy.
  if (!dst || (!src && n)) return 0;
  const size_t m = n < capacity ? n : capacity;
  if (m) std::memcpy(dst, src, m);
  return m == n ? 1 : 0;
}

int memmove_s(void* dst, size_t capacity, const void* src, size_t n) {
  if (!dst || (!src && n)) return 0;
  const size_t m = n < capacity ? n : capacity;
  if (m) std::memmove(dst, src, m);
  return m == n ? 1 : 0;
}

// Formatting goes through the narrow vsnprintf, so a %s argument must be a char string, not a u16
// one.
int vswprintf_s(u16* dst, int capacity, const u16* format, va_list args) {
  if (!dst || !format || capacity <= 0) return -1;
  const size_t flen = static_cast<size_t>(s_strlen16(format));
  char small[256];
  // Up to 255 units fit on the stack with the terminator; a longer format takes a heap block,
  // released right after formatting.
  char* fmt = flen < sizeof small ? small : static_cast<char*>(std::malloc(flen + 1));
  if (!fmt) {
    dst[0] = 0;
    return -1;
  }
  for (size_t i = 0; i < flen; ++i) fmt[i] = format[i] <= 0xFF ? static_cast<char>(format[i]) : '?';
  fmt[flen] = 0;

  // The bytes are formatted into the first capacity bytes of dst itself and
  // then widened from the last one down: unit i occupies bytes 2i and 2i + 1,
  // never below byte i, so no byte is overwritten before it has been read.
  u8* raw = reinterpret_cast<u8*>(dst);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  const int r = std::vsnprintf(reinterpret_cast<char*>(raw), static_cast<size_t>(capacity), fmt, args);
#pragma GCC diagnostic pop
  if (fmt != small) std::free(fmt);
  if (r < 0) {
    dst[0] = 0;
    return r;
  }
  // vsnprintf reports the full length even when it truncates: capacity 4 and output 12345 give r =
  // 5, but 3 units are kept.
  const int count = r < capacity ? r : capacity - 1;
  for (int i = count - 1; i >= 0; --i) {
    const u16 unit = raw[i];
    std::memcpy(raw + 2 * static_cast<size_t>(i), &unit, sizeof unit);
  }
  dst[count] = 0;
  return count;
}

int swprintf_s(u16* dst, int capacity, const u16* format, ...) {
  va_list args;
  va_start(args, format);
  const int r = vswprintf_s(dst, capacity, format, args);
  va_end(args);
  return r;
}

int WideCharToMultiByte(const u16* src, char* dst, int capacity) {
  if (!dst || capacity <= 0) return 0;
  if (!src) {
    dst[0] = 0;
    return 0;
  }
  int i = 0;
  // Only the low byte survives, so 0x4E2D becomes 0x2D; no character set conversion takes place.
  for (; i < capacity - 1 && src[i]; ++i) dst[i] = static_cast<char>(src[i] & 0xFF);
  dst[i] = 0;
  return src[i] == 0 ? 1 : 0;
}

int wchar_t2s_wchar(u16* dst, int capacity, const wchar_t* src) {
  if (!dst || capacity <= 0) return 0;
  if (!src) {
    dst[0] = 0;
    return 0;
  }
  int i = 0;
  // Keeps the low 16 bits; where wchar_t is wider, 0x1F600 becomes 0xF600 and not a surrogate
  // pair.
  for (; i < capacity - 1 && src[i]; ++i) dst[i] = static_cast<u16>(static_cast<u32>(src[i]) & 0xFFFF);
  dst[i] = 0;
  return src[i] == 0 ? 1 : 0;
}

}  // namespace n_safe
