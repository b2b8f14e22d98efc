// Writer of lumo_cell.bin as the run-time reader sees it (dict/cell_layout.h),
// for the tests. The data area holds the word lists, then the code data; the
// trailing records follow D zero bytes after the data area.
#pragma once

#include <string>
#include <vector>

#include "runtime/types.h"

struct t_cellWordDesc {
  std::vector<u16> codes;  // character codes, 16384 + a code of lumo_ui.bin
  u16 value = 0;           // 12 bits
};
struct t_cellCodeDesc {
  u16 code = 0;
  std::vector<u8> data;
  // Store the position in u16 units (the reading of GetResult) rather than
  // in bytes; such codes are placed after the others, at even positions.
  bool unitPosition = false;
};
struct t_cellImageDesc {
  u32 version = 600000001;
  u32 pyCount = 413;
  std::vector<std::vector<t_cellWordDesc>> wordsByPy;  // lists of the first pinyin ids
  std::vector<t_cellCodeDesc> codes;
  std::vector<u8> trailing;  // the trailing records' bytes
  u32 trailCount = 0;
};
bool WriteCellImage(const t_cellImageDesc& desc, std::vector<u8>& out, std::string* error = nullptr);
// The stored form of a kind-1 code record: head, masked character, stroke.
std::vector<u8> CellSingleRecord(u16 unicode, u16 stroke, bool extraUnit = false);
