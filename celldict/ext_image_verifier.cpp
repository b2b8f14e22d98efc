#include "celldict/ext_image_verifier.h"

#include "celldict/attached_record.h"
#include "celldict/cell_weight.h"
#include "celldict/ext_image_layout.h"
#include "celldict/qdx_merger.h"
#include "runtime/lstring.h"

using namespace n_extImageLayout;

namespace {

// An lstr of whole units inside c at off.
bool UnitLstr(const t_byteCursor& c, size_t off, t_byteSpan& s) { return c.LstrAt(off, s) && (s.m_nSize % 2) == 0; }

}  // namespace

// Input records: pinyin inside its section, strictly ascending, candidates
// following one another from 0 to the candidate count; then every hash slot
// names its first record and the filter of its records.
bool t_extImageVerifier::VerifyInputs(const u8* image, u64 inputs, u64 cands, const t_byteCursor& pySec) {
  u32 firstOfSlot[c_nHashSlots];
  u64 filter[c_nHashSlots] = {};
  bool seen[c_nHashSlots] = {};
  u64 nextCand = 0;
  const u8* prevPy = nullptr;
  for (u64 i = 0; i < inputs; ++i) {
    const u8* rec = image + c_nOffInputIndex + c_nInputRecSize * i;
    t_byteSpan py;
    if (!UnitLstr(pySec, ReadLe32(rec + c_nInOffPinyin), py) || py.m_nSize < 4) return Fail(e_extInputPinyin);
    if (prevPy && n_lstring::Compare(prevPy, py.m_pData) >= 0) return Fail(e_extInputOrder);
    prevPy = py.m_pData;
    const u16 count = ReadLe16(rec + c_nInOffCandCount);
    if (ReadLe32(rec + c_nInOffFirstCand) != nextCand || count == 0 || count > c_nMaxCandsPerPinyin)
      return Fail(e_extInputCands);
    nextCand += count;
    const u16 first = n_lstring::UnitAt(py.m_pData, 0);
    if (first < c_nHashSlots) {
      if (!seen[first]) firstOfSlot[first] = static_cast<u32>(i);
      seen[first] = true;
      filter[first] |= (n_lstring::ByteLen(py.m_pData) < 4) ? 1 : u64{1} << (n_lstring::UnitAt(py.m_pData, 1) % c_nFilterBits);
    }
  }
  if (nextCand != cands) return Fail(e_extInputCands);
  for (int s = 0; s < c_nHashSlots; ++s) {
    const u8* slot = image + c_nHeaderSize + c_nHashSlotSize * static_cast<size_t>(s);
    const u64 f = u64{ReadLe32(slot + c_nSlotOffFilterLow)} | u64{ReadLe32(slot + c_nSlotOffFilterHigh)} << 32;
    const u32 expectFirst = seen[s] ? firstOfSlot[s] : 0;
    if (ReadLe32(slot + c_nSlotOffFirst) != expectFirst || f != filter[s]) return Fail(e_extHashMismatch);
  }
  return true;
}

// Candidates: word and label block inside their sections, weight convertible.
bool t_extImageVerifier::VerifyCandidates(const u8* candIndex, u64 cands, const t_byteCursor& wordSec,
                                         const t_byteCursor& labelSec) {
  for (u64 i = 0; i < cands; ++i) {
    const u8* rec = candIndex + c_nCandRecSize * i;
    t_byteSpan w;
    if (!UnitLstr(wordSec, ReadLe32(rec + c_nCandOffWord), w) || w.m_nSize < 4) return Fail(e_extCandWord);
    size_t at = ReadLe32(rec + c_nCandOffLabel);
    u16 labels = 0;
    if (!labelSec.U16At(at, labels)) return Fail(e_extCandLabel);
    at += c_nLabelCountSize;
    for (u16 k = 0; k < labels; ++k) {
      u16 len = 0;
      if (!labelSec.U16At(at, len) || len < c_nLabelLenBias || (len % 2) || !labelSec.Has(at + 2, len))
        return Fail(e_extCandLabel);
      at += 2 + size_t{len};
    }
    if (!IsCellWholeWeight(LoadWeight(rec + c_nCandOffAttr + c_nAttrOffWeight))) return Fail(e_extCandWeight);
  }
  return true;
}

// Attached records: each stored record and all its strings inside the section.
bool t_extImageVerifier::VerifyAttached(const u8* attIndex, u64 atts, const t_byteCursor& attSec) {
  for (u64 i = 0; i < atts; ++i) {
    const size_t off = ReadLe32(attIndex + c_nAttachedRecSize * i);
    u16 inner = 0;
    u8 p = 0, q = 0;
    t_byteCursor rec;
    if (!attSec.U16At(off + c_nStoredAttOffInner, inner) || !attSec.SubAt(off, inner + c_nStoredAttInnerBias, rec) ||
        !rec.U8At(c_nStoredAttOffP, p) || !rec.U8At(c_nStoredAttOffQ, q))
      return Fail(e_extAttachedRecord);
    t_attachedView view;
    if (!view.ParseStored(rec, p, q, c_nStoredAttOffKey)) return Fail(e_extAttachedRecord);
  }
  return true;
}

// Deleted words: inside the strings, strictly ascending, the last one ending the image.
bool t_extImageVerifier::VerifyDeletedWords(const u8* delIndex, u64 dels, const t_byteCursor& delSec) {
  const u8* prevDel = nullptr;
  size_t end = 0;
  for (u64 i = 0; i < dels; ++i) {
    const size_t off = ReadLe32(delIndex + c_nDelOffsetSize * i);
    t_byteSpan s;
    if (!UnitLstr(delSec, off, s)) return Fail(e_extDelWord);
    if (prevDel && t_qdxMerger_ng::CompareDelWord_L(prevDel, s.m_pData) >= 0) return Fail(e_extDelWordOrder);
    prevDel = s.m_pData;
    if (off + s.m_nSize > end) end = off + s.m_nSize;
  }
  if (end != delSec.Size()) return Fail(e_extTrailingBytes);
  return true;
}

bool t_extImageVerifier::Verify(const u8* image, size_t size) {
  m_eError = e_extOk;
  const t_byteCursor img(image, size);
  u32 h[e_hwCount];
  for (int i = 0; i < e_hwCount; ++i)
    if (!img.U32At(4 * static_cast<size_t>(i), h[i])) return Fail(e_extShortHeader);
  if (h[e_hwVersion] != c_nVersion) return Fail(e_extBadVersion);
  if (h[e_hwSlotCount] != static_cast<u32>(c_nHashSlots)) return Fail(e_extBadSlotCount);

  // The tables' places follow from the counts (64-bit sums: no wrap).
  const u64 inputs = h[e_hwInputCount], cands = h[e_hwCandCount], atts = h[e_hwAttachedCount], dels = h[e_hwDelWordCount];
  if (h[e_hwOffHash] != c_nHeaderSize || h[e_hwOffInput] != c_nOffInputIndex ||
      u64{h[e_hwOffCand]} != c_nOffInputIndex + c_nInputRecSize * inputs ||
      u64{h[e_hwOffAttachedIndex]} != u64{h[e_hwOffCand]} + c_nCandRecSize * cands ||
      u64{h[e_hwOffPinyin]} != u64{h[e_hwOffAttachedIndex]} + c_nAttachedRecSize * atts ||
      h[e_hwOffDelWordCopy] != h[e_hwOffDelWord])
    return Fail(e_extBadTableOffset);
  const u64 delStrings = u64{h[e_hwOffDelWord]} + c_nDelOffsetSize * dels;
  if (h[e_hwOffWord] < h[e_hwOffPinyin] || h[e_hwOffLabel] < h[e_hwOffWord] || h[e_hwOffAttached] < h[e_hwOffLabel] ||
      h[e_hwOffDelWord] < h[e_hwOffAttached] || delStrings > size)
    return Fail(e_extSectionOrder);

  t_byteCursor pySec, wordSec, labelSec, attSec, delSec;
  // In range after the checks above.
  (void)img.SubAt(h[e_hwOffPinyin], h[e_hwOffWord] - h[e_hwOffPinyin], pySec);
  (void)img.SubAt(h[e_hwOffWord], h[e_hwOffLabel] - h[e_hwOffWord], wordSec);
  (void)img.SubAt(h[e_hwOffLabel], h[e_hwOffAttached] - h[e_hwOffLabel], labelSec);
  (void)img.SubAt(h[e_hwOffAttached], h[e_hwOffDelWord] - h[e_hwOffAttached], attSec);
  (void)img.SubAt(static_cast<size_t>(delStrings), size - static_cast<size_t>(delStrings), delSec);

  return VerifyInputs(image, inputs, cands, pySec) &&
         VerifyCandidates(image + h[e_hwOffCand], cands, wordSec, labelSec) &&
         VerifyAttached(image + h[e_hwOffAttachedIndex], atts, attSec) &&
         VerifyDeletedWords(image + h[e_hwOffDelWord], dels, delSec);
}
