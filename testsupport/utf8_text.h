// UTF-8 text of the open data sources, decoded for the sample-data writers.
// The engine's own paths are widened by WidenPathUtf8 (runtime/str16.h),
// which also refuses overlong forms; these sources are trusted package files.
#pragma once

#include <string>
#include <vector>

#include "runtime/types.h"

// Code points; false for malformed text.
bool DecodeUtf8CodePoints(const std::string& s, std::vector<u32>& out);
// 16-bit units of a text of BMP characters; false for malformed text, a
// surrogate, or a code point above U+FFFF (nonBmp then tells the last).
bool DecodeUtf8Bmp(const std::string& s, std::u16string& out, bool& nonBmp);
// UTF-16, code points above U+FFFF as surrogate pairs; false for malformed
// text, surrogates or code points past U+10FFFF.
bool DecodeUtf8(const std::string& s, std::u16string& out);
// UTF-8 of UTF-16 text, surrogate pairs joined (for printing results).
std::string EncodeUtf8(const std::u16string& s);
