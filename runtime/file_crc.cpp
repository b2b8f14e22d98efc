#include "runtime/file_crc.h"

#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VD_CRC_FOLDING 1
#endif

#include "runtime/byte_cursor.h"
#include "runtime/byte_writer.h"
#include "runtime/file_crc_layout.h"
#include "runtime/file_system.h"
#include "runtime/file_write.h"

namespace {

// The bit loop below, run over one byte at a time. Only bit 15 of the state
// steers the feedback and nothing moves downward, so a byte's eight steps are
// the state shifted by eight, XOR a term fixed by (bits 8-15 of the state XOR
// the byte); the term has bits past 15 that the 32-bit state keeps.
struct t_crcTable {
  u32 t[256];
  constexpr t_crcTable() : t() {
    for (u32 x = 0; x < 256; ++x) {
      u32 s = x << 8;
      for (int bit = 0; bit < 8; ++bit) s = (s & 0x8000u) ? (s << 1) ^ 0x1021u : s << 1;
      t[x] = s ^ (x << 16);
    }
  }
};
constexpr t_crcTable c_crcTable;

// Only bits 0-15 of the state choose the terms, and they evolve on their own:
// a 16-bit checksum. Sixteen bytes at a time, by linearity: the state's two
// bytes fold into the first two, and byte k of sixteen contributes its term
// followed by 15 - k zero bytes (table 15 - k), so the sixteen lookups do not
// wait on one another; the bytes are taken eight at a time. Bits 16-31 of
// the result come from the low bits of the state two bytes before the end
// and those two bytes, so the last two bytes always go through the exact loop.
constexpr int c_nSlices = 16;
struct t_crcSlices {
  u16 t[c_nSlices][256];
  constexpr t_crcSlices() : t() {
    for (u32 x = 0; x < 256; ++x) {
      u32 s = c_crcTable.t[x] & 0xFFFFu;
      t[0][x] = static_cast<u16>(s);
      for (int k = 1; k < c_nSlices; ++k) {
        s = ((s << 8) ^ c_crcTable.t[(s >> 8) & 0xFFu]) & 0xFFFFu;
        t[k][x] = static_cast<u16>(s);
      }
    }
  }
};
constexpr t_crcSlices c_crcSlices;

// Below this many bytes the exact loop alone is as quick.
constexpr unsigned c_nSlicedFrom = 2 * c_nSlices;

// Eight bytes, the first lowest; compilers read them as one word.
inline u64 Le64(const u8* p) {
  return u64{p[0]} | u64{p[1]} << 8 | u64{p[2]} << 16 | u64{p[3]} << 24 | u64{p[4]} << 32 | u64{p[5]} << 40 |
         u64{p[6]} << 48 | u64{p[7]} << 56;
}

// The terms of eight bytes, of tables hi down to hi - 7.
inline u32 Terms(const u16 (&t)[c_nSlices][256], int hi, u64 w) {
  return static_cast<u32>(t[hi][w & 0xFF] ^ t[hi - 1][(w >> 8) & 0xFF] ^ t[hi - 2][(w >> 16) & 0xFF] ^
                          t[hi - 3][(w >> 24) & 0xFF] ^ t[hi - 4][(w >> 32) & 0xFF] ^ t[hi - 5][(w >> 40) & 0xFF] ^
                          t[hi - 6][(w >> 48) & 0xFF] ^ t[hi - 7][w >> 56]);
}

#ifdef VD_CRC_FOLDING
// On processors with carry-less multiplication, long runs are folded: the
// 16-bit checksum of bytes from a state of 0 is their polynomial (first bit
// highest) times x^16 modulo P = x^16 + x^12 + x^5 + 1, so 128 bits followed
// by k more bits may be replaced by their two 64-bit halves times x^(k + 64)
// and x^k modulo P, added to what follows. Four lanes of 16 bytes fold 64 bytes
// ahead at a time, then into one another; the last 16 bytes left go through
// the exact loop.
constexpr u64 XPowMod(int k) {
  u32 r = 1;
  for (int i = 0; i < k; ++i) {
    r <<= 1;
    if (r & 0x10000u) r ^= 0x11021u;
  }
  return r;
}
constexpr unsigned c_nFoldBlock = 64;
// Below this many bytes the sliced loop is as quick.
constexpr unsigned c_nFoldFrom = 256;

#define VD_CRC_TARGET __attribute__((target("pclmul,ssse3")))

// The 16 bytes of a register in reverse order.
VD_CRC_TARGET inline __m128i Reversed(__m128i a) {
  return _mm_shuffle_epi8(a, _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
}

// 16 bytes as a polynomial of degree below 128, the first byte highest.
VD_CRC_TARGET inline __m128i LoadBytes(const u8* p) {
  return Reversed(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// a moved k bits further on, modulo the polynomial: its high half times
// x^(k + 64) mod P (k's high half) plus its low half times x^k mod P (k's low half).
VD_CRC_TARGET inline __m128i Fold(__m128i a, __m128i k) {
  return _mm_xor_si128(_mm_clmulepi64_si128(a, k, 0x11), _mm_clmulepi64_si128(a, k, 0x00));
}

// The low 16 bits of the state after n bytes (a multiple of c_nFoldBlock,
// at least one block) from the state low.
VD_CRC_TARGET u32 FoldedCrc(const u8* p, unsigned n, u32 low) {
  const __m128i ahead = _mm_set_epi64x(static_cast<long long>(XPowMod(8 * c_nFoldBlock + 64)),
                                       static_cast<long long>(XPowMod(8 * c_nFoldBlock)));
  const __m128i next = _mm_set_epi64x(static_cast<long long>(XPowMod(128 + 64)), static_cast<long long>(XPowMod(128)));
  __m128i a0 = LoadBytes(p), a1 = LoadBytes(p + 16), a2 = LoadBytes(p + 32), a3 = LoadBytes(p + 48);
  // The state meets the first two bytes.
  a0 = _mm_xor_si128(a0, _mm_set_epi64x(static_cast<long long>(u64{low & 0xFFFFu} << 48), 0));
  for (unsigned i = c_nFoldBlock; i < n; i += c_nFoldBlock) {
    a0 = _mm_xor_si128(Fold(a0, ahead), LoadBytes(p + i));
    a1 = _mm_xor_si128(Fold(a1, ahead), LoadBytes(p + i + 16));
    a2 = _mm_xor_si128(Fold(a2, ahead), LoadBytes(p + i + 32));
    a3 = _mm_xor_si128(Fold(a3, ahead), LoadBytes(p + i + 48));
  }
  a1 = _mm_xor_si128(Fold(a0, next), a1);
  a2 = _mm_xor_si128(Fold(a1, next), a2);
  a3 = _mm_xor_si128(Fold(a2, next), a3);
  // What is left, as 16 bytes again, from a state of 0.
  u8 last[16];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(last), Reversed(a3));
  u32 s = 0;
  for (u8 b : last) s = (s << 8) ^ c_crcTable.t[((s >> 8) ^ b) & 0xFFu];
  return s & 0xFFFFu;
}

bool CanFold() {
  static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
  return can;
}
#endif

}  // namespace

void CalCRC(const void* data, unsigned len, unsigned& state) {
  const u8* p = static_cast<const u8*>(data);
  u32 s = state;
#ifdef VD_CRC_FOLDING
  if (len >= c_nFoldFrom && CanFold()) {
    const unsigned folded = (len - 2) / c_nFoldBlock * c_nFoldBlock;
    s = FoldedCrc(p, folded, s);
    p += folded;
    len -= folded;
  }
#endif
  if (len >= c_nSlicedFrom) {
    const auto& t = c_crcSlices.t;
    const unsigned sliced = (len - 2) / c_nSlices * c_nSlices;
    u32 low = s & 0xFFFFu;
    for (unsigned i = 0; i < sliced; i += c_nSlices, p += c_nSlices) {
      // The state's high byte meets the first byte, its low byte the second.
      const u64 first = Le64(p) ^ ((low >> 8) | ((low & 0xFFu) << 8));
      low = Terms(t, 15, first) ^ Terms(t, 7, Le64(p + 8));
    }
    s = low;
    len -= sliced;
  }
  for (unsigned i = 0; i < len; ++i) s = (s << 8) ^ c_crcTable.t[((s >> 8) ^ p[i]) & 0xFFu];
  state = s;
}

int WriteData2File(const void* data, unsigned elementSize, unsigned count, t_fileWrite& w) {
  const u64 total = static_cast<u64>(elementSize) * count;
  if (total == 0) return 1;
  if (!data) return 0;
  const u8* p = static_cast<const u8*>(data);
  const u64 piece = static_cast<u64>(elementSize) * 4096;
  if (piece > INT32_MAX) return 0;
  u64 remain = count;
  while (remain > 4096) {
    if (!w.Write(p, static_cast<int>(piece))) return 0;
    p += piece;
    remain -= 4096;
  }
  const u64 rest = remain * elementSize;
  return w.Write(p, static_cast<int>(rest)) ? 1 : 0;
}

int WriteCrcTrailer(t_fileWrite& w, unsigned crc, unsigned version) {
  using namespace n_crcTrailerLayout;
  u8 trailer[c_nTrailerSize];
  StoreLe32(trailer + c_nOffCrc, crc);
  StoreLe32(trailer + c_nOffVersion, version);
  return w.Write(trailer, sizeof trailer) ? 1 : 0;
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
  i_fileSystem& fs = FileSystem();
  if (!fs.Seek(f, 0, SEEK_END)) return t_crcTrailer::e_refusedSeek;
  const i64 size = fs.Tell(f);
  if (size < 0) return t_crcTrailer::e_refusedSeek;
  if (static_cast<u64>(size) < c_nTrailerSize) return t_crcTrailer::e_refusedShort;
  if (!fs.Seek(f, 0, SEEK_SET)) return t_crcTrailer::e_refusedSeek;

  // The body is checked in pieces, so a large cache is never held in memory.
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
