// Writer of lumo_sw_ts.bin, the readings of the characters with their tones
// (dict/sw_tone_layout.h), for the tests and the sample-data tool.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "runtime/types.h"

struct t_swToneReading {
  u16 pyId = 0;
  u16 tone = 0;  // 1 to 4; 0 or 5 for none
};

struct t_swToneDesc {
  u32 version = 600000001;
  // Every character with its readings in the order they are written. The
  // term table runs from the smallest code to the largest.
  std::map<u16, std::vector<t_swToneReading>> chars;
};

// false, with a reason in error, for a character without readings or with
// more than 17, a pinyin id above 511, a tone above 7, or reading lists past
// the reach of the 14-bit list index.
bool WriteSwToneImage(const t_swToneDesc& desc, std::vector<u8>& out, std::string* error = nullptr);
