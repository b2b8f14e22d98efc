/*
 * Runs a beam search over the key nodes of one segment. Paths sit in fixed storage behind pointer
 * tables; the lower half of the pinyin table holds the current paths and the upper half takes one
 * step's extensions. A step extends, removes repeated letter strings, sorts and cuts, while a
 * separate table follows English dictionary positions. After init, key centres are set and nodes
 * fed in order; proposeUlitimate then settles the end and storeRes fills the cache. Both change
 * the pools, so a trial needs backup before and recover after.
 */
#include "slide/slide_path_processer.h"

#include <cstring>
#include <new>

#include "dict/sys_tree.h"
#include "runtime/hybrid.h"
#include "slide/coord_processer.h"
#include "slide/slide_cached_result.h"
#include "slide/slide_sort.h"

t_SlideFilterSyllableInfo t_slidePathProcesser::ms_aFilters[t_slidePathProcesser::sc_nMaxFilters];
int t_slidePathProcesser::ms_nFilterCount = 0;

namespace {

// Filter agreement of two id lists: <0 when a ranks first, >0 when b does,
// 0 when the filters do not tell them apart.
int FilterOrder(const u16* a, int na, const u16* b, int nb, const t_SlideFilterSyllableInfo* f, int nf) {
  // Positions are compared from the front until one settles it. With filters 5, 7 the list 5, 7
  // beats 5, 9 at the second position, while 6, 7 and 8, 7 both miss at the first and tie.
  for (int i = 0; i < nf; ++i) {
    const bool ha = i < na, hb = i < nb;
    if (ha != hb) return ha ? -1 : 1;
    if (!ha) return 0;
    const bool ea = a[i] == f[i].pyId, eb = b[i] == f[i].pyId;
    if (ea != eb) return ea ? -1 : 1;
    if (!ea) return 0;
  }
  return 0;
}

template <class T>
int Desc(T a, T b) {
  return a > b ? -1 : a < b ? 1 : 0;
}

}  // namespace

t_slidePathProcesser::t_slidePathProcesser(t_slideConst* c) : m_pConst(c) {
  for (auto& k : m_aKeyCentres) k[0] = k[1] = -1;
  if (c) c->m_nGdCount = c->m_nGd30Count = c->m_nGd45Count = 0;
}

// The ready flag must be set before reset, which returns at once without it. Result records stay
// raw here because copyFromSlidePath zeroes each one before filling it.
bool t_slidePathProcesser::init() {
  m_bReady = false;
  if (!m_pConst) return false;
  t_slideHeap& heap = m_pConst->Heap(t_slideConst::e_arenaLongLived);
  auto paths = [&heap](int n) -> t_slidePath* {
    void* mem = heap.Alloc(sizeof(t_slidePath) * static_cast<size_t>(n));
    return mem ? new (mem) t_slidePath[n] : nullptr;
  };
  m_pStore = paths(sc_nPaths);
  m_pBackup = paths(sc_nHalf);
  m_pEnStore = paths(sc_nEnPaths);
  m_pEnBackup = paths(sc_nEnKeep);
  void* res = heap.Alloc(sizeof(t_slideResultPath) * sc_nResults);
  if (!m_pStore || !m_pBackup || !m_pEnStore || !m_pEnBackup || !res ||
      !m_map.Init(heap, sc_nPaths, c_nSlidePathMaxLetters)) {
    m_pConst->NoteAllocFailure();
    return false;
  }
  m_pResults = static_cast<t_slideResultPath*>(res);
  for (int i = 0; i < sc_nResults; ++i) m_apResults[i] = m_pResults + i;
  for (int i = 0; i < sc_nPaths; ++i) m_apPaths[i] = m_pStore + i;
  m_bReady = true;
  reset();
  return true;
}

// If two entries point to slot 5 and none to slot 6, their counts are 2 and 0, both differ from 1,
// and the result is 2.
int t_slidePathProcesser::CheckTable() const {
  if (!m_bReady) return 0;
  static_assert(sc_nPaths <= 1024, "the reference counts fit the stack");
  u16 refs[sc_nPaths] = {};
  for (t_slidePath* p : m_apPaths) {
    const long i = p - m_pStore;
    if (i >= 0 && i < sc_nPaths) ++refs[i];
  }
  int bad = 0;
  for (u16 r : refs) bad += r != 1;
  return bad;
}

// The pinyin pointer table keeps its permutation, since any order serves while each slot is named
// once. The filters are static, so this clears them for every processor object.
void t_slidePathProcesser::reset() {
  if (!m_bReady) return;
  m_nCurCount = m_nNewCount = m_nBackupCount = m_nResCount = m_nHandedOut = 0;
  for (int i = 0; i < sc_nPaths; ++i) m_apPaths[i]->reSet();
  for (int i = 0; i < sc_nHalf; ++i) m_pBackup[i].reSet();
  for (int i = 0; i < sc_nEnPaths; ++i) {
    m_apEn[i] = m_pEnStore + i;
    m_apEn[i]->reSet();
  }
  for (int i = 0; i < sc_nEnKeep; ++i) m_pEnBackup[i].reSet();
  m_nEnCount = m_nEnBackupCount = 0;
  ms_nFilterCount = 0;
}

void t_slidePathProcesser::SetKeyCenter(const int (&centres)[26][2]) {
  if (!m_pConst) return;
  for (int l = 0; l < 26; ++l) {
    // A nine-key letter takes the centre of the key that carries it (key '2',
    // centre 1, for a, b, c).
    const int k = m_pConst->IsNineKey() ? m_pConst->m_aNineKeyIndex[l] : l;
    m_aKeyCentres[l][0] = SlideSatI32(i64{centres[k][0]} * c_nSlideKeyUnit);
    m_aKeyCentres[l][1] = SlideSatI32(i64{centres[k][1]} * c_nSlideKeyUnit);
  }
}

// Paths hold node pointers, so a node must outlive the call that brought it. The copy also lets
// callers change m_cKey without touching the source.
t_coordProcessRes* t_slidePathProcesser::CopyNode(const t_coordProcessRes* node) {
  void* mem = m_pConst->Heap(t_slideConst::e_arenaSegment).Alloc(sizeof(t_coordProcessRes));
  if (!mem) return nullptr;
  t_coordProcessRes* copy = static_cast<t_coordProcessRes*>(mem);
  *copy = *node;
  return copy;
}

void t_slidePathProcesser::addKeyInfoEntrance(const t_coordProcessRes* node, bool isFinal) {
  if (!m_bReady || !node) return;
  if (!m_pConst->IsNineKey()) {
    if (t_coordProcessRes* copy = CopyNode(node)) addKeyInfo(copy, isFinal);
    return;
  }
  // On nine keys one node becomes a separate step for each letter of its key, with a copy each
  // because m_cKey differs. Key '3' selects group 1.
  const int group = node->m_cKey - '2';
  if (group < 0 || group >= 8) return;  // key '1' holds no letter
  for (int i = 0; i < 4 && m_pConst->m_aszNineKeyGroups[group][i]; ++i) {
    t_coordProcessRes* copy = CopyNode(node);
    if (!copy) return;
    copy->m_cKey = static_cast<u8>(m_pConst->m_aszNineKeyGroups[group][i]);
    addKeyInfo(copy, isFinal);
  }
}

// Tries the letter on a copy of the judger, so the path stays as it was. True means the lengthened
// string passes neither test.
bool t_slidePathProcesser::noQPJP(const t_slidePath* path, u16 letter) const {
  t_qpJudger j = path->m_judger;
  (void)j.AppendLetter(letter);
  return !j.IsQuanpin() && !j.IsTailJianpin();
}

bool t_slidePathProcesser::hasSerialAEO(const t_slidePath* path, u16 letter) {
  return (letter == 'a' || letter == 'e' || letter == 'o') && path->m_nKeyCount && path->LastLetter() == letter;
}

void t_slidePathProcesser::addKeyInfo(t_coordProcessRes* node, bool isFinal) {
  if (!m_bReady || !node) return;
  AddKeyInfoMapping(node, isFinal);
  // The compaction in uniq covers the whole table and goes by m_bFree, so stale flags in the upper
  // half would bring old paths back.
  for (int i = sc_nHalf; i < sc_nPaths; ++i) m_apPaths[i]->m_bFree = 1;
  m_nNewCount = 0;
  // A first key starts a path of its own, unless the current half is full:
  // there is then no free slot for it.
  if (node->m_bFirstKey && m_nCurCount < sc_nHalf) {
    t_slidePath* p = m_apPaths[m_nCurCount++];
    p->reSet();
    p->m_bFree = p->addKey(node, true, isFinal) ? 0 : 1;
  }
  // Current paths stay in the lower half, which is how skipping the node is represented;
  // extensions are copies in the upper half.
  for (int i = 0; i < m_nCurCount; ++i) {
    t_slidePath* p = m_apPaths[i];
    if (p->m_bFree) continue;
    if (p->m_nKeyCount >= t_slidePath::sc_nMaxKeys || p->m_nPyIdCount >= t_slidePath::sc_nMaxIds) {
      p->m_bFree = 1;
      m_pConst->m_bStop = 1;
      continue;
    }
    p->calculateScore(isFinal);
    if (noQPJP(p, node->m_cKey) || hasSerialAEO(p, node->m_cKey)) continue;
    // The turning version is made before the plain one, so it has the lower index and wins in uniq
    // when both spell the same letters.
    if (p->canBeGd(node)) {
      // The upper half holds 384 extensions. If each path yields two, it is full after 192 paths,
      // which are the better ranked ones because the previous step sorted the table.
      if (m_nNewCount >= sc_nHalf) break;
      t_slidePath* q = m_apPaths[sc_nHalf + m_nNewCount];
      q->copyFromOtherPath(p);
      if (q->addKey(node, true, isFinal)) {
        q->m_bFree = 0;
        ++m_nNewCount;
      } else {
        q->m_bFree = 1;
      }
    }
    if (m_nNewCount >= sc_nHalf) break;
    t_slidePath* q = m_apPaths[sc_nHalf + m_nNewCount];
    q->copyFromOtherPath(p);
    if (q->addKey(node, false, isFinal)) {
      q->m_bFree = 0;
      ++m_nNewCount;
    } else {
      q->m_bFree = 1;
    }
  }
  // Repeats must go before the cut, or they would take places from distinct paths. With 384
  // current paths, 300 extensions and 20 repeats, 664 remain and the cut drops the last 280.
  uniq();
  SortCurrent(m_nCurCount);
  if (m_nCurCount > sc_nHalf) {
    for (int i = sc_nHalf; i < m_nCurCount; ++i) m_apPaths[i]->m_bFree = 1;
    m_nCurCount = sc_nHalf;
  }
  m_nNewCount = 0;
}

// The first path with a given letter string stays. Current paths are scanned before extensions, so
// they win over an extension with the same letters.
void t_slidePathProcesser::uniq() {
  m_map.Clear();
  const int end = sc_nHalf + m_nNewCount;
  char letters[t_slidePath::sc_nMaxKeys + 1];
  for (int i = 0; i < end; ++i) {
    t_slidePath* p = m_apPaths[i];
    if (p->m_bFree) continue;
    const int len = p->Letters(letters);
    int found = 0;
    if (m_map.Find(letters, len, found) || !m_map.Insert(letters, len, i)) p->m_bFree = 1;
  }
  // Compaction over the whole table; the caller sorts all survivors before
  // the cut to one half.
  int n = 0;
  for (int i = 0; i < sc_nPaths; ++i) {
    if (m_apPaths[i]->m_bFree) continue;
    if (i != n) {
      // Pointers are swapped, not overwritten, so each storage slot keeps exactly one entry, the
      // rule CheckTable tests. For live, free, live the third entry moves to index 1 and the free
      // one to index 2.
      t_slidePath* t = m_apPaths[n];
      m_apPaths[n] = m_apPaths[i];
      m_apPaths[i] = t;
    }
    ++n;
  }
  m_nCurCount = n;
}

void t_slidePathProcesser::SortCurrent(int n) {
  const t_SlideFilterSyllableInfo* f = ms_aFilters;
  const int nf = ms_nFilterCount;
  // Filter agreement outranks the scores. Ties then go to the final score, the geometry score,
  // fewer keys, letter order, a turning last key and the earlier last node.
  SlideStableSort(m_apPaths, n, m_apScratch, [f, nf](const t_slidePath* a, const t_slidePath* b) {
    if (a->m_bFree != b->m_bFree) return b->m_bFree != 0;
    if (a->m_bFree) return false;
    int c = FilterOrder(a->m_aPyIds, a->m_nPyIdCount, b->m_aPyIds, b->m_nPyIdCount, f, nf);
    if (!c) c = Desc(a->m_nFinalScore, b->m_nFinalScore);
    if (!c) c = Desc(a->m_nGeoScore, b->m_nGeoScore);
    if (!c) c = -Desc(a->m_nKeyCount, b->m_nKeyCount);
    if (!c && a->m_nKeyCount) {
      char la[t_slidePath::sc_nMaxKeys + 1], lb[t_slidePath::sc_nMaxKeys + 1];
      a->Letters(la);
      b->Letters(lb);
      c = std::strcmp(la, lb);
      if (!c) c = Desc(a->LastIsTurning(), b->LastIsTurning());
      if (!c) c = -Desc(a->LastNode()->m_nPosition, b->LastNode()->m_nPosition);
    }
    return c < 0;
  });
}

void t_slidePathProcesser::UpdateSortPool() {
  if (m_bReady) SortCurrent(sc_nHalf + m_nNewCount);
}

// Nine filters are the most accepted. A refused call, whether for too many or for a null list,
// leaves the former filters in force.
bool t_slidePathProcesser::SetFilter(const t_SlideFilterSyllableInfo* filters, int n) {
  if (n >= 10) return false;
  if (n <= 0) {
    ms_nFilterCount = 0;
    return true;
  }
  if (!filters) return false;
  for (int i = 0; i < n; ++i) ms_aFilters[i] = filters[i];
  ms_nFilterCount = n;
  return true;
}

bool t_slidePathProcesser::IsPathFitToFilter(const t_slidePath* path) {
  if (ms_nFilterCount == 0) return true;
  if (path->m_nPyIdCount < ms_nFilterCount) return false;
  for (int i = 0; i < ms_nFilterCount; ++i)
    if (path->m_aPyIds[i] != ms_aFilters[i].pyId) return false;
  return true;
}

// ---- English side ----

u32 t_slidePathProcesser::HasENWord(u32 position, u16 code) const {
  // Handing back the same position is how a missing child, an unusable code or an unready tree is
  // reported, so callers must compare it with what they passed.
  if (position == sc_nNoEnPos) return sc_nNoEnPos;
  u16 id;
  if (code >= 'a' && code <= 'z') {
    id = static_cast<u16>(sc_nEnLetterIdBase + (code - 'a'));
  } else if (code >= '0' && code <= '9') {
    id = static_cast<u16>(sc_nEnDigitIdBase + (code - '0'));
  } else {
    return position;
  }
  const t_sysTree* tree = t_sysTree::Instance();
  if (!tree || !tree->IsReady()) return position;
  t_sysTree::t_treeIterator it(tree);
  return it.Begin(position, id, static_cast<u16>(id + 1)) ? it.GetChildPos() : position;
}

void t_slidePathProcesser::AddKeyInfoMapping(const t_coordProcessRes* node, bool isFinal) {
  u16 codes[2];
  int n = 0;
  const u8 letter = node->m_cKey;
  codes[n++] = letter;
  if (!m_pConst->IsNineKey()) {
    if (t_Hybrid::CanbeNumber(letter, KEYBOARD_26KEY)) codes[n++] = t_Hybrid::GetNumberFrom26Key(letter);
  } else if (letter >= 'a' && letter <= 'z') {
    // The letter's nine-key index, which no English-tree entry carries.
    codes[n++] = m_pConst->m_aNineKeyIndex[letter - 'a'];
  }
  // The node is copied for each code so that the caller's m_cKey, which addKeyInfo still needs for
  // the pinyin paths, is not changed.
  for (int i = 0; i < n; ++i) {
    t_coordProcessRes* copy = CopyNode(node);
    if (!copy) return;
    copy->m_cKey = static_cast<u8>(codes[i]);
    // A doubled letter of an English word takes the same key twice.
    if (addKeyInfoForEN(copy, isFinal) && !m_pConst->IsNineKey()) (void)addKeyInfoForEN(copy, isFinal);
  }
}

// With room left, the parent survives beside its extended copy, so the node can still be skipped.
// In a full table the parent itself is extended and the shorter path is gone.
void t_slidePathProcesser::ExpandENPath(t_slidePath* path, t_coordProcessRes* node, bool isFinal, bool restart,
                                        u32 position) {
  if (m_nEnCount < sc_nEnPaths) {
    t_slidePath* q = m_apEn[m_nEnCount++];
    q->copyFromOtherPath(path);
    q->m_bFree = 0;
    (void)q->addKeyForEN(node, isFinal, restart, position);
  } else {
    (void)path->addKeyForEN(node, isFinal, restart, position);
  }
}

// The result tells the caller whether to repeat the letter. For 'l' on "he" the first call adds
// "hel" and the second adds "hell", plus another "hel" that uniqForEN can mark.
bool t_slidePathProcesser::addKeyInfoForEN(const t_coordProcessRes* in, bool isFinal) {
  t_coordProcessRes* node = CopyNode(in);
  if (!node) return false;
  bool added = false;
  // Counting before any path is added keeps this call from extending its own new paths. At most
  // 128 paths are kept between calls, so extending each one reaches 256, exactly the table size.
  const int n = m_nEnCount;
  if (node->m_bFirstKey && n < sc_nEnStarts) {
    const u32 pos = HasENWord(0, node->m_cKey);
    if (pos != sc_nNoEnPos && pos > 0) {
      t_slidePath* p = m_apEn[m_nEnCount++];
      p->reSet();
      p->m_bFree = 0;
      (void)p->addKeyForEN(node, isFinal, true, pos);
      added = true;
    }
  }
  for (int i = 0; i < n; ++i) {
    t_slidePath* p = m_apEn[i];
    p->CalculateScore(0, isFinal);
    if (p->m_nKeyCount >= t_slidePath::sc_nMaxKeys || p->m_nPyIdCount >= t_slidePath::sc_nMaxIds) continue;
    const u32 r = HasENWord(p->m_nEnPos, node->m_cKey);
    if (r == sc_nNoEnPos || r <= p->m_nEnPos) continue;
    ExpandENPath(p, node, isFinal, true, r);
    added = true;
  }
  if (m_nEnCount > sc_nEnKeep) {
    (void)uniqForEN(false);
    // uniqForEN marks repeats with sc_nDropScore, the sort moves them to the end, and only then
    // can lowering the count remove them. 200 paths with 30 marked become 170, then 128.
    SortEn(m_nEnCount);
    m_nEnCount -= MarkedEn();
  }
  if (m_nEnCount > sc_nEnKeep) m_nEnCount = sc_nEnKeep;
  return added;
}

void t_slidePathProcesser::SortEn(int n) {
  SlideStableSort(m_apEn, n, m_apScratch, [](const t_slidePath* a, const t_slidePath* b) {
    int c = Desc(a->m_nGeoScore, b->m_nGeoScore);
    if (!c) c = Desc(a->m_nKeyCount, b->m_nKeyCount);
    if (!c && a->m_nKeyCount && b->m_nKeyCount) c = Desc(a->LastNode()->m_nPosition, b->LastNode()->m_nPosition);
    return c < 0;
  });
}

// Also counts the entries proposeUlitimate marked for their last letter, which the return value of
// uniqForEN leaves out.
int t_slidePathProcesser::MarkedEn() const {
  int n = 0;
  for (int i = 0; i < m_nEnCount; ++i) n += m_apEn[i]->m_nGeoScore == sc_nDropScore;
  return n;
}

// Sorting brings equal paths together with the best first, and the later ones are marked. A final
// pass groups by key count and tree position, so of a turning path scoring 90 and a plain one
// scoring 80 the 90 stays; otherwise both stay, as the turning state also separates groups.
int t_slidePathProcesser::uniqForEN(bool isFinal) {
  SlideStableSort(m_apEn, m_nEnCount, m_apScratch, [isFinal](const t_slidePath* a, const t_slidePath* b) {
    int c = Desc(a->m_nKeyCount, b->m_nKeyCount);
    if (!c) c = Desc(a->m_nEnPos, b->m_nEnPos);
    if (isFinal) {
      if (!c) c = Desc(a->m_nGeoScore, b->m_nGeoScore);
      if (!c) c = Desc(a->LastIsTurning(), b->LastIsTurning());
    } else {
      if (!c) c = Desc(a->LastIsTurning(), b->LastIsTurning());
      if (!c) c = Desc(a->m_nGeoScore, b->m_nGeoScore);
    }
    return c < 0;
  });
  int marked = 0;
  const t_slidePath* ref = nullptr;
  for (int i = 0; i < m_nEnCount; ++i) {
    t_slidePath* p = m_apEn[i];
    const bool differs = !ref || ref->m_nKeyCount != p->m_nKeyCount || ref->m_nEnPos != p->m_nEnPos ||
                         (!isFinal && ref->LastIsTurning() != p->LastIsTurning());
    if (differs) {
      ref = p;
    } else if (p->m_nGeoScore != sc_nDropScore) {
      p->m_nGeoScore = sc_nDropScore;
      ++marked;
    }
  }
  return marked;
}

// ---- end of a segment ----

bool t_slidePathProcesser::LetterInKeys(u8 letter, const char* keys, int n) const {
  for (int i = 0; i < n; ++i) {
    const u8 k = static_cast<u8>(keys[i]);
    if (!m_pConst->IsNineKey()) {
      if (k == letter) return true;
      continue;
    }
    const int group = k - '2';
    if (group < 0 || group >= 8) continue;
    for (int j = 0; j < 4 && m_pConst->m_aszNineKeyGroups[group][j]; ++j)
      if (static_cast<u8>(m_pConst->m_aszNineKeyGroups[group][j]) == letter) return true;
  }
  return false;
}

// A pinyin path whose last letter is outside the given keys is penalised, while an English one is
// dropped outright. Without keys, no English path remains.
void t_slidePathProcesser::proposeUlitimate(const char* keys, int n) {
  if (!m_bReady) return;
  if (!keys) n = 0;
  for (int i = 0; i < m_nCurCount; ++i) {
    t_slidePath* p = m_apPaths[i];
    if (p->m_bFree) continue;
    if (!p->m_judger.IsQuanpin()) {
      p->m_bFree = 1;
      continue;
    }
    const u8 last = p->LastLetter();
    if (n > 0 && LetterInKeys(last, keys, n)) continue;
    if (last < 'a' || last > 'z') continue;
    const t_screenCoord centre = {m_aKeyCentres[last - 'a'][0], m_aKeyCentres[last - 'a'][1]};
    const i64 gate = m_pConst->m_nKeyGate > 0 ? m_pConst->m_nKeyGate : 1;
    // The penalty grows with the distance from the last letter's centre to the last point: one
    // gate costs ms_cnFinalKeyPunnishScore, two gates twice that.
    const i64 d = i64{t_slideConst::CalDistance(&centre, &m_pConst->m_lastPoint)} * t_slideConst::ms_cnFinalKeyPunnishScore / gate;
    p->m_nLenDiffScore = SlideSatAdd(p->m_nLenDiffScore, -d);
    p->m_nGeoScore = SlideSatAdd(p->m_nGeoScore, -d);
    p->m_nFinalScore = SlideSatAdd(p->m_nFinalScore, -d);
  }
  m_nNewCount = 0;
  uniq();
  SortCurrent(m_nCurCount);
  if (m_nCurCount > sc_nHalf) m_nCurCount = sc_nHalf;
  for (int i = 0; i < m_nEnCount; ++i) {
    t_slidePath* p = m_apEn[i];
    if (n == 0 || !LetterInKeys(p->LastLetter(), keys, n)) p->m_nGeoScore = sc_nDropScore;
  }
  (void)uniqForEN(true);
  SortEn(m_nEnCount);
  m_nEnCount -= MarkedEn();
}

int t_slidePathProcesser::GetnNormalScoreThreadhold() const {
  if (!m_bReady) return 0;
  const i64 b = m_apPaths[0]->m_nGeoScore;
  // With no current path the best of the first thirty is the first entry's.
  i64 m = b;
  const int n = m_nCurCount < sc_nExamined ? m_nCurCount : sc_nExamined;
  for (int i = 0; i < n; ++i)
    if (m_apPaths[i]->m_nGeoScore > m) m = m_apPaths[i]->m_nGeoScore;
  // With a first score of 100 and a best of 180 the midpoint is 140, which is returned unless the
  // gate is lower.
  const i64 half = (m + b) / 2;
  const i64 gate = b + t_slideConst::ms_cnNormalScoreGateBase + i64{t_slideConst::ms_cnNormalScoreGatePerGd} * m_pConst->m_nGdCount;
  return SlideSatI32(half < gate ? half : gate);
}

void t_slidePathProcesser::StoreOne(t_slidePath* path) {
  if (m_nResCount >= sc_nResults) return;
  t_slideResultPath* r = m_apResults[m_nResCount++];
  r->copyFromSlidePath(*path);
  // The single-syllable bonus goes to the stored record, so the path's own score is untouched and
  // repeated trials do not add it up.
  if (r->m_nPyIdCount == 1) r->m_nFinalScore = SlideSatAdd(r->m_nFinalScore, m_pConst->IsNineKey() ? 30 : 10);
}

void t_slidePathProcesser::storeRes() {
  if (!m_bReady) return;
  if (m_nCurCount == 0 || (m_nCurCount < 2 && m_apPaths[0]->m_nKeyCount == 0)) return;
  for (int i = 0; i < sc_nResults; ++i) m_apResults[i] = m_pResults + i;
  m_nResCount = 0;
  const i64 t = GetnNormalScoreThreadhold();
  const i64 g = i64{t_slideConst::ms_cnNormalScoreGatePerGd} * m_pConst->m_nGdCount + t_slideConst::ms_cnNormalScoreGateBase;
  const t_slidePath* first = m_apPaths[0];
  m_pConst->m_nPrevSyllableId = first->m_nPyIdCount == 1 ? first->m_aPyIds[0] : -1;
  const int n = m_nCurCount < sc_nExamined ? m_nCurCount : sc_nExamined;
  for (int i = 0; i < n && m_nResCount < sc_nResults; ++i) {
    t_slidePath* p = m_apPaths[i];
    // The threshold is at most the first path's score plus g. With a first score of 100, a best of
    // 180 and g at 50 it is 140; a path scoring 80 reaches 130 and fails from fourth place on.
    const i64 s = i64{p->m_nGeoScore} + g;
    if (i < 3) {
      if (s + t_slideConst::ms_cnTop3badThreadhold < t || (m_nCurCount <= 2 && s < t)) continue;
    } else if (s < t) {
      continue;
    }
    if (!IsPathFitToFilter(p)) continue;
    StoreOne(p);
    const int splits = p->GetSpliterCount();
    if (splits > 1) {
      // Up to two alternative splits are considered as further results. Switching the split
      // overwrites the path's ids, so split 0 is put back afterwards for whatever uses the path
      // next.
      for (int k = 1; k <= 2 && k < splits; ++k) {
        p->SetModelScoreAndPYIdsBySpliterIndex(k, true);
        p->calculateScore(true);
        if (p->m_spliter.IsSpliterIndexQP(k)) StoreOne(p);
      }
      p->SetModelScoreAndPYIdsBySpliterIndex(0, true);
      p->calculateScore(true);
    }
  }
  const t_SlideFilterSyllableInfo* f = ms_aFilters;
  const int nf = ms_nFilterCount;
  SlideStableSort(m_apResults, m_nResCount, m_apResScratch, [f, nf](const t_slideResultPath* a, const t_slideResultPath* b) {
    int c = FilterOrder(a->m_aPyIds, a->m_nPyIdCount, b->m_aPyIds, b->m_nPyIdCount, f, nf);
    if (!c) c = Desc(a->m_nFinalScore, b->m_nFinalScore);
    return c < 0;
  });
  t_slideCachedResult* cache = m_pConst->m_pCachedResult;
  if (!cache) return;
  cache->ClearCurSegment();
  m_nHandedOut = m_nResCount < t_slideCachedResult::sc_nPaths ? m_nResCount : t_slideCachedResult::sc_nPaths;
  for (int i = 0; i < m_nHandedOut; ++i) (void)cache->AddPath2NewestArray(m_apResults[i]);
  if (m_nEnCount > 0) {
    const t_slidePath* best = m_apEn[0];
    (void)cache->AddENPath2CacheArray(best);
    // proposeUlitimate leaves English paths in descending geometry score, so the loop can stop at
    // the first one too far behind: with a best of 200 and g at 50, 150 is offered and 149 ends
    // it.
    for (int i = 1; i < m_nEnCount && i64{best->m_nGeoScore} - m_apEn[i]->m_nGeoScore <= g; ++i)
      (void)cache->AddENPath2CacheArray(m_apEn[i]);
  }
}

// ---- trial calculations ----

void t_slidePathProcesser::backup() {
  // Paths are copied by value but their node pointers are shared, so the nodes must stay alive
  // until recover. Free entries are skipped and rank order is kept.
  if (!m_bReady) return;
  m_nBackupCount = 0;
  for (int i = 0; i < m_nCurCount && m_nBackupCount < sc_nHalf; ++i)
    if (!m_apPaths[i]->m_bFree) m_pBackup[m_nBackupCount++].copyFromOtherPath(m_apPaths[i]);
  m_nEnBackupCount = 0;
  for (int i = 0; i < m_nEnCount && m_nEnBackupCount < sc_nEnKeep; ++i)
    m_pEnBackup[m_nEnBackupCount++].copyFromOtherPath(m_apEn[i]);
  const t_slideConst& c = *m_pConst;
  const i32 saved[6] = {c.m_nGdCount, c.m_nGd30Count, c.m_nGd45Count, c.m_nGdTotalScore, c.m_nPrevSyllableId,
                        c.m_nGdPolylineLen};
  std::memcpy(m_aSaved, saved, sizeof m_aSaved);
}

void t_slidePathProcesser::recover() {
  if (!m_bReady) return;
  // Trial sorting may have permuted the table, so pointers go back to storage order and every slot
  // is emptied first; otherwise trial paths could remain behind the restored ones.
  for (int i = 0; i < sc_nPaths; ++i) {
    m_apPaths[i] = m_pStore + i;
    m_apPaths[i]->reSet();
  }
  for (int i = 0; i < m_nBackupCount; ++i) m_apPaths[i]->copyFromOtherPath(m_pBackup + i);
  m_nCurCount = m_nBackupCount;
  m_nNewCount = 0;
  for (int i = 0; i < sc_nEnPaths; ++i) {
    m_apEn[i] = m_pEnStore + i;
    m_apEn[i]->reSet();
  }
  for (int i = 0; i < m_nEnBackupCount; ++i) m_apEn[i]->copyFromOtherPath(m_pEnBackup + i);
  m_nEnCount = m_nEnBackupCount;
  t_slideConst& c = *m_pConst;
  c.m_nGdCount = m_aSaved[0];
  c.m_nGd30Count = m_aSaved[1];
  c.m_nGd45Count = m_aSaved[2];
  c.m_nGdTotalScore = m_aSaved[3];
  c.m_nPrevSyllableId = m_aSaved[4];
  c.m_nGdPolylineLen = m_aSaved[5];
}
