// Context-aware re-scoring: the two cascades over the nine sources, the
// match record each source fills and the score it turns into.
//
// Runs for every system and user candidate of a page: nothing here touches
// the general heap, and every joined key lives in a stack buffer sized for
// what the dictionary it is asked of can hold at all.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "adapt/context_aware_adjust.h"
#include "adapt/single_word_seam.h"
#include "decode/py_arc.h"
#include "decode/pys_list.h"
#include "dict/app_category.h"
#include "dict/app_bigram.h"
#include "dict/bigram_dict.h"
#include "dict/sys_dict.h"
#include "dict/time_aware_dict.h"
#include "dict/traditional_convert_engine.h"
#include "dict/user_freq_add.h"
#include "dict/usr_dict_set.h"
#include "runtime/hybrid.h"
#include "runtime/lstring.h"
#include "runtime/parameters.h"

using namespace n_caRecords;

namespace {

constexpr i32 c_nUnsetScore = t_candEntry::sc_nNoFreq;  // 0xFFFFFFF
constexpr i32 c_nUnsetScoreSysPair = 268435465;        // C(F) + 148 when C(F) is unset
constexpr int c_nMaxPairCount = 10000;
constexpr i32 c_nMaxDecay = 0x3FFFFFFF;
constexpr int c_nUsrScoreWord = 16384;
constexpr int c_nUsrScoreWordApp = 4096;
constexpr int c_nJoinedUnits = 64;  // a joined word: no system or time word is longer
constexpr int c_nTimeTagMin = 35;   // the candidate alone counts from this tag on
// The context keys of the special contexts in the n-gram table.
constexpr u32 c_nNumberKey = 1;
constexpr u32 c_nSentenceStartKey = 2;
constexpr const char* c_szNumber = "_NUM_";

// Distance weights, row = distance position (newest first).
constexpr int c_aSysDistWeight[5][5] = {
    {15, 20, 18, 17, 16}, {20, 8, 10, 9, 8}, {18, 12, 5, 6, 5}, {17, 11, 6, 3, 3}, {16, 10, 5, 3, 2}};
constexpr int c_aSysJoinedWeight[4] = {20, 10, 6, 2};
constexpr int c_aUsrDistWeight[5][5] = {
    {10, 14, 13, 12, 11}, {14, 5, 6, 5, 5}, {13, 6, 3, 4, 3}, {12, 5, 4, 2, 2}, {11, 5, 3, 2, 1}};
constexpr int c_aUsrJoinedWeight[4] = {14, 6, 4, 2};

i32 Plus138(i32 v, i32 unset) { return v == unset ? v : v + 138; }
i32 MinusOneAbove1(i32 s) { return s > 1 ? s - 1 : s; }
i32 Trunc(double v) { return static_cast<i32>(v); }

// c(p, q, r): unless s is below p·f, s becomes q·s when s < f, else r·f.
i32 Clamp(i32 s, i32 f, double p, double q, double r) {
  if (static_cast<double>(s) < p * f) return s;
  return s < f ? Trunc(q * s) : Trunc(r * f);
}

bool Traditional() {
  const t_parameters* p = t_parameters::GetInstance();
  return p && p->IsTradition();
}

// The candidate's strings: text (simplified with traditional output), ids.
struct t_candView {
  const u16* text = nullptr;
  const u16* shown = nullptr;
  u16 ids[c_nJoinedUnits] = {};
  int chars = 0;
  int pyCount = 0;
  bool agree = false;  // word and pinyin-id byte lengths agree
};

bool ViewOf(const t_candEntry* c, t_candView& v) {
  if (!c->m_pWord || !c->m_pPyIds || c->m_nWordBytes <= 0) return false;
  v.shown = c->m_pWord;
  v.text = Traditional() && c->m_pWordAlt ? c->m_pWordAlt : c->m_pWord;
  v.chars = c->m_nWordBytes / 2;
  v.pyCount = n_lstring::UnitLen(c->m_pPyIds);
  v.agree = n_lstring::ByteLen(c->m_pPyIds) == c->m_nWordBytes;
  if (v.pyCount > c_nJoinedUnits) return false;
  for (int i = 0; i < v.pyCount; ++i) v.ids[i] = n_lstring::UnitAt(c->m_pPyIds, i);
  return true;
}

// prev followed by the candidate: ids as an n_lstring, text plain and
// zero-terminated. False when the join exceeds maxUnits.
bool Join(const u16* prevIds, const u16* prevText, int prevLen, const t_candView& v, int maxUnits, u16* ids,
          u16* text) {
  const int n = prevLen + v.chars;
  if (prevLen < 0 || n > maxUnits || v.pyCount != v.chars) return false;
  ids[0] = static_cast<u16>(2 * n);
  if (prevLen > 0) {
    std::memcpy(ids + 1, prevIds, sizeof(u16) * static_cast<size_t>(prevLen));
    std::memcpy(text, prevText, sizeof(u16) * static_cast<size_t>(prevLen));
  }
  std::memcpy(ids + 1 + prevLen, v.ids, sizeof(u16) * static_cast<size_t>(v.chars));
  std::memcpy(text + prevLen, v.text, sizeof(u16) * static_cast<size_t>(v.chars));
  text[n] = 0;
  return true;
}

// A user word-pair key: at most 24 ids and a split of at most 15.
bool JoinUsrKey(const u16* prevIds, const u16* prevText, int prevLen, const t_candView& v, u16* ids, u16* text) {
  if (prevLen > n_usrBigramBits::c_nMaxSplit) return false;
  return Join(prevIds, prevText, prevLen, v, t_contextAwareAdjust::sc_nMaxContextChars, ids, text);
}

EKeyboardType KeyboardOf(const t_candEntry* c) { return static_cast<EKeyboardType>(c->m_eKeyboardType); }

}  // namespace

bool t_contextAwareAdjust::IsScoredUsrType(u32 type) {
  return type == e_dictUsrMain || type == e_dictUsrMainB || type == e_dictUsrMainC;
}

// Word ids are 32-bit patterns: only -1 means unknown, and the special ids
// -2 (digits) and -3 (a mark) have the number and sentence-start keys.
u32 t_contextAwareAdjust::UuidOf(i32 wordId) const {
  if (wordId == sc_nIdUnknown) return 0;
  const t_sysDict* dict = t_sysDict::Instance();
  return dict ? dict->GetUuid(static_cast<u32>(wordId), INPUT_PINYIN) : 0;
}

void t_contextAwareAdjust::SetArcContext(u32 arcKind, u32 appCategory) {
  if (arcKind == e_pysSys) ResetCounts();
  SetAppCategory(appCategory);
}

bool t_contextAwareAdjust::Gate(const t_candEntry* cand) const {
  return cand && m_bEnabled && cand->m_nCoverLen >= m_nInputLen;
}

bool t_contextAwareAdjust::QuotaOpen() const {
  const t_SingleWordAjust* single = t_SingleWordAjust::Instance();
  return m_nAdjustCount < m_nAdjustQuota || (single && single->IsSingleWordUser());
}

t_contextAwareAdjust::e_prevKind t_contextAwareAdjust::PrevWord(t_word& w, bool withHalf) const {
  if (m_bSegFlag) {
    w = {m_aSegIds, m_aSegText, m_nSegLen, m_nSegId};
    return e_prevSegment;
  }
  if (withHalf && m_bHalfFlag) {
    w = {m_aHalfIds, m_aHalfText, static_cast<int>(m_nHalfLen), m_nHalfId};
    return e_prevHalf;
  }
  w = {m_aLastIds, m_aLastSimple, m_nLastLen, m_nLastId};
  return m_nLastLen > 0 ? e_prevLast : e_prevNone;
}

char t_contextAwareAdjust::MatchKind(const t_candEntry* cand) const {
  if (m_nInputLenNoSep == cand->m_nWordBytes / 2) return 2;
  if (cand->m_uArcMatchType & ARC_WHOLE) return 1;
  if (cand->m_uArcMatchType & ARC_PREFIX_AT_END) return 4;
  return 0;
}

bool t_contextAwareAdjust::SysTagAdjustable(const t_candEntry* cand) const {
  const t_SingleWordAjust* single = t_SingleWordAjust::Instance();
  if (single && single->IsDeepSingleWordUser()) return true;
  const u32 arc = cand->m_uArcMatchType;
  if (arc & ARC_RANK_AS_WHOLE) return true;
  const bool whole = arc & ARC_WHOLE;
  const bool endPrefix = (arc & ARC_PREFIX_AT_END) && isRealEndPrefix(cand);
  if (cand->m_nWordBytes < 3) {
    if (!whole) return false;
  } else if (!whole && !endPrefix && !(arc & ARC_PREFIX)) {
    return false;
  }
  const EKeyboardType kb = KeyboardOf(cand);
  if (kb == KEYBOARD_26KEY) return true;
  return kb == KEYBOARD_9KEY && (whole || endPrefix);
}

// ---- The cascades --------------------------------------------------------------

int t_contextAwareAdjust::ContextAwareForSysWord(t_candEntry* cand, u16 key, i16 bonus, int scoreMode) {
  if (!Gate(cand)) return e_caNone;
  t_SingleWordAjust* sw = t_SingleWordAjust::Instance();
  const bool singleUser = sw && sw->IsSingleWordUser();
  const bool single = singleUser && sw->ToMatchUsrBigram(cand, key, bonus, false) != 0;
  const bool pair = QuotaOpen() && StepUsrPair(cand, bonus);
  const bool ngram = QuotaOpen() && StepNgram(cand, bonus);
  if (pair && ngram) return e_caPairOrNgram;
  const bool dist = QuotaOpen() && StepDistNgram(cand, bonus);
  if (QuotaOpen()) (void)StepDistUsrPair(cand, bonus);
  const bool tag = SysTagAdjustable(cand);
  const bool userVariant = cand->m_uCaUsrScored == 1;
  const bool usrApp = tag && QuotaOpen() && StepUsrApp(cand, bonus);
  const bool app = m_nAdjustCount < m_nAdjustQuota && StepApp(cand, bonus, userVariant);
  if (pair || single || ngram || dist) {
    (void)StepTime(cand, bonus, scoreMode);
    return e_caPairOrNgram;
  }
  if (singleUser && sw->ToMatchSingleCaBigram(cand, key, bonus, false)) return e_caPairOrNgram;
  if (app || usrApp) {
    (void)StepTime(cand, bonus, scoreMode);
    return e_caPairOrNgram;
  }
  if (tag && QuotaOpen() && StepJoined(cand, bonus, scoreMode)) {
    (void)StepTime(cand, bonus, scoreMode);
    return e_caJoined;
  }
  if (singleUser && sw->ToMatchSysDict(cand, key, bonus, false)) return e_caPairOrNgram;
  if (tag && QuotaOpen() && StepSysPair(cand, bonus, scoreMode)) {
    (void)StepTime(cand, bonus, scoreMode);
    return e_caSysPair;
  }
  return StepTime(cand, bonus, scoreMode) ? e_caTime : e_caNone;
}

int t_contextAwareAdjust::ContextAwareForUsrWord(t_candEntry* cand, u16 key, i16 bonus, i16 /*arg*/) {
  if (!Gate(cand)) return e_caNone;
  const u32 type = cand->m_eDictType;
  cand->m_nSourceIndex = sc_nIdUnknown;
  if ((type == e_dictUsrMain || type == e_dictUsrTraditional) && m_pBigram && m_pBigram->IsLoaded() &&
      cand->m_pPyIds && cand->m_pWord && n_lstring::ByteLen(cand->m_pPyIds) == cand->m_nWordBytes) {
    t_candView v;
    if (ViewOf(cand, v)) {
      u16 ids[c_nJoinedUnits + 1];
      u16 text[c_nJoinedUnits + 1];
      if (Join(nullptr, nullptr, 0, v, c_nJoinedUnits, ids, text)) cand->m_nSourceIndex = CalculateID(ids, text);
    }
  }
  // Only the scored types run the sources; a type-6 word keeps its id and
  // is left as it came.
  if (!IsScoredUsrType(type)) return e_caNone;
  t_SingleWordAjust* sw = t_SingleWordAjust::Instance();
  const bool singleUser = sw && sw->IsSingleWordUser();
  const bool single = singleUser && sw->ToMatchUsrBigram(cand, key, bonus, true) != 0;
  const bool pair = StepUsrPair(cand, bonus);
  const bool ngram = StepNgram(cand, bonus);
  if (pair && ngram) return e_caPairOrNgram;
  const bool dist = StepDistNgram(cand, bonus);
  (void)StepDistUsrPair(cand, bonus);
  const bool tag = SysTagAdjustable(cand);
  const bool usrApp = tag && StepUsrApp(cand, bonus);
  const bool app = StepApp(cand, bonus, true);
  if (pair || single) {
    (void)StepTime(cand, bonus, 0);
    return e_caPairOrNgram;
  }
  if (ngram) {
    (void)StepTime(cand, bonus, 0);
    return e_caUsrNgram;
  }
  if (dist) {
    (void)StepTime(cand, bonus, 0);
    return e_caPairOrNgram;
  }
  if (singleUser && sw->ToMatchSingleCaBigram(cand, key, bonus, true)) return e_caPairOrNgram;
  if (usrApp) {
    (void)StepTime(cand, bonus, 0);
    return e_caUsrApp;
  }
  if (app) {
    (void)StepTime(cand, bonus, 0);
    return e_caApp;
  }
  if (tag && StepJoined(cand, bonus, 0)) {
    (void)StepTime(cand, bonus, 0);
    return e_caJoined;
  }
  if (singleUser && sw->ToMatchSysDict(cand, key, bonus, true)) return e_caPairOrNgram;
  if (tag && StepSysPair(cand, bonus, 0)) {
    (void)StepTime(cand, bonus, 0);
    return e_caSysPair;
  }
  return StepTime(cand, bonus, 0) ? e_caTime : e_caNone;
}

bool t_contextAwareAdjust::Apply(t_candEntry* cand, i16 bonus) {
  t_CaAdjustResult res;
  if (!GetCaResultByMatchInfo(cand, cand->m_caMatchInfo, bonus, res)) return false;
  UpdateFreqByCaResult(cand, res);
  return true;
}

// ---- The sources -----------------------------------------------------------------

bool t_contextAwareAdjust::StepUsrPair(t_candEntry* cand, i16 bonus) {
  // A segment key would be asked without counts: no result while it is set.
  if (m_bSegFlag) return false;
  t_candView v;
  if (!ViewOf(cand, v) || !v.agree) return false;
  u16 ids[sc_nSlotUnits + 1];
  u16 text[sc_nSlotUnits + 1];
  int split = 0;
  bool whole = false;
  if (IsSpecialContext() || RecentEmpty()) {
    if (!JoinUsrKey(nullptr, nullptr, 0, v, ids, text)) return false;
    whole = true;
  } else {
    t_word w;
    if (PrevWord(w, true) == e_prevNone) return false;
    if (!JoinUsrKey(w.ids, w.text, w.len, v, ids, text)) return false;
    split = w.len;
  }
  u16 count = 0, inputCount = 0;
  u32 time = 0, inputTime = 0;
  if (!m_mainDict.IsUsrBigramWithInputStrInfo(ids, text, static_cast<short>(split), whole, count, time, 0,
                                               inputCount, inputTime) ||
      count == 0)
    return false;
  t_caMatchInfo& mi = cand->m_caMatchInfo;
  mi = t_caMatchInfo();
  mi.m_bSpecialContext = IsSpecialContext() ? 1 : 0;
  // A pair learnt after the clock was read would wrap the age: it is new.
  const i64 age = static_cast<i64>(m_mainDict.GetPseudoTime()) - static_cast<i64>(time);
  mi.m_uAge = age < 0 ? 0 : static_cast<u32>(age);
  mi.m_uMatch |= t_caMatchInfo::e_caUsrPair;
  mi.m_nUsrPairCount = count;
  if (inputCount) {
    mi.m_uMatch |= t_caMatchInfo::e_caUsrPairByInput;
    mi.m_nInputPairCount = inputCount;
  }
  return Apply(cand, bonus);
}

int t_contextAwareAdjust::CagramLookup(u32 far, u32 near, u32 candKey, char kind, const t_candEntry* c,
                                       char& strength) const {
  if (near == 0) return 0;
  // The 26-key keyboard asks its own classes first, then the nine-key ones.
  const bool twice = KeyboardOf(c) == KEYBOARD_26KEY;
  for (int pass = 0; pass < (twice ? 2 : 1); ++pass) {
    const EKeyboardType kb = twice && pass == 0 ? KEYBOARD_26KEY : KEYBOARD_9KEY;
    if (m_cagram.FindBigram(near, candKey, kind, strength, kb)) return 2;
    if (far != 0 && m_cagram.FindTrigram(far, near, candKey, kind, strength, kb)) return 3;
  }
  return 0;
}

bool t_contextAwareAdjust::StepNgram(t_candEntry* cand, i16 bonus) {
  if (!m_cagram.IsLoaded()) return false;
  const u32 candKey = UuidOf(cand->m_nSourceIndex);
  if (candKey == 0) return false;
  const char kind = MatchKind(cand);
  if (kind == 0) return false;
  const int n = m_nRecentNewest;
  auto recentKey = [&](int k) -> u32 { return n + k < sc_nRecent ? UuidOf(m_aRecentId[n + k]) : 0; };
  u32 k1 = recentKey(0);
  const u32 k2 = recentKey(1), k3 = recentKey(2);
  if (IsSpecialText(c_szNumber)) k1 = c_nNumberKey;
  if (IsSpecialFc()) k1 = c_nSentenceStartKey;
  const u32 j3 = UuidOf(m_aJoinedId[0]);
  const u32 j12 = UuidOf(m_aJoinedId[1]);
  const u32 j23 = UuidOf(m_aJoinedId[2]);
  const u32 tries[][2] = {{j23, k1}, {k3, j12}, {0, j3}, {k2, k1}, {0, j12}, {0, k1}};
  char strength = 0;
  int order = 0;
  for (const auto& t : tries)
    if ((order = CagramLookup(t[0], t[1], candKey, kind, cand, strength)) != 0) break;
  if (!order && IsSpecialFc()) order = CagramLookup(0, c_nSentenceStartKey, candKey, kind, cand, strength);
  if (!order || (strength != 1 && strength != 2)) return false;
  t_caMatchInfo& mi = cand->m_caMatchInfo;
  mi = t_caMatchInfo();
  mi.m_uMatch |= t_caMatchInfo::e_caNgram;
  mi.m_nGramStrength = static_cast<u16>(strength);
  mi.m_nGramStrengthCopy = static_cast<u16>(strength);
  mi.m_nGramOrder = static_cast<u16>(order);
  return Apply(cand, bonus);
}

bool t_contextAwareAdjust::StepDistNgram(t_candEntry* cand, i16 bonus) {
  if (!m_cagram.IsLoaded() || m_nDistNewest >= sc_nDist) return false;
  const u32 candKey = UuidOf(cand->m_nSourceIndex);
  const char kind = MatchKind(cand);
  if (candKey == 0 || kind == 0) return false;
  const bool twice = KeyboardOf(cand) == KEYBOARD_26KEY;
  auto find = [&](u32 left) -> u16 {
    char s = 0;
    if (twice && m_cagram.FindDisgram(left, candKey, kind, s, KEYBOARD_26KEY)) return static_cast<u16>(s);
    if (m_cagram.FindDisgram(left, candKey, kind, s, KEYBOARD_9KEY)) return static_cast<u16>(s);
    return 0;
  };
  u16 dist[sc_nDist] = {};
  u16 joined[sc_nDist] = {};
  bool any = false;
  const int filled = sc_nDist - m_nDistNewest;
  for (int p = 0; p < filled; ++p) {
    if (m_aDistKey[p]) dist[p] = find(m_aDistKey[p]);
    if (p < sc_nDist - 1 && m_aJoinedDistKey[p]) joined[p] = find(m_aJoinedDistKey[p]);
    any |= dist[p] != 0 || joined[p] != 0;
  }
  if (!any) return false;
  t_caMatchInfo& mi = cand->m_caMatchInfo;
  mi = t_caMatchInfo();
  mi.m_uMatch |= t_caMatchInfo::e_caDistNgram;
  std::memcpy(mi.m_aDistStrength, dist, sizeof(dist));
  std::memcpy(mi.m_aJoinedDistStrength, joined, sizeof(joined));
  return Apply(cand, bonus);
}

bool t_contextAwareAdjust::StepDistUsrPair(t_candEntry* cand, i16 bonus) {
  const EKeyboardType kb = KeyboardOf(cand);
  if (kb != KEYBOARD_9KEY && kb != KEYBOARD_26KEY) return false;
  t_candView v;
  if (!ViewOf(cand, v) || !v.agree || RecentEmpty()) return false;
  int kindFlags = kb == KEYBOARD_9KEY ? 1 : 0;
  if (cand->m_uArcMatchType & ARC_PREFIX_AT_END) kindFlags += 4;
  else if (cand->m_uArcMatchType & ARC_WHOLE) kindFlags += 8;
  else if (m_nInputLenNoSep == v.chars) kindFlags += 2;
  else return false;
  t_caMatchInfo& mi = cand->m_caMatchInfo;
  mi = t_caMatchInfo();
  for (int s = m_nRecentNewest, pos = 0; s < sc_nRecent; ++s, ++pos) {
    const int len = m_aRecentLen[s];
    u16 ids[sc_nSlotUnits + 1];
    u16 text[sc_nSlotUnits + 1];
    u16 count = 0;
    u32 time = 0;
    if (len > 0 && JoinUsrKey(m_aRecentIds[s], m_aRecentSimple[s], len, v, ids, text) &&
        m_dcaDict.IsUsrBigram(ids, text, static_cast<short>(len), false, count, time,
                              kindFlags | (pos == 0 ? 16 : 32)))
      mi.m_aDistUsrPairCount[pos] = static_cast<i16>(std::min<u32>(count, 0x7FFF));
    const bool pinyinSecond = len < 2 || m_aRecentIds[s][1] <= sc_nMaxPinyinId;
    mi.m_aDistUsrPairWeight[pos] += pinyinSecond ? static_cast<u32>(len / 2) : 10u;
  }
  mi.m_uMatch |= t_caMatchInfo::e_caDistUsrPair;
  return Apply(cand, bonus);
}

bool t_contextAwareAdjust::StepApp(t_candEntry* cand, i16 bonus, bool userVariant) {
  if (!m_nAppCategory || !m_pAppBigram || !m_pAppBigram->IsLoaded()) return false;
  const u32 candKey = UuidOf(cand->m_nSourceIndex);
  if (candKey == 0) return false;
  u32 lefts[3] = {};
  int n = 0;
  if (m_aJoinedId[0] != sc_nIdUnknown) lefts[n++] = UuidOf(m_aJoinedId[0]);
  if (m_aJoinedId[1] != sc_nIdUnknown) lefts[n++] = UuidOf(m_aJoinedId[1]);
  if (m_bSegFlag) {
    if (m_nSegId != sc_nIdUnknown) lefts[n++] = UuidOf(m_nSegId);
  } else if (!userVariant && m_bHalfFlag && m_nHalfId != sc_nIdUnknown) {
    lefts[n++] = UuidOf(m_nHalfId);
  } else {
    lefts[n++] = UuidOf(m_nLastId);
  }
  u32 e = 0;
  for (int i = 0; i < n && !e; ++i)
    if (lefts[i]) e = m_pAppBigram->SearchAppBigram(lefts[i], candKey);
  if (!e) return false;
  const EKeyboardType kb = KeyboardOf(cand);
  const u32 arc = cand->m_uArcMatchType;
  bool pass;
  if (kb == KEYBOARD_9KEY) {
    pass = t_appBigram::GetAppBigram9QP(e) || t_appBigram::GetAppBigram9JP(e) || t_appBigram::GetAppBigram9QT(e);
    pass = pass && (((arc & ARC_WHOLE) && t_appBigram::GetAppBigram9QP(e)) ||
                    ((arc & ARC_PREFIX) && t_appBigram::GetAppBigram9QT(e)) ||
                    ((arc & ARC_PREFIX_AT_END) && t_appBigram::GetAppBigram9JP(e)));
  } else if (kb == KEYBOARD_26KEY) {
    pass = t_appBigram::GetAppBigram26QP(e) || t_appBigram::GetAppBigram26JP(e) || t_appBigram::GetAppBigram26QT(e);
    pass = pass && (((arc & ARC_WHOLE) && t_appBigram::GetAppBigram26QP(e)) ||
                    ((arc & ARC_PREFIX) && t_appBigram::GetAppBigram26QT(e)) ||
                    ((arc & ARC_PREFIX_AT_END) && t_appBigram::GetAppBigram26JP(e)));
  } else {
    pass = false;
  }
  switch (m_nAppCategory) {
    case e_appCatMap: pass = pass && t_appBigram::GetAppBigramIsMap(e); break;
    case e_appCatMedia: pass = pass && t_appBigram::GetAppBigramIsMusic(e); break;
    case e_appCatApp: pass = pass && t_appBigram::GetAppBigramIsApp(e); break;
    case e_appCatShop: pass = pass && t_appBigram::GetAppBigramIsShop(e); break;
    case e_appCatName: pass = pass && t_appBigram::GetAppBigramIsName(e); break;
    default: break;
  }
  if (!pass) return false;
  t_caMatchInfo& mi = cand->m_caMatchInfo;
  mi = t_caMatchInfo();
  mi.m_uMatch |= t_caMatchInfo::e_caAppPair;
  return Apply(cand, bonus);
}

bool t_contextAwareAdjust::StepUsrApp(t_candEntry* cand, i16 bonus) {
  if (!m_nAppCategory) return false;
  t_candView v;
  if (!ViewOf(cand, v)) return false;
  u16 ids[sc_nSlotUnits + 1];
  u16 text[sc_nSlotUnits + 1];
  u16 count = 0;
  u32 time = 0;
  bool hit = false;
  if (m_bSegFlag) {
    hit = JoinUsrKey(m_aSegIds, m_aSegText, m_nSegLen, v, ids, text) &&
          m_appDict.IsUsrBigram(ids, text, static_cast<short>(m_nSegLen), false, count, time, 0);
  } else {
    if (!v.agree) return false;
    const u16* pIds = m_bHalfFlag ? m_aHalfIds : m_aLastIds;
    const u16* pText = m_bHalfFlag ? m_aHalfText : m_aLastSimple;
    const int pLen = m_bHalfFlag ? static_cast<int>(m_nHalfLen) : m_nLastLen;
    if (pLen > 0 && JoinUsrKey(pIds, pText, pLen, v, ids, text))
      hit = m_appDict.IsUsrBigram(ids, text, static_cast<short>(pLen), false, count, time, 0);
    if (!hit && IsSpecialFc() && JoinUsrKey(nullptr, nullptr, 0, v, ids, text))
      hit = m_appDict.IsUsrBigram(ids, text, 0, true, count, time, 0);
  }
  if (!hit) return false;
  t_caMatchInfo& mi = cand->m_caMatchInfo;
  mi = t_caMatchInfo();
  mi.m_uMatch |= t_caMatchInfo::e_caUsrAppPair;
  mi.m_nUsrAppPairCount = count;
  return Apply(cand, bonus);
}

bool t_contextAwareAdjust::StepJoined(t_candEntry* cand, i16 bonus, int scoreMode) {
  t_candView v;
  if (!ViewOf(cand, v) || !v.agree) return false;
  t_word w;
  if (PrevWord(w, true) == e_prevNone || w.len <= 0) return false;
  u16 ids[c_nJoinedUnits + 2];
  u16 text[c_nJoinedUnits + 2];
  if (!Join(w.ids, w.text, w.len, v, c_nJoinedUnits, ids, text)) return false;
  if (Traditional() && cand->m_pWordAlt) {
    // The joined simplified text must convert to the joined shown text.
    const CTraditionalConvertEngine* e = CTraditionalConvertEngine::GetInstance();
    u16 shown[c_nJoinedUnits + 2];
    std::memcpy(shown, w.text, sizeof(u16) * static_cast<size_t>(w.len));
    std::memcpy(shown + w.len, v.shown, sizeof(u16) * static_cast<size_t>(v.chars));
    shown[w.len + v.chars] = 0;
    if (!e || !e->WetherAreSimToTriWord(text, shown)) return false;
  }
  u16 freq = 0, bits = 0;
  if (!IsSysDictWord(ids, text, freq, bits)) return false;
  const bool appMatch = (bits & m_nAppCategory) != 0;
  if (!(freq <= m_nRefFreq || appMatch)) return false;
  t_caMatchInfo& mi = cand->m_caMatchInfo;
  mi = t_caMatchInfo();
  mi.m_uMatch |= t_caMatchInfo::e_caJoinedSysWord;
  mi.m_nJoinedFreq = freq;
  mi.m_nJoinedAppBits = bits;
  mi.m_bAppMatch = appMatch ? 1 : 0;
  mi.m_uScoreMode = static_cast<u32>(scoreMode);
  return Apply(cand, bonus);
}

bool t_contextAwareAdjust::StepSysPair(t_candEntry* cand, i16 bonus, int scoreMode) {
  if (!m_pBigram || !m_pBigram->IsLoaded() || IsNotCaSingleWord()) return false;
  const u32 candKey = UuidOf(cand->m_nSourceIndex);
  if (candKey == 0) return false;
  u32 lefts[3] = {};
  int n = 0;
  if (m_aJoinedId[0] != sc_nIdUnknown) lefts[n++] = UuidOf(m_aJoinedId[0]);
  if (m_aJoinedId[1] != sc_nIdUnknown) lefts[n++] = UuidOf(m_aJoinedId[1]);
  if (m_bSegFlag) {
    if (m_nSegId != sc_nIdUnknown) lefts[n++] = UuidOf(m_nSegId);
  } else if (m_bHalfFlag && m_nHalfId != sc_nIdUnknown) {
    lefts[n++] = UuidOf(m_nHalfId);
  } else {
    lefts[n++] = UuidOf(m_nLastId);
  }
  i16 score = -2000, range = 0;
  bool hit = false;
  for (int i = 0; i < n && !hit; ++i)
    if (lefts[i]) hit = m_pBigram->DecideBigramWithScoreAndRange(lefts[i], candKey, range, score);
  if (!hit) return false;
  t_caMatchInfo& mi = cand->m_caMatchInfo;
  mi = t_caMatchInfo();
  mi.m_uMatch |= t_caMatchInfo::e_caSysPair;
  mi.m_sSysPairScore = score;
  mi.m_sSysPairRange = range;
  mi.m_uScoreMode = static_cast<u32>(scoreMode);
  return Apply(cand, bonus);
}

bool t_contextAwareAdjust::StepTime(t_candEntry* cand, i16 bonus, int scoreMode) {
  const t_parameters* params = t_parameters::GetInstance();
  const t_timeAwareDict* tam = t_timeAwareDict::Instance();
  if (!params || !tam || !tam->IsLoaded()) return false;
  const u16 hour = params->GetCompInfo().GetTime();
  if (hour > sc_nMaxHour || m_nTimeCount >= m_nTimeQuota || KeyboardOf(cand) != KEYBOARD_9KEY) return false;
  if (!(cand->m_uArcMatchType & (ARC_PREFIX_AT_END | ARC_WHOLE))) return false;
  t_candView v;
  if (!ViewOf(cand, v) || !v.agree) return false;
  const int maxUnits = std::min(c_nJoinedUnits, t_timeAwareDict::c_nMaxWordUnits);
  u16 ids[c_nJoinedUnits + 2];
  u16 text[c_nJoinedUnits + 2];
  u32 tag = 0;
  bool pairHit = false;
  const bool seg = m_bSegFlag != 0;
  const u16* pIds = seg ? m_aSegIds : m_aLastIds;
  const u16* pText = seg ? m_aSegText : m_aLastSimple;
  const int pLen = seg ? m_nSegLen : m_nLastLen;
  if (pLen > 0 && Join(pIds, pText, pLen, v, maxUnits, ids, text)) {
    const u32 t = tam->GetTimeAwareFreq(text, pLen + v.chars, hour);
    if (t != 0 && t != t_timeAwareDict::c_nNotLoaded) {
      tag = t;
      pairHit = true;
    }
  }
  if (!pairHit) {
    if (v.chars > maxUnits) return false;
    const u32 t = tam->GetTimeAwareFreq(v.text, v.chars, hour);
    if (t == 0 || t == t_timeAwareDict::c_nNotLoaded || t < static_cast<u32>(c_nTimeTagMin)) return false;
    tag = t;
  }
  t_caMatchInfo& mi = cand->m_caMatchInfo;
  mi = t_caMatchInfo();
  mi.m_uMatch |= t_caMatchInfo::e_caTimeOfDay;
  mi.m_nTimeTag = static_cast<u16>(std::min<u32>(tag, 0xFFFF));
  mi.m_bTimeHit = pairHit ? 1 : 0;
  mi.m_uScoreMode = static_cast<u32>(scoreMode);
  return Apply(cand, bonus);
}

// ---- Scoring ---------------------------------------------------------------------

void t_contextAwareAdjust::AvgFreqAndTime(u32& f, u32& t) const {
  f = 2;
  t = 100;
  if (!m_pUsrDict) return;
  if (const t_usrDict* main = m_pUsrDict->GetDict(e_usrDictMain)) main->GetFreqAndTime(f, t);
}

int t_contextAwareAdjust::ScoreA(u32 x, u32 t) const {
  if (!m_pUsrDict || !m_pUsrDict->GetDict(e_usrDictMain)) return c_nUsrScoreNone;
  return m_pUsrDict->CalculateUsrFreq(static_cast<u16>(std::min<u32>(x, 0xFFFF)), t);
}

int t_contextAwareAdjust::ScoreC(u32 x, u32 t) const {
  if (!m_pUsrDict || !m_pUsrDict->GetDict(e_usrDictMain)) return c_nUsrScoreNone;
  return m_pUsrDict->CalculateUsrFreqCA(static_cast<u16>(std::min<u32>(x, 0xFFFF)), t);
}

void t_contextAwareAdjust::UpdateFreqByCaResult(t_candEntry* cand, const t_CaAdjustResult& res) const {
  if (cand->m_uCaUsrScored != 1 && res.m_uUsrScored == 1) cand->m_uCaUsrScored = 1;
  cand->m_nUsrFreq = res.m_nFreq;
  cand->m_sSortScore = static_cast<i16>(std::min<u32>(res.m_nSysFreq, 0x7FFF));
  cand->m_uCaCount = res.m_uCount;
  cand->m_uCaAdjust = static_cast<u16>(cand->m_uCaAdjust | (res.m_uFlags & c_uResultCaFlagMask));
  if (res.m_bExtraMark) cand->m_uExtraFlags |= c_uExtraMark;
  if (res.m_uFlags & c_uResultNameCategory) cand->m_uExtraFlags |= c_uExtraNameCategory;
  if (res.m_uFlags & c_uResultRankAsWhole) cand->m_uArcMatchType |= ARC_RANK_AS_WHOLE;
}

int t_contextAwareAdjust::GetCaResultByMatchInfo(t_candEntry* cand, t_caMatchInfo& mi, i16 bonus,
                                                 t_CaAdjustResult& res) {
  if (!cand) return 0;
  res = t_CaAdjustResult();
  res.m_uUsrScored = cand->m_uCaUsrScored;
  res.m_uCount = cand->m_uCaCount;
  res.m_nFreq = cand->m_nUsrFreq;
  res.m_nSysFreq = static_cast<u16>(cand->m_sSortScore);
  if (cand->m_eDictType == e_dictSys) return SysScore(cand, mi, bonus, res);
  if (IsScoredUsrType(cand->m_eDictType)) return UsrScore(cand, mi, bonus, res);
  return 0;
}

namespace {

// A pair whose age says it still counts.
bool IsGoodUsrBigram(bool special, u32 age, u32 count) {
  if (special) return static_cast<double>(age) / count < 500.0;
  return !(count == 1 && age > 500);
}

// What a pair takes off the score: 20 (c e^(-0.0002 age) + M e^(-0.01 age)),
// M the larger of the dictionary's highest input frequency and 5c.
i32 PairDecay(u32 count, u32 maxInput, u32 age) {
  const u32 m = std::max(maxInput, 5 * count);
  const double d = 20.0 * (count * std::exp(-0.0002 * age) + m * std::exp(-0.01 * age));
  // A dictionary of huge frequencies must not overflow the score.
  return d > c_nMaxDecay ? c_nMaxDecay : static_cast<i32>(d);
}

}  // namespace

i32 t_contextAwareAdjust::DistanceBonus(const t_candEntry* cand, const t_caMatchInfo& mi, i32 s, bool usr,
                                        bool& found) const {
  const int(*table)[5] = usr ? c_aUsrDistWeight : c_aSysDistWeight;
  const int* joinedW = usr ? c_aUsrJoinedWeight : c_aSysJoinedWeight;
  int strength = 0, weight = 0;
  for (int p = 0; p < sc_nDist; ++p) {
    if (mi.m_aDistStrength[p]) {
      strength = std::max<int>(strength, mi.m_aDistStrength[p]);
      for (int j = p; j < sc_nDist; ++j) weight = std::max(weight, table[p][j]);
    }
    if (p < sc_nDist - 1 && mi.m_aJoinedDistStrength[p]) {
      strength = std::max<int>(strength, mi.m_aJoinedDistStrength[p]);
      weight = std::max(weight, joinedW[p]);
    }
  }
  found = strength != 0;
  const bool flagged = cand->m_uCaAdjust & (c_uCaDistUsrPair | c_uCaNgram | c_uCaUsrPairPlain);
  if (strength == 2) return flagged ? s - 60 * weight : s - 360 - 60 * weight;
  if (strength == 1) return flagged ? s - 30 * weight : s - 250 - 30 * weight;
  return s;
}

// What every source's score starts from, for a system or a user word.
struct t_contextAwareAdjust::t_sourceScorer {
  t_sourceScorer(t_contextAwareAdjust& adjust, t_candEntry* c, t_caMatchInfo& match, i16 b, t_CaAdjustResult& r)
      : ca(adjust), cand(c), mi(match), bonus(b), res(r) {
    m = mi.m_uMatch;
    ca.AvgFreqAndTime(F, T);
    f = cand->m_nUsrFreq;
  }
  // Read once the scorer's own starting values are.
  void ReadMarks() {
    t_SingleWordAjust* sw = t_SingleWordAjust::Instance();
    const bool singleUser = sw && sw->IsSingleWordUser();
    extraMark = sw && !singleUser;
    noFlags = cand->m_uCaAdjust == 0;
    nameFlag = ca.m_nAppCategory == e_appCatName ? c_uResultNameCategory : 0;
  }

  t_contextAwareAdjust& ca;
  t_candEntry* cand;
  t_caMatchInfo& mi;
  const i16 bonus;
  t_CaAdjustResult& res;
  u32 m = 0;         // the match bits (t_caMatchInfo::e_match)
  u32 F = 0, T = 0;  // the main user dictionary's average frequency and time
  i32 f = 0;         // the user rank
  bool extraMark = false;
  bool noFlags = false;
  u32 nameFlag = 0;
};

namespace {

// The strongest source the match names decides the score; 0 when none does.
template <class t_scorer>
int ScoreOfStrongestSource(t_scorer& sc) {
  const u32 m = sc.m;
  if (m & (t_caMatchInfo::e_caUsrPair | t_caMatchInfo::e_caUsrPairByInput)) return sc.UsrPair();
  if (m & t_caMatchInfo::e_caNgram) return sc.Ngram();
  if (m & t_caMatchInfo::e_caSysPair) return sc.SysPair();
  if (m & t_caMatchInfo::e_caJoinedSysWord) return sc.Joined();
  if (m & t_caMatchInfo::e_caUsrAppPair) return sc.UsrAppPair();
  if (m & t_caMatchInfo::e_caAppPair) return sc.AppPair();
  if (m & t_caMatchInfo::e_caDistNgram) return sc.DistNgram();
  if (m & t_caMatchInfo::e_caDistUsrPair) return sc.DistUsrPair();
  if (m & t_caMatchInfo::e_caTimeOfDay) return sc.TimeOfDay();
  return 0;
}

}  // namespace

// The score each source gives a system word.
struct t_contextAwareAdjust::t_sysScorer : t_sourceScorer {
  t_sysScorer(t_contextAwareAdjust& adjust, t_candEntry* c, t_caMatchInfo& match, i16 b, t_CaAdjustResult& r)
      : t_sourceScorer(adjust, c, match, b, r) {
    freq = cand->m_sSortScore;
    cap = ca.m_nSysFreqCap;
    v = std::min<i32>(freq, cap);
    ReadMarks();
    kb26 = KeyboardOf(cand) == KEYBOARD_26KEY;
  }
  // The system frequency's share of k: 0 at the cap, -k at 0.
  int P(int k) const { return (v - cap) * k / cap; }

  int UsrPair();      // the user's word pairs, or the pairs of the input
  int Ngram();        // a context n-gram next to the word before
  int SysPair();      // a system word pair
  int Joined();       // a word joined with the one before
  int UsrAppPair();   // the user's application word pairs
  int AppPair();      // the application word pairs
  int DistNgram();    // a context n-gram at a distance
  int DistUsrPair();  // a user pair at a distance
  int TimeOfDay();    // a time-aware word

  i32 freq = 0;  // the sort score
  i32 cap = 1;
  i32 v = 0;     // the sort score, at most the cap
  bool kb26 = false;
};

int t_contextAwareAdjust::SysScore(t_candEntry* cand, t_caMatchInfo& mi, i16 bonus, t_CaAdjustResult& res) {
  t_sysScorer sc(*this, cand, mi, bonus, res);
  return ScoreOfStrongestSource(sc);
}

int t_contextAwareAdjust::t_sysScorer::UsrPair() {
  if (mi.m_bSpecialContext && !(m & t_caMatchInfo::e_caUsrPair)) return 0;
  if (!ca.QuotaOpen()) return 0;
  i32 s = Plus138(ca.ScoreA(F, T), c_nUnsetScore) + bonus + P(300);
  const u32 c = mi.m_nUsrPairCount;
  const u32 a = mi.m_nInputPairCount;
  if (c == 0) {
    if (a == 0 || !ca.SysTagAdjustable(cand)) return 0;
    if (cand->m_nWordBytes > 2 || (cand->m_uArcMatchType & ARC_WHOLE) || a != 1)
      s += (1 - static_cast<i32>(res.m_uCount)) * 4 - 450;
    res.m_uFlags |= c_uCaUsrPairPlain;
  } else {
    const u32 cc = std::min<u32>(c, c_nMaxPairCount);
    res.m_uCount = cc;
    s -= PairDecay(cc, ca.m_mainDict.GetMaxInputFreq(), mi.m_uAge);
    res.m_uFlags |= c_uCaUsrPair;
    if (!(IsGoodUsrBigram(mi.m_bSpecialContext != 0, mi.m_uAge, cc) && mi.m_bSpecialContext)) res.m_uFlags |= c_uCaUsrPairPlain;
  }
  ++ca.m_nAdjustCount;
  res.m_uUsrScored = 1;
  res.m_nFreq = s;
  res.m_nSysFreq = static_cast<u16>(v);
  if (extraMark) res.m_bExtraMark = 1;
  return 1;
}

int t_contextAwareAdjust::t_sysScorer::Ngram() {
  const u16 st = mi.m_nGramStrength;
  if (st != 1 && st != 2) return 0;
  const i32 t = Plus138(ca.ScoreA(F, T), 0) + bonus + P(8);
  i32 s = (t < f || noFlags || f == 0) ? t : f;
  const bool plain = cand->m_uCaAdjust & c_uCaUsrPairPlain;
  if (st == 2) s -= plain ? 200 : 820;
  else s -= plain ? 80 : 500;
  cand->m_uCaNgram = 1;
  res.m_uUsrScored = 1;
  res.m_nFreq = s;
  res.m_nSysFreq = static_cast<u16>(v);
  res.m_uFlags |= c_uCaNgram | (kb26 ? c_uResultRankAsWhole : 0);
  return 1;
}

int t_contextAwareAdjust::t_sysScorer::SysPair() {
  if (!ca.QuotaOpen()) return 0;
  ++ca.m_nAdjustCount;
  const i32 score = mi.m_sSysPairScore, range = mi.m_sSysPairRange;
  if (mi.m_uScoreMode == 0) {
    res.m_nFreq = f;
    const i32 d = (score < 0 && range < 0) ? 200 * range / score : 0;
    res.m_nSysFreq = static_cast<u16>((score < 0 && range < 0 && d < freq) ? freq - d : Trunc(0.9 * freq));
  } else {
    const i32 c = ca.ScoreC(F, T);
    const i32 base = c == c_nUnsetScore ? c_nUnsetScoreSysPair : c + 148;
    res.m_uUsrScored = 1;
    res.m_nFreq = base + ((score < 0 && range <= 0) ? -7 * range / score : -1) + bonus + P(3);
    res.m_nSysFreq = static_cast<u16>(v);
  }
  res.m_uFlags |= c_uCaSysPair;
  return 1;
}

int t_contextAwareAdjust::t_sysScorer::Joined() {
  if (!ca.QuotaOpen()) return 0;
  ++ca.m_nAdjustCount;
  const i32 jf = mi.m_nJoinedFreq;
  if (mi.m_uScoreMode == 0) {
    res.m_nFreq = f;
    const i32 t = (2047 - jf) * 300 / 2047;
    double sf = freq == t ? freq * 0.75 : freq - t;
    if (mi.m_bAppMatch) {
      sf *= 0.4;
      res.m_uFlags |= c_uCaApp;
    }
    // The joined word raises the candidate: a cost below the raise is the
    // best cost, not one wrapped round to the worst.
    res.m_nSysFreq = static_cast<u16>(std::max(Trunc(sf), 0));
  } else {
    res.m_uUsrScored = 1;
    i32 s = Plus138(ca.ScoreC(F, T), c_nUnsetScore) + (jf - 1300) * 8 / 1300 + P(4) + bonus;
    if (mi.m_bAppMatch) {
      if (ca.m_nAppCategory == e_appCatMap || ca.m_nAppCategory == e_appCatShop || ca.m_nAppCategory == e_appCatName) s -= 640;
      else if (ca.m_nAppCategory == e_appCatMedia || ca.m_nAppCategory == e_appCatApp) s -= 500;
      res.m_uFlags |= c_uCaApp;
    }
    res.m_nFreq = s;
    res.m_nSysFreq = static_cast<u16>(v);
  }
  res.m_uFlags |= c_uCaJoinedSysWord;
  return 1;
}

int t_contextAwareAdjust::t_sysScorer::UsrAppPair() {
  ++ca.m_nAdjustCount;
  const i32 c = std::max<i32>(mi.m_nUsrAppPairCount, 1);
  i32 s = Plus138(ca.ScoreC(F, T), c_nUnsetScore) + bonus - 300 + P(300);
  s = c > c_nMaxPairCount ? s - 100000 : s - 10 * c;
  res.m_uUsrScored = 1;
  res.m_nFreq = s;
  res.m_nSysFreq = static_cast<u16>(v);
  res.m_uFlags |= c_uCaApp | nameFlag;
  return 1;
}

int t_contextAwareAdjust::t_sysScorer::AppPair() {
  if (ca.m_nAdjustCount >= ca.m_nAdjustQuota) return 0;
  ++ca.m_nAdjustCount;
  res.m_uUsrScored = 1;
  res.m_nFreq = Plus138(ca.ScoreC(F, T), c_nUnsetScore) + bonus - 490 + P(300);
  res.m_nSysFreq = static_cast<u16>(v);
  res.m_uFlags |= c_uCaApp | nameFlag | c_uResultRankAsWhole;
  return 1;
}

int t_contextAwareAdjust::t_sysScorer::DistNgram() {
  const i32 t = Plus138(ca.ScoreC(F, T), 0) + bonus + P(8);
  i32 s = (t < f || noFlags || f == 0) ? t : f;
  bool found = false;
  s = ca.DistanceBonus(cand, mi, s, false, found);
  cand->m_uCaNgram = 1;
  res.m_uUsrScored = 1;
  res.m_nFreq = s;
  res.m_nSysFreq = static_cast<u16>(v);
  if (found) res.m_uFlags |= c_uCaDistNgram;
  if (extraMark) res.m_bExtraMark = 1;
  return 1;
}

int t_contextAwareAdjust::t_sysScorer::DistUsrPair() {
  const i32 a = mi.m_aDistUsrPairCount[0], b = mi.m_aDistUsrPairCount[1], d = mi.m_aDistUsrPairCount[2];
  if (a == 0 && b == 0 && d == 0) return 0;
  const i32 wb = static_cast<i32>(mi.m_aDistUsrPairWeight[1]), wd = static_cast<i32>(mi.m_aDistUsrPairWeight[2]);
  i32 s = f;
  u32 usrScored = res.m_uUsrScored;
  if (noFlags) {
    usrScored = 1;
    s = Plus138(ca.ScoreC(F, T), c_nUnsetScore) + bonus;
    res.m_uFlags |= c_uCaDistUsrPair;
  }
  const i32 before = s;
  if (a > 0) s = s - 400 + (1 - a) * 20;
  if (b > 1) s += (1 - b) * 20 / (wb ? wb : 10);
  if (d > 1) s += (1 - d) * 20 / (wd ? 2 * wd : 20);
  if (s == before) return 0;
  res.m_uUsrScored = usrScored;
  res.m_nFreq = s;
  res.m_uFlags |= c_uCaDistUsrPair;
  if (a > 0 || b > 1 || d > 1) res.m_uCount = 1;
  return 1;
}

int t_contextAwareAdjust::t_sysScorer::TimeOfDay() {
  if (ca.m_nTimeCount >= ca.m_nTimeQuota) return 0;
  ++ca.m_nTimeCount;
  const u32 tag = mi.m_nTimeTag;
  const u32 E = t_timeAwareDict::GetEmphaticTag();
  const u32 q = E ? tag / E : 0;
  const i32 r = static_cast<i32>(E ? tag % E : tag);
  i32 s = f;
  i32 sf = freq;
  if (cand->m_uCaUsrScored == 1) {
    s = Trunc(0.99 * f);
  } else if (noFlags) {
    if (mi.m_uScoreMode == 0 || (cand->m_uArcMatchType & ARC_PREFIX_AT_END)) {
      sf = freq - r;
    } else {
      res.m_uUsrScored = 1;
      const i32 c = ca.ScoreC(F, T);
      s = (c == c_nUnsetScore ? 2 * c : 2 * c + 138) + bonus + ((freq - r) - 1300) * 8 / 1300;
      sf = freq - r;
    }
  } else {
    sf = freq - r / 8;
  }
  if (q == 0) {
    sf -= 45;
    s -= 150;
  } else {
    s -= 350;
  }
  res.m_nFreq = s;
  res.m_nSysFreq = static_cast<u16>(std::max(sf, 0));
  res.m_uFlags |= c_uCaTimeOfDay;
  return 1;
}

// The score each source gives a user word.
struct t_contextAwareAdjust::t_usrScorer : t_sourceScorer {
  t_usrScorer(t_contextAwareAdjust& adjust, t_candEntry* c, t_caMatchInfo& match, i16 b, t_CaAdjustResult& r)
      : t_sourceScorer(adjust, c, match, b, r) {
    u = Plus138(ca.ScoreC(4 * (F % c_nUsrScoreWord), T), 0);
    ReadMarks();
  }

  int UsrPair();      // the user's word pairs, or the pairs of the input
  int Ngram();        // a context n-gram next to the word before
  int SysPair();      // a system word pair
  int Joined();       // a word joined with the one before
  int UsrAppPair();   // the user's application word pairs
  int AppPair();      // the application word pairs
  int DistNgram();    // a context n-gram at a distance
  int DistUsrPair();  // a user pair at a distance
  int TimeOfDay();    // a time-aware word

  i32 u = 0;  // the score of a word of average frequency
};

int t_contextAwareAdjust::UsrScore(t_candEntry* cand, t_caMatchInfo& mi, i16 bonus, t_CaAdjustResult& res) {
  t_usrScorer sc(*this, cand, mi, bonus, res);
  return ScoreOfStrongestSource(sc);
}

int t_contextAwareAdjust::t_usrScorer::UsrPair() {
  const bool special = mi.m_bSpecialContext != 0;
  if (special && !(m & t_caMatchInfo::e_caUsrPair)) return 0;
  const u32 c = mi.m_nUsrPairCount;
  if (c == 0) return 0;
  const u32 cc = std::min<u32>(c, c_nMaxPairCount);
  if (!IsGoodUsrBigram(special, mi.m_uAge, cc)) return 0;
  i32 s;
  if (!special) {
    s = MinusOneAbove1(u + bonus - 10);
    if (f < 0) {
      if (!(s < 1.05 * f)) s = Trunc(1.1 * std::min(s, f));
    } else {
      s = Clamp(s, f, 0.85, 0.8, 0.65);
    }
  } else {
    s = f;
  }
  res.m_uCount = cc;
  s -= PairDecay(cc, ca.m_mainDict.GetMaxInputFreq(), mi.m_uAge);
  res.m_nFreq = s;
  res.m_uFlags |= c_uCaUsrPair | (special ? 0 : c_uCaUsrPairPlain);
  return 1;
}

int t_contextAwareAdjust::t_usrScorer::Ngram() {
  const u16 st = mi.m_nGramStrength;
  if (st != 1 && st != 2) return 0;
  i32 s = Clamp(MinusOneAbove1(u + bonus - 10), f, 0.85, 0.8, 0.7);
  const bool plain = cand->m_uCaAdjust & c_uCaUsrPairPlain;
  if (st == 2) s -= plain ? 640 : 1300;
  else s -= plain ? 320 : 620;
  cand->m_uCaNgram = 1;
  res.m_nFreq = s;
  res.m_uFlags |= c_uCaNgram;
  return 1;
}

int t_contextAwareAdjust::t_usrScorer::SysPair() {
  const i32 score = mi.m_sSysPairScore, range = mi.m_sSysPairRange;
  i32 s = MinusOneAbove1(u + bonus + ((score < 0 && range <= 0) ? -10 * range / score : -5));
  if (!(s <= 0.95 * f)) s = f < s ? Trunc(0.85 * f) : Trunc(0.95 * s);
  res.m_nFreq = s;
  res.m_uFlags |= c_uCaSysPair;
  return 1;
}

int t_contextAwareAdjust::t_usrScorer::Joined() {
  i32 c = mi.m_bAppMatch ? ca.ScoreC(16 * (F % c_nUsrScoreWordApp), T) : ca.ScoreC(4 * (F % c_nUsrScoreWord), T);
  if (mi.m_bAppMatch) res.m_uFlags |= c_uCaApp;
  c = Plus138(c, 0);
  i32 s = MinusOneAbove1(bonus + (static_cast<i32>(mi.m_nJoinedFreq) - 1300) * 20 / 1300 + c);
  res.m_nFreq = Clamp(s, f, 0.85, 0.8, 0.7);
  res.m_uFlags |= c_uCaJoinedSysWord;
  return 1;
}

int t_contextAwareAdjust::t_usrScorer::UsrAppPair() {
  res.m_nFreq = MinusOneAbove1(u + bonus - 10);
  res.m_uFlags |= c_uCaApp | nameFlag;
  return 1;
}

int t_contextAwareAdjust::t_usrScorer::AppPair() {
  res.m_nFreq = MinusOneAbove1(u + bonus);
  res.m_uFlags |= c_uCaApp | nameFlag | c_uResultRankAsWhole;
  return 1;
}

int t_contextAwareAdjust::t_usrScorer::DistNgram() {
  i32 s = Clamp(MinusOneAbove1(u + bonus - 10), f, 0.85, 0.8, 0.7);
  bool found = false;
  s = ca.DistanceBonus(cand, mi, s, true, found);
  cand->m_uCaNgram = 1;
  res.m_nFreq = s;
  if (found) res.m_uFlags |= c_uCaDistNgram;
  if (extraMark) res.m_bExtraMark = 1;
  return 1;
}

int t_contextAwareAdjust::t_usrScorer::DistUsrPair() {
  const i32 a = mi.m_aDistUsrPairCount[0], b = mi.m_aDistUsrPairCount[1], d = mi.m_aDistUsrPairCount[2];
  if (a == 0 && b == 0 && d == 0) return 0;
  const i32 wb = static_cast<i32>(mi.m_aDistUsrPairWeight[1]), wd = static_cast<i32>(mi.m_aDistUsrPairWeight[2]);
  i32 s = f;
  if (a > 0 && (cand->m_uCaAdjust & c_uCaUsrPair)) s = s - 400 + (1 - a) * 40;
  if (b > 1) s += (noFlags ? (1 - b) * 80 - 400 : (1 - b) * 40) / (wb ? wb : 10);
  if (d > 1) s += (noFlags ? (1 - d) * 80 - 400 : (1 - d) * 40) / (noFlags ? (wd ? 4 * wd : 40) : (wd ? 2 * wd : 20));
  res.m_nFreq = s;
  if (a > 0 || b > 1 || d > 1) res.m_uCount = 1;
  res.m_uFlags |= c_uCaDistUsrPair;
  return 1;
}

int t_contextAwareAdjust::t_usrScorer::TimeOfDay() {
  if (ca.m_nTimeCount >= ca.m_nTimeQuota) return 0;
  ++ca.m_nTimeCount;
  const u32 tag = mi.m_nTimeTag;
  const u32 E = t_timeAwareDict::GetEmphaticTag();
  const u32 q = E ? tag / E : 0;
  const bool arc5 = cand->m_uArcMatchType & ARC_PREFIX_AT_END;
  i32 s;
  if (noFlags) {
    i32 c = ca.ScoreC(4 * (F % c_nUsrScoreWord), T);
    if (!mi.m_bTimeHit) c *= 2;
    s = Plus138(c, 0) + bonus;
    if (s < 0.9 * f) s = arc5 ? Trunc(0.95 * f) : Trunc(0.9 * f);
    else if (s < 0.95 * f) s = arc5 ? Trunc(0.95 * f) : s;
    else s = arc5 ? Trunc(0.98 * f) : Trunc(0.95 * f);
  } else {
    s = Trunc(0.99 * f);
  }
  const i32 uw = cand->m_nUsrWordCount;
  if (q == 0) {
    if (uw > 0) s -= 35 * uw;
  } else {
    s -= 1000;
    if (uw > 0) s -= 100 * uw;
  }
  res.m_nFreq = s;
  res.m_uFlags |= c_uCaTimeOfDay;
  return 1;
}
