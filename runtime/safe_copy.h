// Bounded copies with "_s" names, a printf for 16-bit format strings, and the
// narrowing and widening copies between 8-, 16- and 32-bit characters.
//
// They live in n_safe so that they can never clash with a C library that
// declares the optional bounds-checked functions of the same names. Sizes are
// in units for the 16-bit forms and in bytes for the memory forms. The copies
// write no terminator of their own, and each answers 1 when the whole source
// fitted and 0 when it was cut to the capacity (or an argument was null).
#pragma once

#include <cstdarg>
#include <cstddef>

#include "runtime/types.h"

namespace n_safe {

// Copies min(capacity, s_strlen16(src)) units; the terminator is not copied,
// so callers clear dst first.
int wcscpy_s(u16* dst, int capacity, const u16* src);
// Copies min(capacity, n) units; src must hold n units.
int wcsncpy_s(u16* dst, int capacity, const u16* src, int n);
// Copy (or move) min(capacity, n) bytes.
int memcpy_s(void* dst, size_t capacity, const void* src, size_t n);
int memmove_s(void* dst, size_t capacity, const void* src, size_t n);

// printf for a 16-bit format: each format unit up to 0xFF is narrowed to its
// byte (a wider unit becomes '?', so that it can never turn into a conversion
// such as '%'), the C library formats it (8-bit %s / %c arguments), and each
// resulting byte is widened to one unit. At most capacity - 1 units and a 0
// unit are written; answers the units written before the 0, i.e. the output
// is cut when it does not fit. A formatting error writes only the 0 at dst[0]
// and is answered as is (negative). capacity <= 0, a null dst or format: -1,
// nothing written.
int swprintf_s(u16* dst, int capacity, const u16* format, ...);
int vswprintf_s(u16* dst, int capacity, const u16* format, va_list args);

// Each unit narrowed to its low byte, then a 0 byte; at most capacity bytes
// in all. capacity <= 0 writes nothing.
int WideCharToMultiByte(const u16* src, char* dst, int capacity);
// Each 4-byte wide character narrowed to its low 16 bits, then a 0 unit; at
// most capacity units in all. capacity <= 0 writes nothing.
int wchar_t2s_wchar(u16* dst, int capacity, const wchar_t* src);

}  // namespace n_safe
