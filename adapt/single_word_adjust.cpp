/*
 * Judges from counts of learnt words how much of the user's input is single characters, and
 * re-scores candidates by what was committed just before them. A matcher joins the candidate to
 * recent words from the context adjuster, looks the splice up, turns a hit into a score in
 * GetCaResultByMatchInfo and writes it back with UpdateFreqByCaResult. Learning builds the same
 * splices and stacks a note of the splice files it changed, which undo pops. The matchers rely on
 * the splice flags, so GetSpliceInfo has to run after the recent words change and before matching.
 */
#include "adapt/single_word_adjust.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "adapt/context_aware_adjust.h"
#include "convert/array_word.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "dict/user_freq_add.h"
#include "dict/usr_dict_set.h"
#include "runtime/lstring.h"

using namespace n_caRecords;

t_singleWordAdjust* t_singleWordAdjust::ms_pSelf = nullptr;

namespace {

constexpr i32 c_nMaxCount = std::numeric_limits<i32>::max();
constexpr int c_nPlusOnHit = 138;  // added to a base user score that is not 0

// The learnt total of a dictionary, which moves exactly when a record is
// written (the dictionaries answer 1 also for a pair they refuse).
u32 LearnTotal(const t_usrBigramDict& d) { return d.GetDict() ? d.GetDict()->GetLearnTotal() : 0; }

// Scores are computed in 64 bits because ten times a splice value can exceed 32 bits; the result
// saturates here instead of wrapping.
i32 ClampI32(i64 v) {
  return static_cast<i32>(std::min<i64>(std::max<i64>(v, std::numeric_limits<i32>::min()), c_nMaxCount));
}

}  // namespace

// ---- Lifetime ----------------------------------------------------------------------

t_singleWordAdjust* t_singleWordAdjust::Instance() {
  if (!ms_pSelf) {
    // If the allocation fails the pointer stays null, the caller gets null and the next call tries
    // again.
    ms_pSelf = new (std::nothrow) t_singleWordAdjust();
    if (ms_pSelf) {
      t_SingleWordAjust::Plug(ms_pSelf);
      // Made after the adjuster loaded its word pairs (the first commit makes
      // it): the splices load now, else what they learn never reaches their
      // files and the next session starts without it.
      t_contextAwareAdjust* ca = Context();
      // The result is dropped: the object stays plugged even when a splice file does not load.
      if (ca && ca->GetMainDict().IsLoaded()) (void)ms_pSelf->LoadUsrBigramSplice();
    }
  }
  return ms_pSelf;
}

void t_singleWordAdjust::Delete() {
  if (!ms_pSelf) return;
  // Unplugged before deletion so the seam keeps no dangling pointer; an object someone else
  // plugged in is left in place.
  if (t_SingleWordAjust::Instance() == ms_pSelf) t_SingleWordAjust::Plug(nullptr);
  delete ms_pSelf;
  ms_pSelf = nullptr;
}

t_singleWordAdjust::t_singleWordAdjust() { (void)InitSingleWordAjust(); }

t_singleWordAdjust::~t_singleWordAdjust() { (void)UnLoadUsrBigrramForSingleWordSingle(); }

int t_singleWordAdjust::InitSingleWordAjust() { return Context() ? 1 : 0; }

t_contextAwareAdjust* t_singleWordAdjust::Context() { return t_contextAwareAdjust::Instance(false); }

// Recent words fill the slots from 2 (oldest) down to 0, so sc_nContext - Newest() is the number
// of words held: 3 means none, 2 one word, 0 three. An index out of range reads as none, which
// makes the loops from slot 2 down to Newest() run zero times.
int t_singleWordAdjust::Newest() {
  const t_contextAwareAdjust* ca = Context();
  if (!ca) return sc_nContext;
  const int n = ca->GetIndexOfCurPreWord();
  return n < 0 || n > sc_nContext ? sc_nContext : n;
}

// ---- Counting ------------------------------------------------------------------------

void t_singleWordAdjust::InitInfoOfSingleWordUser(u32 single, u32 total) {
  // Both come from a user file: a single count above the total means nothing.
  const u32 t = std::min<u32>(total, static_cast<u32>(c_nMaxCount));
  const u32 s = std::min(single, t);
  m_nTotal = static_cast<i32>(t);
  m_nSingle = static_cast<i32>(s);
  // Too few words to judge: 60 singles of 80 keep a window count of 60, but the rate and the flags
  // set here stay 0.
  if (t < static_cast<u32>(sc_nMinJudged)) {
    m_fWinCount = static_cast<float>(s);
    m_fWinRate = 0;
    m_bUser = 0;
    m_bAssoc = 0;
    return;
  }
  const float rate = static_cast<float>(s) / static_cast<float>(t);
  m_fWinRate = rate;
  // From 500 words on, the window is seeded with the count that a window of this share would hold:
  // 1200 of 2000 gives a rate of 0.6 and about 300.
  m_fWinCount = t < static_cast<u32>(sc_nWindow) ? static_cast<float>(s) : rate * static_cast<float>(sc_nWindow);
  // A user seeded at exactly the limit stays a single-character user; the
  // next word that is not one tips the balance.
  m_bUser = rate >= sc_fUserRate ? 1 : 0;
  m_bAssoc = rate > sc_fAssocRate ? 1 : 0;
}

// The byte length of the ids must be twice the character count, else the word is ignored and no
// counter moves.
int t_singleWordAdjust::UpDateSingleWordInfo(const u16* pinyin, const u16* word) {
  if (!pinyin || !word) return 0;
  const int chars = word[0];
  if (n_lstring::ByteLen(pinyin) != 2 * chars) return 0;
  // A full window fades by one five-hundredth before the new word is added: 300 becomes 299.4
  // after a longer word and 300.4 after a single one. The total is tested before it grows, so the
  // first fade comes with word 501. A steady run of singles settles at 500, which keeps the rate
  // at or below 1.
  if (m_nTotal >= sc_nWindow) m_fWinCount = static_cast<float>(m_fWinCount - m_fWinCount / 500.0);
  if (m_nTotal < c_nMaxCount) ++m_nTotal;
  if (chars == 1) {
    if (pinyin[1] <= sc_nMaxPinyinId) {
      m_fWinCount = static_cast<float>(m_fWinCount + 1.0);
      // Keeps the single count within the total even after the total has stopped at its ceiling.
      if (m_nSingle < m_nTotal) ++m_nSingle;
    } else {
      --m_nTotal;  // letters, digits and marks are not counted
    }
  }
  Judge();
  return 0;
}

// Derives the flags again from the counters after each accepted word. The thresholds are nested,
// so a deep user is also a user, a learner and an association user.
void t_singleWordAdjust::Judge() {
  const i32 t = m_nTotal;
  if (t < sc_nMinJudged) {
    m_fWinRate = 0;
    m_bUser = m_bDeep = m_bLearn = m_bAssoc = 0;
    return;
  }
  // The divisor is the real total until the window is full, then a fixed 500. With 120 singles of
  // 200 the rate is 0.6: m_bLearn and m_bAssoc are set, but m_bUser is not, since the comparison
  // here is strict.
  m_fWinRate = t < sc_nWindow ? m_fWinCount / static_cast<float>(t) : static_cast<float>(m_fWinCount / 500.0);
  const float r = m_fWinRate;
  m_bUser = r > sc_fUserRate ? 1 : 0;
  m_bDeep = r > sc_fDeepRate ? 1 : 0;
  m_bLearn = r > sc_fLearnRate ? 1 : 0;
  m_bAssoc = r > sc_fAssocRate ? 1 : 0;
}

// The share over all counted words, without the window's fading; 0 before the first word avoids a
// division by zero.
float t_singleWordAdjust::GetSinglweWordRateTotal() const {
  return m_nTotal > 0 ? static_cast<float>(m_nSingle) / static_cast<float>(m_nTotal) : 0.0f;
}

// ---- Splices -------------------------------------------------------------------------

namespace {

// Writes the context words of slots b down to a, oldest first, into pinyin
// (after its length unit) and word; answers their characters, or -1 when a
// slot is empty or longer than a context word may be. With placeholder, a
// lone word that entered as the placeholder is written as placeholderChar.
int SpliceContext(const t_contextAwareAdjust& ca, int a, int b, u16* pinyin, u16* word, bool placeholder,
                  u16 placeholderChar) {
  int n = 0;
  // The highest slot holds the oldest word, so counting down writes the text in the order it was
  // typed.
  for (int slot = b; slot >= a; --slot) {
    const int len = ca.GetRecentLen(slot);
    // This limit holds three context words to 72 characters, which the buffer size depends on.
    if (len <= 0 || len > t_singleWordAdjust::sc_nMaxContextChars) return -1;
    const u16* ids = ca.GetRecentIds(slot);
    const u16* text = ca.GetRecentSimple(slot);
    // Two matchers ask for the placeholder, those for the association data and the system
    // dictionary. User pairs are learnt and looked up with the original ids, so both sides of that
    // store agree.
    if (placeholder && len == 1 && ids[0] == t_singleWordAdjust::sc_nPlaceholderSourceId) {
      pinyin[1 + n] = t_singleWordAdjust::sc_nPlaceholderId;
      word[n] = placeholderChar;
    } else {
      for (int i = 0; i < len; ++i) {
        // The ids start one unit later than the text because unit 0 is kept for the byte length,
        // which the caller fills in.
        pinyin[1 + n + i] = ids[i];
        word[n + i] = text[i];
      }
    }
    n += len;
  }
  return n;
}

}  // namespace

int t_singleWordAdjust::SplicePyAndWord(int a, int b, u16 (&pinyin)[sc_nSpliceUnits],
                                        u16 (&word)[sc_nSpliceUnits]) const {
  pinyin[0] = 0;
  word[0] = 0;
  const t_contextAwareAdjust* ca = Context();
  // Slots below Newest() hold no word, and a run must lie within the three slots.
  if (!ca || a < Newest() || a > b || b >= sc_nContext) return 0;
  const int n = SpliceContext(*ca, a, b, pinyin, word, false, 0);
  if (n < 0) return 0;
  // The length unit counts bytes, so three characters give 6.
  pinyin[0] = static_cast<u16>(2 * n);
  word[n] = 0;
  return 1;
}

int t_singleWordAdjust::SplicePyAndWord(const t_candEntry* cand, int a, int b, u16 (&pinyin)[sc_nSpliceUnits],
                                        u16 (&word)[sc_nSpliceUnits], int& prefixLen, int placeholderMode) const {
  prefixLen = 0;
  if (!cand || !cand->m_pWord || !cand->m_pPyIds) return 0;
  const int candLen = n_lstring::UnitLen(cand->m_pPyIds);
  // Text and ids must describe the same number of characters. The limit of 63 plus 72 context
  // characters gives 135, and one more unit holds the length or the terminator.
  if (candLen <= 0 || candLen > sc_nMaxCandChars || cand->m_nWordBytes != 2 * candLen) return 0;
  const t_contextAwareAdjust* ca = Context();
  if (!ca || a < Newest() || a > b || b >= sc_nContext) return 0;
  int n = SpliceContext(*ca, a, b, pinyin, word, placeholderMode != 0, m_nPlaceholder);
  // On failure the buffers may be partly filled, so callers must test the result before reading
  // them.
  if (n < 0) return 0;
  prefixLen = n;
  for (int i = 0; i < candLen; ++i) {
    pinyin[1 + n + i] = n_lstring::UnitAt(cand->m_pPyIds, i);
    word[n + i] = cand->m_pWord[i];
  }
  n += candLen;
  pinyin[0] = static_cast<u16>(2 * n);
  word[n] = 0;
  return 1;
}

// Tells whether the run is a system word that is common enough: lower frequency values stand for
// more common words here.
bool t_singleWordAdjust::SysWordAtMost(int a, int b, u16 limit) const {
  u16 ids[sc_nSpliceUnits], text[sc_nSpliceUnits];
  if (!SplicePyAndWord(a, b, ids, text)) return false;
  u16 freq = 0;
  t_contextAwareAdjust* ca = Context();
  return ca && ca->IsSysDictWord(ids, text, freq) && freq <= limit;
}

void t_singleWordAdjust::GetSpliceInfo() {
  m_nSpliceFlags = 0;
  // With fewer than two recent words there is no run to test and the flags stay 0.
  const int m = sc_nContext - Newest();
  if (m == 3) {
    if (SysWordAtMost(0, 2, m_nSpliceFreqLimit)) m_nSpliceFlags |= e_spliceAllThree;
    if (SysWordAtMost(1, 2, m_nSpliceFreqLimit)) m_nSpliceFlags |= e_spliceOldestTwo;
    if (SysWordAtMost(0, 1, m_nSpliceFreqLimit)) m_nSpliceFlags |= e_spliceNewestTwo;
  } else if (m == 2) {
    // Two words occupy slots 1 and 2, so the flag for the newest two covers the whole context
    // here.
    if (SysWordAtMost(1, 2, m_nSpliceFreqLimit)) m_nSpliceFlags |= e_spliceNewestTwo;
  }
}

bool t_singleWordAdjust::IsToSearchResource(int k) const {
  // A run of earlier characters that forms a word is never split.
  if (k == sc_nContext - 1) return true;
  const int m = sc_nContext - Newest();
  if (m == 3) {
    if (m_nSpliceFlags & e_spliceAllThree) return false;
    // Slots 1 and 2 form a word, so a splice ending at slot 1 would cut it in half. This test
    // comes before the newest two: when both runs are words, k = 0 is still searched.
    if (m_nSpliceFlags & e_spliceOldestTwo) return k != 1;
    if (m_nSpliceFlags & e_spliceNewestTwo) return k != 0;
    return true;
  }
  if (m == 2 && (m_nSpliceFlags & e_spliceNewestTwo)) return k != 1;
  return true;
}

// ---- Re-scoring ------------------------------------------------------------------------

void t_singleWordAdjust::ClearSingleResult(t_candEntry* cand) {
  // The source field is left alone, so sources recorded by an earlier matcher survive and
  // GetCaResultByMatchInfo adds to them.
  cand->m_aSingleInfo[c_nSingleInfoValue] = 0;
  cand->m_aSingleInfo[c_nSingleInfoSize] = 0;
}

namespace {

// The walk the three matchers share: from the farthest context word to the
// newest, the candidate spliced after the context is looked up; a hit marks
// the candidate's match information with its kind, value, size and
// strength, and the first splice the adjuster takes a result from decides.
// look(d, ids, text, prefix, value) answers whether the splice of d words
// hits, and its value.
template <class Look>
int MatchSplices(t_singleWordAdjust& sw, t_candEntry* cand, int n, int placeholderMode, u32 matchBit, i16 bonus,
                 bool strong, Look&& look) {
  u16 ids[t_singleWordAdjust::sc_nSpliceUnits], text[t_singleWordAdjust::sc_nSpliceUnits];
  // The longest context is tried first, so a hit on more words wins over a hit on fewer.
  for (int k = t_singleWordAdjust::sc_nContext - 1; k >= n; --k) {
    if (!sw.IsToSearchResource(k)) continue;
    int prefix = 0;
    if (!sw.SplicePyAndWord(cand, n, k, ids, text, prefix, placeholderMode)) continue;
    // The number of words in the splice with the candidate included: n = 0 and k = 2 give 4, n = k
    // = 2 gives 2.
    const int d = k + 2 - n;
    t_caMatchInfo& mi = cand->m_caMatchInfo;
    // Starts each splice with an empty record, so nothing from a previous lookup counts for this
    // one.
    mi = t_caMatchInfo();
    u32 value = 0;
    if (look(d, ids, text, prefix, value)) {
      mi.m_uMatch |= matchBit;
      mi.m_nSpliceValue = value;
      mi.m_nSpliceSize = static_cast<u8>(d);
      mi.m_bSpliceStrong = strong ? 1 : 0;
    }
    t_CaAdjustResult res;
    // After a miss no match bit is set, the call answers 0 and the next shorter context is tried
    // with the candidate's score untouched.
    if (sw.GetCaResultByMatchInfo(cand, mi, bonus, res)) {
      sw.UpdateFreqByCaResult(cand, res);
      return 1;
    }
  }
  return 0;
}

}  // namespace

int t_singleWordAdjust::ToMatchUsrBigram(t_candEntry* cand, u16 /*key*/, i16 bonus, bool strong) {
  const int n = Newest();
  t_contextAwareAdjust* ca = Context();
  if (!cand || !ca || n >= sc_nContext) return 0;
  ClearSingleResult(cand);
  return MatchSplices(*this, cand, n, 0, c_uMatchSingleUsrSplice, bonus, strong,
                      [&](int d, u16* ids, u16* text, int prefix, u32& value) {
                        u16 freq = 0;
                        u32 time = 0;
                        int found = 0;
                        // The choice of dictionary by splice length must stay the same as in
                        // LearnUsrBigramForSingleWordSingle, or learnt splices would be looked for
                        // in the wrong place.
                        if (d == 2) {
                          u16 typed = 0;
                          u32 typedTime = 0;
                          found = ca->GetMainDict().IsUsrBigramWithInputStrInfo(
                              ids, text, static_cast<short>(prefix), false, freq, time, 0, typed, typedTime);
                        } else {
                          t_usrBigramDict& dict = d == 3 ? m_splice3 : m_splice4;
                          found = dict.IsUsrBigram(ids, text, static_cast<short>(prefix), false, freq, time, 0);
                        }
                        value = freq;
                        // An undone pair stays in the file with no frequency: not a hit.
                        return found && freq > 0;
                      });
}

int t_singleWordAdjust::ToMatchSingleCaBigram(t_candEntry* cand, u16 /*key*/, i16 bonus, bool strong) {
  const int n = Newest();
  if (!cand || !Context() || n >= sc_nContext) return 0;
  ClearSingleResult(cand);
  // Association data is consulted for one-character candidates; a longer one leaves here with its
  // splice values already cleared.
  if (!cand->m_pPyIds || n_lstring::UnitLen(cand->m_pPyIds) != 1) return 0;
  // The dictionary first: making it drops any tree made before it.
  const t_sysDict* dict = t_sysDict::Instance();
  const t_sysTree* tree = t_sysTree::Instance();
  if (!tree || !dict) return 0;
  u32 offsets[sc_nMaxOffsets];
  return MatchSplices(*this, cand, n, 1, c_uMatchSingleCaBigram, bonus, strong,
                      [&](int /*d*/, u16* ids, u16* text, int /*prefix*/, u32& value) {
                        const int len = ids[0] / 2;
                        bool children = false;
                        // The search goes by reading and can return several words that sound
                        // alike; the text comparison below picks the one that matches the splice.
                        const int found = tree->SearchOffset(ids, offsets, sc_nMaxOffsets, children);
                        t_sysDict::t_wordInfo info;
                        for (int i = 0; i < found; ++i) {
                          if (!dict->GetSysWord(offsets[i], info, INPUT_PINYIN)) continue;
                          if (t_arrayWord::WordCompare(info.word, 2 * info.pyCount, text, 2 * len) != 0) continue;
                          const int v = dict->GetScaInfo(offsets[i]);
                          value = v > 0 ? static_cast<u32>(v) : 0;
                          return v > 0;  // the first word of the splice's text decides
                        }
                        return false;
                      });
}

int t_singleWordAdjust::ToMatchSysDict(t_candEntry* cand, u16 /*key*/, i16 bonus, bool strong) {
  const int n = Newest();
  t_contextAwareAdjust* ca = Context();
  if (!cand || !ca || n >= sc_nContext) return 0;
  ClearSingleResult(cand);
  return MatchSplices(*this, cand, n, 1, c_uMatchSingleSysWord, bonus, strong,
                      [&](int d, u16* ids, u16* text, int /*prefix*/, u32& value) {
                        const int contextWords = d - 1;
                        u16 freq = 0;
                        const bool hit =
                            ca->IsSysDictWord(ids, text, freq) && (freq < m_nSpliceFreqLimit || contextWords >= 2);
                        value = freq;
                        return hit;
                      });
}

int t_singleWordAdjust::BaseScore() const {
  const t_contextAwareAdjust* ca = Context();
  t_usrDictInterface* usr = ca ? ca->GetUsrDict() : nullptr;
  const t_usrDict* main = usr ? usr->GetDict(e_usrDictMain) : nullptr;
  // Without the main dictionary there is no learner to score with; the
  // adjuster's own sources answer the same blended "none" score then.
  if (!main) return c_nUsrScoreNone + c_nPlusOnHit;
  u32 f = 0, a = 0;
  main->GetFreqAndTime(f, a);
  // Fourteen bits times 4 reach at most 0xFFFC, so the value fits 16 bits.
  const u16 x = static_cast<u16>((f & 0x3FFF) * 4);
  const int b = usr->CalculateUsrFreqCA(x, a);
  return b != 0 ? b + c_nPlusOnHit : b;
}

int t_singleWordAdjust::GetCaResultByMatchInfo(t_candEntry* cand, t_caMatchInfo& mi, i16 bonus,
                                               t_CaAdjustResult& res) {
  if (!cand) return 0;
  // The result starts as a copy of the candidate's present state, so fields that a match does not
  // change are written back as they were.
  res = t_CaAdjustResult();
  res.m_uUsrScored = cand->m_uCaUsrScored;
  res.m_nFreq = cand->m_nUsrFreq;
  res.m_nSysFreq = static_cast<u16>(cand->m_sSortScore);
  res.m_uCount = cand->m_uCaCount;
  res.m_uFlags = cand->m_uCaAdjust;
  res.m_nSingleSource = static_cast<u16>(cand->m_aSingleInfo[c_nSingleInfoSource]);
  res.m_nSpliceValue = static_cast<u16>(cand->m_aSingleInfo[c_nSingleInfoValue]);
  res.m_nSpliceSize = static_cast<u16>(cand->m_aSingleInfo[c_nSingleInfoSize]);
  res.m_nOrderKey = GetOrderKey(*cand);

  const u32 bits = mi.m_uMatch;
  if (!(bits & (c_uMatchSingleUsrSplice | c_uMatchSingleCaBigram | c_uMatchSingleSysWord))) return 0;
  const i64 s0 = cand->m_nUsrFreq;
  const i64 b = BaseScore();
  const i64 d = mi.m_nSpliceSize;
  const i64 v = mi.m_nSpliceValue;
  const bool strong = mi.m_bSpliceStrong != 0;
  // Pulls the new score clearly below a positive old one. With an old score of 1000, 800 stays
  // 800, 900 becomes 720 and 1200 becomes 700.
  auto damp = [s0](i64 s) -> i64 {
    if (static_cast<float>(s) < 0.85f * static_cast<float>(s0)) return s;
    return s < s0 ? static_cast<i64>(std::trunc(0.8f * static_cast<float>(s)))
                  : static_cast<i64>(std::trunc(0.7f * static_cast<float>(s0)));
  };
  auto lessOne = [](i64 s) { return s > 1 ? s - 1 : s; };
  i64 s = 0;
  t_caOrderKey raise = 0;
  res.m_uUsrScored = 1;
  if (bits & c_uMatchSingleUsrSplice) {
    s = damp(lessOne(bonus - 10 + b));
    // More words and a higher learnt frequency lower the score further. For v = 3 and d = 3 a
    // strong match takes off 30 + 400 + 200 = 630, a plain one 30 + 200 + 100 = 330.
    s = strong ? s - 10 * v - 400 + 100 * (1 - d) : s - 10 * v - 200 + 50 * (1 - d);
    res.m_uFlags |= c_uCaSingleUsrSplice;
    res.m_nSingleSource |= c_uSingleSrcUsrSplice;
    const t_caOrderKey dm1 = d > 1 ? static_cast<t_caOrderKey>(d - 1) : 0;
    // The cube weights long contexts heavily: 1 for two words, 8 for three, 27 for four.
    raise = dm1 * dm1 * dm1 * static_cast<t_caOrderKey>(v) * (t_caOrderKey{1} << 21);
  } else if (bits & c_uMatchSingleCaBigram) {
    s = damp(lessOne(bonus - 10 + b));
    // For v = 20 and d = 2 a strong match takes off 400 and a plain one 200.
    s = strong ? s - 10 * v - 100 * d : s - 5 * v - 50 * d;
    res.m_uFlags |= c_uCaSingleCaBigram;
    res.m_nSingleSource |= c_uSingleSrcCaBigram;
    const t_caOrderKey dm1 = d > 1 ? static_cast<t_caOrderKey>(d - 1) : 0;
    raise = AddOrderKey(static_cast<t_caOrderKey>(v) << 13, dm1 << 17);
    if (cand->m_aSingleInfo[c_nSingleInfoMark] == 1) res.m_uFlags |= c_uResultRankAsWhole;
  } else {
    // The frequency term is 0 at 900, -10 at 450 and +20 at 1800, so common words end with a lower
    // score.
    s = damp(lessOne(b + bonus + (v - sc_nSpliceFreqLimit) * 20 / sc_nSpliceFreqLimit));
    // Both forms cancel out for two words; four words take off 50 when strong and 30 otherwise.
    s = strong ? s - 25 * d + 50 : s - 15 * d + 30;
    res.m_uFlags |= c_uCaSingleSysWord;
    res.m_nSingleSource |= c_uSingleSrcSysWord;
    // A frequency above the field's range counts as the rarest.
    const t_caOrderKey f = std::min<t_caOrderKey>(static_cast<t_caOrderKey>(v), sc_nOrderFreqCap);
    const t_caOrderKey dm1 = d > 1 ? static_cast<t_caOrderKey>(d - 1) : 0;
    // For a frequency of 300 and three words this is 1747 + 4096 = 5843. With at most four words
    // it stays at or below 8191, just under the smallest raise of an association hit.
    raise = (sc_nOrderFreqCap - f) + (dm1 << 11);
  }
  // Capped before narrowing, so a large value does not wrap to a small one.
  res.m_nSpliceValue = static_cast<u16>(std::min<i64>(v, 0xFFFF));
  res.m_nSpliceSize = static_cast<u16>(d);
  res.m_nOrderKey = AddOrderKey(res.m_nOrderKey, raise);
  res.m_nFreq = ClampI32(s);
  return 1;
}

void t_singleWordAdjust::UpdateFreqByCaResult(t_candEntry* cand, const t_CaAdjustResult& res) const {
  if (!cand) return;
  if (cand->m_uCaUsrScored != 1 && res.m_uUsrScored == 1) cand->m_uCaUsrScored = 1;
  cand->m_nUsrFreq = res.m_nFreq;
  // The field is signed, so larger values stop at 0x7FFF instead of turning negative.
  cand->m_sSortScore = static_cast<i16>(std::min<u32>(res.m_nSysFreq, 0x7FFF));
  cand->m_uCaCount = res.m_uCount;
  // Flags outside the mask are not stored here; the request to rank as a whole goes to the arc
  // match type below.
  cand->m_uCaAdjust = static_cast<u16>(cand->m_uCaAdjust | (res.m_uFlags & c_uResultCaFlagMask));
  if (res.m_bExtraMark) cand->m_uExtraFlags |= c_uExtraMark;
  if (res.m_uFlags & c_uResultRankAsWhole) cand->m_uArcMatchType |= ARC_RANK_AS_WHOLE;
  cand->m_aSingleInfo[c_nSingleInfoSource] = static_cast<i16>(res.m_nSingleSource);
  // Stored as the same 16 bits; GetCaResultByMatchInfo casts back to unsigned, so values above
  // 0x7FFF survive.
  cand->m_aSingleInfo[c_nSingleInfoValue] = static_cast<i16>(res.m_nSpliceValue);
  cand->m_aSingleInfo[c_nSingleInfoSize] = static_cast<i16>(res.m_nSpliceSize);
  SetOrderKey(*cand, res.m_nOrderKey);
}

// ---- Learning and the splice files ---------------------------------------------------------

void t_singleWordAdjust::PushUndo(u8 written) {
  // A full stack drops its oldest record, so undo reaches back over the last three learnings.
  if (m_nUndo == sc_nUndoRecords) {
    for (int i = 1; i < sc_nUndoRecords; ++i) m_aUndo[i - 1] = m_aUndo[i];
    --m_nUndo;
  }
  m_aUndo[m_nUndo++] = written;
}

int t_singleWordAdjust::LearnUsrBigramForSingleWordSingle(const u16* pinyin, const u16* word) {
  // Every call leaves one record, so that undo pairs with the adjuster's
  // own record of this learning.
  u8 written = 0;
  t_contextAwareAdjust* ca = Context();
  const int n = Newest();
  if (!pinyin || !word || !ca || n >= sc_nContext) {
    PushUndo(written);
    return 0;
  }
  const int count = word[0];
  if (count <= 0 || count > sc_nMaxCandChars || n_lstring::ByteLen(pinyin) != 2 * count) {
    PushUndo(written);
    return 0;
  }
  u16 ids[sc_nSpliceUnits], text[sc_nSpliceUnits];
  for (int k = sc_nContext - 1; k >= n; --k) {
    // The splice flags are not asked here: a run that matching would skip is still learnt.
    if (!SplicePyAndWord(n, k, ids, text)) continue;
    const int prefix = ids[0] / 2;
    // A long context is passed over, but the shorter ones after it are still tried.
    if (prefix > sc_nMaxLearnContextChars) continue;
    for (int i = 0; i < count; ++i) {
      // Both inputs carry a length in unit 0, so their characters start at 1; the candidate
      // overwrites the terminator left by the context.
      ids[1 + prefix + i] = pinyin[1 + i];
      text[prefix + i] = word[1 + i];
    }
    ids[0] = static_cast<u16>(2 * (prefix + count));
    text[prefix + count] = 0;
    const int d = k + 2 - n;
    t_usrBigramDict& dict = d == 2 ? ca->GetMainDict() : d == 3 ? m_splice3 : m_splice4;
    const u32 before = LearnTotal(dict);
    const int r = dict.LearnWord(ids, text, prefix, false, false);
    if (LearnTotal(dict) != before) {
      // A change to the main dictionary (d = 2) sets no bit, because its undo is not done here.
      if (d == 3) written |= e_wroteSplice3;
      if (d == 4) written |= e_wroteSplice4;
    }
    // A refusal ends the learning, yet what longer splices already wrote is recorded so that undo
    // can still take it back.
    if (r == 0) {
      PushUndo(written);
      return 0;
    }
  }
  PushUndo(written);
  return 1;
}

int t_singleWordAdjust::RestoreUsrBigrramForSingleWordSingle() {
  if (m_nUndo == 0) return 0;
  // The record is used up even if a restore fails; one with no bits set answers 1 without touching
  // a file.
  const u8 written = m_aUndo[--m_nUndo];
  bool ok = true;
  if (written & e_wroteSplice4) ok = m_splice4.RestoreDict() == 1 && ok;
  // The call stands before the && so that this file is restored even when the other one failed.
  if (written & e_wroteSplice3) ok = m_splice3.RestoreDict() == 1 && ok;
  return ok ? 1 : 0;
}

int t_singleWordAdjust::LoadUsrBigramSplice() {
  const bool s3 = m_splice3.LoadDict(e_usrBigramSplice3);
  const bool s4 = m_splice4.LoadDict(e_usrBigramSplice4);
  // Old records describe writes to the previous contents, so they must not be undone against the
  // newly loaded ones.
  m_nUndo = 0;
  return s3 && s4 ? 1 : 0;
}

int t_singleWordAdjust::SaveUsrBigrramForSingleWordSingle() {
  // Both saves run before the results are combined, so a failure of the first does not skip the
  // second.
  const bool s3 = m_splice3.SaveDict() == 1;
  const bool s4 = m_splice4.SaveDict() == 1;
  return s3 && s4 ? 1 : 0;
}

int t_singleWordAdjust::ClearUsrBigrramForSingleWordSingle() {
  const bool s3 = m_splice3.ClearDict() != 0;
  const bool s4 = m_splice4.ClearDict() != 0;
  m_nUndo = 0;
  return s3 && s4 ? 1 : 0;
}

int t_singleWordAdjust::UnLoadUsrBigrramForSingleWordSingle() {
  (void)m_splice3.UnloadDict();
  (void)m_splice4.UnloadDict();
  m_nUndo = 0;
  return 1;
}
