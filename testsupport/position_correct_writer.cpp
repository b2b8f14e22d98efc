/*
 * Turns sparse descriptions of touches into the dense blocks of the model and joins blocks into a
 * file image. The cell and weight builders begin with zeroed arrays and store each given entry at
 * the index the layout computes; a later entry for the same cell replaces the earlier one. Entries
 * outside the grid or the key set are skipped without a report.
 */
#include "testsupport/position_correct_writer.h"

#include "runtime/byte_writer.h"

using namespace n_posLayout;

std::vector<u8> WritePosImage(const t_posImageDesc& desc) {
  std::vector<u8> out(c_nHeaderSize, 0);
  StoreLe32(out.data() + c_nOffHeader0, desc.header0);
  StoreLe32(out.data() + c_nOffHeader1, desc.header1);
  StoreLe32(out.data() + c_nOffDataOffset, static_cast<u32>(c_nHeaderSize));
  StoreLe32(out.data() + c_nOffGridWidth, static_cast<u32>(desc.gridWidth));
  for (int b = 0; b < POS_BLOCK_COUNT; ++b) {
    // The header holds a size per block and no separate offsets, so the blocks must be appended in
    // this same order. Sizes 8, 0 and 4 put the third block 8 bytes after the header.
    StoreLe32(out.data() + c_aBlockSizeOffset[b], static_cast<u32>(desc.blocks[b].size()));
  }
  for (int b = 0; b < POS_BLOCK_COUNT; ++b) out.insert(out.end(), desc.blocks[b].begin(), desc.blocks[b].end());
  return out;
}

namespace {

// Letters take 0 to 25 and the digits are shifted by the layout's bias. '1' is no key, and -1
// makes PosCellBlock skip the cell.
int KeyOf(char c) {
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c >= '2' && c <= '9') return c - c_nDigitKeyBias;
  return -1;
}

// Codes start at 1 for 'a', which leaves 0 for a character that has none.
int CodeOf(char c) {
  if (c >= 'a' && c <= 'z') return c - 'a' + 1;
  if (c >= '1' && c <= '9') return c - c_nDigitCodeBias;
  return 0;
}

}  // namespace

std::vector<u8> PosCellBlock(const std::vector<t_posCell>& cells) {
  std::vector<u8> out(static_cast<size_t>(c_nKeyCount) * c_nCellsPerKey * c_nCellEntrySize, 0);
  for (const t_posCell& c : cells) {
    const int key = KeyOf(c.key);
    // Moves centred coordinates to indexes from 0, which CellEntry is given here; UsrEntry below
    // gets the centred ones.
    const int cx = c.cx + c_nCellCentre, cy = c.cy + c_nCellCentre;
    if (key < 0 || cx < 0 || cx >= c_nCellsPerRow || cy < 0 || cy >= c_nCellsPerRow) continue;
    const size_t at = static_cast<size_t>(CellEntry(key, cx, cy)) * c_nCellEntrySize;
    StoreLe16(out.data() + at, MakeCell(CodeOf(c.meant), c.prob));
  }
  return out;
}

std::vector<u8> PosUsrBlock(const std::vector<t_posUsrWeight>& weights) {
  std::vector<u8> out(static_cast<size_t>(c_nLetterKeys) * c_nCellsPerKey * c_nUsrEntrySize, 0);
  for (const t_posUsrWeight& w : weights) {
    if (w.letter < 'a' || w.letter > 'z' || w.cx < -c_nCellCentre || w.cx > c_nCellCentre ||
        w.cy < -c_nCellCentre || w.cy > c_nCellCentre)
      continue;
    const size_t at = static_cast<size_t>(UsrEntry(w.letter - 'a', w.cx, w.cy)) * c_nUsrEntrySize;
    StoreLe16(out.data() + at, w.value);
  }
  return out;
}

std::vector<u8> PosBlankBlock(const std::vector<std::vector<int>>& rects) {
  std::vector<u8> out(static_cast<size_t>(c_nLetterKeys) * c_nBlankRecordSize, 0);
  for (size_t l = 0; l < rects.size() && l < static_cast<size_t>(c_nLetterKeys); ++l) {
    u32 v = 0;
    for (size_t i = 0; i < 4 && i < rects[l].size(); ++i) {
      const int c = rects[l][i];
      // The sign has its own bit beside the magnitude, so -3 is the sign bit plus 3, not a two's
      // complement value.
      const u32 field = (c < 0 ? c_nBlankSignBit : 0u) | (static_cast<u32>(c < 0 ? -c : c) & c_nBlankMagnitudeMask);
      // Four coordinates share one 32-bit word; those missing from a short list stay 0.
      v |= field << c_aBlankShift[i];
    }
    StoreLe32(out.data() + l * c_nBlankRecordSize, v);
  }
  return out;
}
