/*
 * Writes five small tables from plain lists, each function standing alone and building its image
 * in memory. Where a table has an index, the running totals or offsets are collected along with
 * the data and written ahead of it. Limits are checked before a count is narrowed to its stored
 * width, so too long an input fails instead of wrapping. The readings derived from the
 * character-code table can be passed straight to the reading table's writer, which keeps the codes
 * of both in step.
 */
#include "testsupport/char_tables_writer.h"

#include "dict/char_tables_layout.h"
#include "dict/hash_key_layout.h"
#include "runtime/byte_writer.h"
#include "testsupport/predict_tables_writer.h"

namespace {
bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}
}  // namespace

bool WriteUiImage(const t_uiImageDesc& desc, std::vector<u8>& out, std::string* error) {
  using namespace n_uiLayout;
  out.clear();
  if (desc.pyCount == 0 || desc.charsByPy.size() > desc.pyCount) return Fail(error, "bad pinyin id count");
  std::vector<u16> ends, codes;
  for (u32 p = 0; p < desc.pyCount; ++p) {
    if (p < desc.charsByPy.size()) codes.insert(codes.end(), desc.charsByPy[p].begin(), desc.charsByPy[p].end());
    if (codes.size() > 0xFFFF) return Fail(error, "more than 65535 codes");
    // Each id stores the end of its run; lists of 2, 0 and 3 codes give ends 2, 2 and 5.
    ends.push_back(static_cast<u16>(codes.size()));
  }
  t_byteWriter w;
  w.PutZeros(c_nHeaderSize);
  w.PatchU32(c_nOffPyCount, desc.pyCount);
  w.PatchU32(c_nOffCodeCount, static_cast<u32>(codes.size()));
  for (u16 e : ends) w.PutU16(e);
  for (u16 c : codes) w.PutU16(c);
  out = w.Take();
  return true;
}

bool WriteTbImage(const std::map<u16, std::vector<t_tbReading>>& chars, std::vector<u8>& out, std::string* error) {
  using namespace n_tbLayout;
  out.clear();
  // Zero means that a character has no reading.
  std::vector<u16> index(c_nCharCount, 0);
  t_byteWriter lists;
  for (const auto& [c, readings] : chars) {
    if (c < c_nFirstChar || c > c_nLastChar) return Fail(error, "character outside the index");
    if (readings.empty()) continue;
    for (const t_tbReading& r : readings)
      if (r.index < c_nIndexBase || r.pyId > c_nPairPyMask) return Fail(error, "bad reading");
    const u32 lone = readings[0].index - c_nIndexBase;
    // A lone index is stored less its base. Index 16385 becomes 1 and fits here, while 16384 would
    // become 0, the mark for no reading, and 49152 would set the list bit; both go to the list
    // table instead. The pinyin id is not stored in this short form.
    if (readings.size() == 1 && lone >= 1 && lone < c_nListBit) {
      index[c - c_nFirstChar] = static_cast<u16>(lone);
      continue;
    }
    if (readings.size() > static_cast<size_t>(c_nMaxPairs)) return Fail(error, "more than 15 readings");
    // Lists are addressed by pair number, not by byte.
    const size_t pair = lists.Size() / c_nPairSize;
    if (pair > c_nListMask) return Fail(error, "list table too large");
    index[c - c_nFirstChar] = static_cast<u16>(c_nListBit | pair);
    for (size_t k = 0; k < readings.size(); ++k) {
      lists.PutU16(readings[k].index - c_nIndexBase);
      // Only the first pair carries the list's length, in the bits above the pinyin id, which is
      // why ids are checked against the mask and lists against 15.
      lists.PutU16(readings[k].pyId | (k == 0 ? readings.size() << c_nPairCountShift : 0));
    }
  }
  t_byteWriter w;
  w.PutZeros(c_nOffIndex);
  for (u16 v : index) w.PutU16(v);
  w.PutBytes(lists.Bytes().data(), lists.Size());
  out = w.Take();
  return true;
}

// Codes number the characters across all pinyin lists in order. With lists {a, b} and {a},
// character a gets index 16384 under pinyin 0 and 16386 under pinyin 1.
std::map<u16, std::vector<t_tbReading>> TbReadingsFromUi(const t_uiImageDesc& ui) {
  std::map<u16, std::vector<t_tbReading>> chars;
  u32 code = 0;
  for (size_t p = 0; p < ui.charsByPy.size(); ++p) {
    for (u16 c : ui.charsByPy[p]) {
      // Readings the table could not hold are left out here, including those past a character's
      // fifteenth, so that they do not make WriteTbImage fail.
      if (c >= n_tbLayout::c_nFirstChar && c <= n_tbLayout::c_nLastChar && code + n_tbLayout::c_nIndexBase <= 0xFFFF &&
          chars[c].size() < static_cast<size_t>(n_tbLayout::c_nMaxPairs))
        chars[c].push_back({static_cast<u16>(code + n_tbLayout::c_nIndexBase), static_cast<u16>(p)});
      // Skipped characters still use up a code; otherwise later indexes would no longer match the
      // code table.
      ++code;
    }
  }
  return chars;
}

bool WriteSwSysImage(const t_swSysImageDesc& desc, std::vector<u8>& out, std::string* error) {
  using namespace n_swSysLayout;
  out.clear();
  if (desc.charsByPy.size() > desc.pyCount || desc.pyCount >= 0xFFFF) return Fail(error, "bad pinyin id count");
  std::vector<u16> starts;
  t_byteWriter entries;
  u32 n = 0;
  // One start more than there are ids closes the last list, so list p runs from start p to start p
  // + 1. Lists of 2, 0 and 3 give 0, 2, 2, 5.
  for (u32 p = 0; p <= desc.pyCount; ++p) {
    starts.push_back(static_cast<u16>(n));
    if (p == desc.pyCount || p >= desc.charsByPy.size()) continue;
    for (const t_swSysChar& c : desc.charsByPy[p]) {
      entries.PutU16(c.unicode);
      entries.PutU8(c.info);
      if (++n > 0xFFFF) return Fail(error, "more than 65535 entries");
    }
  }
  t_byteWriter w;
  w.PutZeros(c_nHeaderSize);
  w.PatchU32(c_nOffVersion, desc.version);
  w.PatchU32(c_nOffPyCount, desc.pyCount);
  for (u16 s : starts) w.PutU16(s);
  w.PutBytes(entries.Bytes().data(), entries.Size());
  out = w.Take();
  return true;
}

bool WriteShwImage(const std::map<u16, std::vector<u32>>& lists, u32 buckets, std::vector<u8>& out, std::string* error) {
  using namespace n_shwLayout;
  out.clear();
  std::vector<u8> counts(c_nCountTableSize, 0);
  t_hashKeyImageDesc table;
  table.charKeys = true;
  table.buckets = buckets;
  table.valueSize = c_nValueSize;
  size_t nonEmpty = 0;
  for (const auto& [c, ids] : lists) {
    if (c < c_nFirstChar || c > c_nLastChar || ids.size() > 255) return Fail(error, "bad association list");
    if (!ids.empty()) ++nonEmpty;
  }
  // The lists follow the hashed table, whose size is known beforehand.
  const size_t tableSize = n_hashKeyLayout::c_nHeaderSize + size_t{buckets} * n_hashKeyLayout::c_nBucketSize +
                           nonEmpty * (n_hashKeyLayout::c_nKeyCharSize + c_nValueSize);
  t_byteWriter words;
  for (const auto& [c, ids] : lists) {
    if (ids.empty()) continue;
    counts[c - c_nFirstChar] = static_cast<u8>(ids.size());
    // Offsets count from the start of the hashed table, not of the image, as the count table in
    // front is not included. They are stored low byte first.
    const u32 at = static_cast<u32>(tableSize + words.Size());
    table.entries.push_back({{c}, {static_cast<u8>(at), static_cast<u8>(at >> 8), static_cast<u8>(at >> 16),
                                   static_cast<u8>(at >> 24)}});
    for (u32 id : ids) words.PutU32(id);
  }
  std::vector<u8> tableBytes;
  if (!WriteHashKeyImage(table, tableBytes, error)) return false;
  // The offsets were computed from the predicted size, so a table of another size would make them
  // all point to the wrong place.
  if (tableBytes.size() != tableSize) return Fail(error, "hashed table size mismatch");
  out = counts;
  out.insert(out.end(), tableBytes.begin(), tableBytes.end());
  out.insert(out.end(), words.Bytes().begin(), words.Bytes().end());
  return true;
}

std::vector<u8> WriteRandImage(u32 count, u32 seed) {
  t_byteWriter w;
  // A zero state would stay zero through every shift and XOR, so seed 0 is replaced by a fixed
  // value.
  u32 x = seed ? seed : 0x9E3779B9u;
  for (u32 i = 0; i < count; ++i) {
    // A 32-bit xorshift step: seed 1 gives 270369 as its first value, and equal seeds give equal
    // bytes.
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    w.PutU32(x);
  }
  return w.Take();
}
