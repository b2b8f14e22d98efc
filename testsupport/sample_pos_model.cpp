#include <cstring>

#include "testsupport/position_correct_writer.h"
#include "testsupport/sample_data.h"

namespace {

// The three letter rows of the 26-key layout.
const char* const c_aRows[3] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};

}  // namespace

bool WriteSamplePosModel(const t_sampleSources& /*src*/, std::vector<u8>& out, t_sampleStats& /*stats*/,
                         std::string* /*error*/) {
  std::vector<t_posCell> cells;
  for (int r = 0; r < 3; ++r) {
    const int n = static_cast<int>(std::strlen(c_aRows[r]));
    for (int i = 0; i < n; ++i) {
      const char key = c_aRows[r][i];
      for (int cy = -5; cy <= 5; ++cy) {
        if (i > 0) {
          cells.push_back({key, -5, cy, c_aRows[r][i - 1], 400});
          cells.push_back({key, -4, cy, c_aRows[r][i - 1], 250});
        }
        if (i + 1 < n) {
          cells.push_back({key, 5, cy, c_aRows[r][i + 1], 400});
          cells.push_back({key, 4, cy, c_aRows[r][i + 1], 250});
        }
      }
      // The outer rows: the key at the same place of the row above or below.
      for (int cx = -3; cx <= 3; ++cx) {
        if (r > 0 && i < static_cast<int>(std::strlen(c_aRows[r - 1])))
          cells.push_back({key, cx, -5, c_aRows[r - 1][i], 300});
        if (r < 2 && i < static_cast<int>(std::strlen(c_aRows[r + 1])))
          cells.push_back({key, cx, 5, c_aRows[r + 1][i], 300});
      }
    }
  }
  t_posImageDesc desc;
  desc.blocks[n_posLayout::POS_BLOCK_CELLS] = PosCellBlock(cells);
  out = WritePosImage(desc);
  return true;
}
