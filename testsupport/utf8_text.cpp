/*
 * Converts between UTF-8 bytes and code points or 16-bit units. Both 16-bit decoders first run
 * DecodeUtf8CodePoints over the whole text, which checks only the byte structure, and then apply
 * their own range rules to the code points. After a false return the output may hold the part
 * decoded so far, so callers must go by the result.
 */
#include "testsupport/utf8_text.h"

bool DecodeUtf8CodePoints(const std::string& s, std::vector<u32>& out) {
  out.clear();
  for (size_t i = 0; i < s.size();) {
    const u8 c = static_cast<u8>(s[i]);
    // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or an
    // impossible lead.
    const int n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    u32 cp = n == 1 ? c : n == 2 ? (c & 0x1Fu) : n == 3 ? (c & 0x0Fu) : (c & 0x07u);
    for (int k = 1; k < n; ++k) {
      const u8 d = static_cast<u8>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E4 BD A0 goes 0x4, 0x13D, 0x4F60.
      cp = (cp << 6) | (d & 0x3Fu);
    }
    out.push_back(cp);
    i += static_cast<size_t>(n);
  }
  return true;
}

bool DecodeUtf8Bmp(const std::string& s, std::u16string& out, bool& nonBmp) {
  out.clear();
  nonBmp = false;
  std::vector<u32> cps;
  if (!DecodeUtf8CodePoints(s, cps)) return false;
  for (u32 cp : cps) {
    if (cp > 0xFFFF) {
      // Set only here, so a caller can tell a well-formed but unsupported character from malformed
      // text.
      nonBmp = true;
      return false;
    }
    if (cp >= 0xD800 && cp <= 0xDFFF) return false;
    out.push_back(static_cast<char16_t>(cp));
  }
  return true;
}

bool DecodeUtf8(const std::string& s, std::u16string& out) {
  out.clear();
  std::vector<u32> cps;
  if (!DecodeUtf8CodePoints(s, cps)) return false;
  for (u32 cp : cps) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    if (cp > 0xFFFF) {
      // The 20 bits left are split in two halves: U+1F600 leaves 0xF600, which gives D83D and
      // DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return true;
}

std::string EncodeUtf8(const std::u16string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    u32 c = s[i];
    // Joins a high surrogate only with a low one right after it, and the extra step of i keeps
    // that low one from being encoded again.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}
