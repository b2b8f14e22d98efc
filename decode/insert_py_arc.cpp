/*
 * Turns slide gestures into network arcs in two stages that share the per-segment records.
 * SetSlideInfo loads the fixed syllables into the filter, takes the engine's paths, works out how
 * many syllables of each are usable and sizes the segments, dropping paths until the node total
 * fits or no segment can lose another. InsertPyArcToNetwork then walks the same records and adds
 * the arcs, with ProduceNodeStartAndOutEnd giving each syllable its pair of nodes. The records
 * hold pointers to the engine's paths, so these must stay valid until the arcs are in.
 */
#include "decode/insert_py_arc.h"

#include <algorithm>

#include "decode/py_arc.h"
#include "decode/py_network.h"
#include "dict/py_tree.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"

namespace {

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

int SyllablesOf(const t_slideResPath& p) { return Clamp(p.syllableCount, 0, c_nSlidePathMaxSyllables); }
int LettersOf(const t_slideResPath& p) { return Clamp(p.letterCount, 0, c_nSlidePathMaxLetters); }

// Letters a syllable id stands for on the trace: one for a letter or digit,
// the spelling's length for a pinyin syllable.
int IdLetters(int id) {
  // A missing syllable counts no letters, so an id of -1 from the lookups can be passed in
  // directly.
  if (id < 0) return 0;
  if (id > c_nMaxPinyinId) return 1;
  const t_pyTree* tree = t_pyTree::GetInstance();
  const u16* s = tree ? tree->GetSpelling(static_cast<u16>(id)) : nullptr;
  return s ? s_strlen16(s) : 0;
}

}  // namespace

// Drops the records and with them the pointers to the engine's paths. The filter is left alone;
// SetSlideInfo refills it right afterwards.
void t_InsertPyArc::Clear() {
  for (t_slideSegRecord& r : m_aSegs) r = t_slideSegRecord{};
  m_nSegCount = m_nSavedCount = 0;
  for (auto& row : m_aUsable)
    for (u8& u : row) u = 0;
}

int t_InsertPyArc::SetSlideInfo(t_slideUserInterface* engine, int segs, const int* separators, const t_compInfo* comp) {
  Clear();
  // The filter has to be filled before any segment is prepared, because SetSegPathsInfo reads the
  // fixed syllables from it to ask for matching paths.
  HandleCommittedAndFiltered(comp);
  const int n = Clamp(segs, 0, kMaxSegments);
  if (n > 0 && engine) {
    // Both counts must be set before the loop: SetSegPathsInfo rejects indexes beyond m_nSegCount
    // and finds the saved segment from the two counts together.
    m_nSegCount = static_cast<u32>(n);
    m_nSavedCount = static_cast<u32>(Clamp(engine->GetSegmentNum(), 0, c_nSlideMaxSavedSegments));
    for (int i = 0; i < n; ++i) SetSegPathsInfo(i, engine, separators);
  }
  // Slide positions past the eighth stay single positions, like keys.
  int total = TotalNodes();
  while (total > c_nMaxNetworkNodes && ReducePaths()) total = TotalNodes();
  t_parameters* params = t_parameters::GetInstance();
  // Runs after the cut, when nodeEnd is final. Slots past the current segments are written as 0,
  // so nothing from a longer earlier input remains.
  for (int i = 0; i < c_nSlideSegmentSlots; ++i) {
    const int added = i < n ? m_aSegs[i].nodeEnd - 1 : 0;
    params->SetSlideAddNodeCount(i, added > 0 ? added : 0);
  }
  return total;
}

// Besides adding up, this refreshes nodeEnd of every segment through CalSegAddNodeCount, so it
// must run again after each ReducePaths.
int t_InsertPyArc::TotalNodes() {
  int total = t_parameters::GetInstance()->GetInputLength();
  for (int i = 0; i < static_cast<int>(m_nSegCount); ++i) total += CalSegAddNodeCount(i);
  return total;
}

void t_InsertPyArc::SetSegPathsInfo(int seg, t_slideUserInterface* engine, const int* separators) {
  if (seg < 0 || seg >= static_cast<int>(m_nSegCount)) return;
  t_slideSegRecord& r = m_aSegs[seg];
  r = t_slideSegRecord{};
  if (separators) r.separators = static_cast<u8>(Clamp(separators[seg], 0, c_nMaxNetworkNodes));
  const int saved = GetSegIndexInSave(static_cast<unsigned>(seg));
  // A slide position the engine holds no segment for gets no paths.
  if (saved < 0 || !engine) return;
  int first = -1, filtered = 0;
  const int entries = m_filter.GetSegFilterSyllableCount(saved, first, filtered);
  r.firstFiltered = static_cast<u8>(first < 0 ? 0 : first);
  r.filteredCount = static_cast<u8>(filtered);
  int count = 0;
  const t_slideResPath* paths =
      engine->GetPathsWithFilter(saved, count, entries, m_filter.GetSegFilterSyllableInfo(saved));
  if (!paths || count <= 0) {
    paths = nullptr;
    count = 0;
  }
  // The paths, their count and the chosen syllables must be in the record before the loop, since
  // GetSyllableEndPoint reads them back from it.
  r.paths = paths;
  r.pathCount = static_cast<u8>(std::min(count, c_nMaxSlidePathsPerSegment));
  for (int p = 0; p < r.pathCount; ++p) {
    const t_slideResPath& path = paths[p];
    const int syllables = SyllablesOf(path);
    // A limit of 0 means that no limit applies. Otherwise a syllable ending past that slide point
    // is not usable; one ending exactly on it still is.
    const u32 limit = m_filter.GetSlidePointLimit(static_cast<unsigned>(saved));
    int beyond = 0;
    if (limit != 0) {
      for (int j = 0; j < syllables; ++j)
        if (GetSyllableEndPoint(seg, p, filtered + j) > limit) ++beyond;
    }
    // Later code reads this number as a prefix: the first so many syllables of the path are laid
    // and the rest are left out.
    m_aUsable[seg][p] = static_cast<u8>(syllables - beyond);
  }
  SetMaxNoChoosenPathLen(static_cast<unsigned>(seg));
  // The chosen syllables alone still make a path.
  if (r.pathCount == 0 && filtered > 0) r.pathCount = 1;
}

void t_InsertPyArc::SetMaxNoChoosenPathLen(unsigned seg) {
  if (seg >= m_nSegCount) return;
  t_slideSegRecord& r = m_aSegs[seg];
  int most = 0;
  for (int p = 0; p < r.pathCount; ++p) most = std::max(most, GetUsableSyllables(static_cast<int>(seg), p));
  r.maxPathLen = static_cast<u8>(most);
}

int t_InsertPyArc::CalSegAddNodeCount(int seg) {
  if (seg < 0 || seg >= static_cast<int>(m_nSegCount)) return 0;
  t_slideSegRecord& r = m_aSegs[seg];
  // Paths without a usable syllable leave the position to the splitter as
  // an ordinary unit, one node wide, as if the engine had no paths.
  if (r.pathCount == 0 || (r.maxPathLen == 0 && r.filteredCount == 0)) {
    r.nodeEnd = 0;
    return 0;
  }
  const int m = r.maxPathLen;
  // Every path gets m - 1 inner nodes of its own, and the chosen syllables are shared. Two paths
  // of at most 3 syllables after 1 chosen one add 2 * 2 + 1 = 5 nodes, so nodeEnd is 6. With
  // chosen syllables alone, f of them add f - 1.
  const int added = (m >= 1 ? r.pathCount * (m - 1) : -1) + r.filteredCount;
  // Only the stored value is capped. The uncapped count is returned, so that TotalNodes still sees
  // an excess and paths go on being cut.
  r.nodeEnd = static_cast<u8>(std::min(added + 1, c_nMaxNetworkNodes));
  return added;
}

bool t_InsertPyArc::ReducePaths() {
  int best = -1;
  for (int i = 0; i < static_cast<int>(m_nSegCount); ++i) {
    // Requiring two paths leaves each segment its last one, which also guarantees that the cutting
    // loop ends.
    if (m_aSegs[i].pathCount >= 2 && (best < 0 || m_aSegs[i].pathCount >= m_aSegs[best].pathCount)) best = i;
  }
  if (best < 0) return false;
  --m_aSegs[best].pathCount;
  SetMaxNoChoosenPathLen(static_cast<unsigned>(best));
  return true;
}

const t_slideResPath* t_InsertPyArc::PathAt(int seg, int path) const {
  const t_slideSegRecord* r = SegAt(seg);
  if (!r || !r->paths || path < 0 || path >= r->pathCount) return nullptr;
  return &r->paths[path];
}

int t_InsertPyArc::GetUsableSyllables(int seg, int path) const {
  if (!PathAt(seg, path)) return 0;
  return m_aUsable[seg][path];
}

// Counts the letters of the committed syllables, then those of the chosen and path syllables up to
// k, and looks up the point of the last letter. Committed syllables are not part of k, but the
// point list is indexed as if their letters came first.
u32 t_InsertPyArc::GetSyllableEndPoint(int seg, int path, int k) const {
  const t_slideResPath* p = PathAt(seg, path);
  if (!p || k < 0) return 0;
  const int saved = GetSegIndexInSave(static_cast<unsigned>(seg));
  int letters = 0;
  int first = -1;
  const int committed = m_filter.GetSegCommitedCount(saved, first);
  for (int i = 0; i < committed; ++i) letters += IdLetters(m_filter.GetIndexSyllablePyID(first + i));
  for (int i = 0; i <= k; ++i) {
    const int id = GetSegPathPyID(seg, path, i);
    if (id < 0) break;
    letters += IdLetters(id);
  }
  // Syllables of 2 and 3 letters end at index 4. The index is held inside the path's letters, so a
  // spelling longer than the trace ends at its last point.
  const int index = std::max(0, std::min(letters - 1, LettersOf(*p) - 1));
  return p->letterPoints[index];
}

// With 1 chosen syllable, two paths and m = 3, the chosen one spans 0-1. Path 0 then runs 1-2,
// 2-3, 3-6 and path 1 runs 1-4, 4-5, 5-6: they part at node 1 and meet at nodeEnd.
bool t_InsertPyArc::ProduceNodeStartAndOutEnd(int seg, int path, int k, int& start, int& end) const {
  start = end = 0;
  const t_slideSegRecord* r = SegAt(seg);
  if (!r || path < 0 || path >= r->pathCount || k < 0) return false;
  const int f = r->filteredCount;
  const int m = r->maxPathLen;
  if (k < f) {
    start = k;
    end = k + 1;
    return true;
  }
  start = k == f ? k : path * (m - 1) + k;
  // A path with fewer usable syllables than m jumps from its last one straight to nodeEnd, leaving
  // its remaining inner nodes unused.
  const int last = GetUsableSyllables(seg, path) - 1 + f;
  end = k == last ? r->nodeEnd : k + 1 + (m - 1) * path;
  return true;
}

int t_InsertPyArc::GetSegNodeEnd(int seg) const {
  const t_slideSegRecord* r = SegAt(seg);
  return r ? r->nodeEnd : 0;
}

int t_InsertPyArc::GetSegIndexInSave(unsigned seg) const {
  if (seg >= m_nSegCount) return -1;
  // Both lists are aligned at their ends. With 5 saved and 3 input segments, input 0 is saved 2;
  // with 2 saved and 3 input, input 0 has none.
  const int saved = std::min(static_cast<int>(m_nSavedCount) - 1,
                             static_cast<int>(m_nSavedCount) - static_cast<int>(m_nSegCount) + static_cast<int>(seg));
  return saved < 0 ? -1 : saved;
}

int t_InsertPyArc::GetSegIndexInput(unsigned saved) const {
  if (saved >= m_nSavedCount) return -1;
  const int seg = std::min(static_cast<int>(m_nSegCount) - 1,
                           static_cast<int>(m_nSegCount) - static_cast<int>(m_nSavedCount) + static_cast<int>(saved));
  return seg < 0 ? -1 : seg;
}

int t_InsertPyArc::GetSegPathPyID(int seg, int path, int k) const {
  const t_slideSegRecord* r = SegAt(seg);
  if (!r || path < 0 || path >= r->pathCount || k < 0) return -1;
  if (k < r->filteredCount) return m_filter.GetIndexSyllablePyID(r->firstFiltered + k);
  const t_slideResPath* p = PathAt(seg, path);
  // The engine's ids start after the chosen syllables, so k is shifted down by their number.
  const int j = k - r->filteredCount;
  return p && j < SyllablesOf(*p) ? p->pyIds[j] : -1;
}

int t_InsertPyArc::GetFilterCountInSlide(unsigned saved) const {
  int first = -1, filtered = 0;
  return m_filter.GetSegFilterSyllableCount(static_cast<int>(saved), first, filtered);
}

int t_InsertPyArc::GetSlideNodeAddCount(const t_SlideInfo& info) const {
  const int seg = GetSegIndexInput(info.m_nSavedSegment);
  if (seg < 0) return 0;
  const int k = info.m_nSyllableIndex;
  int start = 0, end = 0;
  // Path 0 can stand for all paths here, since the chosen syllables have the same nodes in each.
  if (!ProduceNodeStartAndOutEnd(seg, 0, k, start, end)) return 0;
  int nodes = end;
  const int last = GetUsableSyllables(seg, 0) - 1 + m_aSegs[seg].filteredCount;
  // The last syllable ends on the position the gesture itself occupies, which is not an added
  // node. The same one is taken off every earlier segment below.
  if (k == last || info.m_bLastSyllable) --nodes;
  for (int i = 0; i < seg; ++i)
    if (m_aSegs[i].nodeEnd >= 2) nodes += m_aSegs[i].nodeEnd - 1;
  return nodes < 0 ? 0 : nodes;
}

int t_InsertPyArc::InsertPyArcToNetwork(int seg, t_pyNetwork& net, int startNode) {
  const t_slideSegRecord* r = SegAt(seg);
  if (startNode < 0 || !r || r->nodeEnd == 0 || r->pathCount == 0) return 0;
  const t_pyTree* tree = t_pyTree::GetInstance();
  const int saved = GetSegIndexInSave(static_cast<unsigned>(seg));
  const int f = r->filteredCount;
  for (int p = 0; p < r->pathCount; ++p) {
    const t_slideResPath* path = PathAt(seg, p);
    const int usable = GetUsableSyllables(seg, p);
    const i64 score = path && path->score > 0 ? path->score : 0;
    // The path's score is spread over its usable syllables and the remainder goes to the first, so
    // the parts add up again: 100 over 3 gives 34, 33 and 33. Chosen syllables get 0.
    const i64 share = usable > 0 ? score / usable : 0;
    const i64 rest = usable > 0 ? score % usable : 0;
    for (int k = 0; k < f + usable; ++k) {
      int s = 0, e = 0;
      // Any break ends this path alone; arcs already added for it stay, and the next path is still
      // tried.
      if (!ProduceNodeStartAndOutEnd(seg, p, k, s, e) || e <= s || e > r->nodeEnd) break;
      const int id = GetSegPathPyID(seg, p, k);
      u16 letter[2] = {0, 0};
      const u16* text = nullptr;
      u32 kind = ARC_SLIDE | ARC_WHOLE;
      if (id < 0) {
        break;
      } else if (id <= c_nMaxPinyinId) {
        if (!tree || id >= tree->GetSyllableCount()) break;
        text = tree->GetSpelling(static_cast<u16>(id));
        if (!text) break;
      } else if (id < c_nDigitIdBase) {
        letter[0] = static_cast<u16>(u'a' + (id - c_nLetterIdBase));
        text = letter;
        kind |= ARC_EN_OR_NUM;
      } else if (id > c_nSymbolId) {
        break;  // outside every id band
      }
      t_SlideInfo info;
      info.m_bLastSyllable = e == r->nodeEnd ? 1 : 0;
      info.m_nSavedSegment = static_cast<u8>(saved < 0 ? 0 : saved);
      info.m_nPathIndex = static_cast<u8>(p);
      info.m_nSyllableIndex = static_cast<u8>(k);
      info.m_nEndPoint = GetSyllableEndPoint(seg, p, k);
      const u32 slideScore = k < f ? 0u : static_cast<u32>(share + (k == f ? rest : 0));
      // Apostrophes typed after the slide code belong to the last syllables;
      // AddSlideArc checks the moved end against the network.
      const int endNode = startNode + e + (info.m_bLastSyllable ? r->separators : 0);
      (void)net.AddSlideArc(startNode + s, endNode, static_cast<i16>(id), kind, text, slideScore, info);
    }
  }
  return r->pathCount;
}
