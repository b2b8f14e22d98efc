/*
 * Builds the cell table image in two stages. The data area comes first, in a buffer of its own,
 * because the pinyin index and the code entries hold positions inside it. The header, the indexes
 * and that buffer are then joined, each section's offset being patched into the header just before
 * the section is written. Word lists precede code data, so code positions count the lists' bytes
 * too.
 */
#include "testsupport/cell_writer.h"

#include <algorithm>

#include "dict/cell_layout.h"
#include "runtime/byte_writer.h"

using namespace n_cellLayout;

namespace {
bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}
}  // namespace

bool WriteCellImage(const t_cellImageDesc& desc, std::vector<u8>& out, std::string* error) {
  out.clear();
  if (desc.wordsByPy.size() > desc.pyCount) return Fail(error, "lists past the pinyin count");
  t_byteWriter data;
  std::vector<u32> ends;
  for (u32 p = 0; p < desc.pyCount; ++p) {
    if (p < desc.wordsByPy.size()) {
      for (const t_cellWordDesc& w : desc.wordsByPy[p]) {
        if (w.codes.size() > static_cast<size_t>(c_nMaxChars)) return Fail(error, "more than 15 characters");
        // The character count shares the first byte with the value's high bits: for value 0x345
        // the 3 goes here and 0x45 into the next byte.
        data.PutU8(static_cast<u8>((w.codes.size() << c_nCharCountShift) | ((w.value >> 8) & c_nValueHighMask)));
        data.PutU8(static_cast<u8>(w.value));
        for (u16 c : w.codes) data.PutU16(c);
      }
    }
    // Ends are running totals, so a pinyin id without words repeats the end before it.
    ends.push_back(static_cast<u32>(data.Size()));
  }
  std::vector<t_cellCodeDesc> codes = desc.codes;
  // Codes with byte positions go first, each group keeping its order.
  std::stable_partition(codes.begin(), codes.end(), [](const t_cellCodeDesc& c) { return !c.unitPosition; });
  std::vector<std::pair<u16, u32>> entries;  // code, position
  for (const t_cellCodeDesc& c : codes) {
    // Halving is exact only at an even offset: data at byte 6 is stored as position 3.
    if (c.unitPosition) data.AlignTo(2);
    const u32 pos = static_cast<u32>(c.unitPosition ? data.Size() / 2 : data.Size());
    if (pos > 0xFFFFFF) return Fail(error, "code data beyond 24-bit positions");
    entries.push_back({c.code, pos});
    data.PutBytes(c.data.data(), c.data.size());
  }
  // Only the entries are sorted, by bucket; their positions are already fixed, so the data stays
  // where it is. Codes sharing a bucket keep their order.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return (a.first & c_nBucketMask) < (b.first & c_nBucketMask);
  });
  const u32 d = static_cast<u32>(data.Size());

  t_byteWriter w;
  w.PutZeros(c_nHeaderSize);
  w.PatchU32(c_nOffVersion, desc.version);
  w.PatchU32(c_nOffPyIndex, static_cast<u32>(w.Size()));
  w.PatchU32(c_nOffPyCount, desc.pyCount);
  for (u32 e : ends) w.PutU32(e);
  w.PatchU32(c_nOffBuckets, static_cast<u32>(w.Size()));
  if (!entries.empty()) {
    w.PatchU32(c_nOffBucketCount, c_nBucketCount);
    // Each bucket stores the index of the first entry whose bucket is not below it. Entries in
    // buckets 1, 1 and 3 give 0, 0, 2, 2, then 3 for the rest, so an empty bucket starts where the
    // next one does.
    for (u32 b = 0, i = 0; b < c_nBucketCount; ++b) {
      while (i < entries.size() && (entries[i].first & c_nBucketMask) < b) ++i;
      w.PutU16(i);
    }
  }
  w.PatchU32(c_nOffCodes, static_cast<u32>(w.Size()));
  w.PatchU32(c_nOffCodeCount, static_cast<u32>(entries.size()));
  for (const auto& [code, pos] : entries) w.PutU32(MakeCodeEntry(code, pos));
  w.PatchU32(c_nOffData, static_cast<u32>(w.Size()));
  w.PatchU32(c_nOffDataLength, d);
  w.PatchU32(c_nOffTrailCount, desc.trailCount);
  w.PutBytes(data.Bytes().data(), data.Size());
  w.PutZeros(d);
  w.PutBytes(desc.trailing.data(), desc.trailing.size());
  out = w.Take();
  return true;
}

std::vector<u8> CellSingleRecord(u16 unicode, u16 stroke, bool extraUnit) {
  t_byteWriter w;
  w.PutU16((static_cast<u32>(c_nKindSingle) << c_nKindShift) | (extraUnit ? c_nExtraFlag : 0));
  // XOR with the mask is its own inverse, so applying it again gives the character back.
  w.PutU16(static_cast<u16>(unicode ^ c_nCharMask));
  if (extraUnit) w.PutU16(0);
  w.PutU16(stroke);
  return w.Take();
}
