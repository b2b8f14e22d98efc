// The correction step: corrected matches are kept aside during the walk,
// the best two of each kind, and their words are placed at fixed page slots
// after it, within per-page quotas.
#include <cstring>
#include <utility>

#include "convert/entry_loader.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "dict/usr_dict_set.h"
#include "runtime/lstring.h"
#include "runtime/parameters.h"

namespace {

// Per kind: most words a page takes and the slot they stand at.
constexpr int c_aCorrectQuota[e_correctKinds] = {1, 1, 2};
constexpr int c_aCorrectSlot[e_correctKinds] = {2, 3, 2};
// A correction past the sure margin stands here instead.
constexpr int c_nCorrectFirstSlot = 1;
// Hidden flag of a correction mark, in its last byte.
constexpr int c_nMarkHiddenByte = 4;
constexpr u8 c_nMarkHidden = 0x20;

// Two null ids are equal, and a null never equals a non-null one. Lengths are compared before
// bytes, so memcmp stays inside both strings.
bool SameIds(const u8* a, const u8* b) {
  if (!a || !b) return a == b;
  const int n = n_lstring::ByteLen(a);
  return n == n_lstring::ByteLen(b) && std::memcmp(n_lstring::Body(a), n_lstring::Body(b), static_cast<size_t>(n)) == 0;
}

// a is at least as good as b for the second place of a list.
bool AtLeastAsGood(const t_entryLoader::CorrectInfo& a, const t_entryLoader::CorrectInfo& b) {
  // Between two user arcs from different lists, the main list wins whatever the ranks are.
  if (a.arc.kind == e_pysUsr && b.arc.kind == e_pysUsr && a.usrMainList != b.usrMainList) return a.usrMainList;
  // Lower is better, and both values must hold. A record with rank 5 and frequency 10 is not at
  // least as good as one with rank 3 and frequency 20, so it gives way.
  return a.usrRank <= b.usrRank && a.sysFreq <= b.sysFreq;
}

}  // namespace

// When several kind bits are set, the lowest kind index wins; -1 means the arc is no correction.
int t_entryLoader::CorrectKindOf(u32 matchType) {
  for (int k = 0; k < e_correctKinds; ++k) {
    if (matchType & c_aCorrectKindBits[k]) return k;
  }
  return -1;
}

int t_entryLoader::CorrectQuota(int kind) { return kind >= 0 && kind < e_correctKinds ? c_aCorrectQuota[kind] : 0; }

// The past-margin flag overrides the slot of the kind: kind 1 normally stands at 3, but at 1 with
// the flag set.
int t_entryLoader::CorrectSlot(int kind, u32 matchType) {
  if (kind < 0 || kind >= e_correctKinds) return -1;
  return (matchType & ARC_CORRECT_PAST_MARGIN) ? c_nCorrectFirstSlot : c_aCorrectSlot[kind];
}

bool t_entryLoader::CheckContainDuplicatePysArc(const CorrectInfo* recs, int n, const t_pysArc* arc) {
  for (int i = 0; i < n; ++i) {
    if (recs[i].arc.kind == arc->kind && SameIds(recs[i].arc.pPyIds, arc->pPyIds)) return true;
  }
  return false;
}

// True means the arc was a correction and has been dealt with, even if it was dropped; false means
// it is null or of no correction kind. What is kept is a copy of the arc, ranked by its user words
// or by its first system word.
bool t_entryLoader::FindNBestCorrectArc(const t_pysArc* arc, int endNode, float p, short offset) {
  if (!arc) return false;
  const int kind = CorrectKindOf(arc->matchType);
  if (kind < 0) return false;
  const t_parameters& params = *t_parameters::GetInstance();
  // A correction that does not reach the end of the input is never shown.
  if (endNode != params.GetInputLength()) return true;
  if (params.GetKeyboardType() == KEYBOARD_9KEY && arc->Has(ARC_9KEY_CORRECT | ARC_WEAK_KEY) &&
      !arc->Has(ARC_WHOLE | ARC_PREFIX_AT_END)) {
    return true;
  }
  CorrectInfo c;
  c.arc = *arc;
  // The copy outlives its place in the arc chain, so it must not link into it.
  c.arc.next = nullptr;
  c.endNode = endNode;
  c.p = p;
  c.offset = offset;
  if (arc->kind == e_pysUsr) {
    t_usrDictInterface* usr = m_sources.usrDict;
    if (!usr || !usr->IsCreated()) return true;
    // The count is capped on a local copy, so the arc's own wordRef stays as it was.
    t_ResultSt result = arc->wordRef;
    if (result.m_nCount > sc_nMaxUsrWords) result.m_nCount = sc_nMaxUsrWords;
    const int listed = usr->GetWord(m_aUsrIds, m_aUsrValue, m_aUsrRank, m_aUsrFreq, m_aUsrTime, &result);
    for (int i = 0; i < listed; ++i) {
      // Rank 0 stays 0, and other ranks are shifted by the offset: with offset 100, rank 7 becomes
      // 107. The sum is made in 64 bits and then held below sc_nCorrectNone. The lowest rank among
      // the listed words is kept.
      const i64 r = m_aUsrRank[i] == 0 ? 0 : static_cast<i64>(offset) + m_aUsrRank[i];
      const i32 rank = r >= sc_nCorrectNone ? sc_nCorrectNone - 1 : static_cast<i32>(r);
      if (rank < c.usrRank) c.usrRank = rank;
    }
    c.usrMainList = listed > 0 && m_aUsrIds[0].m_eType == e_dictUsrMainB;
  } else if (arc->kind == e_pysSys) {
    const t_sysTree* tree = m_sources.sysTree;
    const t_sysDict* dict = m_sources.sysDict;
    u32 id = 0;
    t_sysDict::t_wordInfo info;
    // Only the first word of the stage is looked up. If any step fails, sysFreq keeps its initial
    // value and the arc can still be listed.
    if (tree && dict && arc->stage >= 0 && arc->wordCount > 0 && tree->GetOffset(static_cast<u32>(arc->stage), &id, 1) == 1 &&
        dict->GetSysWord(id, info, INPUT_PINYIN)) {
      c.sysFreq = info.freq;
    }
  } else {
    return true;
  }
  t_correctList& l = m_aCorrect[kind];
  if (l.count < sc_nCorrectKept) {
    if (CheckContainDuplicatePysArc(l.rec, l.count, arc)) return true;
    l.rec[l.count++] = c;
  } else if (!AtLeastAsGood(l.rec[1], c)) {
    l.rec[1] = c;
  }
  // Rank decides first and frequency only breaks a tie; on full equality the earlier record stays
  // in front.
  if (l.count == sc_nCorrectKept &&
      (l.rec[1].usrRank < l.rec[0].usrRank || (l.rec[1].usrRank == l.rec[0].usrRank && l.rec[1].sysFreq < l.rec[0].sysFreq))) {
    std::swap(l.rec[0], l.rec[1]);
  }
  return true;
}

// Compares the first words of the best key correction and the best position correction. False also
// covers an empty list, a non-system arc or a failed lookup.
bool t_entryLoader::CheckSameCorrectArc() const {
  const t_correctList& key = m_aCorrect[e_correctKey];
  const t_correctList& pos = m_aCorrect[e_correctPos];
  const t_sysTree* tree = m_sources.sysTree;
  const t_sysDict* dict = m_sources.sysDict;
  if (!key.count || !pos.count || !tree || !dict) return false;
  const t_pysArc& a = key.rec[0].arc;
  const t_pysArc& b = pos.rec[0].arc;
  if (a.kind != e_pysSys || b.kind != e_pysSys || a.stage < 0 || b.stage < 0) return false;
  u32 ia = 0, ib = 0;
  if (tree->GetOffset(static_cast<u32>(a.stage), &ia, 1) != 1 || tree->GetOffset(static_cast<u32>(b.stage), &ib, 1) != 1) {
    return false;
  }
  t_sysDict::t_wordInfo wa, wb;
  if (!dict->GetSysWord(ia, wa, INPUT_PINYIN) || !dict->GetSysWord(ib, wb, INPUT_PINYIN)) return false;
  return wa.pyCount == wb.pyCount && std::memcmp(wa.word, wb.word, sizeof(u16) * wa.pyCount) == 0;
}

// Moves a key correction into the position list, in two separate cases. It rewrites both lists, so
// it has to run before AddCorrectResult reads them.
void t_entryLoader::AddPosArcWhenSame() {
  t_correctList& key = m_aCorrect[e_correctKey];
  t_correctList& pos = m_aCorrect[e_correctPos];
  if (pos.count == 0 && key.count > 0 && key.rec[0].arc.Has(ARC_KEY_CORRECT) && key.rec[0].arc.Has(ARC_WEAK_KEY)) {
    // A single-word first record stays and the second moves; otherwise the first itself moves. If
    // the only record has one word, from is 1, not below the count, and nothing moves.
    const int from = key.rec[0].arc.wordCount < 2 ? 1 : 0;
    if (from < key.count) {
      pos.rec[0] = key.rec[from];
      pos.count = 1;
      for (int i = from; i + 1 < key.count; ++i) key.rec[i] = key.rec[i + 1];
      --key.count;
    }
    // Matters after the first record was moved out, when the former second one now leads the list.
    if (key.count > 0) key.rec[0].arc.matchType |= ARC_WEAK_KEY;
    return;
  }
  // Both lists lead with the same word, so the position list is replaced by the second key
  // correction instead of offering that word twice.
  if (key.count == sc_nCorrectKept && key.rec[0].arc.wordCount == 1 && CheckSameCorrectArc()) {
    pos.rec[0] = key.rec[1];
    pos.count = 1;
    pos.rec[0].arc.matchType = (pos.rec[0].arc.matchType & ~(ARC_KEY_CORRECT | ARC_CORRECT_PAST_MARGIN)) | ARC_WEAK_KEY;
    key.count = 1;
    key.rec[0].arc.matchType |= ARC_WEAK_KEY;
  }
}

void t_entryLoader::AddCorrectResult(int kind) {
  if (kind < 0 || kind >= e_correctKinds || !m_pTrunk) return;
  t_correctList& l = m_aCorrect[kind];
  if (kind == e_correctPos && l.count > 0) {
    u32& bits = l.rec[0].arc.matchType;
    bits &= ~(ARC_KEY_CORRECT | ARC_9KEY_CORRECT);
    const t_correctList& k = m_aCorrect[e_correctKey];
    const t_correctList& n = m_aCorrect[e_correct9Key];
    // A past-margin correction of another kind takes precedence for the first slot. The loop below
    // can clear that flag in the stored records, so the order in which kinds are added affects
    // this test.
    if ((k.count && k.rec[0].arc.Has(ARC_CORRECT_PAST_MARGIN)) || (n.count && n.rec[0].arc.Has(ARC_CORRECT_PAST_MARGIN))) {
      bits &= ~ARC_CORRECT_PAST_MARGIN;
    }
  }
  // Done for every page, before the loop below changes any flags; entries themselves are added on
  // the first page only.
  if (l.count > 0) {
    m_pTrunk->FindSyllableAndUsrFreq(l.rec[0].arc.matchType, l.rec[0].arc.pPyIds, l.rec[0].endNode, m_bExactTop,
                                     m_bOtherPinyinTop);
  }
  if (!m_bFirstPage) return;
  const t_parameters& params = *t_parameters::GetInstance();
  for (int i = 0; i < l.count; ++i) {
    CorrectInfo& c = l.rec[i];
    if (!IsArcCountUnderLimit(m_nWalkArcCount, c.arc.kind)) continue;
    const bool enComplete = m_pTrunk->CheckHasENCompleteCand(c.endNode);
    // Clearing the flag sends the word from slot 1 back to the slot of its kind.
    if ((!m_pTrunk->CheckCorrectPlaceFirst(c.endNode) && !params.Is9KeyCorrect()) || enComplete) {
      c.arc.matchType &= ~ARC_CORRECT_PAST_MARGIN;
    }
    if (enComplete && c.arc.pKeyCorrect && c.arc.pKeyCorrect->m_nCount && WordHeap()) {
      // The marks of the syllable lists stay as they are: hide a copy.
      const int bytes = c.arc.pKeyCorrect->m_nCount * c_nCorrectMarkBytes;
      auto* marks = static_cast<t_candCorrectMarks*>(WordHeap()->Alloc(sizeof(t_candCorrectMarks)));
      auto* body = static_cast<u8*>(WordHeap()->Alloc(static_cast<size_t>(bytes)));
      // If either allocation fails, the arc keeps its original marks, unhidden.
      if (marks && body) {
        std::memcpy(body, c.arc.pKeyCorrect->m_pMarks, static_cast<size_t>(bytes));
        for (int m = 0; m < c.arc.pKeyCorrect->m_nCount; ++m) body[m * c_nCorrectMarkBytes + c_nMarkHiddenByte] |= c_nMarkHidden;
        marks->m_nCount = c.arc.pKeyCorrect->m_nCount;
        marks->m_pMarks = body;
        c.arc.pKeyCorrect = marks;
      }
    }
    if (c.arc.kind == e_pysSys) {
      (void)addSysEntry(m_pTrunk, c.endNode, c.p, c.offset, &c.arc, false);
    } else if (c.arc.kind == e_pysUsr) {
      (void)addUsrEntry(m_pTrunk, c.endNode, c.p, c.offset, &c.arc, false);
    }
  }
}

// True means the array holds e; on false it stays with the caller.
bool t_entryLoader::AddCorrectWord(t_candEntry* e, t_arrayWord* array) {
  if (!e || !array) return false;
  const int kind = CorrectKindOf(e->m_uArcMatchType);
  if (kind < 0) return false;
  // Saved before it is overwritten, because UpdateFixPosWord needs the former type.
  const e_wordFreqType old = static_cast<e_wordFreqType>(e->m_eFreqType);
  const int slot = CorrectSlot(kind, e->m_uArcMatchType);
  e->m_eFreqType = e_freqFixedPos;
  e->m_nFixPos = slot;
  const u32 bits = c_aCorrectKindBits[kind];
  // With a quota of 2, the first two words are added and counted, and a third has to compete
  // through UpdateFixPosWord.
  if (array->GetCorrectCount(bits) < CorrectQuota(kind)) {
    if (!array->AddFixPosWord(e)) return false;
    UpdateFirstCand(e, slot);
    array->AddCorrectCount(bits);
    return true;
  }
  t_candEntry* out = array->UpdateFixPosWord(e, old);
  // Nothing done: e is not held, and the caller gives it back.
  if (!out || out == e) return false;
  // One word replaced another, so the count stays unchanged and the displaced entry is given back.
  GiveBack(array, out);
  return true;
}
