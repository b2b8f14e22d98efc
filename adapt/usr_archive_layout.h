// Layout of the user archive lumo_ua.bin (user folder) and of the named block
// that holds its image, shared by its reader and writer
// (adapt/data_file_handler.cpp), the test writer
// (testsupport/usr_profile_writer.cpp), the tests and the fuzz target.
// docs/formats/lumo_ua.md describes it. All numbers are little-endian.
#pragma once

#include "runtime/types.h"

namespace n_usrArchiveLayout {

constexpr size_t c_nOffMagic = 0;
constexpr size_t c_nOffHeaderSize = 4;
constexpr size_t c_nOffVersion = 8;
constexpr size_t c_nOffRecordCount = 12;
constexpr size_t c_nOffRecords = 16;

constexpr u32 c_nMagic = 0xFFEEDDCC;
constexpr u32 c_nHeaderSize = 16;
constexpr u32 c_nVersion = 60;
// Records beyond this count are not read.
constexpr u32 c_nMaxRecords = 128;

// A record: a 128-byte zero-padded name, u32 size s, then s bytes.
constexpr size_t c_nNameSize = 128;
constexpr size_t c_nOffRecordSize = c_nNameSize;
constexpr size_t c_nRecordHead = c_nNameSize + 4;

// The image lies in a named block (adapt/file_block_layout.h) with this much
// room; a larger file is refused.
constexpr size_t c_nBlockRoom = 51200;

}  // namespace n_usrArchiveLayout
