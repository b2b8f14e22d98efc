/*
 * Builds a cloud reply as bytes in two passes. A zeroed header is reserved, the serialised records
 * and trailing zeros follow, and only then are length, kind and count patched in. The fuzz variant
 * turns raw bytes into records and passes them to the same writer with the default header.
 */
#include "testsupport/cloud_reply_writer.h"

#include <algorithm>

#include "runtime/byte_writer.h"

using namespace n_cloudReplyLayout;

std::vector<u8> WriteCloudReply(const std::vector<t_cloudReplyRecord>& records, const t_cloudReplyHeader& header) {
  const std::vector<u8> body = WriteCloudResultRecords(records);
  t_byteWriter w;
  w.PutZeros(c_nHeaderSize);
  w.PutBytes(body.data(), body.size());
  w.PutZeros(header.trailing);
  // Taken once the trailing zeros are in, so the announced length covers them too.
  w.PatchU16(c_nOffLength, static_cast<u32>(LengthField(w.Size())));
  w.PatchU8(c_nOffKind, header.kind);
  const int count = header.count < 0 ? static_cast<int>(records.size()) : header.count;
  w.PatchU16(c_nOffCount, static_cast<u32>(count));
  return w.Take();
}

void PokeCloudReplyU16(std::vector<u8>& reply, size_t off, u32 v) {
  if (off + 2 <= reply.size()) StoreLe16(reply.data() + off, v);
}

std::vector<u8> WriteCloudReplyFromBytes(const uint8_t* p, size_t n, int records, size_t maxUnits,
                                         size_t maxBuffer) {
  std::vector<t_cloudReplyRecord> rs;
  size_t at = 0;
  for (int r = 0; r < records; ++r) {
    t_cloudReplyRecord rec;
    // maxUnits must not be 0, nor maxBuffer below, as both divide.
    const size_t units = at < n ? p[at++] % maxUnits : 1;
    for (size_t i = 0; i < units; ++i) {
      const u16 c = static_cast<u16>(0x4E00 + (at < n ? p[at++] : i));
      rec.word.push_back(static_cast<char16_t>(c));
      rec.ids.push_back(c & 0x1FF);
      rec.ends.push_back(static_cast<u16>(i + 1));
    }
    rec.hasMask = at < n && (p[at] & 1);
    rec.mask = at < n ? p[at++] : 0;
    rec.hasBuffer = at < n && (p[at] & 1);
    // at stays on the buffer's first byte, so the next record reads these bytes again. With p[at]
    // = 5 and maxBuffer = 4 the buffer is one byte, the 5 itself.
    if (rec.hasBuffer) rec.buffer.assign(p + at, p + std::min(n, at + (p[at] % maxBuffer)));
    rs.push_back(rec);
  }
  return WriteCloudReply(rs);
}
