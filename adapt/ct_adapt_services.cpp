#include "adapt/ct_adapt_services.h"

#include <algorithm>

#include "adapt/asso_trigger.h"
#include "adapt/context_aware_adjust.h"
#include "adapt/single_word_adjust.h"
#include "runtime/byte_cursor.h"

namespace {

// Syllable ids a committed word carries into the single-character model.
constexpr int c_nMaxModelIds = 64;

t_contextAwareAdjust* Ca() { return t_contextAwareAdjust::Instance(false); }

}  // namespace

t_ctAdaptServicesImpl::t_ctAdaptServicesImpl() {
  (void)t_contextAwareAdjust::Instance(true);
  if (!GetUsrDictAdaptServices()) SetUsrDictAdaptServices(&m_usrDictAdapt);
}

t_ctAdaptServicesImpl::~t_ctAdaptServicesImpl() {
  if (GetUsrDictAdaptServices() == &m_usrDictAdapt) SetUsrDictAdaptServices(nullptr);
  t_singleWordAdjust::Delete();
  t_contextAwareAdjust::Delete();
}

t_ctAdaptServices t_ctAdaptServicesImpl::Services() {
  t_ctAdaptServices s;
  s.cloud = this;
  s.context = this;
  s.tactic = this;
  s.trigger = this;
  s.singleWord = this;
  return s;
}

// The request's recent-word items come from the adjuster as it stands at
// each request; without one the request carries none. Both halves of every
// key's request feed them: they are written where the request reads them.
void t_ctAdaptServicesImpl::FeedRecentWords() {
  const t_contextAwareAdjust* ca = Ca();
  if (!ca) {
    m_cloud.SetRecentWords(nullptr);
    return;
  }
  t_cloudRecentWords& words = m_cloud.RecentWordsToFill();
  const int n = ca->GetPreThreeContext(words.m_aPyIds, words.m_aText, nullptr);
  words.m_nCount = std::clamp(n, 0, t_cloudRecentWords::c_nRows);
  words.m_nNewestIndex = ca->GetIndexOfCurPreWord();
  for (int r = 0; r < t_cloudRecentWords::c_nRows; ++r) {
    // A row holds one id a character: the text's length is the word's.
    u16 units = 0;
    while (r < words.m_nCount && units < t_cloudRecentWords::c_nRowUnits && words.m_aText[r][units] != 0) ++units;
    words.m_aLength[r] = units;
  }
}

u32 t_ctAdaptServicesImpl::CalcSerializedLength() {
  FeedRecentWords();
  return m_cloud.CalcSerializedLength();
}
int t_ctAdaptServicesImpl::SerializeTo(u8* buffer, int capacity, bool contextOnly) {
  FeedRecentWords();
  return m_cloud.SerializeTo(reinterpret_cast<char*>(buffer), capacity, contextOnly);
}
bool t_ctAdaptServicesImpl::MarkInformationOnly(u8* buffer, int capacity) {
  return t_CloudInput::MarkInformationOnly(reinterpret_cast<char*>(buffer), capacity);
}
int t_ctAdaptServicesImpl::SetAppEnv(const u16* name, int units) { return m_cloud.SetAppEnv(name, units); }
int t_ctAdaptServicesImpl::SetAboveContextOfCloud(const u8* ids, const u16* word, int units) {
  return m_cloud.SetAboveContextOfCloud(ids, word, units);
}
int t_ctAdaptServicesImpl::SetHalfChosenContextOfCloud(const u8* ids, const u16* word, int units) {
  return m_cloud.SetHalfChosenContextOfCloud(ids, word, units);
}
int t_ctAdaptServicesImpl::ClearAboveContextOfCloud() { return m_cloud.ClearAboveContextOfCloud(); }

void t_ctAdaptServicesImpl::PrepareForInput(t_pyDictInterface* dict, int inputLen, int inputLenWithoutSeparators) {
  t_contextAwareAdjust* ca = Ca();
  if (!ca) return;
  if (dict) ca->SetDict(dict);
  ca->SetInputLength(inputLen, inputLenWithoutSeparators);
  if (t_singleWordAdjust* sw = t_singleWordAdjust::Existing()) {
    if (sw->IsSingleWordUser()) sw->GetSpliceInfo();
  }
  ca->GetMultiContextIdInfo();
  ca->CalcDistUnigram();
}

int t_ctAdaptServicesImpl::LearnPrecedeText(unsigned kind, const u16* ids, const u16* text, const u16* simple,
                                            int mode, bool pick, bool flag) {
  t_contextAwareAdjust* ca = Ca();
  return ca && ca->LearnWord(kind, ids, text, simple, mode, pick, flag) ? 1 : 0;
}
int t_ctAdaptServicesImpl::EnvChange() { return Ca() ? Ca()->EnvChange() : 0; }
void t_ctAdaptServicesImpl::SetLastSentenceSegment(const u16* text, const u16* ids, u32 wordId) {
  if (t_contextAwareAdjust* ca = Ca())
    (void)ca->SetLastSegInfoOfSentence(text, reinterpret_cast<const i16*>(ids), 0, wordId, 0, 0);
}
bool t_ctAdaptServicesImpl::SetContextAware(bool on) { return Ca() && Ca()->SetContextAware(on); }
bool t_ctAdaptServicesImpl::LoadUsrBigramDict(u32& assocCount, u32& pairCount) {
  t_contextAwareAdjust* ca = Ca();
  if (!ca || !ca->LoadUsrBigramDict()) return false;
  ca->GetAssocAndUsrBigramNum(assocCount, pairCount);
  return true;
}
bool t_ctAdaptServicesImpl::ReloadUsrBigramDict() {
  t_contextAwareAdjust* ca = Ca();
  return ca && ca->GetMainDict().ReLoadDict() != 0;
}
bool t_ctAdaptServicesImpl::SaveUsrBigramDict() { return Ca() && Ca()->SaveUsrBigramDict(); }
t_saveReport::e_saveResult t_ctAdaptServicesImpl::GetUsrBigramSaveResult() const {
  const t_contextAwareAdjust* ca = Ca();
  return ca ? ca->GetSaveResult() : t_saveReport::e_saveNothing;
}
bool t_ctAdaptServicesImpl::ClearUsrBigramDict() { return Ca() && Ca()->ClearUsrBigramDict(); }
bool t_ctAdaptServicesImpl::RestoreUsrBigramDict() { return Ca() && Ca()->RestoreUsrBigramDict(); }
void t_ctAdaptServicesImpl::ResetLeftBigramAfterRestore() {
  if (t_contextAwareAdjust* ca = Ca()) ca->ResetLeftBigramAfterRestore();
}
void t_ctAdaptServicesImpl::GetPreContext(u16* ids, u16* text) {
  if (t_contextAwareAdjust* ca = Ca()) {
    ca->GetPreContext(ids, text);
  } else if (text) {
    text[0] = 0;
  }
}
int t_ctAdaptServicesImpl::GetPreThreeContext(u16 (*ids)[64], u16 (*texts)[64], int* wordIds) {
  return Ca() ? Ca()->GetPreThreeContext(ids, texts, wordIds) : 0;
}
i32 t_ctAdaptServicesImpl::CalculateID(const u16* ids, const u16* word) {
  return Ca() ? Ca()->CalculateID(ids, word) : -1;
}
bool t_ctAdaptServicesImpl::LegendWordWithUsrgram(const u16* ids, const u16* word, t_usrBigramInfo& out,
                                                  t_heap* heap) {
  return Ca() && Ca()->LegendWordWithUsrgram(ids, word, out, heap);
}
bool t_ctAdaptServicesImpl::GetTimeAvgMaxFreq(u32& time, int& avg, int& max) {
  return Ca() && Ca()->GetMainDict().GetTimeAvgMaxFreq(time, avg, max);
}

int t_ctAdaptServicesImpl::GetTriggerAssoWords(t_ctTriggerWord* out, int max) {
  t_assoTrigger* trigger = t_assoTrigger::Instance();
  if (!trigger || !trigger->IsLoaded() || !out || max <= 0) return 0;
  constexpr int c_nAsked = 8;
  t_assoTriggerWord words[c_nAsked];
  int count = 0;
  trigger->GetTriggerAssoWords(words, max < c_nAsked ? max : c_nAsked, count);
  int n = 0;
  for (int k = 0; k < count && k < c_nAsked && n < max; ++k) {
    const t_assoTriggerWord& w = words[k];
    const int ids = w.pinyin[0] / 2;
    if (w.length > t_ctTriggerWord::sc_nMaxUnits || ids > t_ctTriggerWord::sc_nMaxIds ||
        ids >= n_assoTrigger::c_nPyUnits)
      continue;
    t_ctTriggerWord& t = out[n++];
    t = {};
    for (int i = 0; i < w.length; ++i) t.word[i] = w.word[i];
    t.word[w.length] = 0;
    for (int i = 0; i < ids; ++i) t.ids[i] = w.pinyin[1 + i];
    t.idCount = ids;
    t.weight = w.weight;
  }
  return n;
}

int t_ctAdaptServicesImpl::UpDateSingleWordInfo(const u8* ids, const u16* word) {
  t_singleWordAdjust* sw = t_singleWordAdjust::Instance();
  if (!sw || !ids) return 0;
  const int bytes = ReadLe16(ids);
  if (bytes % 2 || bytes / 2 > c_nMaxModelIds) return 0;
  u16 units[1 + c_nMaxModelIds];
  units[0] = static_cast<u16>(bytes);
  for (int i = 0; i < bytes / 2; ++i) units[1 + i] = static_cast<u16>(ReadLe16(ids + 2 + 2 * i));
  return sw->UpDateSingleWordInfo(units, word);
}
