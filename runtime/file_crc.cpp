#include "runtime/file_crc.h"

#include <sys/types.h>

#include "runtime/byte_cursor.h"
#include "runtime/byte_writer.h"
#include "runtime/file_crc_layout.h"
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
  using namespace n_crcTrailerLayout;
  if (!f) return 0;
  u8 trailer[c_nTrailerSize];
  StoreLe32(trailer + c_nOffCrc, crc);
  StoreLe32(trailer + c_nOffVersion, version);
  return FileSystem().Write(trailer, sizeof trailer, f) == sizeof trailer ? 1 : 0;
}

const char* t_crcTrailer::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "accepted";
    case e_refusedNoFile: return "no file";
    case e_refusedSeek: return "the file cannot be measured";
    case e_refusedShort: return "shorter than its trailer";
    case e_refusedRead: return "a read failed";
    case e_refusedChecksum: return "checksum mismatch";
    case e_refusedVersion: return "built from another system dictionary";
  }
  return "unknown";
}

t_crcTrailer::e_refusal CheckCrcTrailer(FILE* f, unsigned version) {
  using namespace n_crcTrailerLayout;
  if (!f) return t_crcTrailer::e_refusedNoFile;
  if (fseeko(f, 0, SEEK_END) != 0) return t_crcTrailer::e_refusedSeek;
  const off_t size = ftello(f);
  if (size < 0) return t_crcTrailer::e_refusedSeek;
  if (static_cast<u64>(size) < c_nTrailerSize) return t_crcTrailer::e_refusedShort;
  if (fseeko(f, 0, SEEK_SET) != 0) return t_crcTrailer::e_refusedSeek;

  // The body is checked in pieces, so a large cache is never held in memory.
  i_fileSystem& fs = FileSystem();
  u8 chunk[16384];
  u64 body = static_cast<u64>(size) - c_nTrailerSize;
  unsigned crc = 0;
  while (body > 0) {
    const size_t n = body < sizeof chunk ? static_cast<size_t>(body) : sizeof chunk;
    if (fs.Read(chunk, n, f) != n) return t_crcTrailer::e_refusedRead;
    CalCRC(chunk, static_cast<unsigned>(n), crc);
    body -= n;
  }
  u8 trailer[c_nTrailerSize];
  if (fs.Read(trailer, sizeof trailer, f) != sizeof trailer) return t_crcTrailer::e_refusedRead;
  const t_byteCursor cur(trailer, sizeof trailer);
  u32 storedCrc = 0;
  u32 storedVersion = 0;
  if (!cur.U32At(c_nOffCrc, storedCrc) || !cur.U32At(c_nOffVersion, storedVersion)) return t_crcTrailer::e_refusedRead;
  if (storedCrc != crc) return t_crcTrailer::e_refusedChecksum;
  if (storedVersion != version) return t_crcTrailer::e_refusedVersion;
  return t_crcTrailer::e_accepted;
}

int isFileCrcLegalAndVersionMatch(FILE* f, unsigned version) {
  return CheckCrcTrailer(f, version) == t_crcTrailer::e_accepted ? 1 : 0;
}
