// Layout of the header of a cloud reply, the bytes the host hands back after
// it sent a cloud request (adapt/cloud_input_layout.h) to the cloud
// prediction service. Read by CVordaCoreEngine::ParseCloudResult
// (engine/core_engine_cloud.cpp), written for the tests by
// testsupport/cloud_reply_writer.cpp; the result records after the header are
// convert/cloud_result_layout.h. docs/formats/cloud_reply.md describes it in
// prose. All numbers are little-endian.
#pragma once

#include "runtime/types.h"

namespace n_cloudReplyLayout {

constexpr size_t c_nOffLength = 0;   // u16: the reply's length minus this field; as an i16 above 0
constexpr size_t c_nOffKind = 2;     // u8: c_nReplyKind
constexpr size_t c_nOffUnread = 3;   // c_nUnreadSize bytes the engine does not read
constexpr size_t c_nUnreadSize = 15;
constexpr size_t c_nOffCount = 18;   // u16: results announced; as an i16 at least 1
constexpr size_t c_nOffRecords = 20; // the result records, up to the reply's end
constexpr size_t c_nHeaderSize = c_nOffRecords;
static_assert(c_nOffUnread + c_nUnreadSize == c_nOffCount, "the count follows the unread bytes");

constexpr u8 c_nReplyKind = 7;
// The length field counts every byte after itself.
constexpr size_t c_nLengthFieldSize = 2;
// The longest reply: a length field that reads as a positive i16.
constexpr size_t c_nMaxLengthField = 0x7FFF;
constexpr size_t c_nMaxReplyLength = c_nMaxLengthField + c_nLengthFieldSize;

// The value of the length field for a reply of total bytes.
constexpr size_t LengthField(size_t total) { return total - c_nLengthFieldSize; }
// The bytes of the result records of a reply of total bytes.
constexpr size_t RecordsLength(size_t total) { return total - c_nOffRecords; }

}  // namespace n_cloudReplyLayout
