#include "runtime/file_crc.h"

#include <sys/types.h>

#include "runtime/byte_cursor.h"
#include "runtime/file_system.h"

void CalCRC(const void* data, unsigned len, unsigned& state) {
  const u8* p = static_cast<const u8*>(data);
  u32 s = state;
  for (unsigned i = 0; i < len; ++i) {
    const u8 byte = p[i];
    for (int bit = 7; bit >= 0; --bit) {
      s = (s & 0x8000u) ? (s << 1) ^ 0x1021u : s << 1;
      if ((byte >> bit) & 1u) s ^= 0x1021u;
    }
  }
  state = s;
}

int WriteData2File(const void* data, unsigned elementSize, unsigned count, FILE* f) {
  if (!f) return 0;
  const size_t total = static_cast<size_t>(elementSize) * count;
  if (total == 0) return 1;
  if (!data) return 0;
  const u8* p = static_cast<const u8*>(data);
  const size_t piece = static_cast<size_t>(elementSize) * 4096;
  i_fileSystem& fs = FileSystem();
  size_t remain = count;
  while (remain > 4096) {
    if (fs.Write(p, piece, f) != piece) return 0;
    p += piece;
    remain -= 4096;
  }
  const size_t rest = remain * elementSize;
  return fs.Write(p, rest, f) == rest ? 1 : 0;
}

int WriteCrcTrailer(FILE* f, unsigned crc, unsigned version) {
  if (!f) return 0;
  u8 trailer[8];
  for (int i = 0; i < 4; ++i) {
    trailer[i] = static_cast<u8>(crc >> (8 * i));
    trailer[4 + i] = static_cast<u8>(version >> (8 * i));
  }
  return FileSystem().Write(trailer, sizeof trailer, f) == sizeof trailer ? 1 : 0;
}

int isFileCrcLegalAndVersionMatch(FILE* f, unsigned version) {
  if (!f) return 0;
  if (fseeko(f, 0, SEEK_END) != 0) return 0;
  const off_t size = ftello(f);
  if (size < 8 || fseeko(f, 0, SEEK_SET) != 0) return 0;

  // The body is checked in pieces, so a large cache is never held in memory.
  i_fileSystem& fs = FileSystem();
  u8 chunk[16384];
  u64 body = static_cast<u64>(size) - 8;
  unsigned crc = 0;
  while (body > 0) {
    const size_t n = body < sizeof chunk ? static_cast<size_t>(body) : sizeof chunk;
    if (fs.Read(chunk, n, f) != n) return 0;
    CalCRC(chunk, static_cast<unsigned>(n), crc);
    body -= n;
  }
  u8 trailer[8];
  if (fs.Read(trailer, sizeof trailer, f) != sizeof trailer) return 0;
  const t_byteCursor cur(trailer, sizeof trailer);
  u32 storedCrc = 0;
  u32 storedVersion = 0;
  if (!cur.U32At(0, storedCrc) || !cur.U32At(4, storedVersion)) return 0;
  return storedCrc == crc && storedVersion == version ? 1 : 0;
}
