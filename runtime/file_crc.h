// The 8-byte trailer of cached index files: a 32-bit checksum of every byte
// before it, then the 32-bit version of the system dictionary the cache was
// built from, both little-endian.
//
// The checksum runs the CCITT polynomial 0x1021 bit by bit over a 32-bit
// state that is never reduced to 16 bits; stored caches depend on exactly
// this value.
#pragma once

#include <cstdio>

#include "runtime/types.h"

// Advances state over len bytes of data. Start from state 0; a body fed in
// pieces with one running state gives the same value as the whole body.
void CalCRC(const void* data, unsigned len, unsigned& state);

class t_fileWrite;

// A cache is written like every other file of the engine: into a writer
// opened to replace it, whose Close commits the whole file or keeps the old
// one. Writes count elements of elementSize bytes, 4096 elements per piece
// while more than 4096 remain, then the rest in one piece. 1 when every piece
// was taken (count 0 writes nothing and gives 1); 0 otherwise.
[[nodiscard]] int WriteData2File(const void* data, unsigned elementSize, unsigned count, t_fileWrite& w);

// Writes the trailer: crc, then version, little-endian. 1 when both went out.
[[nodiscard]] int WriteCrcTrailer(t_fileWrite& w, unsigned crc, unsigned version);

// Why a file's trailer was refused. CheckCrcTrailer answers through one
// funnel, so exactly one cause is given.
struct t_crcTrailer {
  enum e_refusal {
    e_accepted = 0,       // checksum and version match
    e_refusedNoFile,      // a null stream
    e_refusedSeek,        // the stream cannot be measured or rewound
    e_refusedShort,       // shorter than the 8-byte trailer
    e_refusedRead,        // a read came back short
    e_refusedChecksum,    // the stored checksum is not that of the bytes before it
    e_refusedVersion,     // the stored version is not the one asked for
  };
  static const char* RefusalText(e_refusal r);
};

// Reads f from its start to its end: e_accepted when it holds at least the 8
// trailer bytes, the stored checksum is CalCRC over the bytes before the
// trailer and the stored version equals version; else the first check that
// failed. Leaves f's position undefined.
[[nodiscard]] t_crcTrailer::e_refusal CheckCrcTrailer(FILE* f, unsigned version);
// 1 when CheckCrcTrailer accepts f, else 0.
[[nodiscard]] int isFileCrcLegalAndVersionMatch(FILE* f, unsigned version);
