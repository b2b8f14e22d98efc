/*
 * Flattens a letter path into a record that no longer depends on the path or its key nodes, then
 * matches that record against syllable filters, strips leading syllables and exports it to the
 * syllable network.
 */
#include "slide/slide_result_path.h"

#include <cstring>

#include "slide/coord_processer.h"
#include "slide/slide_path.h"

void t_slideResultPath::copyFromSlidePath(const t_slidePath& path) {
  // Zeroing the whole record clears unused array tails and leaves m_nPunish at 0. The raw memset
  // is valid because the type is trivially copyable.
  std::memset(this, 0, sizeof *this);
  m_nLetterCount = path.m_nKeyCount;
  for (int i = 0; i < path.m_nKeyCount && i < sc_nMaxLetters; ++i) {
    const t_slidePathNode& n = path.m_aNodes[i];
    const char c = static_cast<char>(n.m_pNode->m_cKey);
    // A turning 'n', code 110, is stored as 'N', code 78; digits stay unchanged.
    m_aLetters[i] = n.m_bTurning && c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    m_aPositions[i] = n.m_pNode->m_nPosition;
    m_aPoints[i] = n.m_pNode->m_nPointNumber;
  }
  m_nPyIdCount = path.m_nPyIdCount;
  for (int i = 0; i < path.m_nPyIdCount && i < sc_nMaxIds; ++i) m_aPyIds[i] = path.m_aPyIds[i];
  m_nKeyDisScore = path.m_nKeyDisScore;
  m_nGdDeficit = path.m_nGdDeficit;
  m_nLangScore = path.m_nLangScore;
  m_nGeoScore = path.m_nGeoScore;
  m_nFinalScore = path.m_nFinalScore;
  m_nLenDiffScore = path.m_nLenDiffScore;
  m_nEnPos = path.m_nEnPos;
}

bool t_slideResultPath::IsPathFit2Filters(const t_SlideFilterSyllableInfo* filters, int n) const {
  if (n < 1) return true;
  if (!filters || m_nPyIdCount < n) return false;
  for (int i = 0; i < n; ++i)
    if (m_aPyIds[i] != filters[i].pyId) return false;
  return true;
}

bool t_slideResultPath::AdjustPathPyidsByFilterCount(int n) {
  if (n == 0) return true;
  if (n < 0 || n > m_nPyIdCount) return false;
  // The ranges can overlap, hence memmove. Removing one id from 5, 7, 9 leaves 7, 9, 0 with a
  // count of 2.
  std::memmove(m_aPyIds, m_aPyIds + n, sizeof(u16) * static_cast<size_t>(m_nPyIdCount - n));
  std::memset(m_aPyIds + (m_nPyIdCount - n), 0, sizeof(u16) * static_cast<size_t>(n));
  m_nPyIdCount = static_cast<u16>(m_nPyIdCount - n);
  return true;
}

void t_slideResultPath::ToSeam(t_slideResPath& out) const {
  out = t_slideResPath();
  out.letterCount = m_nLetterCount;
  out.syllableCount = m_nPyIdCount;
  for (int i = 0; i < m_nPyIdCount && i < sc_nMaxIds; ++i) out.pyIds[i] = m_aPyIds[i];
  out.score = m_nPunish;
  for (int i = 0; i < m_nLetterCount && i < sc_nMaxLetters; ++i) out.letterPoints[i] = m_aPoints[i];
}
