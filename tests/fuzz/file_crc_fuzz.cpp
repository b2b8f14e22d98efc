// Cached index files from outside bytes: the trailer check must read safely
// and agree with the trailer's definition, for the input as a file and for
// the input sealed with its own correct trailer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "runtime/byte_cursor.h"
#include "runtime/file_crc.h"

namespace {

// The check of the file holding bytes, through a stream over memory.
int Check(std::vector<u8>& bytes, unsigned version) {
  if (bytes.empty()) return isFileCrcLegalAndVersionMatch(nullptr, version);
  FILE* f = fmemopen(bytes.data(), bytes.size(), "rb");
  if (!f) return -1;
  const int r = isFileCrcLegalAndVersionMatch(f, version);
  std::fclose(f);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<u8> file(data, data + size);
  const unsigned fixed = 600000001u;
  if (size >= 8) {
    unsigned crc = 0;
    CalCRC(data, static_cast<unsigned>(size - 8), crc);
    const bool crcOk = ReadLe32(data + size - 8) == crc;
    const unsigned stored = ReadLe32(data + size - 4);
    const int asStored = Check(file, stored);
    const int asFixed = Check(file, fixed);
    if (asStored >= 0 && asStored != (crcOk ? 1 : 0)) __builtin_trap();
    if (asFixed >= 0 && asFixed != (crcOk && stored == fixed ? 1 : 0)) __builtin_trap();
  } else if (Check(file, fixed) > 0) {
    __builtin_trap();
  }

  // Sealed: body, its checksum, a version.
  unsigned crc = 0;
  CalCRC(data, static_cast<unsigned>(size), crc);
  std::vector<u8> sealed(data, data + size);
  for (int i = 0; i < 4; ++i) sealed.push_back(static_cast<u8>(crc >> (8 * i)));
  for (int i = 0; i < 4; ++i) sealed.push_back(static_cast<u8>(fixed >> (8 * i)));
  if (Check(sealed, fixed) == 0 || Check(sealed, fixed + 1) == 1) __builtin_trap();
  return 0;
}
