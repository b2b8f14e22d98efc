/*
 * Starts from a zeroed buffer of the fixed file size and patches each stated value in at its
 * layout offset, so whatever the description leaves out reads as zero.
 */
#include "testsupport/input_statistics_writer.h"

#include "runtime/byte_writer.h"

std::vector<u8> WriteInputStatisticsFile(const t_inputStatisticsDesc& desc) {
  using namespace n_inputStatisticsLayout;
  t_byteWriter w;
  w.PutZeros(c_nFileSize);
  // Each 64-bit time goes in as two 32-bit words, high word first: 0x0000018000000005 is stored as
  // 0x180, then 5.
  w.PatchU32(c_nOffFirstTime, static_cast<u32>(desc.first >> 32));
  w.PatchU32(c_nOffFirstTime + 4, static_cast<u32>(desc.first));
  w.PatchU32(c_nOffLastTime, static_cast<u32>(desc.last >> 32));
  w.PatchU32(c_nOffLastTime + 4, static_cast<u32>(desc.last));
  w.PatchU32(c_nOffHistory + c_nOffItemWords, desc.total);
  w.PatchU32(c_nOffHistory + c_nOffItemBest, desc.best);
  w.PatchU32(c_nOffMarker, desc.marker);
  w.PatchU32(c_nOffSecondCount, desc.secondCount);
  // A short vector leaves zeros and surplus entries are dropped, so the size stays fixed.
  for (u32 i = 0; i < c_nSeconds && i < desc.seconds.size(); ++i) w.PatchU32(SecondOffset(i), desc.seconds[i]);
  w.PatchU32(c_nOffHourCount, desc.hourCount);
  for (u32 i = 0; i < c_nHours; ++i) {
    if (i < desc.hourWords.size()) w.PatchU32(HourOffset(i) + c_nOffItemWords, desc.hourWords[i]);
    if (i < desc.hourBest.size()) w.PatchU32(HourOffset(i) + c_nOffItemBest, desc.hourBest[i]);
  }
  return w.Take();
}
