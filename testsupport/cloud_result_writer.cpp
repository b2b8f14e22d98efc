/*
 * Serialises records into one byte vector: four length-prefixed strings, a reserved byte, then the
 * environment block behind its own length. Positions are noted as the bytes go out, so a caller
 * can find each length field again without parsing.
 */
#include "testsupport/cloud_result_writer.h"

using namespace n_cloudResultLayout;

namespace {

void Put16(std::vector<u8>& out, u32 v) {
  out.push_back(static_cast<u8>(v));
  out.push_back(static_cast<u8>(v >> 8));
}
void PutUnits(std::vector<u8>& out, const std::u16string& s) {
  // The prefix counts bytes, not units: a word of 3 units is announced as 6.
  Put16(out, static_cast<u32>(2 * s.size()));
  for (char16_t c : s) Put16(out, c);
}
void PutIds(std::vector<u8>& out, const std::vector<u16>& v) {
  Put16(out, static_cast<u32>(2 * v.size()));
  for (u16 x : v) Put16(out, x);
}

}  // namespace

// Ids count up by one and ends are multiples of endStep: a word of 3 units with firstId 10 and
// endStep 2 gets ids 10, 11, 12 and ends 2, 4, 6.
t_cloudReplyRecord CloudWordRecord(const std::u16string& word, u16 firstId, u16 endStep) {
  t_cloudReplyRecord r;
  r.word = word;
  for (size_t i = 0; i < word.size(); ++i) {
    r.ids.push_back(static_cast<u16>(firstId + i));
    r.ends.push_back(static_cast<u16>(endStep * (i + 1)));
  }
  return r;
}

std::vector<u8> WriteCloudResultRecords(const std::vector<t_cloudReplyRecord>& records,
                                        std::vector<t_cloudRecordOffsets>* offsets) {
  std::vector<u8> out;
  for (const t_cloudReplyRecord& r : records) {
    t_cloudRecordOffsets o;
    o.field[e_fieldWord] = out.size();
    PutUnits(out, r.word);
    o.field[e_fieldIds] = out.size();
    PutIds(out, r.ids);
    o.field[e_fieldEnds] = out.size();
    PutIds(out, r.ends);
    o.field[e_fieldDisplay] = out.size();
    PutUnits(out, r.display);
    o.reserved = out.size();
    out.push_back(0);
    o.envLength = out.size();
    // Built apart from out because its length has to be written ahead of it. With no items it
    // stays empty, without even an item count.
    std::vector<u8> block;
    const int items = (r.hasMask ? 1 : 0) + (r.hasBuffer ? 1 : 0);
    size_t maskAt = 0, bufferAt = 0;
    if (items) {
      Put16(block, static_cast<u32>(items));
      auto mask = [&] {
        maskAt = block.size();
        block.push_back(static_cast<u8>(c_szTagEnvMask[0]));
        block.push_back(static_cast<u8>(c_szTagEnvMask[1]));
        // The low half goes first, making the 32-bit mask little-endian as a whole.
        Put16(block, r.mask & 0xFFFF);
        Put16(block, r.mask >> 16);
      };
      auto buffer = [&] {
        bufferAt = block.size();
        block.push_back(static_cast<u8>(c_szTagEnvBuffer[0]));
        block.push_back(static_cast<u8>(c_szTagEnvBuffer[1]));
        Put16(block, static_cast<u32>(r.buffer.size()));
        block.insert(block.end(), r.buffer.begin(), r.buffer.end());
      };
      if (r.hasBuffer && r.bufferFirst) buffer();
      if (r.hasMask) mask();
      if (r.hasBuffer && !r.bufferFirst) buffer();
    }
    Put16(out, static_cast<u32>(block.size()));
    o.envBlock = out.size();
    // maskAt and bufferAt are relative to the block and are shifted here to offsets in out. An
    // item that was not written keeps offset 0, which no written item can have.
    if (r.hasMask) o.maskItem = o.envBlock + maskAt;
    if (r.hasBuffer) o.bufferItem = o.envBlock + bufferAt;
    out.insert(out.end(), block.begin(), block.end());
    o.end = out.size();
    if (offsets) offsets->push_back(o);
  }
  return out;
}
