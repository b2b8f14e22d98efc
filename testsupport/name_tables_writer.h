// Writers of the name and application tables: lumo_ndata.bin, lumo_cf.bin,
// lumo_name.bin and lumo_aid.bin (dict/name_data_layout.h,
// dict/common_family_layout.h, dict/address_identify_layout.h,
// dict/app_category_layout.h), for the tests and the sample-data tool.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "runtime/types.h"

struct t_nameDataDesc {
  i32 defaultScore = 0;
  std::vector<i16> scores;              // at most 256
  std::map<u32, u32> records;           // system word id (stroke form) -> score index
};
bool WriteNameDataImage(const t_nameDataDesc& desc, std::vector<u8>& out);

bool WriteCommonFamilyImage(const std::set<u16>& chars, std::vector<u8>& out);

// Family name -> the second characters that make a three-character text
// beginning with it no person's name.
bool WriteAddressImage(const std::map<u16, std::set<u16>>& families, std::vector<u8>& out);

// Package name (one byte a character) -> category id, of 1 to maxLength
// characters; lengths run 1 to the longest name.
bool WriteAppCategoryImage(const std::map<std::string, u8>& apps, std::vector<u8>& out, std::string* error = nullptr);
