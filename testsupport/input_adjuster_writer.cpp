/*
 * Builds the parts of the key correction model and joins them. The bitmap, table and cache
 * functions each return the bytes of one block; a caller puts these into a t_corImageDesc, and
 * WriteCorImage writes the header and appends the blocks. Both caches go through MakeRec, which
 * encodes a record, and Pack, which sorts the records and drops the separate sort key.
 */
#include "testsupport/input_adjuster_writer.h"

#include <algorithm>


using namespace n_corLayout;

namespace {
void Put32(std::vector<u8>& out, size_t off, u32 v) {
  // Low byte first, whatever the host's byte order.
  for (int i = 0; i < 4; ++i) out[off + i] = static_cast<u8>(v >> (8 * i));
}
}  // namespace

std::vector<u8> WriteCorImage(const t_corImageDesc& desc) {
  std::vector<u8> out(c_nHeaderSize, 0);
  Put32(out, c_nOffHeaderWord, desc.headerWord);
  Put32(out, c_nOffVersion, desc.version);
  Put32(out, c_nOffDataOffset, static_cast<u32>(c_nHeaderSize));
  Put32(out, c_nOffPyCount, desc.pyCount);
  Put32(out, c_nOffHalfCapacity, desc.halfCapacity);
  // Going through u16 stops sign extension: a bias of -1 is stored as 0x0000FFFF.
  Put32(out, c_nOffDotBias, static_cast<u16>(desc.dotBias));
  // No block offsets are stored: a block starts after the header and the sizes of those before it,
  // so the append order is part of the format.
  for (int b = 0; b < COR_BLOCK_COUNT; ++b) {
    Put32(out, c_aBlockSizeOffset[b], static_cast<u32>(desc.blocks[b].size()));
    out.insert(out.end(), desc.blocks[b].begin(), desc.blocks[b].end());
  }
  return out;
}

void AddTrigrams(std::vector<u8>& bitmap, const std::string& letters) {
  if (bitmap.size() < (c_nTrigramBits + 7) / 8) bitmap.resize((c_nTrigramBits + 7) / 8, 0);
  // Adding to i avoids the wrap that size() - 2 would give on short strings. "abcd" sets abc and
  // bcd, while "ab1cd" sets nothing because each window holds the 1.
  for (size_t i = 0; i + 2 < letters.size(); ++i) {
    const char a = letters[i], b = letters[i + 1], c = letters[i + 2];
    if (a < 'a' || a > 'z' || b < 'a' || b > 'z' || c < 'a' || c > 'z') continue;
    const size_t bit = TrigramBit(a - 'a', b - 'a', c - 'a');
    bitmap[bit / 8] = static_cast<u8>(bitmap[bit / 8] | (1u << (bit % 8)));
  }
}

std::vector<u8> TrigramBitmap(const std::vector<std::string>& strings) {
  std::vector<u8> bm((c_nTrigramBits + 7) / 8, 0);
  for (const std::string& s : strings) AddTrigrams(bm, s);
  return bm;
}

void AddFourgrams(std::vector<u8>& bitmap, const std::string& digits) {
  // Dividing without rounding up needs a bit count that is a multiple of 8, as the 8 x 8 x 8 x 8
  // digit combinations are.
  if (bitmap.size() < c_nFourgramBits / 8) bitmap.resize(c_nFourgramBits / 8, 0);
  auto ok = [](char c) { return c >= '2' && c <= '9'; };
  for (size_t i = 0; i + 3 < digits.size(); ++i) {
    if (!ok(digits[i]) || !ok(digits[i + 1]) || !ok(digits[i + 2]) || !ok(digits[i + 3])) continue;
    const size_t bit = FourgramBit(digits[i] - '2', digits[i + 1] - '2', digits[i + 2] - '2', digits[i + 3] - '2');
    bitmap[bit / 8] = static_cast<u8>(bitmap[bit / 8] | (1u << (bit % 8)));
  }
}

std::vector<u8> FourgramBitmap(const std::vector<std::string>& strings) {
  std::vector<u8> bm(c_nFourgramBits / 8, 0);
  for (const std::string& s : strings) AddFourgrams(bm, s);
  return bm;
}

std::vector<u8> TripleTable(u8 fill) { return std::vector<u8>(c_nTripleTableEntries, fill); }

// The highest index plus one is the size: 81 x 26 + 9 x 26 + 26 = 2366, so 2367 entries.
std::vector<u8> Err9Table(u8 fill) { return std::vector<u8>(static_cast<size_t>(Err9Index(26, 26, 26)) + 1, fill); }

namespace {
struct t_rec {
  u32 key;
  u8 bytes[c_nCacheRecordSize];
};

std::vector<u8> Pack(std::vector<t_rec>& recs) {
  // The stable sort keeps entries with equal keys in list order.
  std::stable_sort(recs.begin(), recs.end(), [](const t_rec& a, const t_rec& b) { return a.key < b.key; });
  std::vector<u8> out;
  for (const t_rec& r : recs) out.insert(out.end(), r.bytes, r.bytes + c_nCacheRecordSize);
  return out;
}

t_rec MakeRec(u32 key, e_adjustType type, u8 value) {
  t_rec r{};
  r.key = key;
  // The kind takes the low two bits and the key sits above them, so the sort needs the bare key
  // kept beside the bytes.
  const u32 w = (key << c_nCacheKeyShift) | (type & 3);
  for (int i = 0; i < 4; ++i) r.bytes[c_nCacheOffKey + i] = static_cast<u8>(w >> (8 * i));
  r.bytes[c_nCacheOffValue] = value;
  return r;
}
}  // namespace

std::vector<u8> Cache26(const std::vector<t_corCacheEntry>& entries) {
  std::vector<t_rec> recs;
  for (const t_corCacheEntry& e : entries) {
    const int n = static_cast<int>(e.input.size());
    // This must precede the copy below, as s has room for the longest input only.
    if (n < c_nCache26MinLen || n > c_nCache26MaxLen) continue;
    u16 s[c_nCache26MaxLen];
    bool ok = true;
    for (int i = 0; i < n; ++i) {
      ok = ok && e.input[i] >= 'a' && e.input[i] <= 'z';
      s[i] = static_cast<u16>(e.input[i]);
    }
    if (!ok) continue;
    // 'a' becomes 1 and 'z' 26, leaving 0 for no key; the position goes in the bits above.
    const u8 letter = e.key ? static_cast<u8>((e.key - 96) & 31) : 0;
    recs.push_back(MakeRec(Cache26Key(s, n), e.type, static_cast<u8>(letter | (e.pos << c_nCache26LetterBits))));
  }
  return Pack(recs);
}

std::vector<u8> Cache9(const std::vector<t_corCacheEntry>& entries) {
  std::vector<t_rec> recs;
  for (const t_corCacheEntry& e : entries) {
    const int n = static_cast<int>(e.input.size());
    if (n < c_nCache9MinLen || n > c_nCache9MaxLen) continue;
    u16 s[c_nCache9MaxLen];
    bool ok = true;
    for (int i = 0; i < n; ++i) {
      ok = ok && e.input[i] >= '2' && e.input[i] <= '9';
      s[i] = static_cast<u16>(e.input[i]);
    }
    if (!ok) continue;
    // Digits map to 0..7, so '2' and no key both give 0, unlike the letters of Cache26.
    const u8 digit = e.key ? static_cast<u8>((e.key - '2') & 7) : 0;
    recs.push_back(MakeRec(Cache9Key(s, n), e.type, static_cast<u8>(digit | (e.pos << c_nCache9DigitBits))));
  }
  return Pack(recs);
}

char NineKeyDigit(char c) {
  // Searched, not computed, because two keys hold four letters: dividing by three would put 's'
  // (18) on '8' when it belongs to '7'.
  static const char* const c_keys[] = {"abc", "def", "ghi", "jkl", "mno", "pqrs", "tuv", "wxyz"};
  for (int d = 0; d < 8; ++d)
    for (const char* p = c_keys[d]; *p; ++p)
      if (*p == c) return static_cast<char>('2' + d);
  return 0;
}
