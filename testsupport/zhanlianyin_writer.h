// Writer of lumo_zly.bin, the linked-syllable table (dict/zhanlianyin_layout.h),
// for the tests.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "runtime/types.h"

struct t_zlyDesc {
  u32 buckets = 7;
  // Typed input -> the words to bring forward, in order.
  std::map<std::u16string, std::vector<std::u16string>> keys;
};

bool WriteZlyImage(const t_zlyDesc& desc, std::vector<u8>& out);
