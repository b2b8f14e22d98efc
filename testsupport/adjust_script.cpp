/*
 * Turns script bytes into one LearnWord call whose lengths, mode, id and null arguments may
 * disagree with each other, and checks that the adjuster's positions still lie within its tables.
 */
#include "testsupport/adjust_script.h"

#include <vector>

void LearnFromScript(t_contextAwareAdjust& ca, t_adjustScript& s) {
  const u8 shape = s.Byte();
  const int mode = s.Byte() % 6;  // 4 and 5 are no mode
  const int count = s.Byte() % 30;
  // Bit 1 of shape gives both strings the same count and reads no byte for it.
  const int pyCount = (shape & 1) ? count : s.Byte() % 30;
  // The ids open with their length in bytes, two for each id, while the word opens with its count
  // of characters.
  std::vector<u16> ids{static_cast<u16>(2 * pyCount)};
  for (int i = 0; i < pyCount; ++i) ids.push_back(s.Id());
  std::vector<u16> word{static_cast<u16>(count)};
  for (int i = 0; i < count; ++i) word.push_back(static_cast<u16>(0x4E00 + s.Byte()));
  std::vector<u16> simple = word;
  if (shape & 2) simple[0] = static_cast<u16>(s.Byte() % 30);  // a count that disagrees
  const u32 id = (shape & 4) ? t_contextAwareAdjust::sc_nWordIdUnknown : s.Unit();
  (void)ca.LearnWord(id, (shape & 8) ? nullptr : ids.data(), (shape & 16) ? nullptr : word.data(),
                     (shape & 32) ? nullptr : simple.data(), mode, (shape & 64) != 0, false);
}

// Each upper bound is inclusive, so a position equal to its table's size passes.
bool AdjusterInBounds(const t_contextAwareAdjust& ca) {
  if (ca.GetIndexOfCurPreWord() < 0 || ca.GetIndexOfCurPreWord() > t_contextAwareAdjust::sc_nRecent) return false;
  if (ca.GetDistNewest() < 0 || ca.GetDistNewest() > t_contextAwareAdjust::sc_nDist) return false;
  if (ca.GetLastLength() < 0 || ca.GetLastLength() > t_contextAwareAdjust::sc_nMaxContextChars) return false;
  if (ca.GetPairRecordNewest() < 0 || ca.GetPairRecordNewest() > t_contextAwareAdjust::sc_nPairRecords) return false;
  return ca.GetLastText()[t_contextAwareAdjust::sc_nSlotUnits - 1] == 0;
}
