#include "testsupport/usr_correct_writer.h"

#include "runtime/byte_writer.h"

using namespace n_usrCorrectLayout;

std::vector<u8> WriteKeyCrFile(const t_keyCrDesc& d) {
  t_byteWriter w;
  w.PutU32(c_nFileMarker);
  w.PutU32(key::c_nHeaderSize);
  w.PutU32(d.version);
  w.PutU32(d.total);
  w.PutU32(static_cast<u32>(d.edit.size() * 2));
  w.PutU32(static_cast<u32>(d.swap.size() * 2));
  w.PutU32(static_cast<u32>(d.syl.size() * 2));
  w.PutU32(d.uniTotal);
  w.PutU32(d.biTotal);
  for (const std::vector<u16>* t : {&d.edit, &d.swap, &d.syl})
    for (u16 v : *t) w.PutU16(v);
  return w.Take();
}

namespace {
void PutRecord(t_byteWriter& w, const t_posCrRecord& r) {
  const u32 ch = r.meant < 0 ? 0 : static_cast<u32>(r.meant + 1);
  w.PutU32((ch << pos::c_nCharShift) | (r.count & pos::c_nCountMask));
  w.PutU16(r.next);
}
}  // namespace

std::vector<u8> WritePosCrFile(const t_posCrDesc& d) {
  t_byteWriter w;
  w.PutU32(c_nFileMarker);
  w.PutU32(pos::c_nHeaderSize);
  w.PutU32(d.version);
  for (u32 p : d.params) w.PutU32(p);
  w.PutU32(d.total);
  w.PutU32(pos::c_nKeySize);
  w.PutU32(static_cast<u32>(d.cells.size() * pos::c_nRecordSize));
  w.PutU32(static_cast<u32>(d.overflow.size() * pos::c_nRecordSize));
  for (u32 m : d.keyMask) w.PutU32(m);
  for (const t_posCrRecord& r : d.cells) PutRecord(w, r);
  for (const t_posCrRecord& r : d.overflow) PutRecord(w, r);
  return w.Take();
}
