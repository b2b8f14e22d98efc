// Zero-terminated 16-bit strings (UTF-16 units, no surrogate handling), the
// joining of a folder and a file name, and the narrowing of 16-bit paths for
// the C library.
#pragma once

#include "runtime/types.h"

int s_strlen16(const u16* s);
// min(length, n); 0 when n is 0.
int s_strnlen16(const u16* s, int n);
u16* s_strcpy16(u16* dst, const u16* src);
// Copies at most n units, stopping after a copied 0, then always writes a 0
// after the last unit written: dst needs n + 1 units.
u16* s_strncpy16(u16* dst, const u16* src, int n);
// Difference of the first unequal units (as unsigned values); 0 when equal.
int s_strcmp16(const u16* a, const u16* b);
int s_strncmp16(const u16* a, const u16* b, int n);
// Counted strings compared over the shorter length; then the first unit of the
// longer one decides (negated when b is longer).
int s_strzcmp16(const u16* a, int alen, const u16* b, int blen);
// As s_strzcmp16 with every unit of b stored big-endian.
int s_strzcmp16_h_n(const u16* a, int alen, const u16* b, int blen);

// Joins folder and name into out (capacity in units, terminator included),
// adding '/' unless the folder is empty or already ends in '/' or '\\'.
// Returns 1, or 0 when the joined path and its terminator do not fit.
int CombinePath(u16* out, int capacity, const u16* folder, const u16* name);

// Narrows a 16-bit path to UTF-8 for the C library. Surrogate pairs become one
// code point; a lone surrogate is refused. Returns false, leaving out[0] = 0
// when capacity allows, if src is null or the path and its terminator do not
// fit in capacity bytes: a path is never cut short into another path.
[[nodiscard]] bool NarrowPathUtf8(const u16* src, char* out, size_t capacity);
// Widens a UTF-8 path into 16-bit units; false when it does not fit or is not
// UTF-8 (overlong forms and encoded surrogates included).
[[nodiscard]] bool WidenPathUtf8(const char* src, u16* out, size_t capacity);
