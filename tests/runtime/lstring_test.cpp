/*
 * Checks the length-prefixed string functions, the bounded copy and format helpers, and the pool
 * that keeps 16-bit copies of wide strings. Comparisons report more than a sign, so the tables
 * expect exact values. Copy tests prefill the target with a marker to show where writing stopped.
 * The pool test works on a global engine whose fill level depends on earlier calls, so it first
 * brings the current chunk to a known state.
 */
#include "runtime/lstring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/safe_copy.h"
#include "runtime/str16.h"
#include "runtime/unicode_pool.h"

namespace {

// An lstr of the text, its prefix and units little-endian, placed at an odd
// address when shifted so that unaligned reading is exercised.
std::vector<u8> Lstr(const std::u16string& text, bool shifted = false) {
  // The shifted form starts with a padding byte, so callers must pass data() + 1 to reach the
  // prefix.
  std::vector<u8> out(shifted ? 1 : 0, 0xEE);
  const size_t bytes = text.size() * 2;
  out.push_back(static_cast<u8>(bytes & 0xFF));
  out.push_back(static_cast<u8>(bytes >> 8));
  for (u16 c : text) {
    out.push_back(static_cast<u8>(c & 0xFF));
    out.push_back(static_cast<u8>(c >> 8));
  }
  return out;
}

// The length prefix is a single byte, so the text may have at most 255 characters.
std::vector<u8> ByteLstr(const std::string& text) {
  std::vector<u8> out;
  out.reserve(text.size() + 1);
  out.push_back(static_cast<u8>(text.size()));
  for (char c : text) out.push_back(static_cast<u8>(c));
  return out;
}

std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

}  // namespace

TEST(Lstring, CompareAndNoCapsCompare) {
  // The size of a result tells its cause: 1 is a prefix, 2 a differing unit. In noCaps, 3 is a
  // difference in case alone, and 4 appears where the case differences point both ways, as in
  // "aBc" against "AbC".
  struct Row {
    std::u16string a, b;
    int compare, noCaps;
  } rows[] = {
      {u"ab", u"abc", -1, -1},
      {u"abd", u"abc", 2, 2},
      {u"", u"", 0, 0},
      {u"Abc", u"abc", -2, -3},
      {u"abc", u"ABC", 2, 3},
      {u"aBc", u"AbC", 2, 4},
      {u"Abc", u"abcd", -2, -1},  // length decides before case
      {u"Abd", u"abc", -2, 2},    // a real difference outranks the case one
      {u"a[", u"a{", -2, -2},     // '[' + 32 is '{', but '[' is no letter
      {u"\xFFFF", u"a", 2, 2},    // units compare unsigned
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(Narrow(r.a) + " vs " + Narrow(r.b));
    const std::vector<u8> a = Lstr(r.a, true), b = Lstr(r.b);
    EXPECT_EQ(n_lstring::Compare(a.data() + 1, b.data()), r.compare);
    EXPECT_EQ(n_lstring::NoCapsCompare(a.data() + 1, b.data()), r.noCaps);
    // This variant takes bare units with byte lengths, so both prefixes are skipped: 3 bytes for a
    // (padding and prefix), 2 for b.
    EXPECT_EQ(n_lstring::UicodeCompare(a.data() + 3, static_cast<int>(2 * r.a.size()), b.data() + 2,
                                       static_cast<int>(2 * r.b.size())),
              r.compare);
  }
  EXPECT_EQ(n_lstring::ewmemcmp(u"x", u"y", 0), 0);
  // Case is folded here: 'a' and 'A' count as equal and x before y decides. Otherwise 'a' would
  // outrank 'A' and give a positive result.
  EXPECT_EQ(n_lstring::ewmemcmp(u"aX", u"Ay", 2), -1);
}

TEST(Lstring, LengthHelpersAndCopy) {
  const std::vector<u8> src = Lstr(u"abc", true);
  const u8* l = src.data() + 1;
  EXPECT_EQ(n_lstring::ByteLen(l), 6);
  EXPECT_EQ(n_lstring::UnitLen(l), 3);
  EXPECT_EQ(n_lstring::TotalSize(l), 8);
  EXPECT_EQ(n_lstring::UnitAt(l, 2), u'c');
  EXPECT_TRUE(n_lstring::FitsIn(l, 8));
  EXPECT_FALSE(n_lstring::FitsIn(l, 7));
  // One byte cannot even hold the two-byte prefix.
  EXPECT_FALSE(n_lstring::FitsIn(l, 1));

  struct Row {
    int capacity, result;
  } rows[] = {{8, 1}, {9, 1}, {7, 0}, {6, 0}, {0, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.capacity);
    // The lstr takes 8 bytes (2 of prefix, 6 of text), so the last two marker bytes reveal any
    // write past it, even when the capacity is 9.
    std::vector<u8> dst(10, 0xAA);
    EXPECT_EQ(n_lstring::Copy(dst.data(), r.capacity, l), r.result);
    if (r.result) {
      EXPECT_TRUE(std::equal(l, l + 8, dst.begin()));
    }
    EXPECT_EQ(dst[8], 0xAA);  // never beyond the lstr
    // A refused copy must leave the target untouched rather than half written.
    if (!r.result) {
      EXPECT_EQ(dst[0], 0xAA);
    }
  }
  u8 dst[8];
  EXPECT_EQ(n_lstring::Copy(dst, 8, nullptr), 0);
}

TEST(Lstring, CharCompareFamily) {
  // A length of 200 does not fit a signed char, so these rows also show that the length byte is
  // read as unsigned.
  const std::string longA(200, 'A'), longa(200, 'a');
  // The three columns can disagree on one pair. For "ABC" against "abcd", plain stops at 'A' below
  // 'a' (-2), folded sees only a prefix (-1), and withCase lets length outrank case (-1).
  struct Row {
    const char* name;
    std::string a, b;
    int plain, folded, withCase;
  } rows[] = {
      {"equal", "abc", "abc", 0, 0, 0},
      {"prefix", "ab", "abc", -1, -1, -1},
      {"longer", "abcd", "abc", 1, 1, 1},
      {"differ", "abd", "abc", 2, 2, 2},
      {"case only", "ABC", "abc", -2, 0, -2},
      {"case and length", "ABC", "abcd", -2, -1, -1},
      {"bytes unsigned", "\xE4", "a", 2, 2, 2},
      {"long case only", longA, longa, -2, 0, -2},
      {"long differ at end", longa + "b", longA + "c", 2, -2, -2},
      {"empty", "", "", 0, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::vector<u8> a = ByteLstr(r.a), b = ByteLstr(r.b);
    EXPECT_EQ(n_lstring::CharCompare(a.data(), b.data()), r.plain);
    EXPECT_EQ(n_lstring::CharICompare(a.data(), b.data()), r.folded);
    EXPECT_EQ(n_lstring::CharCompareWithCase(a.data(), b.data()), r.withCase);
  }
  const std::vector<u8> x = ByteLstr("x");
  // A null string orders below any string and equal to another null, with the same values in all
  // three functions.
  for (auto* f : {&n_lstring::CharCompare, &n_lstring::CharICompare, &n_lstring::CharCompareWithCase}) {
    EXPECT_EQ(f(x.data(), nullptr), 2);
    EXPECT_EQ(f(nullptr, x.data()), -2);
    EXPECT_EQ(f(nullptr, nullptr), 0);
  }
}

TEST(SafeCopy, BoundedCopies) {
  u16 dst[6];
  std::fill(dst, dst + 6, u'#');
  EXPECT_EQ(n_safe::wcscpy_s(dst, 3, u"abcde"), 0);
  EXPECT_EQ(std::u16string(dst, 6), u"abc###");  // no terminator of its own
  std::fill(dst, dst + 6, u'#');
  EXPECT_EQ(n_safe::wcscpy_s(dst, 5, u"ab"), 1);
  EXPECT_EQ(std::u16string(dst, 6), u"ab####");
  std::fill(dst, dst + 6, u'#');
  // The requested count of 4 exceeds the capacity of 2, so the copy is cut and reports 0.
  EXPECT_EQ(n_safe::wcsncpy_s(dst, 2, u"abcde", 4), 0);
  EXPECT_EQ(std::u16string(dst, 6), u"ab####");

  char bytes[4] = {'.', '.', '.', '.'};
  EXPECT_EQ(n_safe::memcpy_s(bytes, 2, "xyz", 3), 0);
  EXPECT_EQ(std::string(bytes, 4), "xy..");
  char overlap[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
  // Source and target overlap by three bytes. A plain forward copy would read bytes it had already
  // overwritten and give "aaaaaf".
  EXPECT_EQ(n_safe::memmove_s(overlap + 1, 5, overlap, 4), 1);
  EXPECT_EQ(std::string(overlap, 6), "aabcdf");

  char narrow[4];
  EXPECT_EQ(n_safe::WideCharToMultiByte(u"ab\u00E9", narrow, 4), 1);
  EXPECT_EQ(std::string(narrow), "ab\xE9");
  // Unlike wcscpy_s above, this one reserves room for a terminator: capacity 4 keeps three
  // characters.
  EXPECT_EQ(n_safe::WideCharToMultiByte(u"abcdef", narrow, 4), 0);
  EXPECT_EQ(std::string(narrow), "abc");
  u16 wide[4];
  // Each wide character becomes one unit holding its low 16 bits, so U+1F600 turns into 0xF600 and
  // not into a surrogate pair.
  EXPECT_EQ(n_safe::wchar_t2s_wchar(wide, 4, L"a\U0001F600"), 1);
  EXPECT_EQ(std::u16string(wide), u"a\xF600");
  EXPECT_EQ(n_safe::wchar_t2s_wchar(wide, 2, L"abc"), 0);
  EXPECT_EQ(std::u16string(wide), u"a");
  wide[0] = u'#';
  // With no capacity there is no room even for a terminator, so nothing may be written.
  EXPECT_EQ(n_safe::wchar_t2s_wchar(wide, 0, L"abc"), 0);
  EXPECT_EQ(wide[0], u'#');
}

TEST(SafeCopy, SwprintfCutsToCapacity) {
  // The result is the length written without the terminator. The full text has 10 units, so
  // capacity 11 just fits, 10 cuts it to 9, and 0 gives -1 with the target untouched.
  struct Row {
    int capacity;
    int result;
    std::u16string text;
  } rows[] = {{32, 10, u"n=42 s=abc"}, {11, 10, u"n=42 s=abc"}, {10, 9, u"n=42 s=ab"}, {1, 0, u""}, {0, -1, u"#"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.capacity);
    // Two units beyond the largest capacity keep the marker check at dst[32] inside the array.
    u16 dst[34];
    std::fill(dst, dst + 34, u'#');
    EXPECT_EQ(n_safe::swprintf_s(dst, r.capacity, u"n=%d s=%s", 42, "abc"), r.result);
    if (r.capacity > 0) {
      EXPECT_EQ(std::u16string(dst), r.text);
      EXPECT_EQ(dst[r.capacity], u'#');  // nothing past the capacity
    } else {
      EXPECT_EQ(dst[0], u'#');
    }
  }
  // A wide unit must not become a conversion: U+0125 has '%' as its low byte.
  u16 dst[16];
  EXPECT_EQ(n_safe::swprintf_s(dst, 16, u"a\u0125d\u00E9"), 4);
  EXPECT_EQ(std::u16string(dst), u"a?d\u00E9");
}

TEST(UnicodePool, CopiesKeepLowBitsAndNeverCrossAChunk) {
  const u16* name = WideToU16InPool(L"sys_en.bin");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::u16string(name), u"sys_en.bin");
  EXPECT_EQ(std::u16string(WideToU16InPool(L"\U0001F600x")), u"\xF600x");
  EXPECT_EQ(WideToU16InPool(nullptr), nullptr);

  // Fill the current chunk so that exactly `room` bytes are left in it.
  const u32 room = 8;
  // If fewer than 8 bytes are left, this string, which takes 10 with its terminator, cannot fit
  // and opens a new chunk.
  if (t_UnicodeEngine::kChunkBytes - g_UnicodeEngine.UsedInChunk() < room) WideToU16InPool(L"abcd");
  const u32 used = g_UnicodeEngine.UsedInChunk();
  if (t_UnicodeEngine::kChunkBytes - used > room) {
    // The terminator takes a unit too, hence the - 1. With 100 bytes left, (100 - 8) / 2 - 1 = 45
    // characters use 92 bytes and leave 8.
    const std::wstring filler((t_UnicodeEngine::kChunkBytes - used - room) / 2 - 1, L'f');
    ASSERT_NE(WideToU16InPool(filler.c_str()), nullptr);
  }
  ASSERT_EQ(g_UnicodeEngine.UsedInChunk(), t_UnicodeEngine::kChunkBytes - room);
  const u32 chunks = g_UnicodeEngine.ChunkCount();
  const u16* fits = WideToU16InPool(L"abc");  // 8 bytes: ends exactly at the chunk's end
  EXPECT_EQ(g_UnicodeEngine.ChunkCount(), chunks);
  EXPECT_EQ(g_UnicodeEngine.UsedInChunk(), t_UnicodeEngine::kChunkBytes);
  const u16* next = WideToU16InPool(L"d");
  EXPECT_EQ(g_UnicodeEngine.ChunkCount(), chunks + 1);
  EXPECT_EQ(g_UnicodeEngine.UsedInChunk(), 4u);
  // Opening a new chunk must not move or free the old one, because callers keep the pointers they
  // were given.
  EXPECT_EQ(std::u16string(fits), u"abc");
  EXPECT_EQ(std::u16string(next), u"d");

  // With its terminator this string is 2 bytes larger than a chunk, so it is refused; one
  // character fewer, as below, fills a chunk exactly.
  const std::wstring tooBig(t_UnicodeEngine::kChunkBytes / 2, L'x');
  EXPECT_EQ(WideToU16InPool(tooBig.c_str()), nullptr);
  const std::wstring whole(t_UnicodeEngine::kChunkBytes / 2 - 1, L'y');
  const u16* big = WideToU16InPool(whole.c_str());
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(s_strlen16(big), static_cast<int>(whole.size()));
  EXPECT_EQ(g_UnicodeEngine.UsedInChunk(), t_UnicodeEngine::kChunkBytes);
}
