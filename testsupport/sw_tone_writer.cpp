/*
 * Writes the toned readings of characters as a table with one term per code, followed by a pool of
 * reading lists. A single reading sits in the term itself; several go to the pool and the term
 * holds their index.
 */
#include "testsupport/sw_tone_writer.h"

#include "dict/sw_tone_layout.h"
#include "runtime/byte_writer.h"

using namespace n_swToneLayout;

namespace {

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

bool WriteSwToneImage(const t_swToneDesc& desc, std::vector<u8>& out, std::string* error) {
  out.clear();
  const u32 first = desc.chars.empty() ? 0 : desc.chars.begin()->first;
  // The map is sorted, so its ends give the range. Codes 0x4E00 and 0x4E03 make four terms, and
  // the two between stay zero, without the present bit.
  const u32 count = desc.chars.empty() ? 0 : desc.chars.rbegin()->first - first + 1;
  t_byteWriter w;
  w.PutZeros(c_nHeaderSize);
  w.PatchU32(c_nOffVersion, desc.version);
  w.PatchU16(c_nOffFirstCode, first);
  w.PatchU16(c_nOffCount, count);
  w.PutZeros(c_nWordSize * count);
  std::vector<u16> lists;
  for (const auto& [code, readings] : desc.chars) {
    if (readings.empty() || readings.size() > c_nMaxReadings)
      return Fail(error, "character " + std::to_string(code) + " has " + std::to_string(readings.size()) + " readings");
    for (const t_swToneReading& r : readings)
      if (r.pyId > c_nPyIdMask || r.tone > c_nToneMask) return Fail(error, "reading out of range");
    u16 term;
    if (readings.size() == 1) {
      term = static_cast<u16>(c_nPresentBit | MakeReading(readings[0].pyId, readings[0].tone));
    } else {
      if (lists.size() > c_nListIndexMask) return Fail(error, "reading lists past the 14-bit index");
      // The index counts 16-bit words in the pool, not bytes, and is taken before the list is
      // added.
      term = static_cast<u16>(c_nPresentBit | c_nListBit | lists.size());
      for (size_t i = 0; i < readings.size(); ++i) {
        u16 word = MakeReading(readings[i].pyId, readings[i].tone);
        // The list's first word also carries the number of readings, less a base.
        if (i == 0) word = static_cast<u16>(word | ((readings.size() - c_nListCountBase) << c_nListCountShift));
        lists.push_back(word);
      }
    }
    w.PatchU16(TermOffset(code - first), term);
  }
  for (u16 v : lists) w.PutU16(v);
  out = w.Take();
  return true;
}
