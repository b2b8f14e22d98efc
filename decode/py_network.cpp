/*
 * Turns the typed input into a network of nodes and arcs, one parse at a time. Parse counts the
 * nodes, resets the arena, builds the node array and sends each segment of the splitter to the
 * builders for its type, then fills the alternative list and unlinks the marked arcs.
 * ParseForCorrect and ParseForEnInCn rewind the splitter and add arcs to the nodes that Parse
 * left, so they do nothing without a successful Parse. The input, its modes and the correction
 * switches are read from the t_parameters singleton. Slide input needs an engine and an inserter
 * together.
 */
#include "decode/py_network.h"

#include <cstring>
#include <new>

#include "decode/py_network_api.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"

namespace {

// Shared by all networks of the process. While the create function is null, SetSlideInput cannot
// turn slide input on and answers 0.
t_slideEngineCreate g_pSlideCreate = nullptr;
t_slideEngineDestroy g_pSlideDestroy = nullptr;

constexpr u16 c_uApostrophe = u'\'';

}  // namespace

// Install the pair before a network opens slide input and keep it while an engine lives: EndSlide
// destroys through the pointer set at that moment, not the one set when the engine was made.
void SetSlideEngineFactory(t_slideEngineCreate create, t_slideEngineDestroy destroy) {
  g_pSlideCreate = create;
  g_pSlideDestroy = destroy;
}

t_pyNetwork::t_pyNetwork(t_heap* owner) : m_heapOwner(), m_heap(owner ? owner : &m_heapOwner) {
  std::memset(m_bSkip, 1, sizeof(m_bSkip));
}

t_pyNetwork::~t_pyNetwork() { EndSlide(); }

// The inserter goes before the engine it was given in SetSlideInfo. Both pointers end up null, so
// a second call, such as the destructor's after slide input was turned off, does nothing.
void t_pyNetwork::EndSlide() {
  delete m_pInsertPyArc;
  m_pInsertPyArc = nullptr;
  if (m_pSlide && g_pSlideDestroy) g_pSlideDestroy(m_pSlide);
  m_pSlide = nullptr;
}

// Forgets the nodes without freeing them; their memory stays in the arena until InitPyNetwork
// resets it. A null node array makes AddArc and the later passes return at once.
void t_pyNetwork::Clear() {
  m_pDict = nullptr;
  m_nNodeCount = 0;
  m_pNodes = nullptr;
}

void t_pyNetwork::UpdateKey(bool useSequenceKeys) {
  if (m_pKeyMap) m_pKeyMap->UpdateKey(t_parameters::GetInstance()->GetKeyboardType(), useSequenceKeys);
}

// Answers 1 with nodes set, or 0 with nodes null and the reason in m_eParseError. The count comes
// first because the node array is sized by it.
int t_pyNetwork::Parse(t_pyDictInterface* dict, t_node*& nodes, t_alternativePySeam* alt) {
  const int count = CalPynetNodeCount();
  if (count > c_nMaxNetworkNodes) return Refuse(PARSE_TOO_MANY_NODES, nodes);
  m_nNodeCount = count;
  if (!InitPyNetwork(dict, nodes)) return Refuse(PARSE_NO_MEMORY, nodes);
  m_eParseError = PARSE_OK;
  // Built on m_heap, hence only after InitPyNetwork has reset that arena.
  t_heap scratch(&m_heap);
  (void)m_split.InitSplitInfo(m_pInsertPyArc);
  const t_parameters* params = t_parameters::GetInstance();
  if (m_pCorrect && params->Is26KeyCorrect()) (void)m_pCorrect->SetKeyMapsByPos(scratch);
  while (t_SplitSegInfo* seg = m_split.GetNextSegment()) SendSegment(seg, scratch);
  PurgeRedundantArc(scratch);
  CreatePyArray(alt, scratch);
  // Must follow CreatePyArray: the arcs FillAndLink makes for an alternative segment are born
  // deleted and have to stay linked until the alternative list has been made from them.
  RemoveDeleted();
  return 1;
}

int t_pyNetwork::Refuse(e_parseError why, t_node*& nodes) {
  // The nodes of an earlier parse no longer match the settings' count; the
  // later passes must find nothing to work on.
  Clear();
  nodes = nullptr;
  m_eParseError = why;
  return 0;
}

bool t_pyNetwork::InitPyNetwork(t_pyDictInterface* dict, t_node*& nodes) {
  m_pDict = dict;
  // Drops every node, arc and copied text of the previous parse, so the node pointers are nulled
  // before the allocation that may fail.
  m_heap.Reset();
  m_pNodes = nullptr;
  nodes = nullptr;
  // Arcs may end at node m_nNodeCount itself, so the count alone would be too small. With a count
  // of 5 there are 7 nodes, 0 to 6, and AddArc accepts ends up to 5.
  const size_t n = static_cast<size_t>(m_nNodeCount) + 2;
  void* mem = m_heap.Alloc(sizeof(t_node) * n);
  if (!mem) return false;
  t_node* array = static_cast<t_node*>(mem);
  for (size_t i = 0; i < n; ++i) new (&array[i]) t_node();
  m_pNodes = nodes = array;
  std::memset(m_bSkip, 1, sizeof(m_bSkip));
  if (m_pEnglish) m_pEnglish->InitForUK();
  return true;
}

// The node count is the input length, or the inserter's expanded count when slide input is running
// and that is larger. The result also goes into the settings, before Parse checks it against the
// limit.
int t_pyNetwork::CalPynetNodeCount() {
  t_parameters* params = t_parameters::GetInstance();
  const int length = params->GetInputLength();
  int count = length;
  if (m_pSlide && m_pInsertPyArc) {
    const t_compInfo& comp = params->GetCompInfo();
    const u16* input = params->GetInputStr();
    int separators[c_nCompMaxPositions] = {};
    int segs = 0;
    for (int p = 0; p < length && p < c_nCompMaxPositions; ++p) {
      if (comp.GetInputMode(p, false) != KEYBOARD_STATE_SLIDE) continue;
      int q = p + 1;
      while (q < length && input[q] == c_uApostrophe && comp.GetInputMode(q, false) == KEYBOARD_STATE_NORMAL) ++q;
      // Number of apostrophes typed right after this slide position. A slide at 2 with apostrophes
      // at 3 and 4 stops q at 5 and stores 5 - 2 - 1 = 2.
      separators[segs++] = q - p - 1;
    }
    // Also without slide positions, so that no segment of an earlier input
    // is left in the inserter.
    const int expanded = GetSlideInputNodeAdd(segs, separators, &comp);
    if (expanded > count) count = expanded;
  }
  params->SetPynetNodeCount(static_cast<u32>(count));
  return count;
}

int t_pyNetwork::GetSlideInputNodeAdd(int segs, const int* separators, const t_compInfo* comp) {
  if (!m_pSlide || !m_pInsertPyArc) return t_parameters::GetInstance()->GetInputLength();
  return m_pInsertPyArc->SetSlideInfo(m_pSlide, segs, separators, comp);
}

// The plain arcs of a common segment are built before its correction arcs, and the English or
// number arcs come last.
void t_pyNetwork::SendSegment(t_SplitSegInfo* seg, t_heap& scratch) {
  if (!seg) return;
  const t_parameters* params = t_parameters::GetInstance();
  switch (seg->type) {
    case SPLIT_COMMON_PY:
      CreateCommonPyNetwork(seg);
      if (params->Is26KeyCorrect()) {
        CreatePosCorrectPyNetwork(seg, scratch);
        (void)CreateKeyCorrectPyNetwork(seg, scratch, false);
      }
      CreateEnOrNumNetwork(seg, scratch);
      break;
    case SPLIT_CHOOSEN:
      CreateChoosenPyNetwork(seg, scratch);
      CreateEnOrNumNetwork(seg, scratch);
      break;
    case SPLIT_EN_OR_NUM:
    case SPLIT_NUMBER:
      CreateEnOrNumNetwork(seg, scratch);
      break;
    case SPLIT_SYMBOL:
      CreateSymbolNetwork(seg, scratch);
      break;
    case SPLIT_EN_IN_CN:
      // With any other input type these segments are passed over here; ParseForEnInCn builds them
      // on request.
      if (params->GetInputType() == INPUT_ENGLISH) {
        CreateEnOrNumNetwork(seg, scratch);
        CreateUniversalNetwork(seg, scratch);
      }
      break;
    // Nothing is built here; AddArcForPyArray makes its own segment of this type and calls the
    // builders directly.
    case SPLIT_ALTERNATIVE:
      break;
    case SPLIT_SLIDE:
      CreateSlideNetwork(seg);
      break;
  }
}

void t_pyNetwork::CreateCommonPyNetwork(t_SplitSegInfo* seg) {
  if (!seg || !m_pNodes) return;
  UpdateKey(false);
  t_CommonPyNetworkAPI api(&m_heap, m_pNodes, m_nNodeCount);
  api.SetKeyMap(m_pKeyMap);
  t_pyMatchCache::t_context board;
  board.keyboard = t_parameters::GetInstance()->GetKeyboardType();
  // Made at the first keyboard type the cache accepts and then kept across parses. If the
  // allocation fails the pointer stays null and the next call tries again.
  if (!m_pMatchCache && t_pyMatchCache::Keeps(board)) m_pMatchCache.reset(new (std::nothrow) t_pyMatchCache());
  api.SetMatchCache(m_pMatchCache.get());
  if (seg->type == SPLIT_ALTERNATIVE) {
    api.SetRemove(true);
    api.CreateAlterNetwork(seg->start, seg->end);
  } else {
    api.CreatePyNetwork(seg->start, seg->end, static_cast<int>(seg->slideOffset));
  }
}

void t_pyNetwork::CreatePosCorrectPyNetwork(t_SplitSegInfo* seg, t_heap& scratch) {
  const t_parameters* params = t_parameters::GetInstance();
  if (!seg || !m_pCorrect || !params->Is26KeyCorrect() || !params->Is26PosionCorrect()) return;
  // Sequence keys are switched in for this pass alone and cleared after it; CreateCommonPyNetwork
  // asks for the map without them.
  UpdateKey(true);
  m_pCorrect->CreatePosCorrectPyNetwork(*this, *seg, scratch);
  if (m_pKeyMap) m_pKeyMap->ClearSequenceKey();
}

int t_pyNetwork::CreateKeyCorrectPyNetwork(t_SplitSegInfo* seg, t_heap& scratch, bool cacheOnly) {
  const t_parameters* params = t_parameters::GetInstance();
  if (!seg || !m_pCorrect) return 0;
  // The 26-key correction has no length limit here, while the 9-key one runs up to 10 input units
  // and stops at 11.
  const bool on = params->Is26KeyCorrect() || (params->Is9KeyCorrect() && params->GetInputLength() < 11);
  return on ? m_pCorrect->CreateKeyCorrectPyNetwork(*this, *seg, scratch, cacheOnly) : 0;
}

// Null when the nodes do not satisfy 0 <= start < end <= m_nNodeCount or the arena is full. The
// text is not copied: the arc keeps the pointer, so it must live as long as the network, as a
// DupText copy does.
t_arcPy* t_pyNetwork::AddArc(int start, int end, int letterCount, u32 matchType, i16 pyIdFirst, i16 pyIdEnd,
                             float prob, float score, bool weak, u16 score16, const t_KeyCorrectInfo* kc, u16* text,
                             const t_SplitSegInfo* seg) {
  if (!m_pNodes || start < 0 || start >= end || end > m_nNodeCount) return nullptr;
  t_arcPy* arc = NewArc(&m_heap);
  if (!arc) return nullptr;
  arc->text = text;
  FillAndLink(arc, start, end, letterCount, matchType, pyIdFirst, pyIdEnd, prob, score, weak, score16, kc, seg);
  return arc;
}

void t_pyNetwork::FillAndLink(t_arcPy* arc, int start, int end, int letterCount, u32 matchType, i16 pyIdFirst,
                              i16 pyIdEnd, float prob, float score, bool weak, u16 score16,
                              const t_KeyCorrectInfo* kc, const t_SplitSegInfo* seg) {
  arc->start = start;
  arc->end = end;
  arc->letterCount = letterCount;
  arc->matchType = matchType;
  if (kc) arc->keyCorrect = *kc;
  arc->pyIdFirst = pyIdFirst;
  arc->pyIdEnd = pyIdEnd;
  arc->prob = prob;
  arc->score = arc->matchScore = score;
  arc->weak = weak ? 1 : 0;
  arc->score16 = score16;
  // Set before linking, as are the nodes and matchType, because LinkNewArc reads them to mark the
  // nodes whose lists the unlinking will walk.
  arc->deleted = (seg && seg->type == SPLIT_ALTERNATIVE) ? 1 : 0;
  // Arcs whose first id lies above c_nMaxPinyinId go to the head of both lists, ahead of those
  // already there; the others go to the tail.
  LinkNewArc(m_pNodes, arc, pyIdFirst > static_cast<i16>(c_nMaxPinyinId));
}

// Adds an arc for exactly one syllable id, at the head of its lists. Null can also mean that an
// arc with the same nodes and the same single id is already there.
t_arcPy* t_pyNetwork::AddSlideArc(int start, int end, i16 pyId, u32 matchType, const u16* text, u32 slideScore,
                                  const t_SlideInfo& info) {
  if (!m_pNodes || start < 0 || start >= end || end > m_nNodeCount) return nullptr;
  for (auto pos = m_pNodes[start].outArcs.GetHeadPos(); const t_arcPy* a = ArcAt(pos);
       pos = t_heapLink::GetNextPos(pos)) {
    if (a->end == end && a->pyIdFirst == pyId && a->pyIdEnd == pyId + 1) return nullptr;
  }
  t_arcPy proto;
  proto.start = start;
  proto.end = end;
  proto.letterCount = end - start;
  proto.matchType = matchType;
  proto.pyIdFirst = pyId;
  proto.pyIdEnd = static_cast<i16>(pyId + 1);
  proto.prob = c_fArcProb;
  proto.score = proto.matchScore = 1.0f;
  // At most 65 units are copied, which leaves room for the terminator within c_nArcTextCapacity.
  proto.text = text ? DupText(text, s_strnlen16(text, c_nArcTextCapacity - 1)) : nullptr;
  proto.slideScore = slideScore;
  proto.slideRef = info;
  return NewLinkedArc(&m_heap, m_pNodes, proto, true);
}

// The copy lies in the network's arena and is gone at the next InitPyNetwork.
u16* t_pyNetwork::DupText(const u16* s, int n) {
  if (!s || n < 0) return nullptr;
  return m_heap.DupStrToSz(s, static_cast<size_t>(n));
}

// Answers 1 when some common segment reported correction arcs, else 0. Only then does the depth
// search run, and it must come before RemoveDeleted, which drops correction arcs that are not
// marked as kept.
int t_pyNetwork::ParseForCorrect(bool cacheOnly) {
  if (!m_pNodes) return 0;
  const t_parameters* params = t_parameters::GetInstance();
  t_heap scratch(&m_heap);
  m_split.ReSet();
  int added = 0;
  while (t_SplitSegInfo* seg = m_split.GetNextSegment()) {
    if (seg->type == SPLIT_COMMON_PY && CreateKeyCorrectPyNetwork(seg, scratch, cacheOnly) != 0) added = 1;
  }
  if (added && m_pCorrect) {
    if (params->Is26KeyCorrect()) {
      m_pCorrect->DepthSearchCorrectArc(*this, scratch);
    } else if (params->Is9KeyCorrect()) {
      m_pCorrect->DepthSearchDigitsCorrectArc(*this, scratch);
    }
    RemoveDeleted();
  }
  return added;
}

int t_pyNetwork::ParseForEnInCn(t_alternativePySeam* alt) {
  if (!m_pNodes) return 1;
  t_heap scratch(&m_heap);
  m_split.ReSet();
  while (t_SplitSegInfo* seg = m_split.GetNextSegment()) {
    if (seg->type != SPLIT_EN_IN_CN) continue;
    CreateEnOrNumNetwork(seg, scratch);
    CreateUniversalNetwork(seg, scratch);
  }
  CreatePyArray(alt, scratch);
  RemoveDeleted();
  return 1;
}

void t_pyNetwork::CreatePyArray(t_alternativePySeam* alt, t_heap& scratch) {
  if (!alt) return;
  alt->SetParams(m_pNodes, m_nNodeCount, m_pInsertPyArc);
  AddArcForPyArray(alt, scratch);
  alt->CreateAlternativePyArray();
}

// Builds arcs again over the range of the last syllable filter, for the alternative list only.
// Without a filter it returns early, which also keeps filters - 1 from turning into a huge
// unsigned index.
void t_pyNetwork::AddArcForPyArray(t_alternativePySeam* alt, t_heap& scratch) {
  const t_compInfo& comp = t_parameters::GetInstance()->GetCompInfo();
  const int filters = comp.GetSyllableFilterCount(false);
  if (!alt || !alt->CheckResetLastFilter() || filters <= 0) return;
  const t_SyllableFilterInfo last = comp.GetSyllableFilterInfo(static_cast<u32>(filters - 1), false);
  t_SplitSegInfo seg;
  std::memset(&seg, 0, sizeof(seg));
  seg.type = SPLIT_ALTERNATIVE;
  seg.start = last.m_nStart;
  seg.end = last.m_nEnd;
  const u32 mode = comp.GetInputMode(seg.start, false);
  if (mode != 0 && mode != 1) return;
  CreateCommonPyNetwork(&seg);
  CreateEnOrNumNetwork(&seg, scratch);
}

int t_pyNetwork::SetSlideInput(bool on, e_SlideInputType kind, int (*centres)[2]) {
  t_parameters* params = t_parameters::GetInstance();
  const bool running = m_pSlide && m_pInsertPyArc;
  // Nothing to switch when both the settings and the engine pair already agree with the request;
  // only the key centres are renewed. If the settings say open but the pair is incomplete, the
  // code goes on and builds it.
  if (on == params->IsSlideOpen() && on == running) {
    if (m_pSlide) m_pSlide->SetKeyCenter(kind, centres);
    return 1;
  }
  if (!on) {
    EndSlide();
    params->SetSlideOpen(false);
    return 1;
  }
  if (!m_pSlide) {
    if (g_pSlideCreate) m_pSlide = g_pSlideCreate(kind, centres);
  } else {
    m_pSlide->SetKeyCenter(kind, centres);
  }
  if (m_pSlide) {
    // A fresh inserter: nothing of the segments it knew belongs to the new engine state.
    delete m_pInsertPyArc;
    m_pInsertPyArc = new (std::nothrow) t_InsertPyArc();
  }
  // All or nothing: when either half is missing, the other is released and the settings are put
  // back to closed.
  if (!m_pSlide || !m_pInsertPyArc) {
    EndSlide();
    params->SetSlideOpen(false);
    return 0;
  }
  params->SetSlideOpen(true);
  return 1;
}

void t_pyNetwork::AddSlideInputPoint(int x, int y, e_SlideAddPointState state) {
  if (m_pSlide) m_pSlide->AddPointWithState(static_cast<float>(x), static_cast<float>(y), state);
}

void t_pyNetwork::ResetSlideInput() {
  if (m_pSlide) m_pSlide->Reset();
  if (m_pInsertPyArc) m_pInsertPyArc->ResetChoosenAndSelectedInfo();
}

void t_pyNetwork::DeleteLastSlideSegment() {
  if (m_pSlide) m_pSlide->DeleteLastSlideSegment();
}

void t_pyNetwork::RecordSlideTrace() {
  if (m_pSlide) m_pSlide->RecordSlideTrace();
}

void t_pyNetwork::CreateSlideNetwork(t_SplitSegInfo* seg) {
  if (!seg || !m_pSlide || !m_pInsertPyArc || !m_pNodes) return;
  const t_compInfo& comp = t_parameters::GetInstance()->GetCompInfo();
  // Index of this slide segment among the slide positions. With slides at 0 and 3, the segment
  // starting at 3 gets 1.
  int before = 0;
  for (int p = 0; p < seg->start; ++p) {
    if (comp.GetInputMode(p, false) == KEYBOARD_STATE_SLIDE) ++before;
  }
  (void)m_pInsertPyArc->InsertPyArcToNetwork(before, *this, seg->start + static_cast<int>(seg->slideOffset));
  SetSlideENWordInfo();
}

void t_pyNetwork::SetSlideENWordInfo() {
  if (!m_pNodes) return;
  // Cleared first, so that each early return below leaves node 0 without words from an earlier
  // call.
  m_pNodes[0].slideEnWords = nullptr;
  if (!m_pSlide || !m_pInsertPyArc) return;
  const int saved = m_pInsertPyArc->GetSegIndexInSave(0);
  if (saved < 0 || m_pInsertPyArc->GetFilterCountInSlide(static_cast<unsigned>(saved)) > 0) return;
  const unsigned s = static_cast<unsigned>(saved);
  const int count = m_pSlide->GetENWordCount(s);
  m_slideEnWords = t_slideEnWords{};
  // Limits the engine's count to 0..kMaxWords, the size of the two arrays filled below.
  m_slideEnWords.count = count < 0 ? 0 : (count > t_slideEnWords::kMaxWords ? t_slideEnWords::kMaxWords : count);
  for (int i = 0; i < m_slideEnWords.count; ++i) {
    m_slideEnWords.offsets[i] = m_pSlide->GetENWordOffset(s, static_cast<unsigned>(i));
    m_slideEnWords.punish[i] = m_pSlide->GetENWordPunish(s, static_cast<unsigned>(i));
  }
  // The node points to a member of the network, not to arena memory, so the next call that gets
  // this far overwrites the words in place.
  if (m_slideEnWords.count > 0) m_pNodes[0].slideEnWords = &m_slideEnWords;
}
