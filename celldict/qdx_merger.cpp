/*
 * Combines what the readers of a build hand out. Attach sets up one reader per file; then words
 * are merged by repeatedly taking the smallest waiting one, attached records are passed through
 * file by file, and deleted words are gathered into one sorted list. The streams have to be asked
 * for in that order, because a reader refuses a later section until its earlier ones are drained.
 * Refusals go through Fail, which keeps the first reason.
 */
#include "celldict/qdx_merger.h"

#include <algorithm>
#include <new>

#include "runtime/lstring.h"

t_qdxMerger_ng::t_qdxMerger_ng(int fileCount) : m_nFileCount(fileCount < 0 ? 0 : fileCount), m_nActive(m_nFileCount) {}

t_qdxMerger_ng::~t_qdxMerger_ng() {
  // The readers live in the build heap; only their destructors run here.
  if (m_pParsers)
    for (int i = 0; i < m_nFileCount; ++i) m_pParsers[i].~t_qdxParser_ng();
  m_pParsers = nullptr;
  m_nFileCount = 0;
  m_nActive = 0;
}

// The file index is stored together with the first reason, so that the two describe the same
// failure.
bool t_qdxMerger_ng::Fail(e_cellBuildError e, int file) {
  if (m_eError == e_cellOk) {
    m_eError = e;
    m_nFailedFile = file;
  }
  return false;
}

bool t_qdxMerger_ng::Attach(t_fileRead* const* files, const i32* ids, s_cellDictOutput* output, t_heap* heap,
                            int hotIndex) {
  if (m_nFileCount == 0) return Fail(e_cellNoFiles);
  if (!heap || !files) return Fail(e_cellNoHeap);
  if (m_pParsers) return Fail(e_cellNotAttached);  // attached once only
  void* mem = heap->Alloc(static_cast<size_t>(m_nFileCount) * sizeof(t_qdxParser_ng));
  if (!mem) return Fail(e_cellNoMemory);
  m_pParsers = static_cast<t_qdxParser_ng*>(mem);
  // All readers are constructed before the first one attaches: the destructor runs over
  // m_nFileCount of them, also after an attach has failed halfway.
  for (int i = 0; i < m_nFileCount; ++i) {
    new (&m_pParsers[i]) t_qdxParser_ng(heap);
    m_pParsers[i].SetPyTree(m_pPyTree);
  }
  m_nEstimatedWords = 0;
  m_nEstimatedAttached = 0;
  for (int i = 0; i < m_nFileCount; ++i) {
    if (!m_pParsers[i].Attach(files[i], ids ? ids[i] : 0, output, i == hotIndex)) return Fail(e_cellAttachFailed, i);
    m_nEstimatedWords += m_pParsers[i].GetWordCount();
    m_nEstimatedAttached += m_pParsers[i].GetAttachedCount();
  }
  m_nCurAttached = 0;
  m_nActive = m_nFileCount;
  return true;
}

bool t_qdxMerger_ng::GetErrorQdxIdOfWordCountNoMatch(u32& id) const {
  if (!m_bHasErrorId) return false;
  id = m_nErrorFileId;
  return true;
}

namespace {

// Pinyin first, then text; a missing string never wins.
int CompareHeads(const ExtDictMem_WordRaw_ng& a, const ExtDictMem_WordRaw_ng& b) {
  const int c = n_lstring::Compare(a.m_pPinyin, b.m_pPinyin);
  return c ? c : n_lstring::Compare(a.m_pWord, b.m_pWord);
}

}  // namespace

i64 t_qdxMerger_ng::GetAllWord(ExtDictMem_WordRaw_ng* output, i64 capacity, t_heap* heap) {
  if (!m_pParsers) return Fail(e_cellNotAttached), -1;
  if (!heap || m_nActive == 0) return Fail(e_cellNoHeap), -1;
  t_heap scratch(heap);
  if (!scratch.GetPool()) return Fail(e_cellNoHeap), -1;
  const size_t k = static_cast<size_t>(m_nActive);
  auto* heads = static_cast<ExtDictMem_WordRaw_ng*>(heap->Alloc(k * sizeof(ExtDictMem_WordRaw_ng)));
  auto* counts = static_cast<i64*>(scratch.Alloc(k * sizeof(i64)));
  auto* live = static_cast<int*>(scratch.Alloc(k * sizeof(int)));  // readers still handing out, build order
  if (!heads || !counts || !live) return Fail(e_cellNoMemory), -1;

  // Handing out fewer words than the header states is no failure: with 10 stated and 8 handed out,
  // the file's id is noted and the merge goes on. A later such file replaces the id.
  auto retire = [&](int reader, i64 handed) {
    if (handed != m_pParsers[reader].GetWordCount()) {
      m_bHasErrorId = true;
      m_nErrorFileId = m_pParsers[reader].GetId();
    }
  };
  int active = 0;
  for (int i = 0; i < m_nFileCount; ++i) {
    ExtDictMem_WordRaw_ng h;
    const int r = m_pParsers[i].GetNextMinWord(h, heap);
    if (r < 0) return Fail(e_cellReaderFailed, i), -1;
    if (r == 0) {
      retire(i, 0);
      continue;
    }
    heads[active] = h;
    counts[active] = 1;
    live[active] = i;
    ++active;
  }

  i64 written = 0;
  // The refill follows the write in the same pass, so with capacity equal to the headers' total a
  // reader is still asked once past its last word and is retired before the loop ends.
  while (active > 0 && written < capacity) {
    int m = 0;
    // Strictly smaller only, so that ties keep the reader earliest in build order.
    for (int j = 1; j < active; ++j)
      if (CompareHeads(heads[m], heads[j]) > 0) m = j;
    output[written++] = heads[m];
    const int reader = live[m];
    const int r = m_pParsers[reader].GetNextMinWord(heads[m], heap);
    if (r < 0) return Fail(e_cellReaderFailed, reader), -1;
    if (r > 0) {
      ++counts[m];
      continue;
    }
    retire(reader, counts[m]);
    // Shifting keeps live in build order, on which the tie rule rests: when reader 0 of 0, 1, 2
    // ends, 1, 2 remain, whereas moving the last entry into the gap would put 2 ahead of 1.
    for (int j = m + 1; j < active; ++j) {
      heads[j - 1] = heads[j];
      counts[j - 1] = counts[j];
      live[j - 1] = live[j];
    }
    --active;
  }
  m_nActive = active;
  return written;
}

int t_qdxMerger_ng::GetNextAttached(ExtDictMem_AttachedRaw_ng& record, t_heap* heap) {
  if (!heap) return 0;
  if (!m_pParsers) return Fail(e_cellNotAttached), -1;
  while (m_nCurAttached < m_nFileCount) {
    t_qdxParser_ng& p = m_pParsers[m_nCurAttached];
    if (p.GetNextAttached(record, heap) == 1) return 1;
    // A reader answers 0 both when it is drained and when it fails; its error tells the two apart.
    if (p.GetError() != t_qdxParser_ng::e_qdxOk) return Fail(e_cellReaderFailed, m_nCurAttached), -1;
    ++m_nCurAttached;
  }
  return 0;
}

// The sort, the duplicate check and the search all rely on this one order: units 5 9 come before 5
// 9 1, and both before 6.
int t_qdxMerger_ng::CompareDelWord_L(const u8* a, const u8* b) {
  const int la = n_lstring::UnitLen(a), lb = n_lstring::UnitLen(b);
  const int n = la < lb ? la : lb;
  for (int i = 0; i < n; ++i) {
    const u16 x = n_lstring::UnitAt(a, i), y = n_lstring::UnitAt(b, i);
    if (x != y) return x < y ? -1 : 1;
  }
  return la == lb ? 0 : (la < lb ? -1 : 1);
}

bool t_qdxMerger_ng::GetAllDelWords(t_heap* heap) {
  if (!heap) return Fail(e_cellNoHeap);
  if (!m_pParsers) return Fail(e_cellNotAttached);
  i64 total = 0;
  for (int i = 0; i < m_nFileCount; ++i) total += m_pParsers[i].GetDelWordCount();
  m_pDelWords = nullptr;
  m_nDelWords = 0;
  if (total == 0) return true;
  if (total > c_nMaxDelWords) return Fail(e_cellTooManyDelWords);
  auto* list = static_cast<ExtDictMem_DelWord_ng*>(heap->Alloc(static_cast<size_t>(total) * sizeof(ExtDictMem_DelWord_ng)));
  if (!list) return Fail(e_cellNoMemory);
  i64 n = 0;
  for (int i = 0; i < m_nFileCount; ++i) {
    for (i32 k = 0; k < m_pParsers[i].GetDelWordCount(); ++k) {
      ExtDictMem_DelWord_ng w;
      // The loop asks for no more words than the header states, so an answer of 0 is a failure
      // here too.
      if (m_pParsers[i].GetNextDelWord(w, heap) != 1) return Fail(e_cellReaderFailed, i);
      list[n++] = w;
    }
  }
  // Sorting once and dropping neighbours keeps this n log n however many files repeat a word.
  std::stable_sort(list, list + n, [](const ExtDictMem_DelWord_ng& a, const ExtDictMem_DelWord_ng& b) {
    return CompareDelWord_L(a.m_pWord, b.m_pWord) < 0;
  });
  // Compacts in place: equal words are neighbours after the sort and kept never passes i, so A A B
  // becomes A B with kept 2. Of equal words the earliest in build order survives.
  i64 kept = 0;
  for (i64 i = 0; i < n; ++i)
    if (kept == 0 || CompareDelWord_L(list[kept - 1].m_pWord, list[i].m_pWord) != 0) list[kept++] = list[i];
  m_pDelWords = list;
  m_nDelWords = static_cast<i32>(kept);
  return true;
}

int t_qdxMerger_ng::FindInsertPosOfDelList(const u8* word, bool& found) const {
  found = false;
  if (!word) return -1;
  if (m_nDelWords == 0) return 0;
  // Entries below low sort before word, those above high after it. In the list B D F, looking for
  // E tries D, then F, and ends with low 2; looking for D also answers 2, but with found set.
  int low = 0, high = m_nDelWords - 1;
  while (low <= high) {
    const int mid = low + (high - low) / 2;
    const int c = CompareDelWord_L(word, m_pDelWords[mid].m_pWord);
    if (c == 0) {
      found = true;
      return mid + 1;
    }
    if (c > 0)
      low = mid + 1;
    else
      high = mid - 1;
  }
  return low;
}
