// Writers of the user profile's files: the weighted feature list
// lumo_fw_lt.bin (adapt/feature_list_layout.h) and the user archive
// lumo_ua.bin (adapt/usr_archive_layout.h), from the words and records a
// test states.
#pragma once

#include <string>
#include <vector>

#include "adapt/feature_list_layout.h"
#include "adapt/usr_archive_layout.h"
#include "runtime/types.h"

struct t_featureEntry {
  std::u16string word;
  i32 value = 0;
};
struct t_featureListDesc {
  u32 charMask = 0;  // low 16 bits XOR-ed into every stored character
  u32 entryHeader = n_featureListLayout::c_nMinEntryHeader;
  u32 threshold = 0;
  u32 defaultResult = 0;
  std::vector<t_featureEntry> entries;
  // Header fields as written: the first entry right after the header and the
  // entry count of the list, unless set.
  i64 firstEntry = -1;
  i64 entryCount = -1;
};
std::vector<u8> WriteFeatureListFile(const t_featureListDesc& desc);
// The offset of entry i of desc's file (entries laid out from the first).
size_t FeatureEntryOffset(const t_featureListDesc& desc, size_t i);

struct t_usrArchiveRecord {
  std::string name;  // at most 127 bytes are written, zero-padded to 128
  std::vector<u8> data;
};
struct t_usrArchiveDesc {
  u32 magic = n_usrArchiveLayout::c_nMagic;
  u32 headerSize = n_usrArchiveLayout::c_nHeaderSize;
  u32 version = n_usrArchiveLayout::c_nVersion;
  i64 count = -1;  // the record count written; the records' count unless set
  std::vector<t_usrArchiveRecord> records;
};
std::vector<u8> WriteUsrArchiveFile(const t_usrArchiveDesc& desc);
// The offset of record i of desc's file.
size_t UsrArchiveRecordOffset(const t_usrArchiveDesc& desc, size_t i);
