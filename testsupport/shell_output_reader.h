// Readers of the session's cloud and cell-dictionary outputs
// (engine/shell_output_layout.h), for the tests and the fuzz target: each
// checks what it reads against the units the session was given and names
// the first rule an output breaks.
#pragma once

#include <string>
#include <vector>

#include "engine/shell_output_layout.h"
#include "runtime/types.h"

enum e_shellOutputRefusal {
  e_shellOutputOk = 0,
  e_shellOutputShort,        // fewer units than the output's fixed part
  e_shellOutputNoTerminator, // a word or the request runs to the end without its 0
  e_shellOutputBadFlag,      // a correction flag other than 0 or 1
  e_shellOutputBadLength,    // a stated length passes the output or its bound
  e_shellOutputBadByte,      // a unit that carries one byte holds more
};
const char* ShellOutputRefusalText(e_shellOutputRefusal r);

struct t_cloudCandidatesOut {
  std::vector<bool> corrections;
  std::vector<std::u16string> words;
  size_t units = 0;  // units the output takes
};
e_shellOutputRefusal ReadCloudCandidates(const u16* out, size_t capacity, t_cloudCandidatesOut& got);

struct t_cloudEnvOut {
  u32 mask = 0;
  bool hasBuffer = false;
  std::vector<u8> buffer;  // the bytes after the buffer's length
  size_t units = 0;
};
e_shellOutputRefusal ReadCloudEnv(const u16* out, size_t capacity, t_cloudEnvOut& got);

// The request's length n and its bytes 2 to n - 1.
struct t_cloudParamOut {
  size_t length = 0;
  std::vector<u8> body;
};
e_shellOutputRefusal ReadCloudParam(const u8* out, size_t capacity, t_cloudParamOut& got);

struct t_cellInfoOut {
  std::u16string texts[n_shellOutputLayout::c_nCellInfoTexts];
  size_t units = 0;
};
e_shellOutputRefusal ReadCellInfo(const u16* out, size_t capacity, t_cellInfoOut& got);

// The older cell table's records: every record up to the first 0 where a
// record's count would stand, or up to the capacity.
struct t_cellBuildOut {
  std::vector<std::u16string> paths;
  size_t units = 0;
};
e_shellOutputRefusal ReadCellBuildRecords(const u16* out, size_t capacity, t_cellBuildOut& got);

// The extension build's 32-bit result.
e_shellOutputRefusal ReadExtBuildResult(const u16* out, size_t capacity, i32& result);
