#include "testsupport/trad_convert_writer.h"

#include <algorithm>

#include "dict/trad_convert_layout.h"
#include "runtime/byte_writer.h"

namespace {

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

bool WriteTridImage(const t_tridDesc& desc, std::vector<u8>& out, std::string* error) {
  using namespace n_tridLayout;
  out.clear();
  t_byteWriter w;
  w.PutZeros(c_nHeaderSize);

  // Character table: lists by low byte, each sorted by high byte (the map's
  // order within one low byte).
  std::vector<std::vector<std::pair<u16, u16>>> lists(c_nListCount);
  std::vector<std::pair<u16, std::vector<u16>>> several;
  for (const auto& [c, forms] : desc.chars) {
    if (forms.empty()) return Fail(error, "a character without forms");
    if (forms.size() == 1 && forms[0] == c_nSeveralForms) return Fail(error, "a single form 0xFFFF");
    lists[c & 0xFF].push_back({c, forms.size() == 1 ? forms[0] : c_nSeveralForms});
    if (forms.size() > 1) several.push_back({c, forms});
  }
  const size_t charTable = w.Size();
  w.PatchU32(c_nOffCharTable, static_cast<u32>(charTable));
  w.PutZeros(c_nListBase);
  u32 off = 0;
  for (u32 b = 0; b < c_nListCount; ++b) {
    w.PatchU32(charTable + ListOffsetAt(b), off);
    for (const auto& [c, t] : lists[b]) {
      w.PutU8(static_cast<u8>(c >> 8));
      w.PutU8(static_cast<u8>(t >> 8));  // high byte first
      w.PutU8(static_cast<u8>(t));
      off += c_nCharEntrySize;
    }
  }
  w.PatchU32(charTable + ListOffsetAt(c_nListCount), off);

  // Variant table, with a closing entry.
  const size_t varTable = w.Size();
  w.PatchU32(c_nOffVariantTable, static_cast<u32>(varTable));
  const u32 entries = static_cast<u32>(several.size()) + 1;
  w.PutU16(2 * entries);
  w.PutU16(0);
  u32 start = 0;
  for (const auto& [c, forms] : several) {
    w.PutU16(c);
    w.PutU16(start);
    start += static_cast<u32>(forms.size());
    if (start > 0xFFFF) return Fail(error, "variants past the 16-bit starts");
  }
  w.PutU16(c_nSeveralForms);
  w.PutU16(start);
  for (const auto& [c, forms] : several)
    for (u16 f : forms) w.PutU16(f);

  // Word table.
  const size_t wordTable = w.Size();
  w.PatchU32(c_nOffWordTable, static_cast<u32>(wordTable));
  w.PutZeros(c_nWordEntriesOffset);
  std::vector<std::pair<std::u16string, std::u16string>> byLength[c_nMaxWordLength + 1];
  for (const auto& [s, t] : desc.words) {
    if (s.empty() || s.size() > c_nMaxWordLength || s.size() != t.size())
      return Fail(error, "a word of another length");
    byLength[s.size()].push_back({s, t});
    const u16 first = s[0];
    w.PatchU8(wordTable + (first >> 3), w.Bytes()[wordTable + (first >> 3)] | (1u << (first & 7)));
  }
  for (u32 len = 1; len <= c_nMaxWordLength; ++len) {
    auto& words = byLength[len];
    std::sort(words.begin(), words.end());
    w.PatchU32(wordTable + c_nCountsOffset + c_nCountSize * len, static_cast<u32>(words.size()));
    for (const auto& [s, t] : words) {
      for (char16_t c : s) w.PutU16(c);
      for (char16_t c : t) w.PutU16(c);
    }
  }
  out = w.Take();
  return true;
}

bool WriteTridToSimImage(const std::map<u16, u16>& pairs, std::vector<u8>& out, std::string*) {
  using namespace n_tridToSimLayout;
  t_byteWriter w;
  w.PutZeros(c_nPairsStart);
  w.PatchU32(c_nOffSize, SizeFieldFor(static_cast<u32>(pairs.size())));
  for (const auto& [t, s] : pairs) {
    w.PutU16(t);
    w.PutU16(s);
  }
  out = w.Take();
  return true;
}
