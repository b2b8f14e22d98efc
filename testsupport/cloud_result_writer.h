// Writer of the result records of a cloud reply (convert/cloud_result_layout.h),
// so that the parser's tests and fuzz seeds state their replies as words,
// ids, ends, display strings and environment items.
#pragma once

#include <string>
#include <vector>

#include "convert/cloud_result_layout.h"
#include "runtime/types.h"

struct t_cloudReplyRecord {
  std::u16string word;
  std::vector<u16> ids;
  std::vector<u16> ends;
  std::u16string display;
  // Environment items, written in this order when present; an empty block
  // (length 0) when neither is.
  bool hasMask = false;
  u32 mask = 0;
  bool hasBuffer = false;
  std::vector<u8> buffer;
  bool bufferFirst = false;
};

// A record of word with one syllable id a unit, from firstId up, each
// ending endStep input units after the one before.
t_cloudReplyRecord CloudWordRecord(const std::u16string& word, u16 firstId = 10, u16 endStep = 1);

// Where the writer put the length fields of one record, for tables that
// damage them.
struct t_cloudRecordOffsets {
  size_t field[n_cloudResultLayout::e_fieldCount] = {};  // each string's length field
  size_t reserved = 0;
  size_t envLength = 0;   // the block's length field
  size_t envBlock = 0;    // the block's first byte (its item count)
  size_t maskItem = 0;    // the "ei" tag, when written
  size_t bufferItem = 0;  // the "El" tag, when written
  size_t end = 0;         // one past the record
};

// The records one after the other; offsets (when given) gets one entry a
// record.
std::vector<u8> WriteCloudResultRecords(const std::vector<t_cloudReplyRecord>& records,
                                        std::vector<t_cloudRecordOffsets>* offsets = nullptr);
