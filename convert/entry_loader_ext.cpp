// The adder of extension-dictionary words: the words the user installed
// from cell dictionaries, listed under one input record of the image. The
// record bytes are decoded by the extension dictionary's owner; this adder
// sees only the decoded fields.
#include <cmath>

#include "convert/entry_loader.h"
#include "dict/cell_dict_services.h"
#include "runtime/lstring.h"
#include "runtime/parameters.h"

namespace {

// Syllable ids from this one on are letters, digits and symbols: a word
// spelled with them cannot be committed as a Chinese word.
constexpr u16 c_nExtFirstInvalidId = 439;
constexpr u32 c_nExtDictWord = 1;
// A weight that is no number counts as none; one past the cost field's
// range saturates there anyway.
constexpr double c_fExtWeightCap = 1e9;

i64 WeightCost(float w) {
  if (std::isnan(w)) return 0;
  if (w <= -c_fExtWeightCap) return static_cast<i64>(-c_fExtWeightCap);
  if (w >= c_fExtWeightCap) return static_cast<i64>(c_fExtWeightCap);
  return static_cast<i64>(w);
}

}  // namespace

bool t_entryLoader::addExtEntry(t_arrayWord* array, int endNode, float p, const t_pysArc* arc, bool restrict) {
  const i_extDict* ext = m_sources.extDict;
  t_heap* heap = WordHeap();
  if (!array || !arc || arc->kind != e_pysExt || !ext || !ext->IsLoaded() || !heap) return false;
  // A key-corrected match offers no extension word.
  if (arc->Has(c_aCorrectKindBits[e_correctKey])) return false;
  const t_parameters& params = *t_parameters::GetInstance();
  int chosen = 0;
  if (arc->End() <= params.GetNumOrEnChoosenEnd(chosen)) return false;
  const int input = arc->extIndex > 0x7FFFFFFFu ? -1 : static_cast<int>(arc->extIndex);
  i64 key = static_cast<i64>(arc->prKey) + n_candRanking::AbbreviationPenalty(arc->matchType, params.GetKeyboardType());
  if (arc->Has(ARC_SLIDE)) key += arc->penalty;
  bool placed = false;
  t_extWordRec w;
  const int count = ext->GetExtWord(input, 0, w);
  for (int k = 0; k < count; ++k) {
    if (k > 0) (void)ext->GetExtWord(input, k, w);
    // A word whose records cannot be read is passed over.
    if (!w.word || !w.pyIds || n_lstring::UnitLen(w.word) == 0) continue;
    t_candEntry* e = array->GetObject();
    if (!e) break;
    e->ClearSingleInfoOfZeroed();
    const int units = n_lstring::UnitLen(w.word);
    e->m_eDictType = e_dictCell;
    e->m_nExtDictFlag = c_nExtDictWord;
    e->m_uWordAttr = 0;
    e->m_fScore = p;
    e->m_uArcMatchType = arc->matchType;
    e->m_eKeyboardType = params.GetKeyboardType();
    e->m_nWordBytes = 2 * units;
    e->m_pPySegments = const_cast<u8*>(arc->pPySegments);
    if (w.fixPos > 0) {
      e->m_eFreqType = e_freqFixedPos;
      e->m_nFixPos = w.fixPos;
      e->m_sSortScore = SaturateSortScore(w.value);
      e->m_nUsrFreq = SaturateUsrRank(w.rank);
    } else {
      e->m_eFreqType = e_freqPlain;
      e->m_nUsrFreq = t_candEntry::sc_nNoFreq;
      e->m_sSortScore = SaturateSortScore(w.freq != 0 ? WeightCost(w.freq) + key : static_cast<i64>(w.value));
    }
    SetEntryCompMatchLen(e, endNode, false);
    const bool fixed = e->m_eFreqType == e_freqFixedPos;
    // Words are kept in build order, not by cost: a word the page cannot
    // take or that a filter drops says nothing about the words after it.
    if (PosFilterByFreq(arc->matchType, e->m_sSortScore) || (!fixed && array->CheckNeedNotAdd(e))) {
      GiveBack(array, e);
      continue;
    }
    // The text and the ids are copied out of the image, unit by unit: the
    // image's strings need not be aligned.
    auto* text = static_cast<u16*>(heap->Alloc(sizeof(u16) * (static_cast<size_t>(units) + 1)));
    e->m_pPyIds = heap->LStrDup(w.pyIds);
    if (!text || !e->m_pPyIds) {
      GiveBack(array, e);
      break;
    }
    for (int i = 0; i < units; ++i) text[i] = n_lstring::UnitAt(w.word, i);
    text[units] = 0;
    e->m_pWord = text;
    e->m_bValid = 1;
    const int ids = n_lstring::UnitLen(e->m_pPyIds);
    for (int i = 0; i < ids; ++i) {
      if (n_lstring::UnitAt(e->m_pPyIds, i) >= c_nExtFirstInvalidId) e->m_bValid = 0;
    }
    if (params.IsTradition()) (void)addTradEntry1(e, heap);
    const u16 firstId = ids > 0 ? n_lstring::UnitAt(e->m_pPyIds, 0) : 0;
    if (CheckStrokeFilter(e->m_pWord[0], static_cast<short>(firstId)) || ShownBefore(e) ||
        CheckSingleFilter(e, restrict)) {
      GiveBack(array, e);
      continue;
    }
    if (!(fixed ? array->AddFixPosWord(e) : array->AddFreqWord(e))) {
      GiveBack(array, e);
      continue;
    }
    placed = true;
    if (params.IsTradition() && !fixed) (void)addTradEntry2(array, e);
  }
  return placed;
}
