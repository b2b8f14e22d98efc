// A script read from a fuzz input that drives the context adjuster: the
// bytes read in turn (zero past the end), the learnings it spells, and the
// bounds the adjuster's records must keep whatever arrives.
#pragma once

#include <cstddef>
#include <cstdint>

#include "adapt/context_aware_adjust.h"
#include "runtime/types.h"

class t_adjustScript {
 public:
  t_adjustScript(const uint8_t* data, size_t size) : m_pData(data), m_nSize(size) {}
  bool More() const { return m_nPos < m_nSize; }
  u8 Byte() { return m_nPos < m_nSize ? m_pData[m_nPos++] : 0; }
  u16 Unit() { return static_cast<u16>(Byte() | (Byte() << 8)); }
  // A syllable id: mostly pinyin, sometimes letters, digits and the mark.
  u16 Id() {
    const u8 b = Byte();
    return b < 200 ? b : static_cast<u16>(413 + (b - 200) % 40);
  }

 private:
  const uint8_t* m_pData;
  size_t m_nSize;
  size_t m_nPos = 0;
};

// One learning of any mode, lengths, id and null strings, as the script
// spells it.
void LearnFromScript(t_contextAwareAdjust& ca, t_adjustScript& s);

// Whether the adjuster's positions and its last text stay inside their tables.
bool AdjusterInBounds(const t_contextAwareAdjust& ca);
