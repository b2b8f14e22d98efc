/*
 * Turns the dictionary's readings into weighted counts of letters, each taken with up to two
 * letters before it. An entry's syllables are joined into one run of letters, its weight is added
 * to one cell for each letter of the run, and the sums are scaled against the largest before
 * BuildIpImage makes the bytes.
 */
#include <string>
#include <vector>

#include "dict/syllable_table.h"
#include "testsupport/input_predict_writer.h"
#include "testsupport/sample_data.h"

using namespace n_inputPredictLayout;

bool WriteSampleInputPredict(const t_sampleSources& src, std::vector<u8>& out, t_sampleStats& /*stats*/,
                             std::string* error) {
  std::vector<u64> weight(c_nEntries, 0);
  auto add = [&](u32 a, u32 b, u32 c, u64 w) { weight[EntryOffset(a, b, c) / c_nCountSize] += w; };
  for (const t_sampleEntry& e : src.entries) {
    std::string letters;
    for (u16 id : e.pyIds)
      if (id < c_nPinyinSyllableCount) letters += g_szPinyinSyllable[id];
    const u64 w = e.weight ? e.weight : 1;
    // With syllables ni and hao the run is nihao, and the weight goes to the cells n, ni, nih, iha
    // and hao: the border between syllables leaves no mark.
    for (size_t i = 0; i < letters.size(); ++i) {
      const u32 x = static_cast<u32>(letters[i] - 'a');
      if (i == 0) {
        add(x, c_nNoLetter, c_nNoLetter, w);
      } else if (i == 1) {
        add(static_cast<u32>(letters[0] - 'a'), x, c_nNoLetter, w);
      } else {
        add(static_cast<u32>(letters[i - 2] - 'a'), static_cast<u32>(letters[i - 1] - 'a'), x, w);
      }
    }
  }
  u64 max = 0;
  for (u64 w : weight) max = w > max ? w : max;
  // Also keeps the scaling below from dividing by zero.
  if (max == 0) {
    if (error) *error = "no readings to count";
    return false;
  }
  std::vector<t_ipCount> counts;
  const char* names = "abcdefghijklmnopqrstuvwxyz_";
  for (u32 a = 0; a < c_nDim; ++a)
    for (u32 b = 0; b < c_nDim; ++b)
      for (u32 c = 0; c < c_nDim; ++c) {
        const u64 w = weight[EntryOffset(a, b, c) / c_nCountSize];
        if (w == 0) continue;
        // In floating point, whose products and quotients round alike on every
        // build: weights times 65,535 could pass 64 bits.
        const double scaled = static_cast<double>(w) * c_nMaxCount / static_cast<double>(max);
        // A nonzero sum that scales below 1 is raised to 1, so a sequence that was seen is not
        // stored as 0.
        const u16 count = static_cast<u16>(scaled < 1 ? 1 : scaled);
        counts.push_back({std::string{names[a], names[b], names[c]}, count});
      }
  out = BuildIpImage(counts);
  return true;
}
