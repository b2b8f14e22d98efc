#include "convert/candidate_ranking.h"

#include "decode/match_bits.h"
#include "dict/app_category.h"
#include "dict/zhanlianyin.h"
#include "runtime/byte_cursor.h"
#include "runtime/hybrid.h"
#include "runtime/parameters.h"

namespace {

// Abbreviation penalties per keyboard: nine-key, 26-key; the first row whose
// bits the match carries decides.
struct t_jpPenalty {
  u32 bits;
  int nineKey;
  int full;
};
constexpr t_jpPenalty c_aJpPenalty[] = {
    {ARC_PREFIX_AT_END, 100, 90},
    {ARC_ONE_LETTER_PREFIX, 280, 270},
    {ARC_NO_WHOLE | ARC_ONLY_LAST_WHOLE, 460, 320},
};
constexpr int c_nJpPenaltyOther = 500;

// What stops the first record of a page from giving way: it is a web
// address, a number, of an early class or adjusted for the application.
constexpr u32 c_nBitsNoMove = ARC_URL_MAIL | ARC_NUMBER;
constexpr u32 c_nCaBitsNoMove = c_uCaAppCategory | c_uCaApp;
// Records moved ahead of the first at most.
constexpr int c_nMovedMax = 2;
// Syllable ids from here on are typed letters, digits and the rest.
constexpr u16 c_nFirstLetterId = 413;
constexpr u16 c_nNoId = 0xFFFF;

int IdCount(const u8* lstr) { return lstr ? ReadLe16(lstr) / 2 : 0; }
u16 IdAt(const u8* lstr, int i) { return ReadLe16(lstr + 2 + 2 * i); }

bool IsTypeNoMove(EDictType t) { return t == e_dictUsrMain || t == e_dictUsrMainB || t == e_dictUsrOtherDevice; }

// The first record may give way: a typed letter or digit match of no early
// class, kind or adjustment.
bool FirstRecordLetsMove(const t_candEntry* e) {
  if (!e || (e->m_uArcMatchType & c_nBitsNoMove) || e->m_eFreqType == e_freqEarly ||
      e->m_eFreqType == e_freqEarlier6 || (e->m_uCaAdjust & c_nCaBitsNoMove) ||
      !(e->m_uArcMatchType & ARC_EN_OR_NUM) || IsTypeNoMove(e->m_eDictType)) {
    return false;
  }
  for (int i = 0; i < IdCount(e->m_pPyIds); ++i)
    if (IdAt(e->m_pPyIds, i) >= c_nFirstLetterId && IdAt(e->m_pPyIds, i) != c_nNoId) return true;
  return false;
}

bool IsInstantMessage(const t_candEntry* e) { return e && e->m_eDictType == e_dictInstantMessage; }

}  // namespace

namespace n_candRanking {

int AbbreviationPenalty(u32 matchType, u32 keyboard) {
  if (keyboard != KEYBOARD_9KEY && keyboard != KEYBOARD_26KEY) return 0;
  if (matchType & ARC_WHOLE) return 0;
  const bool nine = keyboard == KEYBOARD_9KEY;
  for (const t_jpPenalty& r : c_aJpPenalty) {
    if (matchType & r.bits) return nine ? r.nineKey : r.full;
  }
  return c_nJpPenaltyOther;
}

double AppCategoryScale(u32 category, bool oneChar) {
  switch (category) {
    case e_appCatMap:
    case e_appCatApp:
    case e_appCatName:
      return oneChar ? 0.618 : 0.418;
    case e_appCatShop:
    case e_appCatMedia:
      return oneChar ? 0.818 : 0.618;
    default:
      return 1.0;
  }
}

int MoveOnFirstPage(t_candEntry** page, int n) {
  const t_parameters& params = *t_parameters::GetInstance();
  if (!page || params.GetPageStart() != 0 || params.GetPageSize() <= 2 || n < 2 ||
      params.GetInputType() == INPUT_ENGLISH || !FirstRecordLetsMove(page[0])) {
    return 0;
  }
  const int inputLen = params.GetInputLength();
  int moved = 0;
  for (int i = 1; i < n && moved < c_nMovedMax; ++i) {
    t_candEntry* e = page[i];
    const bool nextIsMsg = i + 1 < n && IsInstantMessage(page[i + 1]);
    if (!e || (e->m_uArcMatchType & ARC_EN_OR_NUM) || IsInstantMessage(e) || nextIsMsg) continue;
    if (e->m_nMatchLen != inputLen) return 0;
    // Move e to slot `moved`, the records in between one place down.
    for (int k = i; k > moved; --k) page[k] = page[k - 1];
    page[moved] = e;
    ++moved;
  }
  // Two moved records swap when the first is a sure key correction and the
  // second no key alternative, unless an instant message follows them.
  if (moved == c_nMovedMax) {
    t_candEntry* a = page[0];
    const t_candEntry* b = page[1];
    const bool msg = IsInstantMessage(page[1]) || (n > 2 && IsInstantMessage(page[2]));
    if ((a->m_uArcMatchType & ARC_KEY_CORRECT) && !(a->m_uArcMatchType & ARC_CORRECT_PAST_MARGIN) &&
        !(b->m_uArcMatchType & ARC_WEAK_KEY) && !msg) {
      page[0] = page[1];
      page[1] = a;
    }
  }
  return 1;
}

void KeepLinkedSyllables(t_candEntry* const* page, int n) {
  if (t_zhanlianyin* linked = t_zhanlianyin::Instance()) linked->CalZhanLianYin(page, n);
}

}  // namespace n_candRanking
