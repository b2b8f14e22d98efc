#include "testsupport/cloud_reply_writer.h"

#include "runtime/byte_writer.h"

using namespace n_cloudReplyLayout;

std::vector<u8> WriteCloudReply(const std::vector<t_cloudReplyRecord>& records, const t_cloudReplyHeader& header) {
  const std::vector<u8> body = WriteCloudResultRecords(records);
  t_byteWriter w;
  w.PutZeros(c_nHeaderSize);
  w.PutBytes(body.data(), body.size());
  w.PutZeros(header.trailing);
  w.PatchU16(c_nOffLength, static_cast<u32>(LengthField(w.Size())));
  w.PatchU8(c_nOffKind, header.kind);
  const int count = header.count < 0 ? static_cast<int>(records.size()) : header.count;
  w.PatchU16(c_nOffCount, static_cast<u32>(count));
  return w.Take();
}

void PokeCloudReplyU16(std::vector<u8>& reply, size_t off, u32 v) {
  if (off + 2 <= reply.size()) StoreLe16(reply.data() + off, v);
}
