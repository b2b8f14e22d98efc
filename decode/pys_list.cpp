/*
 * Collects the dictionary matches of one conversion under the node where each ends, and keeps
 * running facts about them, such as whether a usable word reaches the last node. The three public
 * adders share one path: Add counts the attempt, newPysArc links a zeroed record, the adder fills
 * in what its source provides, and UpdateFlags then reads the finished record. The facts only grow
 * until clear begins the next conversion. HasWholeInputWord answers a stricter question later by
 * walking the stored lists, and shares the system-word test with UpdateFlags.
 */
#include "decode/pys_list.h"

#include <algorithm>

#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "runtime/lstring.h"
#include "runtime/num_utils.h"
#include "runtime/parameters.h"

namespace {

// Bit 3 of an emoticon record's first byte: a form shown only in simplified output.
constexpr u8 c_nEmoticonSimplifiedOnly = 0x08;

u16 PrKey(float p) { return static_cast<u16>(LogPrKey(p)); }

}  // namespace

const t_pysArcFields& BlankPysArcFields() {
  static const t_pysArcFields c_blank{};
  return c_blank;
}

t_pysList::t_pysList(int nodeCount, t_heap* heap, int /*addCount*/, int maxArcs, int maxBundles)
    : m_bundleHeap(heap, maxBundles), m_arcHeap(heap, maxArcs) {
  clear(nodeCount);
}

void t_pysList::clear(int nodeCount) {
  // A count of 70 becomes 64, which uses all 65 entries of the head and tail arrays.
  m_nNodeCount = std::clamp(nodeCount, 0, c_nPysMaxNodes);
  for (int i = 0; i <= m_nNodeCount; ++i) {
    m_apHead[i] = nullptr;
    m_apTail[i] = nullptr;
  }
  // Resetting a pool only sets its count back, so pointers to earlier records must be dropped
  // along with the heads above.
  m_bundleHeap.Reset();
  m_arcHeap.Reset();
  m_nArcCount = 0;
  m_bHaveElem = 0;
  m_bHaveQuantifiers = 0;
  m_nMaxPyEnd = 0;
  m_bSingleCharAtEnd = 0;
  m_bHaveWholeWord = 0;
}

// A match joins a bundle only if the last bundle at its end node has the same start. Adding 0-3,
// 0-3, 1-3, 0-3 leaves three bundles at node 3, with counts 2, 1 and 1.
t_pysArc* t_pysList::newPysArc(int start, int end) {
  if (start < 0 || start >= end || end > m_nNodeCount) return nullptr;
  t_pysBundle* tail = m_apTail[end];
  const bool join = tail && tail->start == start;
  // Both records are had before anything is linked, so a failure leaves the
  // lists as they were.
  t_pysBundle* bundle = join ? tail : m_bundleHeap.New();
  if (!bundle) return nullptr;
  t_pysArc* arc = m_arcHeap.New();
  if (!arc) return nullptr;  // a fresh bundle record stays unused in the pool
  arc->start = start;
  arc->length = end - start;
  arc->next = nullptr;
  if (join) {
    bundle->lastArc->next = arc;
    bundle->lastArc = arc;
    ++bundle->count;
  } else {
    bundle->start = start;
    bundle->end = end;
    bundle->next = nullptr;
    bundle->firstArc = arc;
    bundle->lastArc = arc;
    bundle->count = 1;
    if (tail) {
      tail->next = bundle;
    } else {
      m_apHead[end] = bundle;
    }
    m_apTail[end] = bundle;
  }
  return arc;
}

t_pysArc* t_pysList::Add(const t_pysArcFields& f, bool /*common*/) {
  ++m_nArcCount;  // the attempt counts, also when no record can be had
  t_pysArc* arc = newPysArc(f.start, f.end);
  if (!arc) return nullptr;
  arc->kind = f.kind;
  arc->matchType = f.matchType;
  arc->pPyIds = f.pPyIds;
  arc->pPySegments = f.pPySegments;
  arc->prKey = PrKey(f.score);
  arc->prKey2 = PrKey(f.score2);
  arc->pKeyCorrect = f.pKeyCorrect;
  arc->penalty = f.penalty;
  arc->pSlideInfo = f.pSlideInfo;
  // Without a record array the count is forced to zero, so a reader looping on the count never
  // touches the null pointer.
  arc->slideInfoCount = f.pSlideInfo ? f.slideInfoCount : 0;
  m_bHaveElem = 1;
  return arc;
}

t_pysArc* t_pysList::AddPysArcForSys(const t_pysArcFields& f) {
  t_pysArc* arc = Add(f, false);
  if (!arc) return nullptr;
  arc->wordCount = f.wordCount;
  arc->syllableCount = f.syllableCount;
  arc->stage = f.stage;
  // Replaces the key Add made from score2, so a system match has the key of 1.0 whatever the
  // caller passed.
  arc->prKey2 = PrKey(1.0f);
  UpdateFlags(*arc, f.score, false);
  return arc;
}

t_pysArc* t_pysList::AddPysArcCommon(const t_pysArcFields& f) {
  t_pysArc* arc = Add(f, true);
  if (!arc) return nullptr;
  arc->wordCount = f.wordCount;
  arc->syllableCount = f.syllableCount;
  arc->pExtra = f.pExtra;
  // HasWholeInputWord uses this -1 to tell web-address and mail entries added here from those of
  // the user adder, whose stage stays 0.
  arc->stage = -1;
  // Must be set before UpdateFlags, which reads it to keep percentages from raising
  // m_bHaveQuantifiers.
  arc->quantType = f.quantType;
  UpdateFlags(*arc, f.score, true);
  return arc;
}

t_pysArc* t_pysList::AddPysArcForUsr(const t_pysArcFields& f) {
  t_pysArc* arc = Add(f, false);
  if (!arc) return nullptr;
  if (f.kind == e_pysSysEmoticon || f.kind == e_pysSysCloudEmoticon) {
    arc->wordCount = 1;
    arc->syllableCount = 0;
  } else {
    arc->wordCount = 0;
    // Ids take two bytes each, so 6 bytes of ids make 3 syllables. The counts in f are not read by
    // this adder.
    arc->syllableCount = f.pPyIds ? (n_lstring::ByteLen(f.pPyIds) & 0xFF) / 2 : 0;
  }
  arc->wordRef = f.wordRef;
  arc->extIndex = f.extIndex;
  UpdateFlags(*arc, f.score, false);
  return arc;
}

// Called last by each adder, because it reads counts, stage and kind from the record.
void t_pysList::UpdateFlags(t_pysArc& arc, float score, bool common) {
  // Add has already made prKey from the same score, so a key of 200 becomes 250; a score of
  // exactly 1.0 is left alone.
  if (arc.Has(ARC_EN_OR_NUM) && score < 1.0f) arc.prKey = static_cast<u16>(arc.prKey + c_nPysEnOrNumKeyPenalty);
  if (common && arc.kind == e_pysNumber && arc.quantType != e_quantPercent) m_bHaveQuantifiers = 1;
  const int end = arc.End();
  if (arc.Has(ARC_WHOLE | ARC_PREFIX_AT_END) && !arc.Has(ARC_EN_OR_NUM)) {
    m_nMaxPyEnd = std::max(m_nMaxPyEnd, end);
  }
  if (end == m_nNodeCount && arc.syllableCount == 1) m_bSingleCharAtEnd = 1;
  // The dictionary lookup comes last and is skipped once the flag is set, since one usable word is
  // enough.
  if (!m_bHaveWholeWord && end == m_nNodeCount && !arc.Has(c_nArcBitsCorrected) && IsArcHasUsableSysWord(arc)) {
    m_bHaveWholeWord = 1;
  }
}

bool t_pysList::IsArcHasUsableSysWord(const t_pysArc& arc) const {
  if (arc.kind != e_pysSys) return true;
  // A negative stage must stop here, as the cast below would turn it into a huge tree position.
  if (arc.wordCount <= 0 || arc.stage < 0) return false;
  const t_sysTree* tree = m_pTree ? m_pTree : t_sysTree::Instance();
  const t_sysDict* dict = m_pSysDict ? m_pSysDict : t_sysDict::Instance();
  if (!tree || !dict) return false;
  // A tree node lists at most this many words, so the offsets fit on the stack.
  u32 ids[n_sysTreeLayout::c_nMaxWordIds];
  const int want = std::min<int>(arc.wordCount, static_cast<int>(n_sysTreeLayout::c_nMaxWordIds));
  const int n = tree->GetOffset(static_cast<u32>(arc.stage), ids, want);
  for (int i = 0; i < n; ++i) {
    // One word without the flag is enough: flags 0x20 and 0x00 give true at the second word.
    if ((dict->GetFlag(ids[i], INPUT_PINYIN) & c_nSysFlagNotWhole) == 0) return true;
  }
  return false;
}

bool t_pysList::HasWholeInputWord(int node) const {
  const t_parameters* params = t_parameters::GetInstance();
  const bool trad = params && params->IsTradition();
  for (const t_pysBundle* b = GetHead(node); b; b = b->next) {
    for (const t_pysArc* a = b->firstArc; a; a = a->next) {
      if (a->Has(c_nArcBitsNotWholeInput)) continue;
      // Both bits must be set, so slid English is passed over while a match with just one of them
      // goes on.
      if ((a->matchType & (ARC_SLIDE | ARC_EN_OR_NUM)) == (ARC_SLIDE | ARC_EN_OR_NUM)) continue;
      if (a->kind == e_pysSplitEmoticon) continue;
      if (a->Has(ARC_LONGER_WORD)) continue;
      if (a->kind == e_pysNumber && a->quantType == e_quantWholeNumber) continue;
      if (a->kind >= e_pysUrl && a->kind <= e_pysUrlMail && a->stage == -1) continue;
      if (a->kind == e_pysSysEmoticon && trad && a->pExtra &&
          (*static_cast<const u8*>(a->pExtra) & c_nEmoticonSimplifiedOnly) != 0) {
        continue;
      }
      const u8* units = a->kind == e_pysExt ? a->pPyIds : a->pPySegments;
      const int unitCount = units ? n_lstring::UnitLen(units) : 0;
      // Each syllable needs its unit. Null units count as 0, so they fit only a match with no
      // syllables.
      if (unitCount != a->syllableCount) continue;
      // Left until last because it may search the tree and dictionary, while the tests above read
      // little more than the record.
      if (!IsArcHasUsableSysWord(*a)) continue;
      return true;
    }
  }
  return false;
}
