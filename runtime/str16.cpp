#include "runtime/str16.h"

int s_strlen16(const u16* s) {
  int n = 0;
  while (s[n]) ++n;
  return n;
}

int s_strnlen16(const u16* s, int n) {
  int i = 0;
  while (i < n && s[i]) ++i;
  return i;
}

u16* s_strcpy16(u16* dst, const u16* src) {
  int i = 0;
  do {
    dst[i] = src[i];
  } while (src[i++]);
  return dst;
}

u16* s_strncpy16(u16* dst, const u16* src, int n) {
  int i = 0;
  for (; i < n; ++i) {
    dst[i] = src[i];
    if (!src[i]) return dst;
  }
  dst[i] = 0;
  return dst;
}

int s_strcmp16(const u16* a, const u16* b) {
  int i = 0;
  while (a[i] && a[i] == b[i]) ++i;
  return static_cast<int>(a[i]) - static_cast<int>(b[i]);
}

int s_strncmp16(const u16* a, const u16* b, int n) {
  for (int i = 0; i < n; ++i) {
    if (a[i] != b[i]) return static_cast<int>(a[i]) - static_cast<int>(b[i]);
    if (!a[i]) return 0;
  }
  return 0;
}

namespace {
u16 Swap16(u16 v) { return static_cast<u16>(((v & 0xFF) << 8) | (v >> 8)); }

template <bool kSwapB>
int CountedCompare(const u16* a, int alen, const u16* b, int blen) {
  const int n = alen < blen ? alen : blen;
  for (int i = 0; i < n; ++i) {
    const u16 bu = kSwapB ? Swap16(b[i]) : b[i];
    if (a[i] != bu) return static_cast<int>(a[i]) - static_cast<int>(bu);
  }
  if (alen < blen) return -static_cast<int>(kSwapB ? Swap16(b[alen]) : b[alen]);
  if (alen > blen) return static_cast<int>(a[blen]);
  return 0;
}
}  // namespace

int s_strzcmp16(const u16* a, int alen, const u16* b, int blen) {
  return CountedCompare<false>(a, alen, b, blen);
}

int s_strzcmp16_h_n(const u16* a, int alen, const u16* b, int blen) {
  return CountedCompare<true>(a, alen, b, blen);
}

int CombinePath(u16* out, int capacity, const u16* folder, const u16* name) {
  if (!out || capacity <= 0 || !name) return 0;
  int pos = 0;
  const int flen = folder ? s_strlen16(folder) : 0;
  const int nlen = s_strlen16(name);
  const bool sep = flen > 0 && folder[flen - 1] != u'/' && folder[flen - 1] != u'\\';
  if (static_cast<i64>(flen) + (sep ? 1 : 0) + nlen + 1 > capacity) return 0;
  for (int i = 0; i < flen; ++i) out[pos++] = folder[i];
  if (sep) out[pos++] = u'/';
  for (int i = 0; i < nlen; ++i) out[pos++] = name[i];
  out[pos] = 0;
  return 1;
}

bool NarrowPathUtf8(const u16* src, char* out, size_t capacity) {
  if (!out || capacity == 0) return false;
  out[0] = 0;
  if (!src) return false;
  size_t pos = 0;
  for (size_t i = 0; src[i]; ++i) {
    u32 cp = src[i];
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      const u32 lo = src[i + 1];
      if (lo < 0xDC00 || lo > 0xDFFF) return (out[0] = 0), false;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
      ++i;
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      return (out[0] = 0), false;
    }
    u8 buf[4];
    size_t n;
    if (cp < 0x80) {
      buf[0] = static_cast<u8>(cp);
      n = 1;
    } else if (cp < 0x800) {
      buf[0] = static_cast<u8>(0xC0 | (cp >> 6));
      buf[1] = static_cast<u8>(0x80 | (cp & 0x3F));
      n = 2;
    } else if (cp < 0x10000) {
      buf[0] = static_cast<u8>(0xE0 | (cp >> 12));
      buf[1] = static_cast<u8>(0x80 | ((cp >> 6) & 0x3F));
      buf[2] = static_cast<u8>(0x80 | (cp & 0x3F));
      n = 3;
    } else {
      buf[0] = static_cast<u8>(0xF0 | (cp >> 18));
      buf[1] = static_cast<u8>(0x80 | ((cp >> 12) & 0x3F));
      buf[2] = static_cast<u8>(0x80 | ((cp >> 6) & 0x3F));
      buf[3] = static_cast<u8>(0x80 | (cp & 0x3F));
      n = 4;
    }
    if (n >= capacity - pos) return (out[0] = 0), false;  // keep room for the terminator
    for (size_t k = 0; k < n; ++k) out[pos++] = static_cast<char>(buf[k]);
  }
  out[pos] = 0;
  return true;
}

bool WidenPathUtf8(const char* src, u16* out, size_t capacity) {
  if (!out || capacity == 0) return false;
  out[0] = 0;
  if (!src) return false;
  const u8* s = reinterpret_cast<const u8*>(src);
  size_t pos = 0;
  while (*s) {
    u32 cp;
    int extra;
    if (*s < 0x80) {
      cp = *s;
      extra = 0;
    } else if ((*s & 0xE0) == 0xC0) {
      cp = *s & 0x1F;
      extra = 1;
    } else if ((*s & 0xF0) == 0xE0) {
      cp = *s & 0x0F;
      extra = 2;
    } else if ((*s & 0xF8) == 0xF0) {
      cp = *s & 0x07;
      extra = 3;
    } else {
      return (out[0] = 0), false;
    }
    ++s;
    for (int k = 0; k < extra; ++k, ++s) {
      if ((*s & 0xC0) != 0x80) return (out[0] = 0), false;
      cp = (cp << 6) | (*s & 0x3F);
    }
    // An overlong form would smuggle in a 0 that cuts the path short, or a '/'
    // that the caller's own checks never saw.
    static const u32 kMinOfLength[] = {0, 0x80, 0x800, 0x10000};
    const size_t units = cp >= 0x10000 ? 2 : 1;
    if (cp < kMinOfLength[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || units >= capacity - pos) {
      return (out[0] = 0), false;
    }
    if (units == 2) {
      cp -= 0x10000;
      out[pos++] = static_cast<u16>(0xD800 + (cp >> 10));
      out[pos++] = static_cast<u16>(0xDC00 + (cp & 0x3FF));
    } else {
      out[pos++] = static_cast<u16>(cp);
    }
  }
  out[pos] = 0;
  return true;
}
