// Layout of lumo_aid.bin, application package names and their category ids,
// shared by its reader (dict/app_category_list.cpp) and its writer
// (testsupport/name_tables_writer.cpp). docs/formats/name_tables.md.
#pragma once

#include "runtime/types.h"

namespace n_appCategoryLayout {

constexpr size_t c_nOffHeaderSize = 8;    // u32, must be 28
constexpr size_t c_nOffLengthCount = 12;  // u32 L, not 0
constexpr size_t c_nOffRecordTotal = 24;  // u32, not 0
constexpr size_t c_nHeaderSize = 28;
constexpr size_t c_nStartSize = 4;  // u32 start[n - 1]: names of n characters
// The record area follows the start table and runs to the end of the image:
// for each name length n, records of n + 1 bytes (u8 category id, then the
// name's n characters cut to one byte each), sorted bytewise by name.
constexpr size_t RecordAreaOffset(u32 lengths) { return c_nHeaderSize + c_nStartSize * lengths; }
constexpr size_t RecordSize(u32 n) { return size_t{n} + 1; }
constexpr u32 c_nMaxNameLength = 64;
constexpr u32 c_nNoStart = 0xFFFFFFFF;

}  // namespace n_appCategoryLayout
