// Layout of lumo_prefix_table.bin, the quanpin prefix automaton, shared by its
// reader (t_qpStatusTransferTable, slide/qp_status_transfer_table.cpp), its
// writer (testsupport/slide_tables.cpp) and the tests. docs/formats/
// lumo_prefix_table.md describes it in prose.
//
// A transition table of c_nStateCount states x 26 letters (one byte each: the
// state reached, c_nNoState when no spelling continues with that letter),
// then one little-endian u32 end mask per state (bit l set when letter 'a' + l
// read in that state ends a whole syllable; bits 26 to 31 clear).
#pragma once

#include <cstddef>

#include "runtime/types.h"

namespace n_prefixTableLayout {

constexpr int c_nStateCount = 230;
constexpr int c_nLetterCount = 26;
constexpr u8 c_nNoState = 255;
constexpr u8 c_nStartState = 0;
constexpr size_t c_nTransitionsOffset = 0;
constexpr size_t c_nTransitionsSize = size_t{c_nStateCount} * c_nLetterCount;  // 5980
constexpr size_t c_nEndMasksOffset = c_nTransitionsOffset + c_nTransitionsSize;
constexpr size_t c_nEndMaskSize = 4;
constexpr size_t c_nEndMasksSize = size_t{c_nStateCount} * c_nEndMaskSize;  // 920
constexpr size_t c_nFileSize = c_nEndMasksOffset + c_nEndMasksSize;        // 6900
constexpr u32 c_nEndMaskUnusedBits = 0xFC000000u;                            // bits 26 to 31

constexpr size_t TransitionOffset(int state, int letter) {
  return c_nTransitionsOffset + size_t{static_cast<unsigned>(state)} * c_nLetterCount + static_cast<unsigned>(letter);
}
constexpr size_t EndMaskOffset(int state) {
  return c_nEndMasksOffset + size_t{static_cast<unsigned>(state)} * c_nEndMaskSize;
}

static_assert(c_nTransitionsSize == 5980 && c_nFileSize == 6900, "the automaton's fixed size");
static_assert(c_nStateCount < c_nNoState, "a state number never equals the no-state byte");

}  // namespace n_prefixTableLayout
