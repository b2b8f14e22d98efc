/*
 * Builds four binary tables, each appended through a byte writer behind a zeroed header whose
 * fields are patched in. The sorted maps and sets fix the order of the records, so equal input
 * gives equal bytes. WriteAppCategoryImage is the one that checks its input and can return false.
 */
#include "testsupport/name_tables_writer.h"

#include <algorithm>

#include "dict/address_identify_layout.h"
#include "dict/app_category_layout.h"
#include "dict/common_family_layout.h"
#include "dict/name_data_layout.h"
#include "runtime/byte_writer.h"

bool WriteNameDataImage(const t_nameDataDesc& desc, std::vector<u8>& out) {
  using namespace n_nameDataLayout;
  t_byteWriter w;
  w.PutZeros(c_nHeaderSize);
  w.PatchU32(c_nOffScoreCount, static_cast<u32>(desc.scores.size()));
  w.PatchU32(c_nOffRecordCount, static_cast<u32>(desc.records.size()));
  w.PatchU32(c_nOffDefaultScore, static_cast<u32>(desc.defaultScore));
  // The records follow the 2-byte scores without padding: 3 scores put the first record 6 bytes
  // past the header.
  for (i16 s : desc.scores) w.PutU16(static_cast<u16>(s));
  for (const auto& [id, index] : desc.records) {
    w.PutU32(id);
    w.PutU32(index);
  }
  out = w.Take();
  return true;
}

bool WriteCommonFamilyImage(const std::set<u16>& chars, std::vector<u8>& out) {
  using namespace n_commonFamilyLayout;
  t_byteWriter w;
  w.PutZeros(c_nHeaderSize);
  w.PatchU32(c_nOffArray, c_nHeaderSize);
  w.PatchU32(c_nOffCount, static_cast<u32>(chars.size()));
  // The mask is applied on output, so the stored units follow the order of the plain characters,
  // not of the masked ones.
  for (u16 c : chars) w.PutU16(c ^ c_nCharMask);
  out = w.Take();
  return true;
}

bool WriteAddressImage(const std::map<u16, std::set<u16>>& families, std::vector<u8>& out) {
  using namespace n_addressLayout;
  t_byteWriter w;
  w.PutZeros(c_nHeaderSize);
  w.PatchU16(c_nOffHeaderSize, c_nHeaderSize);
  w.PatchU32(c_nOffFamilyCount, static_cast<u32>(families.size()));
  w.PatchU16(c_nOffFamilyRecSize, c_nMinFamilyRecSize);
  w.PatchU16(c_nOffSecondRecSize, c_nMinSecondRecSize);
  u32 start = 0;
  for (const auto& [c, seconds] : families) {
    w.PutU16(c);
    // The start goes out in three bytes, low byte first. It counts characters in the shared second
    // list, not bytes: families with 2 and 3 seconds start at 0 and 2, and the total patched below
    // is 5.
    w.PutU8(static_cast<u8>(start));
    w.PutU8(static_cast<u8>(start >> 8));
    w.PutU8(static_cast<u8>(start >> 16));
    w.PutU16(static_cast<u32>(seconds.size()));
    start += static_cast<u32>(seconds.size());
  }
  w.PatchU32(c_nOffSecondCount, start);
  // This pass must walk the families in the same order as the first, or the starts would point at
  // another family's characters.
  for (const auto& [c, seconds] : families)
    for (u16 s : seconds) w.PutU16(s);
  out = w.Take();
  return true;
}

bool WriteAppCategoryImage(const std::map<std::string, u8>& apps, std::vector<u8>& out, std::string* error) {
  using namespace n_appCategoryLayout;
  size_t longest = 0;
  for (const auto& [name, id] : apps) {
    // Names are checked before anything is written, so a failure leaves the output vector
    // untouched.
    if (name.empty() || name.size() > c_nMaxNameLength) {
      if (error) *error = "a name of 0 or more than 64 characters";
      return false;
    }
    longest = std::max(longest, name.size());
  }
  // An empty map still gets one length, with a record total of 1 below.
  const u32 lengths = static_cast<u32>(longest == 0 ? 1 : longest);
  t_byteWriter w;
  w.PutZeros(RecordAreaOffset(lengths));
  w.PatchU32(c_nOffHeaderSize, c_nHeaderSize);
  w.PatchU32(c_nOffLengthCount, lengths);
  w.PatchU32(c_nOffRecordTotal, static_cast<u32>(apps.size() ? apps.size() : 1));
  const size_t area = w.Size();
  for (u32 n = 1; n <= lengths; ++n) {
    // Starts are relative to the record area, and a record is one id byte plus n name bytes. For
    // "ab" and "abc" the starts are 0, 0 and 3: a length without names shares the start of the
    // next.
    w.PatchU32(c_nHeaderSize + c_nStartSize * (n - 1), static_cast<u32>(w.Size() - area));
    for (const auto& [name, id] : apps) {  // the map's order is bytewise
      if (name.size() != n) continue;
      w.PutU8(id);
      w.PutBytes(name.data(), n);
    }
  }
  out = w.Take();
  return true;
}
