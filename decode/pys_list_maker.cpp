#include "decode/pys_list_maker.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "dict/cell_dict_services.h"
#include "dict/lumo_ui.h"
#include "dict/single_word_dict_reader.h"
#include "dict/py_dict_interface.h"
#include "dict/single_word_sys.h"
#include "dict/smile_dict_reader.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "dict/url_email_dict.h"
#include "dict/usr_dict_set.h"
#include "runtime/lstring.h"
#include "runtime/parameters.h"

namespace {

using t_lock = t_NoWaitingSimpleLock;

// Bits a path does not carry over from its earlier arcs: each is decided
// afresh for the arc appended.
constexpr u32 c_nBitsNotCarried =
    ARC_WHOLE | ARC_PREFIX_AT_END | ARC_ONE_LETTER_PREFIX | ARC_NO_WHOLE | ARC_ONLY_LAST_WHOLE;
// Bit 3 of a correction mark's fifth byte: the mark came from a key alternative.
constexpr u8 c_nMarkAlternative = 0x08;
// Penalty of a web-address or e-mail match.
constexpr i32 c_nUrlMailPenalty = 2113;
// Web-address and e-mail dictionary types and their match kinds, in search order.
constexpr struct {
  EDictType type;
  u32 kind;
} c_aUrlMailKinds[] = {
    {static_cast<EDictType>(36), e_pysUrl},
    {static_cast<EDictType>(37), e_pysMail},
    {static_cast<EDictType>(38), e_pysUrlMail},
};

// Dictionary-type to source-code exceptions; every other type is 3.
constexpr struct {
  u32 type, source;
} c_aTypeSources[] = {{14, 14}, {27, 5}, {29, 17}, {39, 12}, {40, 14}, {49, 15}, {50, 16}};
// User-dictionary id to source-code exceptions; every other id is 3.
constexpr struct {
  u32 id, source;
} c_aIdSources[] = {{7, 14}, {8, 12}, {9, 14}, {10, 16}, {11, 5}, {12, 15}};

// ids as an n_lstring into out (2 + 2 n bytes).
void PutIds(u8* out, const u16* ids, int n) {
  out[0] = static_cast<u8>((2 * n) & 0xFF);
  out[1] = static_cast<u8>((2 * n) >> 8);
  for (int i = 0; i < n; ++i) {
    out[2 + 2 * i] = static_cast<u8>(ids[i] & 0xFF);
    out[3 + 2 * i] = static_cast<u8>(ids[i] >> 8);
  }
}

bool IsLetterId(int id) { return id >= c_nLetterIdBase && id < c_nDigitIdBase; }

template <size_t... I>
std::array<t_sysTree::t_treeIterator, sizeof...(I)> MakeIterators(const t_sysTree* tree, std::index_sequence<I...>) {
  return {{((void)I, t_sysTree::t_treeIterator(tree))...}};
}

// Takes lock in mode 1 into hold when this filler holds nothing there yet.
void TakeReader(t_lock& lock, t_lock::t_hold& hold) {
  if (!hold.IsHeld()) hold = lock.TryTake(t_lock::e_modeReader);
}

}  // namespace

// One depth-first path: record 0 stands at the root, record d at the end of arc d.
// Each walk sets every field of a record as it extends the path to it, and
// reads the arrays below depth d only: only the root record starts blank, so
// the two walks of a conversion do not clear the whole path first.
static_assert(c_nStdUsrDictCount <= 16, "a path record keeps the asked user dictionaries as bits of a u16");

struct t_pysListMaker::t_path {
  struct t_rec {
    int node;
    t_heapLink::t_pos arcPos;  // next arc of node to try
    const t_arcPy* arc;        // the arc that led here (null at the root)
    bool itActive;
    u32 treePos;
    float prob;
    t_pathBits bits;
    u16 usrDicts;  // other-dictionary walk: bit i, user dictionary i is still asked
    bool extOn;
    bool cellOn;
    bool splitOn;
  };
  t_path() {
    rec[0] = t_rec{};
    rec[0].prob = 1.0f;
  }
  t_rec rec[c_nPysMaxPathArcs + 1];
  u16 ids[c_nPysMaxPathArcs] = {};
  s_idStage stages[c_nPysMaxPathArcs] = {};
  float scores[c_nPysMaxPathArcs];
  const t_arcPy* arcs[c_nPysMaxPathArcs];
  // The cell probe's syllables: the id of each range that hit the prefix hash.
  u16 cellIds[c_nPysMaxPathArcs] = {};
  // Split-input entries of record d that matched its syllables and have more:
  // the only ones record d + 1 can match. A count of -1 (or an overflow)
  // sends the next record back to the whole list.
  static constexpr int c_nSplitKept = 32;
  i8 splitCount[c_nPysMaxPathArcs + 1];
  u32 splitPos[c_nPysMaxPathArcs + 1][c_nSplitKept];
  // The syllable after record d's of each kept entry: the one record d + 1 tests.
  u16 splitNext[c_nPysMaxPathArcs + 1][c_nSplitKept];
  // System walk: the end nodes of records 1..d as an n_lstring, made once for
  // every tree child record d's arc reaches (null until then). Records
  // entered through a new arc start without.
  mutable const u8* sysEnds[c_nPysMaxPathArcs + 1];
};

void t_pysListMaker::Set(t_pyDictInterface* dict, t_node* nodes, t_pysList* list) {
  m_pDict = dict;
  m_pNodes = nodes;
  m_pList = list;
  m_nRoot = 0;
  if (dict) {
    m_sources.sysTree = t_sysTree::Instance();
    m_sources.sysDict = t_sysDict::Instance();
    m_sources.usrDict = dict->GetUsrDict();
    m_sources.singleWord = dict->GetSysSingleWord();
    m_sources.urlMail = dict->GetUrlMail();
    m_sources.extDict = dict->GetExtDict();
    m_sources.splitInput = dict->GetSplitInput();
    m_sources.cellSingle = dict->GetCellReader();
    m_sources.ui = dict->GetUi();
    // quantifiers: kept as set by the owner
  }
}

void t_pysListMaker::ReleaseHolds() {
  (void)m_cmHold.Release();
  (void)m_exHold.Release();
  (void)m_extHold.Release();
}

u32 t_pysListMaker::GetDictSource(EDictType type) {
  for (const auto& r : c_aTypeSources) {
    if (r.type == static_cast<u32>(type)) return r.source;
  }
  return e_pysUsr;
}

u32 t_pysListMaker::GetDictSourceByID(e_StdUsrDictID id) {
  for (const auto& r : c_aIdSources) {
    if (r.id == static_cast<u32>(id)) return r.source;
  }
  return e_pysUsr;
}

void t_pysListMaker::fillPys(t_pyDictInterface* dict, t_node* nodes, t_pysList* list, bool correctionPass) {
  Set(dict, nodes, list);
  m_nUsrFollowed = -1;
  if (!m_pList || !m_pNodes || m_pList->GetNodeCount() <= 0) return;
  if (t_lock::ms_SaveDictRWLock.IsHeld()) {
    SearchSysDict(m_nRoot, correctionPass);
  } else {
    SearchOtherDict(m_nRoot, 1.0f, correctionPass, true);
    if (!correctionPass) SearchUrlMail();
    SearchSysDict(m_nRoot, correctionPass);
    SearchOtherDict(m_nRoot, 1.0f, correctionPass, false);
  }
  FillSingleWord(correctionPass);
  if (!correctionPass) {
    (void)FillQuantifiers();
    (void)FillSymbol();
    (void)FillSlideEN();
    (void)FillCheats();
  }
}

// ---- Path rules -------------------------------------------------------------

t_pysListMaker::t_pathBits t_pysListMaker::CombineBits(const t_pathBits& prev, u32 arcBits, int depth) {
  t_pathBits r;
  u32 b = arcBits | (prev.bits & ~c_nBitsNotCarried);
  if (depth > 1) {
    // A partial syllable makes the next one partial; the prefix bit of the
    // last node needs every earlier syllable whole. 0x2 is carried, so the
    // previous record's bits tell both.
    if (prev.bits & ARC_PREFIX) b &= ~(ARC_WHOLE | ARC_PREFIX_AT_END);
    if (!(prev.bits & ARC_ONE_LETTER_PREFIX)) b &= ~ARC_ONE_LETTER_PREFIX;
  }
  r.anyWhole = prev.anyWhole || (b & ARC_WHOLE) != 0;
  r.anyPartialOnly = prev.anyPartialOnly || ((arcBits & ARC_PREFIX) && !(arcBits & ARC_WHOLE));
  if (!r.anyWhole) b |= ARC_NO_WHOLE;
  if (depth > 1 && (b & ARC_WHOLE) && !prev.anyWhole) b |= ARC_ONLY_LAST_WHOLE;
  r.bits = b;
  return r;
}

u32 t_pysListMaker::MatchBits(const t_pathBits& p, int depth, bool systemSearch) {
  u32 b = p.bits;
  if (p.anyPartialOnly) {
    if (systemSearch) {
      b |= ARC_PREFIX;
    } else if (b & ARC_WHOLE) {
      b = (b & ~ARC_WHOLE) | ARC_PREFIX;
    }
  }
  if (depth == 1 && (b & ARC_EN_OR_NUM)) b &= ~ARC_WHOLE;
  if (systemSearch && (b & ARC_EN_OR_NUM) && (b & ARC_PREFIX)) b &= ~ARC_PREFIX_AT_END;
  return b;
}

bool t_pysListMaker::IsContainDifferentCorrectArc(const t_arcPy* const* arcs, int count) {
  int kind = 0;  // 0 none yet, else the bits 0x4 / 0x80 of the first corrected arc
  int nineKey = 0;
  for (int i = 0; i < count; ++i) {
    const u32 b = arcs[i]->matchType;
    const int k = ((b & ARC_KEY_CORRECT) ? 1 : 0) | ((b & ARC_WEAK_KEY) ? 2 : 0);
    if (k) {
      if (kind && kind != k) return true;
      kind = k;
    }
    if ((b & ARC_9KEY_CORRECT) && ++nineKey > 1) return true;
  }
  return false;
}

bool t_pysListMaker::CheckSeparatorAmongEnglish(const t_arcPy* prev, const t_arcPy* arc, const u16* input,
                                                int inputLen) {
  if (!prev || !arc || !prev->Has(ARC_EN_OR_NUM) || !arc->Has(ARC_EN_OR_NUM)) return false;
  const bool bothLetters = IsLetterId(prev->pyIdFirst) && IsLetterId(arc->pyIdFirst);
  const bool bothOther = prev->pyIdFirst >= c_nDigitIdBase && arc->pyIdFirst >= c_nDigitIdBase;
  if (!bothLetters && !bothOther) return false;
  // A letter arc takes the apostrophes after its letter, so the separator is
  // the last unit before the second arc.
  const int before = arc->start - 1;
  return input && before >= 0 && before < inputLen && input[before] == '\'';
}

bool t_pysListMaker::CheckLongWordSupply(int n, const u16* ids, int d) {
  const t_parameters* params = t_parameters::GetInstance();
  if (params && params->GetInputType() == INPUT_ENGLISH) {
    if (n <= d) return false;
    for (int i = 0; i < n; ++i) {
      if (ids[i] < c_nLetterIdBase) return false;
    }
    return true;
  }
  const u32 inf = params ? params->GetLongWordInfimum() : 0;
  return inf != 0 && d >= static_cast<int>(inf) && n > d;
}

// ---- Shared helpers -------------------------------------------------------------

const u8* t_pysListMaker::MakeIds(const u16* ids, int n) {
  // Written unit by unit: a copy of the few units a match has is compiled
  // into a string instruction, slow to start, and the fillers make two of
  // these strings for nearly every match.
  if (!m_pHeap || n < 0 || n > 0xFFFF / 2 || (!ids && n)) return nullptr;
  u8* l = static_cast<u8*>(m_pHeap->Alloc(2 + 2 * static_cast<size_t>(n)));
  if (l) PutIds(l, ids, n);
  return l;
}

const u8* t_pysListMaker::MakeEnds(const t_path& p, int depth) {
  u16 ends[c_nPysMaxPathArcs];
  for (int i = 0; i < depth; ++i) ends[i] = static_cast<u16>(p.rec[i + 1].node);
  return MakeIds(ends, depth);
}

const t_candCorrectMarks* t_pysListMaker::MakeCorrection(const t_path& p, int depth, u32& bits) {
  int n = 0;
  for (int i = 1; i <= depth; ++i) {
    if (p.rec[i].arc->Has(ARC_KEY_CORRECT | ARC_WEAK_KEY | ARC_9KEY_CORRECT)) ++n;
  }
  if (n == 0 || !m_pHeap) return nullptr;
  auto* marks = static_cast<t_candCorrectMarks*>(m_pHeap->Alloc(sizeof(t_candCorrectMarks)));
  u8* bytes = static_cast<u8*>(m_pHeap->Alloc(static_cast<size_t>(n) * c_nCorrectMarkBytes));
  if (!marks || !bytes) return nullptr;
  int k = 0;
  for (int i = 1; i <= depth; ++i) {
    const t_arcPy* a = p.rec[i].arc;
    if (!a->Has(ARC_KEY_CORRECT | ARC_WEAK_KEY | ARC_9KEY_CORRECT)) continue;
    std::memcpy(bytes + k * c_nCorrectMarkBytes, &a->keyCorrect, c_nCorrectMarkBytes);
    if (bytes[k * c_nCorrectMarkBytes + 4] & c_nMarkAlternative) bits |= ARC_WEAK_KEY;
    ++k;
  }
  marks->m_nCount = static_cast<u8>(n);
  marks->m_pMarks = bytes;
  return marks;
}

namespace {

// Slide score sum of the path's arcs 1..depth, and each arc's slide
// reference (an empty one for a typed arc) in the heap, when any was slid:
// a word chosen in parts hands them on, so the rest of its swipe is known.
template <class P>
void SlideOf(const P& p, int depth, t_heap* heap, t_pysArcFields& f) {
  f.penalty = 0;
  f.pSlideInfo = nullptr;
  f.slideInfoCount = 0;
  bool slid = false;
  for (int i = 1; i <= depth; ++i) {
    const t_arcPy* a = p.rec[i].arc;
    if (!a->Has(ARC_SLIDE)) continue;
    f.penalty += static_cast<i32>(a->slideScore);
    slid = true;
  }
  if (!slid || !heap || depth <= 0) return;
  auto* info = static_cast<t_SlideInfo*>(heap->Alloc(sizeof(t_SlideInfo) * static_cast<size_t>(depth)));
  if (!info) return;
  for (int i = 1; i <= depth; ++i) {
    const t_arcPy* a = p.rec[i].arc;
    info[i - 1] = a->Has(ARC_SLIDE) ? a->slideRef : t_SlideInfo{};
  }
  f.pSlideInfo = info;
  f.slideInfoCount = static_cast<u32>(depth);
}

}  // namespace

// ---- System dictionary ----------------------------------------------------------

void t_pysListMaker::EmitSys(const t_path& p, int d, bool correctionPass) {
  const t_sysTree* tree = m_sources.sysTree;
  const t_path::t_rec& r = p.rec[d];
  const int nodeCount = m_pList->GetNodeCount();
  u32 bits = MatchBits(r.bits, d, true);
  if (correctionPass && !(bits & ARC_9KEY_CORRECT)) return;
  // The path's bits carry every arc's correction and slide bits: without
  // them there are no marks or slide records to gather.
  const t_candCorrectMarks* kc =
      (r.bits.bits & (ARC_KEY_CORRECT | ARC_WEAK_KEY | ARC_9KEY_CORRECT)) ? MakeCorrection(p, d, bits) : nullptr;
  t_pysArcFields f = BlankPysArcFields();
  if (r.bits.bits & ARC_SLIDE) SlideOf(p, d, m_pHeap, f);
  f.start = p.rec[d - 1].node;
  f.end = r.node;
  f.kind = e_pysSys;
  f.pKeyCorrect = kc;
  const u8*& ends = p.sysEnds[d];
  const int n = tree->GetOffsetNum(r.treePos);
  if (n > 0) {
    if (!ends) ends = MakeEnds(p, d);
    f.matchType = bits;
    f.wordCount = n;
    f.syllableCount = d;
    f.stage = static_cast<i32>(r.treePos);
    f.pPyIds = MakeIds(p.ids, d);
    f.pPySegments = ends;
    f.score = static_cast<float>(r.node) * r.prob / static_cast<float>(nodeCount);
    if (f.pPyIds && f.pPySegments) (void)m_pList->AddPysArcForSys(f);
  }
  // Longer words beginning with the typed syllables, once they reach the end.
  const t_parameters* params = t_parameters::GetInstance();
  const u32 inf = params ? params->GetLongWordInfimum() : 0;
  if (r.node != nodeCount || inf == 0 || d < static_cast<int>(inf)) return;
  if (!ends) ends = MakeEnds(p, d);
  if (!ends) return;
  t_sysTree::t_subtreeIterator sub(r.treePos, tree);
  u16 all[c_nPysMaxPathArcs + t_sysTree::t_subtreeIterator::c_nMaxLevels];
  std::copy(p.ids, p.ids + d, all);
  while (sub.Next()) {
    if (sub.Depth() <= 0) continue;
    const int e = sub.SetPinYin(all + d);
    if (e <= 0 || !CheckLongWordSupply(d + e, all, d)) continue;
    f.matchType = bits | ARC_LONGER_WORD;
    f.wordCount = sub.OffsetNum();
    f.syllableCount = d + e;
    f.stage = static_cast<i32>(sub.GetNode());
    f.pPyIds = MakeIds(all, d + e);
    f.pPySegments = ends;
    f.score = static_cast<float>(d) * r.prob / static_cast<float>(d + e);
    if (f.pPyIds) (void)m_pList->AddPysArcForSys(f);
  }
}

void t_pysListMaker::SearchSysDict(int root, bool correctionPass) {
  const t_sysTree* tree = m_sources.sysTree;
  if (!tree || !tree->IsReady() || !m_pList || !m_pNodes) return;
  const int nodeCount = m_pList->GetNodeCount();
  const t_parameters* params = t_parameters::GetInstance();
  const u16* input = params ? params->GetInputStr() : nullptr;
  const int inputLen = params ? params->GetInputLength() : 0;
  t_path p;
  // The tree walk of each record, made once for the whole search.
  auto its = MakeIterators(tree, std::make_index_sequence<c_nPysMaxPathArcs + 1>{});
  int d = 0;
  p.rec[0].node = root;
  p.rec[0].arcPos = m_pNodes[root].outArcs.GetHeadPos();
  p.rec[0].treePos = 0;
  for (;;) {
    t_path::t_rec& r = p.rec[d];
    // The next (arc, tree child) pair that extends the record.
    bool extended = false;
    const bool canGrow = r.node < nodeCount && d < c_nPysMaxPathArcs &&
                         !((r.bits.bits & ARC_KEY_CORRECT) && (r.bits.bits & ARC_WEAK_KEY));
    while (canGrow && !extended) {
      const t_arcPy* a = ArcAt(r.arcPos);
      if (!a) break;
      t_sysTree::t_treeIterator& it = its[static_cast<size_t>(d)];
      if (!r.itActive) {
        if (a->end <= r.node || a->end > nodeCount || a->pyIdFirst >= a->pyIdEnd || a->pyIdFirst < 0 ||
            CheckSeparatorAmongEnglish(r.arc, a, input, inputLen) ||
            !it.Begin(r.treePos, static_cast<u16>(a->pyIdFirst), static_cast<u16>(a->pyIdEnd))) {
          r.arcPos = t_heapLink::GetNextPos(r.arcPos);
          continue;
        }
        r.itActive = true;
        p.sysEnds[d + 1] = nullptr;
      } else if (!it.Next()) {
        r.itActive = false;
        r.arcPos = t_heapLink::GetNextPos(r.arcPos);
        continue;
      }
      t_path::t_rec& c = p.rec[d + 1];
      c.node = a->end;
      c.arcPos = m_pNodes[a->end].outArcs.GetHeadPos();
      c.arc = a;
      c.itActive = false;
      c.treePos = it.GetChildPos();
      c.prob = r.prob * a->matchScore;
      c.bits = CombineBits(r.bits, a->matchType, d + 1);
      p.ids[d] = it.PyID();
      extended = true;
    }
    if (extended) {
      ++d;
      continue;
    }
    // Emitted after all its longer extensions.
    if (d == 0) break;
    if (!((r.bits.bits & ARC_KEY_CORRECT) && (r.bits.bits & ARC_WEAK_KEY))) EmitSys(p, d, correctionPass);
    --d;
  }
}

// ---- Other dictionaries ---------------------------------------------------------

bool t_pysListMaker::MatchFormatUsrDict(t_path& p, int d, u16& dicts) {
  t_usrDictInterface* usr = m_sources.usrDict;
  const t_parameters* params = t_parameters::GetInstance();
  const bool chat = params && params->IsAppChat();
  const t_path::t_rec& r = p.rec[d];
  u32 bits = MatchBits(r.bits, d, false);
  u8 ids[2 + 2 * c_nPysMaxPathArcs];
  PutIds(ids, p.ids, d);
  t_ResultSt* results = m_pUsrResults;
  if (!results) return false;
  bool anyMore = false;
  const t_candCorrectMarks* kc = nullptr;
  bool kcMade = false;
  const u8* ends = nullptr;
  for (int i = 0; i < c_nStdUsrDictCount; ++i) {
    const u16 bit = static_cast<u16>(1u << i);
    if (!(dicts & bit)) continue;
    const auto id = static_cast<e_StdUsrDictID>(i);
    if ((id == e_usrDictUsrPicChat && !chat) || (id == e_usrDictUsrPic && chat) ||
        (id == e_usrDictCloudSmile && (bits & (ARC_PREFIX | ARC_PREFIX_AT_END)))) {
      dicts = static_cast<u16>(dicts & ~bit);
      continue;
    }
    bool more = false;
    const int n = usr->MatchPrefixStage(ids, p.stages, results, c_nMaxUsrResults, more, id);
    dicts = static_cast<u16>(more ? dicts | bit : dicts & ~bit);
    anyMore = anyMore || more;
    const u32 kind = GetDictSourceByID(id);
    for (int k = 0; k < n && k < c_nMaxUsrResults; ++k) {
      const u8* wordIds = usr->GetPyLstr(static_cast<unsigned>(results[k].m_nStart), id);
      if (!wordIds) continue;
      const int wordLen = n_lstring::UnitLen(wordIds);
      u32 wbits = bits;
      if (wordLen > d) {
        u16 all[64];
        const int m = std::min(wordLen, 64);
        for (int j = 0; j < m; ++j) all[j] = n_lstring::UnitAt(wordIds, j);
        if (!CheckLongWordSupply(m, all, d)) continue;
        wbits |= ARC_LONGER_WORD;
      }
      if ((kind == e_pysSysEmoticon || kind == e_pysSysCloudEmoticon) && (wordLen != d || !(bits & ARC_WHOLE))) {
        continue;
      }
      if (!kcMade) {
        kc = MakeCorrection(p, d, bits);
        wbits |= bits & ARC_WEAK_KEY;
        kcMade = true;
        ends = MakeEnds(p, d);
      }
      if (!ends) return anyMore;
      t_pysArcFields f = BlankPysArcFields();
      SlideOf(p, d, m_pHeap, f);
      f.start = m_nRoot;
      f.end = r.node;
      f.kind = kind;
      f.matchType = wbits;
      f.pPyIds = wordIds;
      f.pPySegments = ends;
      f.score = p.scores[d - 1];
      f.score2 = p.scores[d - 1] * 0.5f;
      f.pKeyCorrect = kc;
      f.wordRef = results[k];
      f.extIndex = static_cast<u32>(-1);
      (void)m_pList->AddPysArcForUsr(f);
    }
  }
  return anyMore;
}

bool t_pysListMaker::MatchPrefixCellStage(const t_path& p, int d) {
  i_extDict* ext = m_sources.extDict;
  if (!ext || !ext->IsLoaded()) return false;
  const u8* ids = MakeIds(p.ids, d);  // kept by the matches
  int* indexes = m_pExtResults;
  if (!ids || !indexes) return false;
  bool more = false;
  int count = 0;
  // An exact match answers the record's index, a range match the number of
  // records: count holds the records either way.
  if (ext->MatchPrefixStage1(ids, p.stages, more, count, indexes) < 0 || count <= 0) return more;
  const u8* ends = MakeEnds(p, d);
  if (!ends) return more;
  const t_path::t_rec& r = p.rec[d];
  for (int k = 0; k < count && k < c_nMaxExtResults; ++k) {
    t_pysArcFields f = BlankPysArcFields();
    SlideOf(p, d, m_pHeap, f);
    f.start = m_nRoot;
    f.end = r.node;
    f.kind = e_pysExt;
    f.matchType = MatchBits(r.bits, d, false);
    f.pPyIds = ids;
    f.pPySegments = ends;
    f.score = p.scores[d - 1];
    f.score2 = p.scores[d - 1] * 0.5f;
    f.extIndex = static_cast<u32>(indexes[k]);
    (void)m_pList->AddPysArcForUsr(f);
  }
  return more;
}

bool t_pysListMaker::MatchPrefixSplitInput(t_path& p, int d) {
  const CSmileDictReader* sm = m_sources.splitInput;
  if (d >= 0 && d <= c_nPysMaxPathArcs) p.splitCount[d] = -1;
  if (!sm || !sm->IsAttached() || d < 1 || p.stages[0].m_nEnd - p.stages[0].m_nFirst != 1) return false;
  u32 pos = 0, length = 0;
  if (!sm->GetPyResult(p.stages[0].m_nFirst, pos, length)) return false;
  const u8* base = sm->GetDictData();
  const t_path::t_rec& r = p.rec[d];
  const int nodeCount = m_pList->GetNodeCount();
  const u8* ends = nullptr;
  bool more = false;
  // The record before this one kept the entries that can still match: a
  // deeper record scans those, in list order, instead of the whole list.
  const bool fromKept = d > 1 && p.splitCount[d - 1] >= 0;
  const int keptCount = fromKept ? p.splitCount[d - 1] : 0;
  int kept = 0;
  bool overflow = false;
  int k = 0;
  const u32 end = pos + length;
  const s_idStage& last = p.stages[d - 1];
  for (;;) {
    u32 at;
    if (fromKept) {
      // A kept entry was found whole in this image by the shorter path,
      // which matched every syllable but this record's: only that one, kept
      // beside its position, is tested before the entry is read.
      if (k >= keptCount) break;
      const int j = k++;
      const u16 next = p.splitNext[d - 1][j];
      if (next < last.m_nFirst || next >= last.m_nEnd) continue;
      at = p.splitPos[d - 1][j];
    } else {
      if (pos >= end) break;
      at = pos;
      // The reader walked every list to its exact end when it attached.
      const u32 size = sm->GetEntrySize(at);
      if (size == 0) break;
      pos = at + size;
    }
    const u8* e = base + at;
    const int n = e[0] >> n_smileLayout::c_nIdCountShift;
    if (!fromKept) {
      if (n < d) continue;
      // Most entries fail on their first syllables: those are tested before
      // the ids are copied.
      bool match = true;
      for (int i = 0; i < d && match; ++i) {
        const u16 id = ReadLe16(e + 2 + 2 * i);
        match = id >= p.stages[i].m_nFirst && id < p.stages[i].m_nEnd;
      }
      if (!match) continue;
    }
    u32 bits = MatchBits(r.bits, d, false);
    if (n > d) {
      more = true;
      if (kept < t_path::c_nSplitKept) {
        p.splitNext[d][kept] = ReadLe16(e + 2 + 2 * d);
        p.splitPos[d][kept++] = at;
      } else {
        overflow = true;
      }
      if (r.node != nodeCount) continue;
    }
    // Only an entry that is offered has its ids copied: most longer ones are
    // kept for the deeper records and go on.
    u16 ids[n_smileLayout::c_nMaxIds];
    for (int i = 0; i < n; ++i) ids[i] = ReadLe16(e + 2 + 2 * i);
    if (n > d) {
      if (!CheckLongWordSupply(n, ids, d)) continue;
      bits |= ARC_LONGER_WORD;
    }
    if (!ends) ends = MakeEnds(p, d);
    const u8* wordIds = MakeIds(ids, n);
    if (!ends || !wordIds) return more;
    t_pysArcFields f = BlankPysArcFields();
    SlideOf(p, d, m_pHeap, f);
    f.start = m_nRoot;
    f.end = r.node;
    f.kind = e_pysSplitEmoticon;
    f.matchType = bits;
    f.wordCount = 1;
    f.syllableCount = n;
    f.pExtra = e;
    f.pPyIds = wordIds;
    f.pPySegments = ends;
    f.score = p.scores[d - 1];
    f.score2 = p.scores[d - 1] * 0.5f;
    (void)m_pList->AddPysArcCommon(f);
  }
  if (d <= c_nPysMaxPathArcs && !overflow) p.splitCount[d] = static_cast<i8>(kept);
  return more;
}

bool t_pysListMaker::CellHitHash(t_path& p, int d) const {
  const CSingleWordDictReader* cell = m_sources.cellSingle;
  if (!cell || d < 1 || d > c_nPysMaxPathArcs) return false;
  const s_idStage& last = p.stages[d - 1];
  for (int id = last.m_nFirst; id < last.m_nEnd; ++id) {
    p.cellIds[d - 1] = static_cast<u16>(id);
    if (cell->IsPossiblePrefix(p.cellIds, d)) return true;
  }
  return false;
}

bool t_pysListMaker::CompareStagePyIdBound(u32 pos, const t_path& p, int d) const {
  const CSingleWordDictReader* cell = m_sources.cellSingle;
  const t_lumo_Ui* ui = m_sources.ui;
  for (int j = d - 1; j >= 0; --j) {
    const s_idStage& r = p.stages[j];
    // Letters, digits and symbols have no characters in the table.
    if (r.m_nFirst >= r.m_nEnd || r.m_nEnd - 1 >= c_nLetterIdBase) return false;
    t_lumo_Scope first, last;
    if (!ui->convertPyId(r.m_nFirst, &first) || !ui->convertPyId(r.m_nEnd - 1, &last)) return false;
    const u16 code = cell->WordCharCode(pos, j);
    if (code < n_cellLayout::c_nCodeBase) return false;
    const u32 c = static_cast<u32>(code - n_cellLayout::c_nCodeBase);
    if (c < first.start || c >= last.end) return false;
  }
  return true;
}

bool t_pysListMaker::MatchPrefixSysStage(t_path& p, int d) {
  const CSingleWordDictReader* cell = m_sources.cellSingle;
  if (!cell || !m_sources.ui || !cell->IsValidDict() || d < 1 || d >= 64) return false;
  if (!CellHitHash(p, d)) return false;
  // The scan's stop: a table of many words cannot flood the lists.
  constexpr int c_nMaxAdds = 3000;
  const t_path::t_rec& r = p.rec[d];
  const int nodeCount = m_pList->GetNodeCount();
  const t_parameters* params = t_parameters::GetInstance();
  const int inf = params ? static_cast<int>(params->GetLongWordInfimum()) : 0;
  const bool longerWanted = r.node == nodeCount && inf != 0 && d >= inf;
  const u8* base = cell->GetDictData();
  const u8* ends = nullptr;
  bool more = false;
  bool longerTaken = false;
  for (int id = p.stages[0].m_nFirst; id < p.stages[0].m_nEnd; ++id) {
    u32 pos = 0, length = 0;
    if (!cell->GetPyResult(id, pos, length)) continue;
    const u32 end = pos + length;
    while (pos < end && m_pList->GetArcCount() <= c_nMaxAdds) {
      int n = 0;
      u16 value = 0;
      // Every list was walked to its exact end when the table was attached.
      if (!cell->GetWordEntry(pos, n, value)) break;
      const u32 at = pos;
      pos += static_cast<u32>(n_cellLayout::WordEntrySize(n));
      if (n < d || !CompareStagePyIdBound(at, p, d)) continue;
      u32 bits = MatchBits(r.bits, d, false);
      if (n > d) {
        more = true;
        if (!longerWanted || longerTaken) continue;
        longerTaken = true;
        bits |= ARC_LONGER_WORD;
      }
      if (!ends) ends = MakeEnds(p, d);
      if (!ends) return more;
      t_pysArcFields f = BlankPysArcFields();
      SlideOf(p, d, m_pHeap, f);
      f.start = m_nRoot;
      f.end = r.node;
      f.kind = e_pysCellSingle;
      f.matchType = bits;
      f.wordCount = 1;
      f.syllableCount = n;
      f.pExtra = base + at;
      f.pPySegments = ends;
      f.score = p.scores[d - 1];
      f.score2 = p.scores[d - 1] * 0.5f;
      (void)m_pList->AddPysArcCommon(f);
    }
  }
  return more;
}

void t_pysListMaker::TakeSearchHolds(bool firstCall) {
  TakeReader(t_lock::ms_CmRWLock, m_cmHold);
  TakeReader(t_lock::ms_ExRWLock, m_exHold);
  if (!firstCall && !m_extHold.IsHeld()) {
    TakeReader(t_lock::ms_ExtRWLock, m_extHold);
    // An image a build wrote (perhaps on another thread) takes the old one's
    // place as the flag is taken: no build can run then, and nothing of this
    // conversion has read the dictionary yet.
    if (m_extHold.IsHeld() && m_sources.extDict) (void)m_sources.extDict->AttachBuilt();
  }
}

void t_pysListMaker::FindReadableUsrDicts(const u8* ids, int count, bool* has) const {
  const t_parameters* params = t_parameters::GetInstance();
  const t_usrDictInterface* usr = m_sources.usrDict;
  for (int k = 0; k < count; ++k) {
    const u8 id = ids[k];
    bool on = usr != nullptr;
    // Dictionaries shared with a writer are read only under this filler's own hold.
    if (id == e_usrDictEx) on = on && m_exHold.IsHeld();
    if (id == e_usrDictCm) on = on && m_cmHold.IsHeld();
    if (id == e_usrDictName) on = on && params && params->IsNameMode();
    if (id == e_usrDictTr) on = on && params && params->IsTradition();
    if (id == e_usrDictAppAll) on = on && params && params->GetAppCategoryID() != 0;
    if (id == e_usrDictPic || id == e_usrDictUsrPicChat) on = on && params && params->IsAppChat();
    // The settings decide first: a dictionary they leave out is not read.
    has[id] = on && usr->HasStdUsrWords(id);
  }
}

bool t_pysListMaker::FollowUsrBlocks() {
  if (m_nUsrFollowed < 0) m_nUsrFollowed = m_sources.usrDict->UpdateUsrDictOfShareMem() ? 1 : 0;
  return m_nUsrFollowed == 1;
}

void t_pysListMaker::SearchOtherDict(int root, float score, bool correctionPass, bool firstCall) {
  t_usrDictInterface* usr = m_sources.usrDict;
  if (!m_pList || !m_pNodes || !m_pHeap) return;
  if (usr && !FollowUsrBlocks()) return;
  TakeSearchHolds(firstCall);

  const t_parameters* params = t_parameters::GetInstance();
  static constexpr u8 c_aFirst[] = {0, 1, 4, 5, 6, 7, 9, 10};
  static constexpr u8 c_aSecond[] = {2, 3, 8, 11, 12};
  const u8* searched = firstCall ? c_aFirst : c_aSecond;
  const int searchedCount = firstCall ? static_cast<int>(sizeof(c_aFirst)) : static_cast<int>(sizeof(c_aSecond));
  bool has[c_nStdUsrDictCount] = {};
  FindReadableUsrDicts(searched, searchedCount, has);
  t_path p;
  t_path::t_rec& r0 = p.rec[0];
  bool anyOn = false;
  for (int k = 0; k < searchedCount; ++k) {
    const u8 i = searched[k];
    if (usr && has[i]) r0.usrDicts = static_cast<u16>(r0.usrDicts | (1u << i));
    anyOn = anyOn || (usr && has[i]);
  }
  r0.extOn = !firstCall && m_extHold.IsHeld() && m_sources.extDict && m_sources.extDict->IsLoaded();
  r0.cellOn = !firstCall && m_sources.cellSingle && m_sources.ui && m_sources.cellSingle->IsValidDict();
  r0.splitOn = !firstCall && m_sources.splitInput && m_sources.splitInput->IsAttached();
  if (!anyOn && !r0.extOn && !r0.cellOn && !r0.splitOn) return;
  if (usr) usr->ClearCacheDataOfUsrDict();
  // The result buffers live for this walk only.
  t_heap scratch(m_pHeap);
  m_pUsrResults = static_cast<t_ResultSt*>(scratch.Alloc(sizeof(t_ResultSt) * c_nMaxUsrResults));
  m_pExtResults = static_cast<int*>(scratch.Alloc(sizeof(int) * c_nMaxExtResults));
  struct t_forget {
    t_pysListMaker* m;
    ~t_forget() {
      m->m_pUsrResults = nullptr;
      m->m_pExtResults = nullptr;
    }
  } forget{this};

  const int nodeCount = m_pList->GetNodeCount();
  const u16* input = params ? params->GetInputStr() : nullptr;
  const int inputLen = params ? params->GetInputLength() : 0;
  r0.node = root;
  r0.arcPos = m_pNodes[root].outArcs.GetHeadPos();
  r0.prob = score;
  int d = 0;
  for (;;) {
    t_path::t_rec& r = p.rec[d];
    const t_arcPy* a = (r.node < nodeCount && d < c_nPysMaxPathArcs) ? ArcAt(r.arcPos) : nullptr;
    if (!a) {
      if (d == 0) break;
      --d;
      continue;
    }
    r.arcPos = t_heapLink::GetNextPos(r.arcPos);
    if (a->end <= r.node || a->end > nodeCount || a->pyIdFirst >= a->pyIdEnd) continue;
    p.arcs[d] = a;
    if (IsContainDifferentCorrectArc(p.arcs, d + 1)) continue;
    t_path::t_rec& c = p.rec[d + 1];
    c.node = a->end;
    c.arcPos = m_pNodes[a->end].outArcs.GetHeadPos();
    c.arc = a;
    c.prob = r.prob * a->matchScore;
    c.bits = CombineBits(r.bits, a->matchType, d + 1);
    c.usrDicts = r.usrDicts;
    c.extOn = r.extOn;
    c.cellOn = r.cellOn;
    c.splitOn = r.splitOn;
    p.splitCount[d + 1] = -1;
    p.ids[d] = static_cast<u16>(a->pyIdFirst);
    p.cellIds[d] = p.ids[d];
    p.stages[d].m_nEnd = a->pyIdEnd;
    p.stages[d].m_nFirst = a->pyIdFirst;
    p.scores[d] = static_cast<float>(a->end) * c.prob / static_cast<float>(nodeCount);
    const int depth = d + 1;
    if ((c.bits.bits & ARC_KEY_CORRECT) && (c.bits.bits & ARC_WEAK_KEY)) continue;
    if (CheckSeparatorAmongEnglish(r.arc, a, input, inputLen)) continue;
    // The correction pass searches for the nine-key corrected paths only,
    // but walks through the others to reach them.
    const bool produce = !correctionPass || (c.bits.bits & ARC_9KEY_CORRECT);
    if (c.usrDicts) {
      usr->SetUsrDictCompleteMatch(a->end == nodeCount);
      // Unasked, a dictionary stays on for the deeper paths.
      if (produce) (void)MatchFormatUsrDict(p, depth, c.usrDicts);
    }
    if (c.extOn) c.extOn = produce ? MatchPrefixCellStage(p, depth) : true;
    if (c.cellOn) c.cellOn = !(c.bits.bits & ARC_EN_OR_NUM) && (produce ? MatchPrefixSysStage(p, depth) : true);
    if (c.splitOn) c.splitOn = produce ? MatchPrefixSplitInput(p, depth) : true;
    if (c.extOn || c.cellOn || c.splitOn || c.usrDicts) d = depth;
  }
}

// ---- Web addresses and single characters ------------------------------------------

void t_pysListMaker::SearchUrlMail() {
  t_UrlMailInterface* um = m_sources.urlMail;
  const t_parameters* params = t_parameters::GetInstance();
  if (!um || !params || !m_pList || params->HasPySyllableFilter() || !um->IsAttached()) return;
  const u16* input = params->GetInputStr();
  const int len = params->GetInputLength();
  // An empty input spans no unit to end at.
  if (!input || len <= 0 || len > c_nPysMaxNodes) return;
  if (!um->CheckUrlMail(input, params->GetKeyboardType(), m_pList->GetMaxPyEnd() != m_pList->GetNodeCount())) {
    return;
  }
  u16 ends[c_nPysMaxNodes];
  for (int i = 0; i < len; ++i) ends[i] = static_cast<u16>(i + 1);
  const u8* segs = nullptr;
  for (const auto& k : c_aUrlMailKinds) {
    int first = 0, last = 0;
    if (um->GetMatchResultCount(k.type, first, last) <= 0 || last <= first) continue;
    if (!segs) segs = MakeIds(ends, len);
    if (!segs) return;
    t_pysArcFields f = BlankPysArcFields();
    f.start = len - 1;
    f.end = len;
    f.kind = k.kind;
    f.matchType = ARC_WHOLE;
    f.wordCount = last - first;
    f.syllableCount = len;
    f.stage = first;
    f.pPySegments = segs;
    f.score = 1.0f;
    f.penalty = c_nUrlMailPenalty;
    (void)m_pList->AddPysArcForSys(f);
  }
}

void t_pysListMaker::FillSingleWord(bool correctionPass) {
  const t_sysDict_SingleWord* sw = m_sources.singleWord;
  if (!sw || !m_pList || !m_pNodes) return;
  const int nodeCount = m_pList->GetNodeCount();
  t_heapLink& out = m_pNodes[m_nRoot].outArcs;
  for (auto pos = out.GetHeadPos(); const t_arcPy* a = ArcAt(pos); pos = t_heapLink::GetNextPos(pos)) {
    if (correctionPass && !a->Has(ARC_9KEY_CORRECT)) continue;
    if (a->end <= m_nRoot || a->end > nodeCount) continue;
    const u16 end = static_cast<u16>(a->end);
    for (int id = std::max<int>(a->pyIdFirst, 0); id < a->pyIdEnd; ++id) {
      const u8* entries = nullptr;
      const int n = sw->GetChars(id, entries);
      if (n <= 0 || !entries) continue;
      const u16 one = static_cast<u16>(id);
      t_pysArcFields f = BlankPysArcFields();
      f.start = m_nRoot;
      f.end = a->end;
      f.kind = e_pysSingleWord;
      f.matchType = a->matchType;
      f.wordCount = n;
      f.syllableCount = 1;
      f.pExtra = entries;
      f.pPyIds = MakeIds(&one, 1);
      f.pPySegments = MakeIds(&end, 1);
      f.score = static_cast<float>(a->end) * a->matchScore / static_cast<float>(nodeCount);
      f.penalty = static_cast<i32>(a->slideScore);
      f.pKeyCorrect = nullptr;
      if (f.pPyIds && f.pPySegments) (void)m_pList->AddPysArcCommon(f);
    }
  }
}
