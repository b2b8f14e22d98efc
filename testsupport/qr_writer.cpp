/*
 * Packs lists of quantifiers and date patterns into one image of 16-bit units: a header, then the
 * sections a, b, c and d. Section a indexes the multi-syllable records by length and b the single
 * quantifiers by syllable; both hold offsets into the shared word table c, so each offset is taken
 * just before its units are appended. Section d holds the date patterns and stands alone. The
 * bytes reach the caller's vector only at the end, so a refused record leaves it empty.
 */
#include "testsupport/qr_writer.h"

#include <algorithm>
#include <map>

#include "decode/qr_layout.h"
#include "runtime/byte_writer.h"

using namespace n_qrLayout;

namespace {
bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}
}  // namespace

bool WriteQrImage(const t_qrImageDesc& desc, std::vector<u8>& out, std::string* error) {
  out.clear();
  // Multi-syllable records first, by length and then by pinyin ids, so that
  // the last syllable's single quantifiers run to the end of the table.
  std::map<size_t, std::vector<const t_qrMultiDesc*>> byLength;
  for (const t_qrMultiDesc& m : desc.multis) {
    if (m.pyIds.empty() || m.head.size() != m.pyIds.size() + 1) return Fail(error, "bad multi-syllable record");
    byLength[m.pyIds.size()].push_back(&m);
  }
  // The index covers every length from 1 to the longest; a length without records keeps count 0.
  // With no records at all, one zero entry is still written.
  const size_t lengths = byLength.empty() ? 1 : byLength.rbegin()->first;
  std::vector<u16> a(lengths * c_nLengthEntryUnits, 0), c;
  for (auto& [len, recs] : byLength) {
    std::stable_sort(recs.begin(), recs.end(), [](auto* x, auto* y) { return x->pyIds < y->pyIds; });
    // Both values are checked before the casts below, which would otherwise wrap silently at 16
    // bits.
    if (recs.size() > 0xFFFF || c.size() > 0xFFFF) return Fail(error, "too many multi-syllable records");
    // An entry is the record count, then the start in c. Two records of one syllable (3 units
    // each) and one of two syllables (5 units) give 2, 0, 1, 6.
    a[(len - 1) * 2] = static_cast<u16>(recs.size());
    a[(len - 1) * 2 + 1] = static_cast<u16>(c.size());
    for (const t_qrMultiDesc* m : recs) {
      c.insert(c.end(), m->head.begin(), m->head.end());
      c.insert(c.end(), m->pyIds.begin(), m->pyIds.end());
    }
  }
  std::map<u16, const t_qrSingleDesc*> singles;
  for (const t_qrSingleDesc& s : desc.singles) {
    // The index has one run for each syllable, so a second description of the same syllable cannot
    // be stored.
    if (s.syllable >= desc.syllableCount || singles.count(s.syllable)) return Fail(error, "bad quantifier syllable");
    singles[s.syllable] = &s;
  }
  // Every entry carries the running offset, so that each run ends at the
  // next entry's offset.
  std::vector<u16> b(desc.syllableCount, 0);
  for (u32 i = 0; i < desc.syllableCount; ++i) {
    // Only the start of a run must fit the mask, because the flags share its unit. If c holds 11
    // units and syllable 0 adds two pairs, entry 0 has offset 11 and entry 1 has 15.
    if (c.size() > c_nOffsetMask) return Fail(error, "word table too large for the index offsets");
    u16 e = static_cast<u16>(c.size());
    auto it = singles.find(static_cast<u16>(i));
    if (it != singles.end()) {
      if (it->second->multiple) e |= c_nMultipleBit;
      if (!it->second->pairs.empty()) e |= c_nSingleBit;
      for (const auto& [q, second] : it->second->pairs) {
        c.push_back(q);
        c.push_back(second);
      }
    }
    b[i] = e;
  }
  std::vector<u16> d;
  for (const t_qrDateDesc& p : desc.dates) {
    if (p.segs.empty() || p.segs.size() > c_nDateSegMask) return Fail(error, "bad date pattern segment count");
    u16 head = static_cast<u16>((p.freq & c_nDateFreqMask) | (p.segs.size() << c_nDateSegShift));
    if (p.showDirect) head |= c_nDateShowDirectBit;
    if (p.complete) head |= c_nDateCompleteBit;
    if (p.startsWithNum) head |= c_nDateStartsWithNumBit;
    d.push_back(head);
    for (size_t j = 0; j < p.segs.size(); ++j) {
      const t_qrDateSegDesc& s = p.segs[j];
      const u16 py = static_cast<u16>((s.pyId & c_nPyIdMask) | (s.pyLen << c_nPyLenShift));
      u16 seg[c_nDateSegmentUnits];
      if (p.startsWithNum) {
        seg[c_nNumSegMin] = s.min, seg[c_nNumSegMax] = s.max, seg[c_nNumSegWord] = s.word, seg[c_nNumSegPy] = py;
      } else {
        seg[c_nWordSegWord] = s.word, seg[c_nWordSegPy] = py, seg[c_nWordSegMin] = s.min, seg[c_nWordSegMax] = s.max;
      }
      // Only the last segment of an incomplete pattern is shortened; the field order chosen above
      // puts the optional pair at its end.
      const int units = (j + 1 == p.segs.size() && !p.complete) ? c_nDateSegmentUnits - 2 : c_nDateSegmentUnits;
      d.insert(d.end(), seg, seg + units);
    }
  }
  t_byteWriter w;
  w.PutZeros(c_nHeaderSize);
  w.PatchU32(c_nOffDataOffset, c_nHeaderSize);
  w.PatchU32(c_nOffMultiTotal, static_cast<u32>(desc.multis.size()));
  w.PatchU32(c_nOffLengthCount, static_cast<u32>(lengths));
  w.PatchU32(c_nOffSyllableCount, static_cast<u32>(b.size()));
  w.PatchU32(c_nOffWordUnits, static_cast<u32>(c.size()));
  w.PatchU32(c_nOffDateCount, static_cast<u32>(desc.dates.size()));
  w.PatchU32(c_nOffDateUnits, static_cast<u32>(d.size()));
  // The header stores the counts and a single data offset, so where b, c and d begin follows from
  // the sizes of the sections before them. This order must therefore stay as it is.
  for (const std::vector<u16>* sec : {&a, &b, &c, &d})
    for (u16 v : *sec) w.PutU16(v);
  out = w.Take();
  return true;
}
