#include "slide/qp_spliter.h"

#include <cstring>

#include "slide/coord_processer.h"
#include "slide/py_tree_in_hash_map.h"
#include "slide/slide_const.h"
#include "slide/slide_language_model.h"

namespace {

u16 SatAdd16(u32 a, u32 b) {
  const u32 s = a + b;
  return static_cast<u16>(s > t_qpSpliter::sc_nMaxScore ? t_qpSpliter::sc_nMaxScore : s);
}

u8 CutValue(i32 lastId, int id) {
  const i_slideLanguageModel* lm = GetSlideLanguageModel();
  if (!lm) return 0;
  if (lastId >= 0) return lm->GetbgmLM(static_cast<short>(lastId), static_cast<short>(id));
  const t_slideConst* c = t_slideConst::Instance();
  const i32 prev = c ? c->m_nPrevSyllableId : -1;
  if (prev != -1) return lm->GetbgmLM(static_cast<short>(prev), static_cast<short>(id));
  return lm->GetugmLM(static_cast<short>(id));
}

}  // namespace

void t_qpSpliter::qpSpliterPath::Clear() {
  m_aMask[0] = m_aMask[1] = 0;
  m_nScore = 0;
  m_nLastId = -1;
  std::memset(m_szPending, 0, sizeof m_szPending);
  m_nPendingLen = 0;
  m_nNewest = sc_nNoLetter;
}

void t_qpSpliter::reset() {
  for (qpSpliterPath& p : m_aSplits) p.Clear();
  m_nCount = 1;
}

u16 t_qpSpliter::SortKey(const qpSpliterPath& p) {
  return p.m_nPendingLen ? SatAdd16(p.m_nScore, t_slideConst::ms_cnFinalTailJpLangScore) : p.m_nScore;
}

int t_qpSpliter::AddLetter(char letter) {
  qpSpliterPath cand[sc_nMaxCandidates];
  int n = 0;
  for (int s = 0; s < m_nCount; ++s) {
    qpSpliterPath p = m_aSplits[s];
    // No spelling is longer than six letters: a seventh pending letter can
    // start nothing.
    if (p.m_nPendingLen >= sc_nMaxPending) continue;
    p.m_szPending[p.m_nPendingLen++] = letter;
    p.m_szPending[p.m_nPendingLen] = 0;
    p.m_nNewest = static_cast<u8>(p.m_nNewest + 1);
    const short id = GetPyid(p.m_szPending);
    if (id == t_pyTreeInHashMap::sc_nAbsent) continue;
    cand[n++] = p;
    if (id >= 0) {
      qpSpliterPath cut = p;
      if (cut.m_nNewest < 64) cut.m_aMask[cut.m_nNewest >> 5] |= 1u << (cut.m_nNewest & 31);
      cut.m_nScore = SatAdd16(cut.m_nScore, CutValue(cut.m_nLastId, id));
      cut.m_nLastId = id;
      std::memset(cut.m_szPending, 0, sizeof cut.m_szPending);
      cut.m_nPendingLen = 0;
      cand[n++] = cut;
    }
  }
  // Stable insertion sort: equal keys keep the order they were made in.
  for (int i = 1; i < n; ++i) {
    const qpSpliterPath x = cand[i];
    const u16 k = SortKey(x);
    int j = i - 1;
    while (j >= 0 && SortKey(cand[j]) > k) {
      cand[j + 1] = cand[j];
      --j;
    }
    cand[j + 1] = x;
  }
  m_nCount = n < sc_nMaxSplits ? n : sc_nMaxSplits;
  for (int i = 0; i < m_nCount; ++i) m_aSplits[i] = cand[i];
  return 1;
}

bool t_qpSpliter::GetSpliterBaseLangScoreByIndex(int i, int& score) const {
  if (i < 0 || i >= m_nCount) return false;
  score = m_aSplits[i].m_nScore;
  return true;
}

bool t_qpSpliter::GetTailUnsplitedPinyinLenByIndex(int i, int& length) const {
  if (i < 0 || i >= m_nCount) return false;
  length = m_aSplits[i].m_nPendingLen;
  return true;
}

bool t_qpSpliter::IsSpliterIndexQP(int i) const {
  return i >= 0 && i < m_nCount && m_aSplits[i].m_nPendingLen == 0;
}

bool t_qpSpliter::getPyids(int i, const t_slidePathNode* nodes, int nodeCount, short* ids, int& idCount) const {
  idCount = 0;
  if (i < 0 || i >= m_nCount) return false;
  const qpSpliterPath& p = m_aSplits[i];
  if ((p.m_aMask[0] == 0 && p.m_aMask[1] == 0) || nodeCount < 1 || !nodes) return true;
  char buf[sc_nMaxPending + 1] = {};
  int len = 0;
  for (int j = 0; j < nodeCount; ++j) {
    if (len >= sc_nMaxPending) return false;
    const t_coordProcessRes* node = nodes[j].m_pNode;
    buf[len++] = node ? static_cast<char>(node->m_cKey) : 0;
    buf[len] = 0;
    if (p.IsCut(j)) {
      if (idCount >= sc_nMaxIds) return false;
      ids[idCount++] = GetPyid(buf);
      len = 0;
      buf[0] = 0;
    }
  }
  return true;
}

short t_qpSpliter::GetPyid(const char* spelling) {
  const t_pyTreeInHashMap* h = t_pyTreeInHashMap::Instance();
  return static_cast<short>(h ? h->Find(spelling) : t_pyTreeInHashMap::sc_nAbsent);
}
