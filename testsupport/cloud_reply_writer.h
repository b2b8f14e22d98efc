// Writer of a whole cloud reply: the header of engine/cloud_reply_layout.h
// over the result records of testsupport/cloud_result_writer.h, so that the
// engine's tests and fuzz seeds state their replies as records and damage
// the header field by field at its named offsets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/cloud_reply_layout.h"
#include "runtime/types.h"
#include "testsupport/cloud_result_writer.h"

struct t_cloudReplyHeader {
  u8 kind = n_cloudReplyLayout::c_nReplyKind;
  // The announced result count; -1: the number of records written.
  int count = -1;
  // Bytes written after the records (a reply whose records end early).
  size_t trailing = 0;
};

// The header (length field = total - 2), then the records, then trailing
// zero bytes.
std::vector<u8> WriteCloudReply(const std::vector<t_cloudReplyRecord>& records,
                                const t_cloudReplyHeader& header = t_cloudReplyHeader());
// Stores v at off of reply (little-endian), for tables that damage a field.
void PokeCloudReplyU16(std::vector<u8>& reply, size_t off, u32 v);

// A well-formed reply of records records whose words, masks and buffers are
// read from the n bytes at p (zero past the end), for fuzz targets that
// want accepted replies reached: each word below maxUnits characters, each
// buffer below maxBuffer bytes.
std::vector<u8> WriteCloudReplyFromBytes(const uint8_t* p, size_t n, int records, size_t maxUnits,
                                         size_t maxBuffer);
