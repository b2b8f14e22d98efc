#include "runtime/unicode_pool.h"

#include <cstdlib>
#include <type_traits>

static_assert(sizeof(wchar_t) == 4, "the pool converts 4-byte wide literals");
static_assert(std::is_trivially_destructible_v<t_UnicodeEngine>,
              "no destructor may run while other statics still use the pool");

struct t_UnicodeEngine::t_chunk {
  t_chunk* m_pPrev;
  u16 m_text[kChunkBytes / sizeof(u16)];
};

// Constant initialisation: this object is set up before any dynamic
// initialiser of any file runs, and has no destructor that could run early.
t_UnicodeEngine g_UnicodeEngine;

namespace {
void ReleaseAtExit() { g_UnicodeEngine.Release(); }
}  // namespace

const u16* t_UnicodeEngine::Convert(const wchar_t* lit) {
  if (!lit) return nullptr;
  size_t chars = 0;
  while (lit[chars]) ++chars;
  const size_t bytes = (chars + 1) * sizeof(u16);
  if (bytes > kChunkBytes) return nullptr;
  if (!m_pChunk || m_nUsed + bytes > kChunkBytes) {
    t_chunk* chunk = static_cast<t_chunk*>(std::malloc(sizeof(t_chunk)));
    if (!chunk) return nullptr;
    // Registered with the first chunk, that is before the statics of the file
    // that asked for it have finished initialising, so the chunks outlive
    // every static that could hold a pointer into them.
    if (!m_bExitHandler && std::atexit(ReleaseAtExit) == 0) m_bExitHandler = true;
    chunk->m_pPrev = m_pChunk;
    m_pChunk = chunk;
    m_nUsed = 0;
    ++m_nChunks;
  }
  u16* out = m_pChunk->m_text + m_nUsed / sizeof(u16);
  for (size_t i = 0; i <= chars; ++i) out[i] = static_cast<u16>(static_cast<u32>(lit[i]) & 0xFFFF);
  m_nUsed += static_cast<u32>(bytes);
  return out;
}

void t_UnicodeEngine::Release() {
  while (m_pChunk) {
    t_chunk* prev = m_pChunk->m_pPrev;
    std::free(m_pChunk);
    m_pChunk = prev;
  }
  m_nUsed = 0;
}

const u16* WideToU16InPool(const wchar_t* lit) { return g_UnicodeEngine.Convert(lit); }
