/*
 * Writes the two next-letter count tables, system and user. Both builders reserve a zeroed header
 * and table, patch the header words as the caller gave them, and let PutTable place each count by
 * its three-letter name, so letters without a count stay 0.
 */
#include "testsupport/input_predict_writer.h"

#include "runtime/byte_writer.h"

using namespace n_inputPredictLayout;

namespace {

bool Letter(char ch, u32& out) {
  if (ch == '_') {
    out = c_nNoLetter;
    return true;
  }
  if (ch < 'a' || ch > 'z') return false;
  out = static_cast<u32>(ch - 'a');
  return true;
}

void PutTable(t_byteWriter& w, size_t at, const std::vector<t_ipCount>& counts) {
  for (const t_ipCount& e : counts) {
    u32 a, b, c;
    // Malformed names are skipped, and a name listed twice keeps its last count.
    if (IpEntryIndexes(e.entry, a, b, c)) w.PatchU16(at + EntryOffset(a, b, c), e.count);
  }
}

}  // namespace

bool IpEntryIndexes(const std::string& entry, u32& a, u32& b, u32& c) {
  return entry.size() == 3 && Letter(entry[0], a) && Letter(entry[1], b) && Letter(entry[2], c);
}

std::vector<u8> BuildIpImage(const std::vector<t_ipCount>& counts, const t_ipSysHeader& header) {
  t_byteWriter w;
  // A claimed size out of range is still written to the header, but the table goes at the minimum,
  // so a huge claim cannot cause a huge allocation.
  const size_t at = header.headerSize < sys::c_nMinHeaderSize || header.headerSize > usr::c_nBlockRoom
                        ? sys::c_nMinHeaderSize
                        : header.headerSize;
  w.PutZeros(at + c_nTableSize);
  w.PatchU32(sys::c_nOffHeaderSize, header.headerSize);
  w.PatchU32(sys::c_nOffDim, header.dim);
  w.PatchU32(sys::c_nOffTableSize, header.tableSize);
  PutTable(w, at, counts);
  return w.Take();
}

std::vector<u8> BuildIpUsrImage(const std::vector<t_ipCount>& counts, const t_ipUsrHeader& header) {
  t_byteWriter w;
  // With a claimed header size of 8, for example, the table starts at 28, clear of the seven words
  // patched below.
  const size_t at = header.headerSize < usr::c_nHeaderSize || header.headerSize > usr::c_nBlockRoom
                        ? usr::c_nHeaderSize
                        : header.headerSize;
  w.PutZeros(at + c_nTableSize);
  w.PatchU32(usr::c_nOffMagic, header.magic);
  w.PatchU32(usr::c_nOffHeaderSize, header.headerSize);
  w.PatchU32(usr::c_nOffValue, header.value);
  w.PatchU32(usr::c_nOffOrder, header.order);
  w.PatchU32(usr::c_nOffDim, header.dim);
  w.PatchU32(usr::c_nOffChanged, header.changed);
  w.PatchU32(usr::c_nOffTableSize, header.tableSize);
  PutTable(w, at, counts);
  return w.Take();
}
