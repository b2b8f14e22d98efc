/*
 * Lays out a header and then one fixed-size record per pair, in list order, zeroing each area
 * before patching its fields so that unused text units read as zero.
 */
#include "testsupport/hand_assoc_writer.h"

#include "dict/hand_assoc_layout.h"
#include "runtime/byte_writer.h"

using namespace n_handAssocLayout;

std::vector<u8> WriteHandAssocFile(i32 countField, u32 counter, const std::vector<t_handAssocFilePair>& pairs) {
  t_byteWriter w;
  w.PutZeros(c_nFileHeaderSize);
  // The cast keeps the bits, so a count of -1 is stored as 0xFFFFFFFF.
  w.PatchU32(c_nFileOffCount, static_cast<u32>(countField));
  w.PatchU32(c_nFileOffCounter, counter);
  for (const t_handAssocFilePair& p : pairs) {
    const size_t at = w.Size();
    w.PutZeros(c_nRecordSize);
    // Longer text is cut at the field's size.
    for (size_t i = 0; i < p.first.size() && i < static_cast<size_t>(c_nTextUnits); ++i)
      w.PatchU16(at + c_nOffFirst + 2 * i, p.first[i]);
    for (size_t i = 0; i < p.second.size() && i < static_cast<size_t>(c_nTextUnits); ++i)
      w.PatchU16(at + c_nOffSecond + 2 * i, p.second[i]);
    w.PatchU16(at + c_nOffUseCount, p.useCount);
    w.PatchU32(at + c_nOffTimeStamp, p.timeStamp);
  }
  return w.Take();
}
