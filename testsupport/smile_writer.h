// Writer of the emoticon dictionary images (dict/smile_layout.h) from lists
// of entries and code data, used by the tests and by the sample data.
#pragma once

#include <string>
#include <vector>

#include "runtime/types.h"

struct t_smileEntryDesc {
  std::vector<u16> pyIds;  // at most 15
  std::u16string cand;     // at most 127 units
  u16 value = 0;           // 12 bits
  int listPyId = -1;       // the list it goes in; -1: its first pinyin id
};
struct t_smileCodeDesc {
  u16 code = 0;
  std::vector<u8> data;
};
struct t_smileImageDesc {
  u32 version = 600000001;
  u32 pyCount = 449;
  std::vector<t_smileEntryDesc> entries;  // listed in this order within their list
  std::vector<t_smileCodeDesc> codes;     // written with 4096 buckets when not empty
};
// false (with a reason) for an entry without a list, too many ids, too long
// a candidate, a list past the pinyin count, a code listed twice or data
// beyond the 20-bit positions.
bool WriteSmileImage(const t_smileImageDesc& desc, std::vector<u8>& out, std::string* error = nullptr);
