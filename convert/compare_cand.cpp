#include "convert/compare_cand.h"

#include <cmath>
#include <cstring>

#include "runtime/hybrid.h"
#include "runtime/parameters.h"

namespace {

// Larger key first.
int Higher(i64 a, i64 b) { return a > b ? 1 : a < b ? -1 : 0; }
// Smaller key first.
int Lower(i64 a, i64 b) { return a < b ? 1 : a > b ? -1 : 0; }

bool Has(u32 bits, u32 mask) { return (bits & mask) != 0; }

bool IsNameMode() {
  t_parameters* p = t_parameters::GetInstance();
  return p && p->IsNameMode();
}

int KindClass(const t_candEntry* e) {
  const u32 m = e->m_uArcMatchType;
  if ((Has(m, ARC_WHOLE) && !Has(m, ARC_PREFIX)) || Has(m, ARC_RANK_AS_WHOLE)) return 3;
  if (!Has(m, ARC_PREFIX_AT_END)) return 1;
  if (e->m_nWordBytes > 2 && Has(e->m_uCaAdjust, c_uCaApp)) return 3;
  if (e->m_eKeyboardType != c_nKeyboardNineKey) return 1;
  if (Has(e->m_uWordAttr, c_uAttrSysSpecial) || e->m_uCaUsrScored > 0 || e->m_uCaNgram > 0) return 3;
  return 2;
}

bool IsNameCand(const t_candEntry* e) {
  return Has(e->m_uWordAttr, c_uAttrNameBits) || e->m_eDictType == e_dictUsrContacts;
}

bool IsUsrRankedClass(u32 ft) { return ft == e_freqUsrRanked || ft == e_freqUsrRankedB; }

// Position among the emoticon and linked-syllable types; every other type
// goes before them.
int GroupRank(u32 type) {
  switch (type) {
    case e_dictSysCloudEmoticon:
      return 1;
    case e_dictUsrCloudEmoticon:
      return 2;
    case e_dictLinkedSyllable:
      return 3;
    case e_dictSysEmoticonB:
      return 4;
    default:
      return 0;
  }
}

int FreqClassRank(u32 ft) {
  switch (ft) {
    case e_freqEarly:
      return 0;
    case e_freqEarlier6:
      return 1;
    case e_freqLate:
      return 3;
    default:
      return 2;
  }
}

bool IsQuantifier(const t_candEntry* e) {
  return e->m_eDictType == e_dictQuantifier && e->m_pLinkArc &&
         e->m_pLinkArc->quantType != e_candQuantNotQuantifier;
}

// Among quantifiers: matches of the typed number filters first, ordered by
// their arc; the one-node up-to-0-or-1 reading last of them, the whole input
// read as a number before it, the others by start node.
int CompareQuantifiers(const t_candEntry* a, const t_candEntry* b) {
  const bool qa = IsQuantifier(a), qb = IsQuantifier(b);
  if (qa != qb) return qa ? 1 : -1;
  if (!qa) return 0;
  const t_candLinkArc& x = *a->m_pLinkArc;
  const t_candLinkArc& y = *b->m_pLinkArc;
  const bool fx = x.quantFlag != 0, fy = y.quantFlag != 0;
  if (fx != fy) return fx ? 1 : -1;
  if (!fx) return 0;
  const bool ox = x.length == 1 && x.quantType == e_candQuantUpTo01;
  const bool oy = y.length == 1 && y.quantType == e_candQuantUpTo01;
  if (int r = Lower(ox, oy)) return r;
  if (int r = Lower(x.quantType == e_candQuantWholeInput, y.quantType == e_candQuantWholeInput)) return r;
  return Lower(x.start, y.start);
}

bool HasUsrOrderKey(const t_candEntry* e) {
  const u32 ft = e->m_eFreqType;
  const bool ranked = ft == e_freqUsrRanked || ft == e_freqUsrRankedB || ft == e_freqUsrOrdered ||
                      ft == e_freqUsrOrderedB;
  return ranked && e->m_nUsrFreq != t_candEntry::sc_nNoFreq;
}

// Key of a single letter or digit: 2 x the unit, plus 65 unless lower case,
// so that a < A < b < B; other candidates come before them.
i64 LetterKey(const t_candEntry* e) {
  const u32 m = e->m_uArcMatchType;
  if (!Has(m, ARC_EN_OR_NUM | ARC_ENGLISH_WORD) || e->m_nWordBytes != 2 || !e->m_pWord) return -1;
  const u16 c = e->m_pWord[0];
  return 2 * static_cast<i64>(c) + (t_Hybrid::IsLower(c) ? 0 : 65);
}

// Scores that are not numbers rank below all numbers and equal to each other.
int CompareScore(float a, float b) {
  const bool na = std::isnan(a), nb = std::isnan(b);
  if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
  return a > b ? 1 : a < b ? -1 : 0;
}

// Whether every field the kind and class steps read is the same in both
// records (and neither is a quantifier, whose step reads its match as well):
// those steps then tie, and the order is decided by the user key, the sort
// score and the case alone. Records offered to one page are mostly of one
// class, so most ties of the score end here.
bool SameClass(const t_candEntry* a, const t_candEntry* b) {
  return a->m_uArcMatchType == b->m_uArcMatchType && a->m_eDictType == b->m_eDictType &&
         a->m_eFreqType == b->m_eFreqType && a->m_uWordAttr == b->m_uWordAttr && a->m_uCaAdjust == b->m_uCaAdjust &&
         a->m_eKeyboardType == b->m_eKeyboardType && a->m_uCaUsrScored == b->m_uCaUsrScored &&
         a->m_uCaNgram == b->m_uCaNgram && (a->m_nWordBytes > 2) == (b->m_nWordBytes > 2) &&
         a->m_eDictType != e_dictQuantifier;
}

// CompareCandByPosAndCase of two records of one class: their match bits and
// word class are the same, so whether each has a user order key turns on its
// value alone, the fuzzy bits tie, and both have a letter key or neither.
int CompareSameClass(const t_candEntry* a, const t_candEntry* b) {
  if (HasUsrOrderKey(a) || HasUsrOrderKey(b)) return CompareCandByPosAndCase(a, b);
  if (int r = Lower(a->m_sSortScore, b->m_sSortScore)) return r;
  if (!Has(a->m_uArcMatchType, ARC_EN_OR_NUM | ARC_ENGLISH_WORD)) return 0;
  return Lower(LetterKey(a), LetterKey(b));
}

}  // namespace

int CompareCandByKind(const t_candEntry* a, const t_candEntry* b) { return Higher(KindClass(a), KindClass(b)); }

int CompareCandByNameMode(const t_candEntry* a, const t_candEntry* b) {
  if (IsNameMode()) {
    if (int r = Higher(IsNameCand(a), IsNameCand(b))) return r;
    if (int r = Higher(a->m_eDictType == e_dictUsrContacts, b->m_eDictType == e_dictUsrContacts)) return r;
    const auto surname = [](const t_candEntry* e) {
      return IsNameCand(e) && Has(e->m_uWordAttr, c_uAttrNameBits) && Has(e->m_uWordAttr, c_uAttrNameC) &&
             e->m_eFreqType == e_freqPlain;
    };
    if (int r = Higher(surname(a), surname(b))) return r;
  }
  if (int r = Higher(IsUsrRankedClass(a->m_eFreqType), IsUsrRankedClass(b->m_eFreqType))) return r;
  if (int r = Lower(GroupRank(a->m_eDictType), GroupRank(b->m_eDictType))) return r;
  const auto early = [](const t_candEntry* e) {
    return e->m_eDictType == e_dictUsrOtherDevice || e->m_eFreqType == e_freqUsrOrderedB;
  };
  if (int r = Higher(early(a), early(b))) return r;
  if (int r = Lower(FreqClassRank(a->m_eFreqType), FreqClassRank(b->m_eFreqType))) return r;
  if (int r = CompareQuantifiers(a, b)) return r;
  return Lower(Has(a->m_uArcMatchType, ARC_LONGER_WORD), Has(b->m_uArcMatchType, ARC_LONGER_WORD));
}

int CompareCandByPosAndCase(const t_candEntry* a, const t_candEntry* b) {
  // Words with a user order key go first, the lower key first; the unset
  // value is above every key.
  const i64 ka = HasUsrOrderKey(a) ? a->m_nUsrFreq : static_cast<i64>(t_candEntry::sc_nNoFreq);
  const i64 kb = HasUsrOrderKey(b) ? b->m_nUsrFreq : static_cast<i64>(t_candEntry::sc_nNoFreq);
  if (int r = Lower(ka, kb)) return r;
  if (int r = Lower(a->m_sSortScore, b->m_sSortScore)) return r;
  if (int r = Lower(Has(a->m_uArcMatchType, ARC_FUZZY), Has(b->m_uArcMatchType, ARC_FUZZY))) return r;
  return Lower(LetterKey(a), LetterKey(b));
}

int CompareFreqCand(bool forAssoc, const t_candEntry* a, const t_candEntry* b) {
  if (a == b) return 0;
  if (forAssoc) {
    if (int r = Lower(static_cast<u32>(a->m_nAssocLevel), static_cast<u32>(b->m_nAssocLevel))) return r;
  }
  if (int r = CompareScore(a->m_fScore, b->m_fScore)) return r;
  if (SameClass(a, b)) return CompareSameClass(a, b);
  if (int r = CompareCandByKind(a, b)) return r;
  if (int r = CompareCandByNameMode(a, b)) return r;
  return CompareCandByPosAndCase(a, b);
}

int FixPosCompare(const t_candEntry* a, const t_candEntry* b) {
  if (int r = Lower(a->m_nFixPos, b->m_nFixPos)) return r;
  if (int r = Lower(a->m_sSortScore, b->m_sSortScore)) return r;
  return Higher(a->m_nUsrFreq, b->m_nUsrFreq);
}

int FixWordCompare(const t_candEntry* a, const t_candEntry* b) {
  if (a->m_nWordBytes != b->m_nWordBytes) return 1;
  if (a->m_nWordBytes <= 0) return 0;
  if (!a->m_pWord || !b->m_pWord) return a->m_pWord == b->m_pWord ? 0 : 1;
  return std::memcmp(a->m_pWord, b->m_pWord, static_cast<size_t>(a->m_nWordBytes));
}
