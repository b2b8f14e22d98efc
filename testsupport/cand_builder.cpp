/*
 * Copies a case's plain fields into a candidate record and its texts into a heap, which then owns
 * them. Optional texts that are empty become null pointers, and a failed allocation is gathered
 * into one result while the filling goes on. The builder runs the same filling on records it keeps
 * itself, so record and texts live as long as it does.
 */
#include "testsupport/cand_builder.h"

bool FillCand(t_candEntry& e, const t_candFields& s, t_heap& heap) {
  e.ClearSingleInfo();
  e.m_fScore = s.score;
  e.m_uArcMatchType = s.match;
  e.m_eDictType = s.type;
  e.m_eFreqType = s.freqType;
  e.m_nUsrFreq = s.usrFreq;
  e.m_sSortScore = s.sortScore;
  e.m_uWordAttr = s.attr;
  e.m_nFixPos = s.fixPos;
  e.m_eKeyboardType = s.keyboard;
  e.m_uCaAdjust = s.caAdjust;
  e.m_nMatchLen = s.matchLen;
  e.m_nInputFreq = s.inputFreq;
  e.m_nAssocLevel = s.assocLevel;
  e.m_uCaUsrScored = s.caUsrScored;
  e.m_uCaNgram = s.caNgram;
  e.m_pLinkArc = s.linkArc;
  // The length is in bytes, not characters: u"ab" gives 4.
  e.m_nWordBytes = static_cast<i32>(s.word.size() * 2);
  e.m_pWord = heap.DupStrToSz(s.word.data(), s.word.size());
  e.m_pPyIds = s.pyIds.empty() ? nullptr : heap.DupStrToLstr(reinterpret_cast<const u16*>(s.pyIds.data()), s.pyIds.size());
  e.m_pPySegments =
      s.segments.empty() ? nullptr : heap.DupStrToLstr(reinterpret_cast<const u16*>(s.segments.data()), s.segments.size());
  e.m_uZuciInfo = s.zuci;
  e.m_uLearnMark = s.learnMark;
  e.m_uExtraFlags = s.extraFlags;
  e.m_nSourceIndex = s.sourceIndex;
  // A null pointer counts as a failure only where there was something to copy; the word itself
  // must be non-null even when empty.
  bool ok = e.m_pWord && (s.pyIds.empty() || e.m_pPyIds) && (s.segments.empty() || e.m_pPySegments);
  e.m_ppPyShowStrs = nullptr;
  if (!s.showStrs.empty()) {
    // One slot per syllable and a closing null, as the deep copies make it.
    auto** strs = static_cast<u16**>(heap.Alloc((s.showStrs.size() + 1) * sizeof(u16*)));
    ok = ok && strs;
    for (size_t i = 0; strs && i <= s.showStrs.size(); ++i) {
      strs[i] = i < s.showStrs.size() && !s.showStrs[i].empty()
                    ? heap.DupStrToSz(s.showStrs[i].data(), s.showStrs[i].size())
                    : nullptr;
    }
    // This one field holds either the array of syllable strings or, cast, an 8-bit English word,
    // so syllable strings win when a case gives both.
    e.m_ppPyShowStrs = strs;
  } else if (!s.enWord.empty() && s.enWord.size() <= 255) {
    u8* led = static_cast<u8*>(heap.Alloc(s.enWord.size() + 1));
    ok = ok && led;
    if (led) {
      // The word is stored with its length in front and no closing zero: "cat" becomes 3, c, a, t.
      // The single length byte is why words above 255 bytes are not stored.
      led[0] = static_cast<u8>(s.enWord.size());
      for (size_t i = 0; i < s.enWord.size(); ++i) led[1 + i] = static_cast<u8>(s.enWord[i]);
    }
    e.m_ppPyShowStrs = reinterpret_cast<u16**>(led);
  }
  e.m_pCorrectMarks = nullptr;
  if (!s.marks.empty() && s.marks.size() <= 255) {
    auto* marks = static_cast<t_candCorrectMarks*>(heap.Alloc(sizeof(t_candCorrectMarks)));
    u8* bytes = static_cast<u8*>(heap.Alloc(s.marks.size() * c_nCorrectMarkBytes));
    ok = ok && marks && bytes;
    // The record gets its marks only when both blocks were allocated, so it never points at a
    // half-made one.
    if (marks && bytes) {
      for (size_t i = 0; i < s.marks.size(); ++i)
        for (int b = 0; b < c_nCorrectMarkBytes; ++b) bytes[i * c_nCorrectMarkBytes + b] = s.marks[i][b];
      marks->m_nCount = static_cast<u8>(s.marks.size());
      marks->m_pMarks = bytes;
      e.m_pCorrectMarks = marks;
    }
  }
  return ok;
}

t_candEntry* t_candBuilder::Make(const t_candFields& want) {
  m_entries.push_back(std::make_unique<t_candEntry>());
  // The deque holds owning pointers, so a record's address stays the same as more are added.
  t_candEntry* e = m_entries.back().get();
  if (!FillCand(*e, want, m_heap)) return nullptr;
  return e;
}
