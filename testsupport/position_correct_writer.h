// Writer of lumo_pos.bin, the touch-position model, from its blocks, with
// helpers that build the key-cell and user-weight blocks from a few cells.
#pragma once

#include <string>
#include <vector>

#include "decode/position_correct_layout.h"
#include "runtime/types.h"

struct t_posImageDesc {
  u32 header0 = 0;
  u32 header1 = 0;
  i32 gridWidth = n_posLayout::c_nCellsPerRow;
  // Bytes of each block, in n_posLayout::e_posBlock order; empty is absent.
  std::vector<u8> blocks[n_posLayout::POS_BLOCK_COUNT];
};
// Header and blocks, without gaps, from offset 32.
std::vector<u8> WritePosImage(const t_posImageDesc& desc);

// One key cell: the touched key ('a'..'z', '2'..'9'), the cell of the touch
// (-5..5 each axis, as CeilCell gives), the character meant ('a'..'z',
// '1'..'9') and its probability in per mille (the low 10 bits are stored).
struct t_posCell {
  char key = 'a';
  int cx = 0;
  int cy = 0;
  char meant = 0;
  int prob = 0;
};
// Block C for every key 0..34, all entries 0 but the given cells.
std::vector<u8> PosCellBlock(const std::vector<t_posCell>& cells);

// One user weight: letter, cell (-5..5 each axis) and the stored value (the
// reader multiplies it by 100).
struct t_posUsrWeight {
  char letter = 'a';
  int cx = 0;
  int cy = 0;
  u16 value = 0;
};
// Block D for the 26 letters, all entries 0 but the given ones.
std::vector<u8> PosUsrBlock(const std::vector<t_posUsrWeight>& weights);

// Block B: four coordinates (-15..15) per letter, in sign-and-magnitude.
std::vector<u8> PosBlankBlock(const std::vector<std::vector<int>>& rects);

struct t_sampleSources;
struct t_sampleStats;
// The sample lumo_pos.bin: synthetic (no open touch data exists). A touch in
// the outer two columns of a letter key meant its left or right neighbour on
// the key row with 25 and 40 per cent, in the outer row toward the row above
// or below the neighbour there with 30 per cent; the rest of the key holds
// nothing. No user weights, no blank rectangles.
bool WriteSamplePosModel(const t_sampleSources& src, std::vector<u8>& out, t_sampleStats& stats, std::string* error);
