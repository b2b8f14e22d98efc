// Ranking values and filters of the candidate loader.
#include <cmath>
#include <limits>

#include "convert/candidate_ranking.h"
#include "convert/entry_loader.h"
#include "dict/name_data.h"
#include "dict/single_word_sys.h"
#include "dict/sys_dict.h"
#include "dict/usr_dict_set.h"
#include "runtime/lstring.h"
#include "runtime/parameters.h"
#include "dict/cell_dict_services.h"

namespace {

// A user-ranked app word: CalculateUsrFreq(2 x f, t) + this.
constexpr int c_nAppUsrRankShift = 138 - 200;
// Without a main user dictionary the app word ranks as (2, 100).
constexpr u32 c_nAppDefaultFreq = 2;
// With a user dictionary set but no main dictionary, CalculateUsrFreq gets 2 x 2 = 4 and 100, and
// the shift of -62 is added to its answer.
constexpr u32 c_nAppDefaultTime = 100;
// Costs of letters and symbols typed as such.
constexpr int c_nLetterCost = 2047;
constexpr int c_nDigitUnderCalcCost = 128;
constexpr int c_nSymbolCost = 256;
// Slide words above this frequency carry the slide extra.
constexpr int c_nSlideExtraFrom = 450;

// Reads past the end, and reads of a null list, give 0, so callers may index without checking the
// length first. A negative index is not caught.
u16 IdAt(const u8* ids, int i) { return ids && i < n_lstring::UnitLen(ids) ? n_lstring::UnitAt(ids, i) : 0; }
int IdCount(const u8* ids) { return ids ? n_lstring::UnitLen(ids) : 0; }

}  // namespace

// Clamps instead of casting, since a plain cast would wrap: 40000 becomes 32767, not -25536, which
// would turn a high cost into a very low one.
i16 SaturateSortScore(i64 wide) {
  if (wide > std::numeric_limits<i16>::max()) return std::numeric_limits<i16>::max();
  if (wide < std::numeric_limits<i16>::min()) return std::numeric_limits<i16>::min();
  return static_cast<i16>(wide);
}

i32 SaturateUsrRank(i64 wide) {
  // sc_nNoFreq is kept out of the results, so a computed rank can't be mistaken for that marker
  // value.
  if (wide >= t_candEntry::sc_nNoFreq) return t_candEntry::sc_nNoFreq - 1;
  if (wide < std::numeric_limits<i32>::min()) return std::numeric_limits<i32>::min();
  return static_cast<i32>(wide);
}

namespace {

// A system word whose mask names the running application's category: with
// user words on the first page it takes the user's rank, else its cost is
// scaled down; a word that only abbreviates what was typed keeps its cost
// scaled. Answers the cost.
i64 RankForAppCategory(t_candEntry* e, u32 category, bool one, const t_pysArc& arc, bool firstPageUsr,
                       t_usrDictInterface* usr, i64 cost) {
  // A single character keeps its cost when its arc lacks ARC_WHOLE; a longer word does when its
  // arc is a prefix match without ARC_PREFIX_AT_END.
  const bool keepsPlain =
      (one && !arc.Has(ARC_WHOLE)) || (!one && arc.Has(ARC_PREFIX) && !arc.Has(ARC_PREFIX_AT_END));
  if (firstPageUsr && !keepsPlain) {
    e->m_eFreqType = e_freqUsrRanked;
    u32 f = c_nAppDefaultFreq;
    u32 t = c_nAppDefaultTime;
    if (usr && usr->GetDict(e_usrDictMain)) usr->GetDict(e_usrDictMain)->GetFreqAndTime(f, t);
    // The remainder keeps the doubled value within 16 bits: f = 40000 gives 7232, doubled 14464.
    // The largest result is 65534.
    const u16 doubled = static_cast<u16>(2 * (f % 32768));
    // With no user dictionary set at all the rank is 0, so the stored value is just the shift,
    // -62.
    const int rank = usr ? usr->CalculateUsrFreq(doubled, t) : 0;
    e->m_nUsrFreq = SaturateUsrRank(static_cast<i64>(rank) + c_nAppUsrRankShift);
  } else {
    cost = static_cast<i64>(static_cast<double>(cost) * n_candRanking::AppCategoryScale(category, one));
  }
  if (category == e_appCatName) e->m_uWordAttr |= c_uAttrName;
  // The mask keeps 15 bits, so the value stored in the signed field is never negative.
  e->m_aSingleInfo[c_nSingleInfoAppCategory] = static_cast<i16>(category & 0x7FFF);
  e->m_uCaAdjust |= c_uCaAppCategory;
  return cost;
}

}  // namespace

bool t_entryLoader::PosFilterByFreq(u32 matchType, i64 sortScore) {
  // Both conditions are needed: a strong-key match passes at any cost, and a weak-key one whose
  // cost equals the limit still passes.
  return (matchType & ARC_WEAK_KEY) != 0 && sortScore > sc_sPosFilterLimit;
}

void t_entryLoader::SetEntryCompMatchLen(t_candEntry* e, int endNode, bool isSentence) {
  if (!e) return;
  e->m_nMatchLen = endNode;
  if ((e->m_uArcMatchType & ARC_SLIDE) || isSentence) {
    const int len = t_parameters::GetInstance()->CalSlideMatchCompLen(endNode, false);
    e->m_nMatchLen = len;
    // A sentence whose computed length falls short of its end node is flagged as a slide match, so
    // later tests of ARC_SLIDE on this entry see it as one.
    if (isSentence && len < endNode) e->m_uArcMatchType |= ARC_SLIDE;
  }
  // The context adjuster re-scores only words that span the whole input, in
  // input units as the conversion counts them.
  e->m_nCoverLen = e->m_nMatchLen;
}

void t_entryLoader::SetEntrySlideInfo(t_candEntry* e, const t_pysArc* arc) {
  if (!e || !arc || !arc->pSlideInfo || !arc->Has(ARC_SLIDE)) return;
  const u32 syllables = e->m_pPyIds ? static_cast<u32>(n_lstring::UnitLen(e->m_pPyIds)) : 0;
  // With fewer slide records than syllables, the entry's pointer is left as it was, so a reader
  // going syllable by syllable can't run past the array.
  if (syllables > arc->slideInfoCount) return;
  // The entry borrows the arc's array without copying it, so the array must outlive the entry's
  // use of it.
  e->m_pSlideInfo = const_cast<t_SlideInfo*>(arc->pSlideInfo);
}

// False means the word is to be dropped. m_sSortScore is then not written, though the application
// category step may already have changed other fields.
bool t_entryLoader::CalcSysEntryScore(t_candEntry* e, u32 wordId, u16 freq, u8 appMask, int chars,
                                      const t_pysArc* arc) {
  const t_parameters& params = *t_parameters::GetInstance();
  i64 base = freq;
  // In name mode the name score replaces the frequency as the base cost. The slide test further
  // down still looks at the original freq.
  if (params.IsNameMode() && (e->m_uWordAttr & c_uAttrNameBits) && m_sources.nameData && m_sources.sysDict) {
    base = m_sources.nameData->FindNameScore(m_sources.sysDict->ConvertOffset(wordId));
  }
  i64 cost = base + arc->prKey + n_candRanking::AbbreviationPenalty(arc->matchType, e->m_eKeyboardType);

  const u32 category = params.GetAppCategoryID();
  // A bit test: a category of 0 never matches, whatever the mask.
  if (category & appMask) {
    cost = RankForAppCategory(e, category, chars == 1, *arc, m_nFirstPageUsr[0] != 0, m_sources.usrDict, cost);
  }

  // From here the cost is assigned, not added to, so the penalties and category scaling gathered
  // above are discarded for these characters.
  if (chars == 1 && arc->Has(ARC_EN_OR_NUM)) {
    if (m_bHasQuantifiers) return false;
    const u16 first = IdAt(e->m_pPyIds, 0);
    if (params.GetInputType() == INPUT_PINYIN_CALC && first >= c_nDigitIdBase && first < c_nSymbolId) {
      cost = c_nDigitUnderCalcCost;
      e->m_fScore = 1.0f;
    } else {
      cost = c_nLetterCost;
      e->m_fScore = 0;
    }
  }
  if (chars == 1 && arc->Has(ARC_PER_UNIT) && params.GetInputType() == INPUT_PINYIN_INTERNAL &&
      IdAt(e->m_pPyIds, 0) == c_nSymbolId) {
    cost = c_nSymbolCost;
    e->m_fScore = 1.0f;
  }
  // This comes after the fixed costs, so they can carry the extra too. A freq of 450 adds nothing;
  // 451 adds the penalty.
  if (arc->Has(ARC_SLIDE) && freq > c_nSlideExtraFrom) cost += arc->penalty;
  e->m_sSortScore = SaturateSortScore(cost);
  return true;
}

// ---- Filters --------------------------------------------------------------------

int t_entryLoader::GetChineseCharactersCount(const t_candEntry* e) {
  if (!e) return 0;
  int n = 0;
  const int ids = IdCount(e->m_pPyIds);
  for (int i = 0; i < ids; ++i) {
    // Ids above c_nMaxPinyinId, such as those of letters and digits, are not counted, so a word
    // made only of them counts 0.
    if (IdAt(e->m_pPyIds, i) <= c_nMaxPinyinId) ++n;
  }
  return n;
}

// True means reject. Words with no or one pinyin syllable pass even when the filter is on.
bool t_entryLoader::CheckSingleFilter(const t_candEntry* e, bool restrict) const {
  if (!m_bSingleFilter && !restrict) return false;
  return GetChineseCharactersCount(e) > 1;
}

bool t_entryLoader::CheckStrokeFilter(u16 firstChar, short firstId) const {
  if (m_eStrokeFilter == e_strokeNone) return false;
  u8 stroke = m_sources.sysDict ? m_sources.sysDict->GetHzStroke(firstChar) : 0;
  // A stroke of 0 from the system dictionary leads to a second lookup among the characters of the
  // first syllable, provided its id is a valid pinyin id.
  if (stroke == 0 && firstId >= 0 && firstId <= static_cast<short>(c_nMaxPinyinId) && m_sources.singleWord) {
    const u8* entries = nullptr;
    const int n = m_sources.singleWord->GetChars(firstId, entries);
    bool found = false;
    for (int i = 0; i < n && entries; ++i) {
      if (t_sysDict_SingleWord::EntryChar(entries, i) == firstChar) {
        stroke = t_sysDict_SingleWord::EntryFirstStroke(entries, i);
        found = true;
        break;
      }
    }
    // The table was consulted and doesn't list the character under this syllable, so it is
    // rejected whatever stroke is asked for.
    if (!found) return true;
  }
  return stroke != m_eStrokeFilter;
}

// True means reject: the input shows a capital where the word has a different unit.
bool t_entryLoader::CheckUpperLetterFilter(const t_candEntry* e) {
  if (!e || !e->m_pWord) return false;
  const t_parameters& params = *t_parameters::GetInstance();
  const int n = IdCount(e->m_pPyIds);
  const int units = e->m_nWordBytes / 2;
  for (int i = 0; i < n && i < units; ++i) {
    const u16 id = IdAt(e->m_pPyIds, i);
    if (id < c_nLetterIdBase || id >= c_nDigitIdBase) continue;
    const u16 end = IdAt(e->m_pPySegments, i);
    if (end == 0) continue;
    // Segments hold end positions, so end - 1 is the syllable's last input unit: an end of 3 asks
    // about unit 2. If that shows 'B' and the word has 'b', the word is rejected.
    const u16 shown = params.GetSingleFilterShow(end - 1u, ARC_EN_OR_NUM);
    if (shown >= 'A' && shown <= 'Z' && shown != e->m_pWord[i]) return true;
  }
  return false;
}

bool t_entryLoader::IsCandAndDictMatch(u32 type, const u16* word, int wordUnits, const u8* ids) {
  if (!word || wordUnits <= 0) return false;
  const bool marked = wordUnits >= 3 && word[0] == '\\' && word[1] == 'u' && word[2] == 'e';
  if (marked) {
    // Marked text is accepted from these four types only; e_dictPicture and e_dictUsrPictureChat
    // pass below only without the marker.
    return type == e_dictSysEmoticon || type == e_dictUsrPicture || type == e_dictSysCloudEmoticon ||
           type == e_dictUsrCloudEmoticon;
  }
  switch (type) {
    case e_dictUsrPicture:
    case e_dictSysEmoticon:
    case e_dictPicture:
    case e_dictUsrPictureChat:
    case e_dictSysCloudEmoticon:
    case e_dictUsrCloudEmoticon:
      return true;
    default:
      // Ordinary words need one text unit per syllable id. Null ids count as 0 and so never match.
      return wordUnits == IdCount(ids);
  }
}

// True means keep, the opposite sense to the Check...Filter methods.
bool t_entryLoader::CheckUMCand(const t_candEntry* e) {
  if (!e) return false;
  const t_parameters& params = *t_parameters::GetInstance();
  const t_compInfo& comp = params.GetCompInfo();
  const int n = IdCount(e->m_pPyIds);
  int start = 0;
  for (int i = 0; i < n; ++i) {
    const u16 id = IdAt(e->m_pPyIds, i);
    const int end = IdAt(e->m_pPySegments, i);
    // Ends are cumulative: with segments 2 and 5, the first syllable covers units 0 and 1, the
    // second units 2 to 4.
    for (int pos = start; pos < end && pos < c_nMaxInputUnits; ++pos) {
      const u16 c = params.GetInputChar(static_cast<unsigned>(pos));
      // A typed digit must be covered by a digit id; a unit in symbol mode accepts letter, digit
      // and symbol ids but no pinyin id.
      if (t_Hybrid::IsNumber(c) && !(id >= c_nDigitIdBase && id < c_nSymbolId)) return false;
      if (comp.GetInputMode(pos, false) == KEYBOARD_STATE_SYMBOL && !(id >= c_nLetterIdBase && id <= c_nSymbolId)) return false;
    }
    start = end;
  }
  // A syllable the user chose must be one unit standing for this very id.
  const int filters = comp.GetSyllableFilterCount(false);
  for (int f = 0; f < filters; ++f) {
    const t_SyllableFilterInfo info = comp.GetSyllableFilterInfo(static_cast<u32>(f), false);
    for (int i = 0; i < n; ++i) {
      const int end = IdAt(e->m_pPySegments, i);
      const int from = i == 0 ? 0 : IdAt(e->m_pPySegments, i - 1);
      // Skips syllables that don't overlap the chosen range. Both ranges are half-open, so ones
      // that merely touch don't count.
      if (end <= info.m_nStart || from >= info.m_nEnd) continue;
      const u16 id = IdAt(e->m_pPyIds, i);
      if (info.m_nEnd - info.m_nStart != 1 || id < info.m_nFirstId || id >= info.m_nEndId) return false;
    }
  }
  return true;
}

bool t_entryLoader::SameSymbolOk(const t_candEntry* e) const {
  if (!(e->m_uArcMatchType & ARC_PER_UNIT)) return true;
  // The shown text, one unit a syllable: a copy, since the check may write
  // into it, sized for every syllable a candidate can have and passed with
  // that size so that no syllable count read from a dictionary reaches past it.
  constexpr u32 c_nShownUnits = 64;
  u16 shown[c_nShownUnits] = {};
  const u32 units = e->m_pWord && e->m_nWordBytes > 0 ? static_cast<u32>(e->m_nWordBytes) / 2 : 0;
  for (u32 i = 0; i < units && i < c_nShownUnits; ++i) shown[i] = e->m_pWord[i];
  return t_parameters::GetInstance()->GetSameSymbol(e->m_pPyIds, e->m_pPySegments, shown, c_nShownUnits);
}

bool t_entryLoader::ShownBefore(const t_candEntry* e) const {
  // AnyShown spares the lookup on a first page. Despite its name, CheckAndAddWordKey doesn't
  // record this word; it only takes in a page kept earlier.
  return e->m_pWord && m_shown.AnyShown() && m_shown.CheckAndAddWordKey(e->m_pWord, e->m_nWordBytes, e->m_eDictType);
}

// True means the candidate is to be dropped; false lets it through. The entry must not be null,
// and its match length must be set beforehand, since the break check reads it.
bool t_entryLoader::IsSysCandAllowed(const t_candEntry* e, u8 firstStroke, bool restrict, bool checkShown) const {
  const t_parameters& params = *t_parameters::GetInstance();
  if (CheckSingleFilter(e, restrict)) return true;
  if ((e->m_uArcMatchType & ARC_EN_OR_NUM) && params.GetCompInfo().CheckBreakChoosen(e->m_nMatchLen)) return true;
  if (e->m_uWordAttr & c_uAttrNotWhole) {
    // Words marked as not whole survive only in name mode, and only with a name attribute.
    if (!params.IsNameMode() || !(e->m_uWordAttr & c_uAttrNameBits)) return true;
  }
  if ((e->m_uArcMatchType & ARC_EN_OR_NUM) && CheckUpperLetterFilter(e)) return true;
  if (!SameSymbolOk(e)) return true;
  if (m_sources.extDict && m_sources.extDict->IsLoaded() && e->m_pWord &&
      m_sources.extDict->IsInExtDelList(reinterpret_cast<const u8*>(e->m_pWord),
                                        static_cast<unsigned>(e->m_nWordBytes))) {
    return true;
  }
  if (m_eStrokeFilter != e_strokeNone && e->m_pWord) {
    // In traditional mode the stroke is looked up from the word's own first character; otherwise
    // the caller's firstStroke is compared directly.
    if (params.IsTradition()) {
      if (CheckStrokeFilter(e->m_pWord[0], static_cast<short>(IdAt(e->m_pPyIds, 0)))) return true;
    } else if (firstStroke != m_eStrokeFilter) {
      return true;
    }
  }
  return checkShown && ShownBefore(e);
}
