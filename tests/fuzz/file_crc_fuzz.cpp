// Cached index files from outside bytes: the trailer check must read safely
// and agree with the trailer's definition, for the input as a file and for
// the input sealed with its own correct trailer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "runtime/byte_cursor.h"
#include "runtime/byte_writer.h"
#include "runtime/file_crc.h"
#include "runtime/file_crc_layout.h"

namespace {

// The check of the file holding bytes, through a stream over memory; the
// reason it gives must agree with the answer.
int Check(std::vector<u8>& bytes, unsigned version) {
  if (bytes.empty()) return isFileCrcLegalAndVersionMatch(nullptr, version);
  FILE* f = fmemopen(bytes.data(), bytes.size(), "rb");
  if (!f) return -1;
  const int r = isFileCrcLegalAndVersionMatch(f, version);
  const t_crcTrailer::e_refusal why = CheckCrcTrailer(f, version);
  std::fclose(f);
  if ((r == 1) != (why == t_crcTrailer::e_accepted)) __builtin_trap();
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<u8> file(data, data + size);
  const unsigned fixed = 600000001u;
  using namespace n_crcTrailerLayout;
  if (size >= c_nTrailerSize) {
    const u8* trailer = data + size - c_nTrailerSize;
    unsigned crc = 0;
    CalCRC(data, static_cast<unsigned>(size - c_nTrailerSize), crc);
    const bool crcOk = ReadLe32(trailer + c_nOffCrc) == crc;
    const unsigned stored = ReadLe32(trailer + c_nOffVersion);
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
  sealed.resize(size + c_nTrailerSize);
  StoreLe32(sealed.data() + size + c_nOffCrc, crc);
  StoreLe32(sealed.data() + size + c_nOffVersion, fixed);
  if (Check(sealed, fixed) == 0 || Check(sealed, fixed + 1) == 1) __builtin_trap();
  return 0;
}
