/*
 * Packs three plain descriptions into byte images and takes the same descriptions from built
 * indexes, so a Describe call followed by the matching Write call lays out an index again. The
 * three writers put their body first and finish through Seal, which appends the checksum and the
 * version. SerDataU32 and PatchSerDataU32 work on a finished image by byte offset; after a patch
 * to the body, ResealSerData has to run for the checksum to match again.
 */
#include "testsupport/ser_data_writer.h"

#include "dict/ser_data_layout.h"
#include "runtime/byte_writer.h"
#include "runtime/file_crc.h"

using namespace n_serDataLayout;

namespace {

// Must be the last step, because the checksum covers just what was put before it. The version
// follows the checksum and is not covered, so images that differ only in version carry the same
// checksum.
std::vector<u8> Seal(t_byteWriter& w, u32 version) {
  unsigned crc = 0;
  CalCRC(w.Bytes().data(), static_cast<unsigned>(w.Size()), crc);
  w.PutU32(crc);
  w.PutU32(version);
  return w.Take();
}

// Puts exactly n values whatever the size of v: {7, 9} with n = 4 gives 7, 9, 0, 0, and values
// past n are dropped.
void PutTable(t_byteWriter& w, const std::vector<u32>& v, size_t n) {
  for (size_t i = 0; i < n; ++i) w.PutU32(i < v.size() ? v[i] : 0);
}

}  // namespace

std::vector<u8> WriteTreeSerData(const t_treeSerDataDesc& d, u32 version) {
  t_byteWriter w;
  w.PutU32(d.capacity);
  w.PutU32(static_cast<u32>(d.tree.size()));
  w.PutBytes(d.tree.data(), d.tree.size());
  PutTable(w, d.firstPos, n_sysTreeLayout::c_nFirstLevelCount);
  PutTable(w, d.firstIdx, n_sysTreeLayout::c_nFirstLevelCount);
  return Seal(w, version);
}

std::vector<u8> WriteUuidSerData(const t_uuidSerDataDesc& d, u32 version) {
  t_byteWriter w;
  if (d.entries.empty()) {
    w.PutU32(0);
    w.PutU32(c_nUuidNone);
  } else {
    // The stored number is the highest uuid, not the count: three entries store 2 and then three
    // values. An empty vector takes the other branch, since size() - 1 would wrap.
    w.PutU32(static_cast<u32>(d.entries.size() - 1));
    for (u32 e : d.entries) w.PutU32(e);
  }
  for (size_t i = 0; i < c_nCodeCount; ++i) w.PutU8(i < d.firstStroke.size() ? d.firstStroke[i] : 0);
  return Seal(w, version);
}

std::vector<u8> WriteBhSerData(const t_bhSerDataDesc& d, u32 version) {
  t_byteWriter w;
  // Carries the last given start forward, so {0, 3} is written as 0, 3, 3 and so on, and the table
  // does not drop back to 0.
  u32 last = 0;
  for (size_t i = 0; i < c_nCodeCount; ++i) {
    if (i < d.starts.size()) last = d.starts[i];
    w.PutU32(last);
  }
  w.PutU32(static_cast<u32>(d.ids.size()));
  for (u32 id : d.ids) w.PutU32(id);
  return Seal(w, version);
}

t_treeSerDataDesc DescribeTree(const t_sysTree& tree) {
  t_treeSerDataDesc d;
  const t_sysTree::t_buffer& b = tree.GetBuffer();
  d.capacity = b.m_nCapacity;
  if (b.m_pData) d.tree.assign(b.m_pData, b.m_pData + b.m_nSize);
  d.firstPos.assign(tree.GetFirstLevelPos(), tree.GetFirstLevelPos() + n_sysTreeLayout::c_nFirstLevelCount);
  d.firstIdx.assign(tree.GetFirstLevelIndex(), tree.GetFirstLevelIndex() + n_sysTreeLayout::c_nFirstLevelCount);
  return d;
}

t_uuidSerDataDesc DescribeUuids(const t_sysDict& dict) {
  t_uuidSerDataDesc d;
  // The bound is inclusive, giving one entry more than the highest uuid, which is what
  // WriteUuidSerData expects when it stores size - 1.
  for (u32 u = 0; u <= dict.GetMaxUuid(); ++u) d.entries.push_back(dict.UuidToOffset(u));
  for (u32 c = 0; c < c_nCodeCount; ++c) d.firstStroke.push_back(dict.GetHzStroke(static_cast<u16>(c_nFirstCode + c)));
  return d;
}

t_bhSerDataDesc DescribeBhHash(const t_bhHash& hash) {
  t_bhSerDataDesc d;
  for (u32 c = 0; c < c_nCodeCount; ++c) d.starts.push_back(hash.StartAt(c));
  for (u32 i = 0; i < hash.GetIdCount(); ++i) d.ids.push_back(hash.IdAt(i));
  return d;
}

void ResealSerData(std::vector<u8>& image) {
  if (image.size() < c_nTrailerSize) return;
  // The trailer stays out of the sum, as in Seal, and the version in it is left untouched.
  const size_t body = image.size() - c_nTrailerSize;
  unsigned crc = 0;
  CalCRC(image.data(), static_cast<unsigned>(body), crc);
  PatchSerDataU32(image, body + c_nTrailerOffCrc, crc);
}

u32 SerDataU32(const std::vector<u8>& image, size_t off) {
  u32 v = 0;
  // Lowest byte first: 01 02 00 00 reads as 513. at() throws when the four bytes do not fit in the
  // image.
  for (int i = 0; i < 4; ++i) v |= static_cast<u32>(image.at(off + i)) << (8 * i);
  return v;
}

void PatchSerDataU32(std::vector<u8>& image, size_t off, u32 v) {
  for (int i = 0; i < 4; ++i) image.at(off + i) = static_cast<u8>(v >> (8 * i));
}
