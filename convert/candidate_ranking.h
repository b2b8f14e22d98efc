// Where candidates are ordered. Every stage that moves a candidate up or
// down a page is reached through the names below, in the order a
// conversion meets them; docs/candidate_order.md describes each by the same
// name. The names each stage reads live in one header each: the match bits
// in decode/match_bits.h, the app categories in dict/app_category.h, the
// word classes and attribute bits in convert/compare_cand.h.
//
//  1. Costs and penalties: AbbreviationPenalty and AppCategoryScale, read by
//     the loader as it scores each word it offers
//     (t_entryLoader::CalcSysEntryScore, convert/entry_loader_score.cpp, and
//     the adders of convert/entry_loader_add.cpp).
//  2. Context re-scoring: SetRescoreContext, RescoreSysWord, RescoreUsrWord,
//     the cascades of adapt/context_aware_rescore.cpp, a layer above, reached
//     through the seam of convert/cand_context_seam.h.
//  3. The comparator: Compare (convert/compare_cand.cpp), by which the page
//     array takes every record.
//  4. The page array's own moves, inside t_arrayWord::FillCand
//     (convert/array_word.cpp); they order by Compare.
//  5. The first-page move: MoveOnFirstPage, called by
//     t_pyCtInterface::GetResult on the finished page.
//  6. The linked-syllable pass: KeepLinkedSyllables, called by the engine
//     after each conversion's page (CVordaCoreEngine::Convert,
//     engine/core_engine_convert.cpp).
#pragma once

#include "convert/cand_context_seam.h"
#include "convert/compare_cand.h"
#include "runtime/cand_entry.h"
#include "runtime/types.h"

namespace n_candRanking {

// ---- 1. Costs and penalties ------------------------------------------------

// What an abbreviated match adds to a word's cost on the nine-key and 26-key
// keyboards (0 for a whole match and on other keyboards).
int AbbreviationPenalty(u32 matchType, u32 keyboard);
// What a system word's cost is multiplied by in an application of category
// (dict/app_category.h) when the word's mask names it; 1 for the others.
double AppCategoryScale(u32 category, bool oneChar);

// ---- 2. Context re-scoring -------------------------------------------------

// The source kind of the arc whose words follow and the app category.
inline void SetRescoreContext(u32 arcKind, u32 appCategory) {
  if (i_candContextAdjuster* adj = CandContextAdjuster()) adj->SetArcContext(arcKind, appCategory);
}
// The kind of adjustment made (above 0), or c_nContextNotApplied, also when
// no adjuster is registered.
inline int RescoreSysWord(t_candEntry* e, u16 offset, i16 key, int placedUsrWords) {
  i_candContextAdjuster* adj = CandContextAdjuster();
  return adj ? adj->ContextAwareForSysWord(e, offset, key, placedUsrWords) : c_nContextNotApplied;
}
inline int RescoreUsrWord(t_candEntry* e, u16 offset, i16 key, i16 ctxValue) {
  i_candContextAdjuster* adj = CandContextAdjuster();
  return adj ? adj->ContextAwareForUsrWord(e, offset, key, ctxValue) : c_nContextNotApplied;
}

// ---- 3. The comparator -----------------------------------------------------

// Positive: a goes before b (CompareFreqCand).
inline int Compare(bool forAssoc, const t_candEntry* a, const t_candEntry* b) {
  return CompareFreqCand(forAssoc, a, b);
}

// ---- 5. The first-page move ------------------------------------------------

// On the first page, when the first record is a typed letter or digit that
// may move, moves up to two records that match the whole input ahead of it.
// 1 when it looked at the page, 0 when the page stays as it is.
int MoveOnFirstPage(t_candEntry** page, int n);

// ---- 6. The linked-syllable pass -------------------------------------------

// Keeps the page's words that the linked-syllable table (lumo_zly.bin)
// lists for the input, for the cloud side's page; the page's own order
// stays. Nothing is kept while the table is not loaded.
void KeepLinkedSyllables(t_candEntry* const* page, int n);

}  // namespace n_candRanking
