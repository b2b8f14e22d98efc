// The process-wide pool of 16-bit copies of 4-byte wide literals (file names,
// block names, operator spellings), filled by the source files that need them,
// usually from their static initialisers.
//
// The pool's state is constant-initialised and trivially destructible, so it is
// valid before any static initialiser runs and no initialiser can reset it,
// whatever order the initialisers of the library run in. Its chunks are freed
// at process exit by a handler registered when the first chunk is made.
// Unlocked: filled before any other call into the engine, read-only afterwards.
#pragma once

#include "runtime/types.h"

class t_UnicodeEngine {
 public:
  // Bytes of 16-bit text one chunk holds.
  static constexpr u32 kChunkBytes = 65536;

  constexpr t_UnicodeEngine() = default;

  // A 16-bit copy of the zero-terminated lit, terminator included, each
  // character keeping its low 16 bits. A copy is never split across chunks: one
  // that does not fit in the rest of the current chunk opens a new chunk. Null
  // when lit is null, when its copy is larger than a chunk or when no chunk can
  // be allocated.
  const u16* Convert(const wchar_t* lit);

  // Bytes used in the current chunk (0 when there is none).
  u32 UsedInChunk() const { return m_nUsed; }
  // Number of chunks made so far.
  u32 ChunkCount() const { return m_nChunks; }

  // Frees every chunk. Pointers handed out become invalid.
  void Release();

 private:
  struct t_chunk;

  t_chunk* m_pChunk = nullptr;
  u32 m_nUsed = 0;
  u32 m_nChunks = 0;
  bool m_bExitHandler = false;
};

extern t_UnicodeEngine g_UnicodeEngine;

// g_UnicodeEngine.Convert(lit).
const u16* WideToU16InPool(const wchar_t* lit);
