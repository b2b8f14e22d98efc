// Layout of the 8-byte trailer of cached index files, shared by its reader
// and writer (runtime/file_crc.cpp), the tests and the fuzz target.
// docs/formats/crc_trailer.md describes it in prose.
#pragma once

#include <cstddef>

#include "runtime/types.h"

namespace n_crcTrailerLayout {

// The trailer ends the file; offsets count from its first byte. Both fields
// are u32, little-endian.
constexpr size_t c_nTrailerSize = 8;
constexpr size_t c_nOffCrc = 0;      // CalCRC over every byte before the trailer
constexpr size_t c_nOffVersion = 4;  // version of the system dictionary the cache was built from

}  // namespace n_crcTrailerLayout
