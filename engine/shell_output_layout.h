// Layouts of what the input session writes into the host's arrays for the
// cloud and cell-dictionary entry points (engine/vorda_input_shell_info.cpp,
// engine/vorda_input_shell_cell.cpp).
// Read back for the tests and the fuzz target by
// testsupport/shell_output_reader.cpp; docs/formats/shell_output.md describes
// them in prose. Every output is checked whole against the array's capacity
// before the first element is written: one that does not fit is refused, never
// cut inside a record.
#pragma once

#include "runtime/types.h"

namespace n_shellOutputLayout {

// ---- The cloud request (bytes) ----
// The request as the conversion prepared it, its first two bytes replaced by
// its length n (u16, low byte first), then one 0 byte after the n bytes.
constexpr size_t c_nParamOffLength = 0;
constexpr size_t c_nParamTerminatorBytes = 1;
constexpr size_t ParamBytes(size_t n) { return n + c_nParamTerminatorBytes; }
// The request length written for a length field of 0.
constexpr int c_nParamEmptyLength = 4;

// ---- Cloud candidates (16-bit units) ----
//   unit 0: count c
//   units 1 to c: one flag per candidate, 1 when it is a correction
//   then each candidate's word followed by a 0 unit
constexpr size_t c_nPredictOffCount = 0;
constexpr size_t c_nPredictOffFlags = 1;
constexpr size_t PredictUnits(size_t count, size_t wordUnits) { return 1 + count + wordUnits + count; }

// ---- A cloud candidate's environment (16-bit units) ----
//   unit 0, 1: low and high 16 bits of the environment mask
//   from unit 2: the environment buffer's bytes as they are (a u16 byte
//   length L, then L bytes), padded to whole units, then a 0 unit; or the
//   text "0" and a 0 unit when there is no buffer
constexpr size_t c_nEnvOffMaskLow = 0;
constexpr size_t c_nEnvOffMaskHigh = 1;
constexpr size_t c_nEnvOffBuffer = 2;
constexpr size_t c_nEnvLengthBytes = 2;
// Bytes a buffer may hold after its length: the candidate record's room.
constexpr size_t c_nEnvMaxBytes = 126;
constexpr u16 c_nEnvNoBuffer = u'0';
constexpr size_t EnvUnits(size_t bytes) {
  return bytes == 0 ? c_nEnvOffBuffer + 2 : c_nEnvOffBuffer + (c_nEnvLengthBytes + bytes + 1) / 2 + 1;
}

// ---- Cell-dictionary header texts (16-bit units) ----
// Four records, each a unit count n and n units (no terminator): name,
// category, description, examples. A refused file writes one 0 unit.
constexpr int c_nCellInfoTexts = 4;
constexpr size_t c_nCellInfoFailUnits = 1;

// ---- Cell-dictionary build outputs (16-bit units) ----
// The older cell table's build: one record per file of the build's
// registered-file list, in list order, at most one per path handed in:
//   unit 0: n, the units of the file's path
//   units 1 to n: the path
//   unit n + 1: 0
// the next record right behind it. There is no count and no end mark: the
// host's array comes zero-filled, and a successful build lists only files
// that opened, so no record has n = 0; a reader stops at a 0 where a
// record's n would stand, or at the end of the array.
constexpr size_t c_nCellRecordOffLength = 0;
constexpr size_t c_nCellRecordOffName = 1;
constexpr size_t c_nCellNameMaxUnits = 512;
constexpr size_t CellRecordUnits(size_t n) { return c_nCellRecordOffName + n + 1; }
// The extension build: the four bytes of its 32-bit result (1 written, -1
// over the word cap, 0 otherwise), low byte first, one byte a unit.
constexpr size_t c_nExtResultUnits = 4;
constexpr u16 ExtResultUnit(i32 result, size_t i) {
  return static_cast<u16>((static_cast<u32>(result) >> (8 * i)) & 0xFF);
}

}  // namespace n_shellOutputLayout
