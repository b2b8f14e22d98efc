// The context adjuster's state, learning, undo and queries.
#include "adapt/context_aware_adjust.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "adapt/single_word_seam.h"
#include "convert/cand_context_seam.h"
#include "convert/array_word.h"
#include "decode/py_arc.h"
#include "dict/py_dict_interface.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "runtime/hybrid.h"
#include "runtime/input_info.h"
#include "runtime/parameters.h"

t_contextAwareAdjust* t_contextAwareAdjust::ms_pContextAware = nullptr;
u8 t_contextAwareAdjust::SPECIAL_FLAG = 0;
char t_contextAwareAdjust::SPECIAL_INPUT[sc_nSpecialBytes] = {};

namespace {

// Particles that say little about the word after them, one UTF-16 unit each.
const char16_t c_szParticles[] = u"上为么也了人他但你吗吧呀呢哈哦啊嗯她得恩我早是的还那都";
constexpr int c_nParticles = static_cast<int>(sizeof(c_szParticles) / sizeof(c_szParticles[0])) - 1;
static_assert(c_nParticles == 27, "the particle table holds 27 characters");

constexpr const char* c_szSentenceStart = "_FC_";

void CopyUnits(u16* dst, const u16* src, int n, int cap) {
  std::memset(dst, 0, sizeof(u16) * static_cast<size_t>(cap));
  if (src && n > 0) std::memcpy(dst, src, sizeof(u16) * static_cast<size_t>(std::min(n, cap - 1)));
}

// The zero-terminated length of text, at most cap.
int BoundedLen(const u16* text, int cap) {
  int n = 0;
  while (n < cap && text[n]) ++n;
  return n;
}

// The n_lstring of ids[0..n) in out (cap units, length unit included).
bool MakeLstr(u16* out, int cap, const u16* ids, int n) {
  if (n < 0 || n + 1 > cap) return false;
  out[0] = static_cast<u16>(2 * n);
  if (n > 0) std::memcpy(out + 1, ids, sizeof(u16) * static_cast<size_t>(n));
  return true;
}

}  // namespace

// ---- Lifetime --------------------------------------------------------------

t_contextAwareAdjust* t_contextAwareAdjust::Instance(bool create) {
  if (!ms_pContextAware && create) {
    ms_pContextAware = new (std::nothrow) t_contextAwareAdjust();
    if (ms_pContextAware) {
      SetUsrCorrectContext(&ms_pContextAware->m_correctContext);
      SetLearnContextSource(&ms_pContextAware->m_learnContext);
      (void)SetSpecialContextSink(&t_contextAwareAdjust::SetSpecialCA);
      (void)SetCandContextAdjuster(ms_pContextAware);
    }
  }
  return ms_pContextAware;
}

void t_contextAwareAdjust::Delete() {
  if (!ms_pContextAware) return;
  SetUsrCorrectContext(nullptr);
  SetLearnContextSource(nullptr);
  (void)SetSpecialContextSink(nullptr);
  if (CandContextAdjuster() == ms_pContextAware) (void)SetCandContextAdjuster(nullptr);
  delete ms_pContextAware;
  ms_pContextAware = nullptr;
}

t_contextAwareAdjust::t_contextAwareAdjust() {
  Reset();
  m_bSingleLearn = 0;
  ClearRecent();
  ClearDist();
  m_bPairDone = 1;
  m_nSegLen = 0;
  m_bSegFlag = 0;
  m_bHalfFlag = 0;
  m_nAppCategory = 0;
}

t_contextAwareAdjust::~t_contextAwareAdjust() {
  Reset();
  (void)m_mainDict.UnloadDict();
  (void)m_dcaDict.UnloadDict();
  (void)m_appDict.UnloadDict();
  (void)m_cagram.UnLoadCagram();
}

void t_contextAwareAdjust::SetDict(t_pyDictInterface* dicts) {
  if (dicts) SetTables(dicts->GetUsrDict(), dicts->GetBigram(), dicts->GetAppBigram());
}

bool t_contextAwareAdjust::SetContextAware(bool on) {
  m_bEnabled = on ? 1 : 0;
  if (on) {
    (void)m_mainDict.LoadDict(e_usrBigramContext);
    (void)m_cagram.LoadCagram();
    if (t_SingleWordAjust* single = t_SingleWordAjust::Instance()) (void)single->LoadUsrBigramSplice();
  } else {
    Reset();
  }
  return m_bEnabled != 0;
}

void t_contextAwareAdjust::Reset() {
  m_bEnabled = 0;
  m_bHistory = 1;
  m_bAboveContext = 0;
  m_nAdjustCount = 0;
  m_nTimeCount = 0;
  m_nInputLen = 0;
  m_nInputLenNoSep = 0;
  m_nAppCategory = 0;
  m_nAdjustQuota = sc_nAdjustQuota;
  m_nTimeQuota = sc_nTimeQuota;
  m_nRefFreq = sc_nRefFreq;
  m_nSysFreqCap = sc_nSysFreqCap;
  ClearLast();
  ClearSaved();
  std::memset(m_aParticles, 0, sizeof(m_aParticles));
  for (int i = 0; i < c_nParticles; ++i) m_aParticles[i] = static_cast<u16>(c_szParticles[i]);
  std::sort(m_aParticles, m_aParticles + c_nParticles);
  m_nParticleCount = c_nParticles;
  m_dcaDict.SetBigramDictType(e_dictUsrDcaBigram);
  m_dcaDict.SetWordInfo(1);
  m_appDict.SetBigramDictType(e_dictUsrAppBigram);
  m_appDict.SetAppInfoSize(1);
  ClearPairRecords();
}

int t_contextAwareAdjust::EnvChange() {
  ClearDist();
  ClearPairRecords();
  return 1;
}

void t_contextAwareAdjust::SetSpecialCA(const char* text) {
  if (!ms_pContextAware) return;
  if (text && text[0]) {
    std::memset(SPECIAL_INPUT, 0, sizeof(SPECIAL_INPUT));
    size_t n = 0;
    while (n < sizeof(SPECIAL_INPUT) - 1 && text[n]) ++n;
    std::memcpy(SPECIAL_INPUT, text, n);
    SPECIAL_FLAG = 1;
  } else {
    SPECIAL_FLAG = 0;
  }
}

bool t_contextAwareAdjust::IsSpecialText(const char* text) {
  return SPECIAL_FLAG && std::strcmp(SPECIAL_INPUT, text) == 0;
}

bool t_contextAwareAdjust::IsSpecialFc() const { return IsSpecialText(c_szSentenceStart); }

bool t_contextAwareAdjust::IsSpecialContext() const {
  return IsSpecialFc() || (m_nLastLen == 1 && m_aLastIds[0] == sc_nPunctId);
}

// ---- Context records -------------------------------------------------------

void t_contextAwareAdjust::ClearLast() {
  m_nLastLen = 0;
  std::memset(m_aLastIds, 0, sizeof(m_aLastIds));
  std::memset(m_aLastText, 0, sizeof(m_aLastText));
  std::memset(m_aLastSimple, 0, sizeof(m_aLastSimple));
  m_nLastId = sc_nIdPunct;
}

void t_contextAwareAdjust::ClearSaved() {
  m_nSavedLen = 0;
  std::memset(m_aSavedIds, 0, sizeof(m_aSavedIds));
  std::memset(m_aSavedText, 0, sizeof(m_aSavedText));
  std::memset(m_aSavedSimple, 0, sizeof(m_aSavedSimple));
  m_nSavedId = sc_nIdUnknown;
}

void t_contextAwareAdjust::ClearRecent() {
  std::memset(m_aRecentLen, 0, sizeof(m_aRecentLen));
  std::memset(m_aRecentIds, 0, sizeof(m_aRecentIds));
  std::memset(m_aRecentText, 0, sizeof(m_aRecentText));
  std::memset(m_aRecentSimple, 0, sizeof(m_aRecentSimple));
  for (i32& id : m_aRecentId) id = sc_nIdPunct;
  m_nRecentNewest = sc_nRecent;
}

void t_contextAwareAdjust::ClearDist() {
  std::memset(m_aDistLen, 0, sizeof(m_aDistLen));
  std::memset(m_aDistIds, 0, sizeof(m_aDistIds));
  std::memset(m_aDistText, 0, sizeof(m_aDistText));
  std::memset(m_aDistSimple, 0, sizeof(m_aDistSimple));
  for (i32& id : m_aDistId) id = sc_nIdUnknown;
  m_nDistNewest = sc_nDist;
  std::memset(m_aDistKey, 0, sizeof(m_aDistKey));
  std::memset(m_aJoinedDistKey, 0, sizeof(m_aJoinedDistKey));
}

void t_contextAwareAdjust::ClearPairRecords() {
  std::memset(m_aPairIds, 0, sizeof(m_aPairIds));
  std::memset(m_aPairText, 0, sizeof(m_aPairText));
  std::memset(m_aPairFlags, 0, sizeof(m_aPairFlags));
  m_nPairNewest = sc_nPairRecords;
  // The distance records of earlier learnings are gone with them.
  for (t_learnRecord& r : m_aLearn) r.m_nDistRecords = 0;
}

void t_contextAwareAdjust::SetLast(int len, const u16* ids, const u16* text, const u16* simple, i32 id) {
  len = std::min(len, sc_nMaxContextChars);
  m_nLastLen = static_cast<i16>(len);
  CopyUnits(m_aLastIds, ids, len, sc_nSlotUnits);
  CopyUnits(m_aLastText, text, len, sc_nSlotUnits);
  CopyUnits(m_aLastSimple, simple ? simple : text, len, sc_nSlotUnits);
  m_nLastId = id;
}

void t_contextAwareAdjust::WriteRecentSlot(int slot, int len, const u16* ids, const u16* text, const u16* simple,
                                           i32 id) {
  len = std::min(len, sc_nMaxContextChars);
  m_aRecentLen[slot] = static_cast<u16>(len);
  CopyUnits(m_aRecentIds[slot], ids, len, sc_nSlotUnits);
  CopyUnits(m_aRecentText[slot], text, len, sc_nSlotUnits);
  CopyUnits(m_aRecentSimple[slot], simple ? simple : text, len, sc_nSlotUnits);
  m_aRecentId[slot] = id;
}

void t_contextAwareAdjust::WriteDistSlot(int slot, int len, const u16* ids, const u16* text, const u16* simple,
                                         i32 id) {
  len = std::min(len, sc_nMaxContextChars);
  m_aDistLen[slot] = static_cast<u16>(len);
  CopyUnits(m_aDistIds[slot], ids, len, sc_nSlotUnits);
  CopyUnits(m_aDistText[slot], text, len, sc_nSlotUnits);
  CopyUnits(m_aDistSimple[slot], simple ? simple : text, len, sc_nSlotUnits);
  m_aDistId[slot] = id;
}

void t_contextAwareAdjust::UpdateLastCandInfo(int len, const u16* ids, const u16* text, const u16* simple, i32 id) {
  if (m_nRecentNewest == 0) {
    for (int s = sc_nRecent - 1; s > 0; --s) {
      m_aRecentLen[s] = m_aRecentLen[s - 1];
      std::memcpy(m_aRecentIds[s], m_aRecentIds[s - 1], sizeof(m_aRecentIds[s]));
      std::memcpy(m_aRecentText[s], m_aRecentText[s - 1], sizeof(m_aRecentText[s]));
      std::memcpy(m_aRecentSimple[s], m_aRecentSimple[s - 1], sizeof(m_aRecentSimple[s]));
      m_aRecentId[s] = m_aRecentId[s - 1];
    }
  } else {
    --m_nRecentNewest;
  }
  WriteRecentSlot(m_nRecentNewest, len, ids, text, simple, id);
}

void t_contextAwareAdjust::UpdateDistCandInfo(int len, const u16* ids, const u16* text, const u16* simple, i32 id) {
  if (m_nDistNewest == 0) {
    for (int s = sc_nDist - 1; s > 0; --s) {
      m_aDistLen[s] = m_aDistLen[s - 1];
      std::memcpy(m_aDistIds[s], m_aDistIds[s - 1], sizeof(m_aDistIds[s]));
      std::memcpy(m_aDistText[s], m_aDistText[s - 1], sizeof(m_aDistText[s]));
      std::memcpy(m_aDistSimple[s], m_aDistSimple[s - 1], sizeof(m_aDistSimple[s]));
      m_aDistId[s] = m_aDistId[s - 1];
    }
  } else {
    --m_nDistNewest;
  }
  WriteDistSlot(m_nDistNewest, len, ids, text, simple, id);
}

i32 t_contextAwareAdjust::IdOfPlain(const u16* ids, const u16* text, int len) {
  u16 lstr[sc_nLongUnits + 1];
  if (!MakeLstr(lstr, sc_nLongUnits + 1, ids, len)) return sc_nIdUnknown;
  return CalculateID(lstr, text);
}

// ---- Learning ----------------------------------------------------------------

// What a learning mode does to the parked history before its word is looked
// at: a host context parks it, a commit or an empty host context brings it back.
t_contextAwareAdjust::e_historyStep t_contextAwareAdjust::StepHistory(int mode) {
  switch (mode) {
    case e_learnHostContext:
      if (m_bHistory) {
        m_nSavedLen = m_nLastLen;
        std::memcpy(m_aSavedIds, m_aLastIds, sizeof(m_aSavedIds));
        std::memcpy(m_aSavedText, m_aLastText, sizeof(m_aSavedText));
        std::memcpy(m_aSavedSimple, m_aLastSimple, sizeof(m_aSavedSimple));
        m_nSavedId = m_nLastId;
      }
      m_bAboveContext = 1;
      m_bHistory = 0;
      break;
    case e_learnCommit:
      if (m_bAboveContext && m_nSavedLen > 0) {
        // An empty history has no word to put back into the tables.
        SetLast(m_nSavedLen, m_aSavedIds, m_aSavedText, m_aSavedSimple, m_nSavedId);
        const int slot = RecentEmpty() ? sc_nRecent - 1 : m_nRecentNewest;
        if (RecentEmpty()) m_nRecentNewest = slot;
        WriteRecentSlot(slot, m_nLastLen, m_aLastIds, m_aLastText, m_aLastSimple, m_nLastId);
        const int dslot = m_nDistNewest >= sc_nDist ? sc_nDist - 1 : m_nDistNewest;
        if (m_nDistNewest >= sc_nDist) m_nDistNewest = dslot;
        WriteDistSlot(dslot, m_nLastLen, m_aLastIds, m_aLastText, m_aLastSimple, m_nLastId);
        ClearSaved();
      } else if (m_bAboveContext) {
        SetLast(m_nSavedLen, m_aSavedIds, m_aSavedText, m_aSavedSimple, m_nSavedId);
      }
      m_bHistory = 1;
      m_bAboveContext = 0;
      if (m_nSavedLen) ClearSaved();
      break;
    case e_learnHostEmpty:
      // Only a host context parks the history; without one the last word is
      // the history itself and stays.
      if (m_bAboveContext) SetLast(m_nSavedLen, m_aSavedIds, m_aSavedText, m_aSavedSimple, m_nSavedId);
      m_bHistory = 1;
      m_bAboveContext = 0;
      ClearSaved();
      return e_historyDone;
    case e_learnHostReplace:
      break;
    default:
      return e_historyReloadLast;
  }
  return e_historyGoOn;
}

// The host's word replaces the newest recent word: it becomes the last word
// and is written over the newest recent and distance slots. The pair with it
// is still to learn unless it is the first recent word.
void t_contextAwareAdjust::TakeHostReplacement(int count, const u16* ids, const u16* text, const u16* simple, i32 id) {
  SetLast(count, ids, text, simple, id);
  m_bPairDone = 0;
  if (RecentEmpty()) {
    m_nRecentNewest = sc_nRecent - 1;
    m_bPairDone = 1;
  }
  WriteRecentSlot(m_nRecentNewest, count, ids, text, simple, id);
  if (m_nDistNewest >= sc_nDist) m_nDistNewest = sc_nDist - 1;
  WriteDistSlot(m_nDistNewest, count, ids, text, simple, id);
}

// Learns the committed word after the last one, in one learn record: as
// single-character splices when those are learnt, else as a pair of the main
// dictionary; then into the distance dictionary.
void t_contextAwareAdjust::LearnPairWithLast(const u16* pinyinIds, const u16* word, int count, const u16* ids,
                                             const u16* simple, bool pick) {
  m_pLearning = &OpenLearnRecord();
  t_SingleWordAjust* single = t_SingleWordAjust::Instance();
  m_bSingleLearn = single && single->DoSingleWordUserLearn() ? 1 : 0;
  if (m_bSingleLearn && !pick && !IsSpecialContext() && !RecentEmpty()) {
    // The splices go partly into the main dictionary: count them there too.
    t_usrBigramDictImpl* main = m_mainDict.GetDict();
    const u32 before = main ? main->GetLearnTotal() : 0;
    (void)single->LearnUsrBigramForSingleWordSingle(pinyinIds, word);
    const u32 after = main ? main->GetLearnTotal() : 0;
    m_pLearning->m_nMainWrites = static_cast<u8>(std::min<u32>(after - before, sc_nLearnRecords));
    m_pLearning->m_bSingle = 1;
  } else {
    LearUsrBigram(m_nLastLen, m_aLastIds, m_aLastSimple, count, ids, simple, pick, e_pairMain);
  }
  m_bPairDone = 1;
  LearnDcaUsrBigram(count, ids, simple, false);
  m_pLearning = nullptr;
}

bool t_contextAwareAdjust::LearnWord(u32 wordId, const u16* pinyinIds, const u16* word, const u16* simpleWord,
                                     int mode, bool pick, bool /*last*/) {
  const e_historyStep step = StepHistory(mode);
  if (step == e_historyDone) return true;
  const bool reloadLast = step == e_historyReloadLast;

  // Outside data: refuse what does not fit before anything is copied. The
  // host's replacing context passes the same checks as a commit.
  const int count = word ? word[0] : 0;
  const int pyBytes = pinyinIds ? pinyinIds[0] : 0;
  if (!word || !pinyinIds || count == 0 || pyBytes == 0 || count > sc_nMaxLearnChars) {
    ClearLast();
    ClearRecent();
    m_bPairDone = 1;
    return false;
  }
  if (pyBytes != 2 * count) {
    ClearLast();
    ClearRecent();
    m_mainDict.ResetLastBolckInfo();
    m_dcaDict.ResetLastBolckInfo();
    m_appDict.ResetLastBolckInfo();
    return true;
  }
  const u16* ids = pinyinIds + 1;
  const u16* text = word + 1;
  const u16* simple = (simpleWord && simpleWord[0] == count) ? simpleWord + 1 : text;
  auto idOfWord = [&]() -> i32 {
    if (wordId != sc_nWordIdUnknown) return static_cast<i32>(wordId);
    return CalculateID(pinyinIds, simple);
  };

  if (mode == e_learnHostReplace) {
    TakeHostReplacement(count, ids, text, simple, idOfWord());
    return true;
  }
  if (mode == e_learnHostContext) {
    SetLast(count, ids, text, simple, idOfWord());
    return true;
  }
  if (!m_bPairDone) {
    m_bPairDone = 1;
    if (m_nRecentNewest <= sc_nRecent - 2) {
      const int n = m_nRecentNewest;
      m_pLearning = &OpenLearnRecord();
      LearUsrBigram(m_aRecentLen[n + 1], m_aRecentIds[n + 1], m_aRecentSimple[n + 1], m_aRecentLen[n],
                    m_aRecentIds[n], m_aRecentSimple[n], false, e_pairMain);
      m_pLearning = nullptr;
    }
    return true;
  }

  if (reloadLast) {
    if (RecentEmpty()) {
      ClearLast();
    } else {
      const int n = m_nRecentNewest;
      SetLast(m_aRecentLen[n], m_aRecentIds[n], m_aRecentText[n], m_aRecentSimple[n], m_aRecentId[n]);
    }
  }
  LearnPairWithLast(pinyinIds, word, count, ids, simple, pick);

  const i32 id = idOfWord();
  SetLast(count, ids, text, simple, id);
  UpdateLastCandInfo(count, ids, text, simple, id);
  UpdateDistCandInfo(count, ids, text, simple, id);
  return true;
}

t_contextAwareAdjust::t_learnRecord& t_contextAwareAdjust::OpenLearnRecord() {
  if (m_nLearnCount == sc_nLearnRecords) {
    for (int i = 1; i < sc_nLearnRecords; ++i) m_aLearn[i - 1] = m_aLearn[i];
    --m_nLearnCount;
  }
  t_learnRecord& r = m_aLearn[m_nLearnCount++];
  r = t_learnRecord();
  return r;
}

bool t_contextAwareAdjust::LearnCounted(t_usrBigramDict& dict, const u16* ids, const u16* text, int split,
                                        bool assoc, bool whole) {
  // The dictionary answers 1 also for a refused pair; a written record
  // shows in its learnt total.
  t_usrBigramDictImpl* d = dict.GetDict();
  if (!d) return false;
  const u32 before = d->GetLearnTotal();
  (void)dict.LearnWord(ids, text, split, assoc, whole);
  return d->GetLearnTotal() != before;
}

void t_contextAwareAdjust::LearUsrBigram(int prevLen, const u16* prevIds, const u16* prevText, int curLen,
                                         const u16* curIds, const u16* curText, bool pick, int kind) {
  if (prevLen > sc_nMaxContextChars || curLen > sc_nMaxContextChars) {
    if (kind == e_pairDist) PushPairRecord(nullptr, nullptr, 0);
    return;
  }
  if (curLen <= 0) {
    if (kind == e_pairDist) PushPairRecord(nullptr, nullptr, 0);
    return;
  }
  // A joined key holds at most what the dictionaries accept: 24 ids, a
  // previous word of at most 15 characters; a longer pair is not built.
  constexpr int c_nKeyUnits = sc_nMaxContextChars + 1;
  u16 keyIds[c_nKeyUnits + 1] = {};
  u16 keyText[c_nKeyUnits + 1] = {};
  bool haveKey = false;
  if (prevLen >= 1 && prevLen <= n_usrBigramBits::c_nMaxSplit && prevLen + curLen <= sc_nMaxContextChars) {
    keyIds[0] = static_cast<u16>(2 * (prevLen + curLen));
    std::memcpy(keyIds + 1, prevIds, sizeof(u16) * static_cast<size_t>(prevLen));
    std::memcpy(keyIds + 1 + prevLen, curIds, sizeof(u16) * static_cast<size_t>(curLen));
    std::memcpy(keyText, prevText, sizeof(u16) * static_cast<size_t>(prevLen));
    std::memcpy(keyText + prevLen, curText, sizeof(u16) * static_cast<size_t>(curLen));
    haveKey = true;
  }
  bool pushed = false;
  if (kind == e_pairMain) {
    const bool prevPunct = prevLen == 1 && prevIds[0] == sc_nPunctId;
    if (haveKey && !prevPunct) {
      if (LearnCounted(m_mainDict, keyIds, keyText, prevLen, pick, false) && m_pLearning)
        ++m_pLearning->m_nMainWrites;
      if (m_nAppCategory != 0 && LearnCounted(m_appDict, keyIds, keyText, prevLen, pick, false) && m_pLearning)
        ++m_pLearning->m_nAppWrites;
    }
    if (IsSpecialContext() || RecentEmpty()) {
      u16 aloneIds[c_nKeyUnits + 1] = {};
      u16 aloneText[c_nKeyUnits + 1] = {};
      (void)MakeLstr(aloneIds, c_nKeyUnits + 1, curIds, curLen);
      std::memcpy(aloneText, curText, sizeof(u16) * static_cast<size_t>(curLen));
      if (LearnCounted(m_mainDict, aloneIds, aloneText, 0, false, true) && m_pLearning) ++m_pLearning->m_nMainWrites;
    }
  } else if (kind == e_pairDist && haveKey) {
    bool digitsOrMarks = false;
    for (int i = 0; i < prevLen + curLen; ++i) digitsOrMarks |= keyIds[1 + i] > sc_nMaxLetterId;
    const t_InputInfo* info = t_InputInfo::Instance();
    if (!digitsOrMarks && LearnCounted(m_dcaDict, keyIds, keyText, prevLen, pick, false) && info) {
      const t_parameters* params = t_parameters::GetInstance();
      u32 flags = params && params->GetKeyboardType() == KEYBOARD_9KEY ? 1 : 0;
      const u32 arc = info->GetArcInfoOfCand();
      if (arc & ARC_PREFIX_AT_END) flags += 4;
      else if (arc & ARC_WHOLE) flags += 8;
      else if (m_nInputLenNoSep == curLen) flags += 2;
      flags += 16u << (info->GetDCADis() > 0 ? 1 : 0);
      PushPairRecord(keyIds, keyText, flags);
      pushed = true;
    }
  }
  if (kind == e_pairDist && !pushed) PushPairRecord(nullptr, nullptr, 0);
}

void t_contextAwareAdjust::LearnDcaUsrBigram(int len, const u16* ids, const u16* text, bool pick) {
  t_InputInfo* info = t_InputInfo::Instance();
  for (int s = m_nRecentNewest; s < sc_nRecent; ++s) {
    if (info) info->SetDCADis(s == m_nRecentNewest ? 0 : 1);
    LearUsrBigram(m_aRecentLen[s], m_aRecentIds[s], m_aRecentSimple[s], len, ids, text, pick, e_pairDist);
  }
  for (int s = 0; s < m_nRecentNewest && s < sc_nRecent; ++s) PushPairRecord(nullptr, nullptr, 0);
  if (info) info->SetDCADis(0);
  if (m_pLearning) m_pLearning->m_nDistRecords = sc_nRecent;
}

void t_contextAwareAdjust::PushPairRecord(const u16* idsLstr, const u16* text, u32 flags) {
  if (m_nPairNewest == 0) {
    constexpr int c_nKept = sc_nPairRecords - 3;
    std::memmove(m_aPairIds[3], m_aPairIds[0], sizeof(m_aPairIds[0]) * c_nKept);
    std::memmove(m_aPairText[3], m_aPairText[0], sizeof(m_aPairText[0]) * c_nKept);
    std::memmove(m_aPairFlags + 3, m_aPairFlags, sizeof(m_aPairFlags[0]) * c_nKept);
    m_nPairNewest = 2;
  } else {
    --m_nPairNewest;
  }
  const int r = m_nPairNewest;
  std::memset(m_aPairIds[r], 0, sizeof(m_aPairIds[r]));
  std::memset(m_aPairText[r], 0, sizeof(m_aPairText[r]));
  m_aPairFlags[r] = 0;
  if (!idsLstr || !text) return;
  const int n = idsLstr[0] / 2;
  if (n > sc_nMaxContextChars) return;  // never learnt: the dictionaries take 24 ids at most
  std::memcpy(m_aPairIds[r], idsLstr, sizeof(u16) * static_cast<size_t>(n + 1));
  std::memcpy(m_aPairText[r], text, sizeof(u16) * static_cast<size_t>(n));
  m_aPairFlags[r] = flags;
}

bool t_contextAwareAdjust::RestoreUsrBigramDict() {
  if (m_nLearnCount == 0) return false;
  const t_learnRecord rec = m_aLearn[--m_nLearnCount];
  int single = 1;
  if (rec.m_bSingle) {
    t_SingleWordAjust* s = t_SingleWordAjust::Instance();
    single = s ? s->RestoreUsrBigrramForSingleWordSingle() : 1;
  }
  for (int k = 0; k < rec.m_nDistRecords && m_nPairNewest < sc_nPairRecords; ++k) {
    const int r = m_nPairNewest;
    if (m_aPairIds[r][0] && m_dcaDict.GetDict())
      (void)m_dcaDict.GetDict()->BackSpace(reinterpret_cast<const u8*>(m_aPairIds[r]), m_aPairText[r],
                                           static_cast<int>(m_aPairFlags[r]));
    std::memset(m_aPairIds[r], 0, sizeof(m_aPairIds[r]));
    std::memset(m_aPairText[r], 0, sizeof(m_aPairText[r]));
    m_aPairFlags[r] = 0;
    ++m_nPairNewest;
  }
  for (int k = 0; k < rec.m_nAppWrites; ++k) (void)m_appDict.RestoreDict();
  bool mainOk = true;
  for (int k = 0; k < rec.m_nMainWrites; ++k) mainOk = m_mainDict.RestoreDict() == 1 && mainOk;
  return mainOk && single != 0;
}

void t_contextAwareAdjust::ResetLeftBigramAfterRestore() {
  if (m_nRecentNewest < sc_nRecent) {
    WriteRecentSlot(m_nRecentNewest, 0, nullptr, nullptr, nullptr, sc_nIdPunct);
    ++m_nRecentNewest;
  }
  if (m_nRecentNewest < sc_nRecent) {
    const int n = m_nRecentNewest;
    SetLast(m_aRecentLen[n], m_aRecentIds[n], m_aRecentText[n], m_aRecentSimple[n], m_aRecentId[n]);
  } else {
    ClearLast();
  }
  m_bPairDone = 1;
  if (m_nDistNewest < sc_nDist) {
    WriteDistSlot(m_nDistNewest, 0, nullptr, nullptr, nullptr, sc_nIdUnknown);
    ++m_nDistNewest;
  }
}

bool t_contextAwareAdjust::SetLaseHalfChoosenInfo(const u16* word, const i16* pinyinIds, u32 wordId, int length) {
  m_bHalfFlag = 0;
  if (!word || !pinyinIds || length < 0 || length > sc_nMaxLongChars) return false;
  if (static_cast<u16>(pinyinIds[0]) / 2 != length) return false;
  CopyUnits(m_aHalfIds, reinterpret_cast<const u16*>(pinyinIds) + 1, length, sc_nLongUnits);
  CopyUnits(m_aHalfText, word, length, sc_nLongUnits);
  m_nHalfId = static_cast<i32>(wordId);
  m_nHalfLen = static_cast<u32>(length);
  m_bHalfFlag = 1;
  return true;
}

bool t_contextAwareAdjust::SetLastSegInfoOfSentence(const u16* text, const i16* pinyinIds, int, u32 wordId, int,
                                                    int /*length*/) {
  if (!text || !pinyinIds) return false;
  // The segment's own length decides what is copied; a text that does not
  // end within the buffer is refused.
  const int n = BoundedLen(text, sc_nLongUnits);
  if (n > sc_nMaxLongChars) return false;
  CopyUnits(m_aSegText, text, n, sc_nLongUnits);
  CopyUnits(m_aSegIds, reinterpret_cast<const u16*>(pinyinIds), n, sc_nLongUnits);
  m_nSegLen = n;
  m_nSegId = static_cast<i32>(wordId);
  m_bSegFlag = 1;
  return true;
}

// ---- Dictionaries ------------------------------------------------------------

bool t_contextAwareAdjust::LoadUsrBigramDict() {
  bool others = true;
  if (t_SingleWordAjust* single = t_SingleWordAjust::Instance()) others = single->LoadUsrBigramSplice() == 1;
  others = m_dcaDict.LoadDict(e_usrBigramDca) && others;
  others = m_appDict.LoadDict(e_usrBigramApp) && others;
  m_nLearnCount = 0;
  ClearPairRecords();
  if (!m_mainDict.LoadDict(e_usrBigramContext)) return false;
  return others;
}

bool t_contextAwareAdjust::SaveUsrBigramDict() {
  e_saveResult all = e_saveNothing;
  if (t_SingleWordAjust* single = t_SingleWordAjust::Instance()) {
    (void)single->SaveUsrBigrramForSingleWordSingle();
    all = single->GetSpliceSaveResult();
  }
  // Each dictionary is saved whatever the one before did: one with nothing
  // to write must not keep the others' pairs from their files.
  bool written = true;
  for (t_usrBigramDict* d : {&m_mainDict, &m_dcaDict, &m_appDict}) {
    if (d->SaveDict() != 1) written = false;
    all = Fold(all, d->GetSaveResult());
  }
  NoteSave(all);
  return written;
}

bool t_contextAwareAdjust::ClearUsrBigramDict() {
  bool others = true;
  if (t_SingleWordAjust* single = t_SingleWordAjust::Instance())
    others = single->ClearUsrBigrramForSingleWordSingle() != 0;
  others = m_dcaDict.ClearDict() != 0 && others;
  others = m_appDict.ClearDict() != 0 && others;
  m_nLearnCount = 0;
  ClearPairRecords();
  if (m_mainDict.ClearDict() == 0) return false;
  return others;
}

void t_contextAwareAdjust::GetAssocAndUsrBigramNum(u32& assocCount, u32& bigramCount) const {
  m_mainDict.GetAssocAndUsrBigramNum(assocCount, bigramCount);
}

bool t_contextAwareAdjust::LegendWordWithUsrgram(const u16* pinyinIds, const u16* word, t_usrBigramInfo& out,
                                                 t_heap* heap) {
  if (!pinyinIds || !word || pinyinIds[0] != word[0]) return false;
  return m_mainDict.MatchPrefixWord(pinyinIds, word, out, heap) != 0;
}

// ---- Queries -------------------------------------------------------------------

i32 t_contextAwareAdjust::CalculateID(const u16* pinyinIds, const u16* text) {
  if (!pinyinIds || !text) return sc_nIdUnknown;
  const int n = pinyinIds[0] / 2;
  if (n == 0) return sc_nIdDigits;
  if (n > sc_nLongUnits) return sc_nIdUnknown;  // longer than any system word: not read
  bool digits = true;
  for (int i = 0; i < n && digits; ++i) digits = pinyinIds[1 + i] >= c_nDigitIdBase && pinyinIds[1 + i] < c_nSymbolId;
  if (digits) return sc_nIdDigits;
  if (n == 1 && pinyinIds[1] == sc_nPunctId) return sc_nIdPunct;
  // The dictionary first: making it for the first time resets the tree, so
  // a tree asked for before it would be a freed one.
  const t_sysDict* dict = t_sysDict::Instance();
  const t_sysTree* tree = t_sysTree::Instance();
  if (!tree || !dict) return sc_nIdUnknown;
  bool children = false;
  const int found = tree->SearchOffset(pinyinIds, m_aIdScratch, sc_nMaxIdScratch, children);
  t_sysDict::t_wordInfo info;
  for (int i = 0; i < found; ++i) {
    if (!dict->GetSysWord(m_aIdScratch[i], info, INPUT_PINYIN)) continue;
    if (t_arrayWord::WordCompare(info.word, 2 * info.pyCount, text, 2 * n) == 0)
      return static_cast<i32>(m_aIdScratch[i]);
  }
  return sc_nIdUnknown;
}

bool t_contextAwareAdjust::IsSysDictWord(const u16* pinyinIds, const u16* text, u16& freq) {
  u16 bits = 0;
  return IsSysDictWord(pinyinIds, text, freq, bits);
}

bool t_contextAwareAdjust::IsSysDictWord(const u16* pinyinIds, const u16* text, u16& freq, u16& appBits) {
  freq = 0xFFFF;
  appBits = 0;
  const i32 id = CalculateID(pinyinIds, text);
  if (id == sc_nIdUnknown || id == sc_nIdDigits || id == sc_nIdPunct) return false;
  const t_sysDict* dict = t_sysDict::Instance();
  t_sysDict::t_wordInfo info;
  if (!dict || !dict->GetSysWord(static_cast<u32>(id), info, INPUT_PINYIN)) return false;
  freq = info.freq;
  // The system records carry no application bits: a joined word matches an
  // application by its frequency alone.
  return true;
}

void t_contextAwareAdjust::GetPreContext(u16* pinyinIds, u16* text) const {
  if (pinyinIds) std::memcpy(pinyinIds, m_aLastIds, sizeof(m_aLastIds));
  if (text) std::memcpy(text, m_aLastText, sizeof(m_aLastText));
}

int t_contextAwareAdjust::GetPreThreeContext(u16 (*pinyinIds)[64], u16 (*texts)[64], int* wordIds) const {
  int row = 0;
  for (int s = m_nRecentNewest; s < sc_nRecent; ++s, ++row) {
    if (pinyinIds) std::memcpy(pinyinIds[row], m_aRecentIds[s], sizeof(m_aRecentIds[s]));
    if (texts) std::memcpy(texts[row], m_aRecentText[s], sizeof(m_aRecentText[s]));
    if (wordIds) wordIds[row] = m_aRecentId[s];
  }
  return row;
}

void t_contextAwareAdjust::CalcDistUnigram() {
  for (i32& id : m_aDistId) id = sc_nIdUnknown;
  std::memset(m_aDistKey, 0, sizeof(m_aDistKey));
  std::memset(m_aJoinedDistKey, 0, sizeof(m_aJoinedDistKey));
  const t_sysDict* dict = t_sysDict::Instance();
  for (int s = m_nDistNewest; s < sc_nDist; ++s) {
    const int len = BoundedLen(m_aDistText[s], sc_nMaxContextChars);
    m_aDistId[s] = IdOfPlain(m_aDistIds[s], m_aDistSimple[s], len);
    m_aDistKey[s - m_nDistNewest] = dict ? dict->GetUuid(static_cast<u32>(m_aDistId[s]), INPUT_PINYIN) : 0;
  }
  for (int s = m_nDistNewest; s + 1 < sc_nDist; ++s) {
    const int a = BoundedLen(m_aDistText[s + 1], sc_nMaxContextChars);
    const int b = BoundedLen(m_aDistText[s], sc_nMaxContextChars);
    u16 ids[2 * sc_nSlotUnits];
    u16 text[2 * sc_nSlotUnits];
    std::memcpy(ids, m_aDistIds[s + 1], sizeof(u16) * static_cast<size_t>(a));
    std::memcpy(ids + a, m_aDistIds[s], sizeof(u16) * static_cast<size_t>(b));
    std::memcpy(text, m_aDistSimple[s + 1], sizeof(u16) * static_cast<size_t>(a));
    std::memcpy(text + a, m_aDistSimple[s], sizeof(u16) * static_cast<size_t>(b));
    const i32 id = IdOfPlain(ids, text, a + b);
    m_aJoinedDistKey[s - m_nDistNewest] = dict ? dict->GetUuid(static_cast<u32>(id), INPUT_PINYIN) : 0;
  }
}

void t_contextAwareAdjust::GetMultiContextIdInfo() {
  for (i32& id : m_aJoinedId) id = sc_nIdUnknown;
  const int words = sc_nRecent - m_nRecentNewest;
  auto joined = [&](int oldest, int newest) {
    u16 ids[sc_nRecent * sc_nSlotUnits];
    u16 text[sc_nRecent * sc_nSlotUnits];
    int n = 0;
    for (int s = oldest; s >= newest; --s) {
      const int len = m_aRecentLen[s];
      std::memcpy(ids + n, m_aRecentIds[s], sizeof(u16) * static_cast<size_t>(len));
      std::memcpy(text + n, m_aRecentSimple[s], sizeof(u16) * static_cast<size_t>(len));
      n += len;
    }
    return IdOfPlain(ids, text, n);
  };
  if (words == 3) {
    m_aJoinedId[0] = joined(2, 0);
    m_aJoinedId[1] = joined(1, 0);
    m_aJoinedId[2] = joined(2, 1);
  } else if (words == 2) {
    m_aJoinedId[1] = joined(2, 1);
  }
}

bool t_contextAwareAdjust::IsNotCaSingleWord() const {
  if (m_nLastLen != 1) return false;
  return std::binary_search(m_aParticles, m_aParticles + m_nParticleCount, m_aLastSimple[0]);
}
