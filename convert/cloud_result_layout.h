// Layout of the result records of a cloud reply: the part of the reply after
// its header that the conversion turns into cloud candidates. Read by
// t_cloudResult (convert/cloud_result.cpp), written for the tests by
// testsupport/cloud_result_writer.cpp; docs/formats/cloud_result.md
// describes it in prose. All numbers are little-endian.
#pragma once

#include "runtime/types.h"

namespace n_cloudResultLayout {

// A record: four length-prefixed strings, one reserved byte, then the
// environment block. Every length counts bytes and excludes its own field.
enum e_field : int {
  e_fieldWord = 0,     // u16 W, W bytes of UTF-16LE text
  e_fieldIds,          // u16 I, I bytes: syllable ids
  e_fieldEnds,         // u16 S, S bytes: the input end position of each syllable
  e_fieldDisplay,      // i16 D (negative refuses the reply), D bytes of UTF-16LE text; may be empty
  e_fieldCount,
};
constexpr size_t c_nLengthFieldSize = 2;
constexpr size_t c_nReservedSize = 1;      // after the display string, not read
constexpr size_t c_nEnvLengthSize = 2;     // u16 B, then B bytes of environment block
// The shortest record: every string empty, the reserved byte, an empty block.
constexpr size_t c_nMinRecordBytes = e_fieldCount * c_nLengthFieldSize + c_nReservedSize + c_nEnvLengthSize;
static_assert(c_nMinRecordBytes == 11, "four lengths, the reserved byte, the block length");

// Environment block: a u16 item count, then tagged items. At most the first
// c_nMaxItemsRead are read; reading stops at a tag it does not know.
constexpr size_t c_nEnvCountSize = 2;
constexpr size_t c_nTagSize = 2;
constexpr int c_nMaxItemsRead = 2;
constexpr char c_szTagEnvMask[] = "ei";    // u32 environment mask
constexpr char c_szTagEnvBuffer[] = "El";  // i16 L (its absolute value counts), then |L| bytes
constexpr size_t c_nEnvMaskSize = 4;
constexpr size_t c_nEnvBufferLengthSize = 2;
// |L| must stay below this: the length field and the bytes fill the
// candidate's 128-byte environment buffer.
constexpr int c_nEnvBufferLimit = 127;
constexpr size_t c_nEnvBufferBytes = c_nEnvBufferLengthSize + (c_nEnvBufferLimit - 1);

// Offsets inside the block: the first item follows the count.
constexpr size_t c_nFirstItemOffset = c_nEnvCountSize;
// The end of an "ei" item, and of an "El" item of n bytes, that starts at off.
constexpr size_t EnvMaskItemEnd(size_t off) { return off + c_nTagSize + c_nEnvMaskSize; }
constexpr size_t EnvBufferItemEnd(size_t off, size_t n) { return off + c_nTagSize + c_nEnvBufferLengthSize + n; }
static_assert(EnvMaskItemEnd(c_nFirstItemOffset) == 8, "a first \"ei\" needs 8 bytes of block");
static_assert(EnvBufferItemEnd(c_nFirstItemOffset, 0) == 6, "a first \"El\" of L bytes needs 6 + L");

// Records a reply may carry that become candidates; the rest are checked
// and left out.
constexpr int c_nMaxKeptRecords = 3;

}  // namespace n_cloudResultLayout
