// Layout of lumo_ndata.bin, the name scores of system words, shared by its
// reader (dict/name_data.cpp) and its writer (testsupport/name_tables_writer.cpp).
// docs/formats/name_tables.md describes it in prose.
#pragma once

#include "runtime/types.h"

namespace n_nameDataLayout {

constexpr size_t c_nOffScoreCount = 24;    // u32 S, at most 256
constexpr size_t c_nOffRecordCount = 28;   // u32 R
constexpr size_t c_nOffDefaultScore = 32;  // i32
constexpr size_t c_nHeaderSize = 40;
constexpr u32 c_nMaxScores = 256;
constexpr size_t c_nScoreSize = 2;  // i16
// Records sorted by word id: u32 system word id (stroke form), u32 score index.
constexpr size_t c_nRecordSize = 8;
constexpr size_t c_nRecOffWordId = 0;
constexpr size_t c_nRecOffScoreIndex = 4;
constexpr size_t RecordsOffset(u32 scores) { return c_nHeaderSize + c_nScoreSize * scores; }

}  // namespace n_nameDataLayout
