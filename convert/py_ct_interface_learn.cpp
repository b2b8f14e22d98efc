// Learning, maintenance and forwarding: the input manager's single door to
// the dictionaries and the adaptation services the conversion interface
// reaches. Texts from the Java side are bounded before any copy is made.
#include <cstring>

#include "convert/py_ct_interface.h"
#include "dict/common_family.h"
#include "dict/py_dict_interface.h"
#include "dict/traditional_convert_engine.h"
#include "runtime/byte_cursor.h"
#include "runtime/hybrid.h"
#include "runtime/no_waiting_simple_lock.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"

namespace {

// Character classes of the contact-text cut.
enum e_charType : int {
  e_charChinese = 1,
  e_charLetterOrDigit = 2,
  e_charSpace = 3,
  e_charOther = 4,
};
// The flags UsrDict_Add gets from every learning call here.
constexpr short c_nAddValue = 1;
constexpr int c_nAddMode = 0;
// A run of this many Chinese characters starting with a family name also
// learns its given name.
constexpr int c_nFamilyNameRun = 3;
// The shortest piece of a contact text learnt on its own.
constexpr int c_nMinPieceChars = 2;
// Units of the pre-cursor text copied for the context adjuster.
constexpr int c_nMaxPrecedeUnits = 63;

int UnitLength(const u16* s, int max) {
  int n = 0;
  while (s && n <= max && s[n]) ++n;
  return n;
}

bool IsMainUsrType(EDictType t) { return t == e_dictUsrMain || t == e_dictUsrMainB; }

// ids (an n_lstring of bytes) as units for the services that read units;
// false when it does not fit units (room for max ids).
bool IdsAsUnits(const u8* ids, u16* out, int max) {
  if (!ids) return false;
  const int bytes = ReadLe16(ids);
  if (bytes % 2 || bytes / 2 > max) return false;
  out[0] = static_cast<u16>(bytes);
  for (int i = 0; i < bytes / 2; ++i) out[1 + i] = static_cast<u16>(ReadLe16(ids + 2 + 2 * i));
  return true;
}

}  // namespace

int t_pyCtInterface::LearnWord(const u8* ids, const u16* word, int freq, EDictType type, bool assoc) {
  if (!ids || !word) return 0;
  const int units = UnitLength(word, sc_nMaxCommittedUnits);
  if (units == 0 || units > sc_nMaxCommittedUnits) return 0;
  u16 idUnits[1 + sc_nMaxCommittedUnits + 1];
  const bool idsFit = IdsAsUnits(ids, idUnits, sc_nMaxCommittedUnits);
  if (m_services.tactic && idsFit) {
    (void)m_services.tactic->IsHitLastLegend(idUnits, word);
    m_services.tactic->UpdateWordNumAndAssocNum(1, assoc ? 1 : 0);
  }
  if (IsMainUsrType(type) && m_services.singleWord) {
    u16 counted[1 + sc_nMaxCommittedUnits];
    counted[0] = static_cast<u16>(units);
    std::memcpy(counted + 1, word, sizeof(u16) * static_cast<size_t>(units));
    (void)m_services.singleWord->UpDateSingleWordInfo(ids, counted);
  }
  if (!m_pDict) return 0;
  return m_pDict->UsrDict_Add(ids, word, static_cast<short>(freq), type, c_nAddValue, c_nAddMode);
}

int t_pyCtInterface::GetCharType(u16 ch) {
  if (t_Hybrid::IsChinese(ch)) return e_charChinese;
  if (t_Hybrid::IsChar(ch) || t_Hybrid::IsNumber(ch)) return e_charLetterOrDigit;
  if (t_Hybrid::IsSpace(ch)) return e_charSpace;
  return e_charOther;
}

bool t_pyCtInterface::CheckCommonFamily(const u16* ch) const {
  if (!ch || !m_pDict || !m_pDict->GetCommonFamily()) return false;
  const u16 one[2] = {ch[0], 0};
  return m_pDict->GetCommonFamily()->IsCommonFamily(one);
}

int t_pyCtInterface::AddAddressWord(const u16* text, int start, int end, int textLen, t_heap* heap,
                                    t_ImportInfo* records, int capacity, int& n) const {
  const int chars = end - start;
  if (chars <= 0 || n >= capacity) return 0;
  const EDictType type = start == 0 && end == textLen ? e_dictUsrContacts : e_dictUsrContactsB;
  if (type == e_dictUsrContactsB && chars < c_nMinPieceChars) return 0;
  auto* w = static_cast<u16*>(heap->Alloc(sizeof(u16) * (static_cast<size_t>(chars) + 1)));
  if (!w) return 0;
  std::memcpy(w, text + start, sizeof(u16) * static_cast<size_t>(chars));
  w[chars] = 0;
  records[n].word = w;
  records[n].type = type;
  ++n;
  return 1;
}

int t_pyCtInterface::ParseAddress(const u16* text, t_heap* heap, t_ImportInfo* records, int capacity) const {
  if (!text || !heap || !records || capacity <= 0) return 0;
  const int len = UnitLength(text, sc_nMaxContactUnits);
  if (len == 0 || len > sc_nMaxContactUnits) return 0;
  int n = 0;
  int runStart = 0;
  int mixStart = 0;
  int p = GetCharType(text[0]);
  auto familyCheck = [&](int start, int end, int kind) {
    if (kind == e_charChinese && end - start == c_nFamilyNameRun && CheckCommonFamily(text + start))
      (void)AddAddressWord(text, start + 1, end, len, heap, records, capacity, n);
  };
  for (int i = 1; i <= len && n < capacity; ++i) {
    const int t = i < len ? GetCharType(text[i]) : e_charOther;
    if (t == p) continue;
    if (p == e_charChinese || p == e_charLetterOrDigit) {
      (void)AddAddressWord(text, runStart, i, len, heap, records, capacity, n);
      if (t == e_charLetterOrDigit) {
        familyCheck(runStart, i, p);
        runStart = i;
      } else if (t == e_charChinese) {
        runStart = i;
      } else {
        if (mixStart != runStart) (void)AddAddressWord(text, mixStart, i, len, heap, records, capacity, n);
        familyCheck(runStart, i, p);
        runStart = mixStart = i + 1;
      }
    } else {
      runStart = mixStart = i;
    }
    p = t;
  }
  return n;
}

int t_pyCtInterface::LearnCmWord(const u16* text, u8* /*unusedIds*/, int /*unusedLen*/, int freq, t_heap* heap) {
  if (!m_pDict || !text || !heap) return 0;
  // The hold is this call's own: a flag held by anybody else is left as it
  // is, and the ticket gives the flag back on every path out.
  t_NoWaitingSimpleLock::t_hold hold =
      t_NoWaitingSimpleLock::ms_CmRWLock.TakeSpinning(t_NoWaitingSimpleLock::e_modeWriter, sc_nContactLockSpins);
  if (!hold) return 0;
  auto* records = static_cast<t_ImportInfo*>(heap->Alloc(sizeof(t_ImportInfo) * sc_nMaxImportRecords));
  if (!records) return 0;
  for (int i = 0; i < sc_nMaxImportRecords; ++i) records[i] = t_ImportInfo();
  const int n = ParseAddress(text, heap, records, sc_nMaxImportRecords);
  if (n < 1 || n >= sc_nMaxImportRecords) return 0;
  u8 result = 0;
  for (int i = 0; i < n; ++i)
    if (records[i].word) result |= static_cast<u8>(m_pDict->LearnWord(records[i].word, records[i].type, freq, heap));
  return result;
}

int t_pyCtInterface::LearnWordSmileUsr(const u8* ids, const u16* word) {
  return m_pDict ? m_pDict->UsrDict_Add(ids, word, 1, e_dictUsrPicture, c_nAddValue, c_nAddMode) : 0;
}

int t_pyCtInterface::LearnWordPictureUsr(const u8* ids, const u16* word, u16 freq, EDictType type, int /*unused*/) {
  return m_pDict ? m_pDict->UsrDict_Add(ids, word, static_cast<short>(freq), type, c_nAddValue, c_nAddMode) : 0;
}

int t_pyCtInterface::LearnWordPicture(const u8* ids, const u16* assocWord, const u16* word, int freq, EDictType type,
                                      int /*unused*/) {
  if (!m_pDict) return 0;
  if (!m_pDict->UsrDict_Add(ids, word, static_cast<short>(freq), type, c_nAddValue, c_nAddMode)) return 0;
  return m_pDict->AddPictureAssocBigram(ids, assocWord, word);
}

int t_pyCtInterface::IsExistWordPicture(const u8* ids, const u16* word) {
  return m_pDict ? m_pDict->IsExistUsrWord(ids, word, e_dictPicture) : 0;
}

void t_pyCtInterface::MarkSentenceAdjustInfo() {
  if (m_pSentence) m_pSentence->MarkAdjustInfo(m_services.context);
}

int t_pyCtInterface::SetCaPrecedeText(unsigned kind, const u16* ids, const u16* text, int mode, bool pick, bool flag) {
  // No word is a message too: the empty context returns to the history, a
  // cleared one forgets the previous word.
  if (!text) {
    if (m_services.context) (void)m_services.context->LearnPrecedeText(kind, ids, nullptr, nullptr, mode, pick, flag);
    return 1;
  }
  // The count comes from the Java side: a longer text is cut, never read past.
  const int units = text[0] > c_nMaxPrecedeUnits ? c_nMaxPrecedeUnits : text[0];
  u16 bounded[1 + c_nMaxPrecedeUnits + 1] = {};
  bounded[0] = static_cast<u16>(units);
  std::memcpy(bounded + 1, text + 1, sizeof(u16) * static_cast<size_t>(units));
  u16 simple[1 + c_nMaxPrecedeUnits + 1];
  std::memcpy(simple, bounded, sizeof(simple));
  if (t_parameters::GetInstance()->IsTradition() && units > 0) {
    if (CTraditionalConvertEngine* trad = CTraditionalConvertEngine::GetInstance())
      trad->TraToSimConvertWord(simple + 1, units);
  }
  if (m_services.context) (void)m_services.context->LearnPrecedeText(kind, ids, bounded, simple, mode, pick, flag);
  return 1;
}

int t_pyCtInterface::SetAppEnv(const u16* appName, int id) {
  t_parameters& params = *t_parameters::GetInstance();
  const int units = appName ? s_strnlen16(appName, c_nAppNameUnits) : 0;
  if (id >= 0 && appName && units < c_nAppNameUnits) {
    const u16* stored = params.GetAppName();
    const bool same = s_strnlen16(stored, c_nAppNameUnits) == units &&
                      std::memcmp(stored, appName, sizeof(u16) * static_cast<size_t>(units)) == 0;
    if (!same && m_services.context) (void)m_services.context->EnvChange();
    params.SetAppName(appName);
  }
  if (m_pDict) (void)m_pDict->SetAppEnv(appName);
  if (!m_services.cloud) return 0;
  // The builder reads the name up to its terminator within the units given.
  return m_services.cloud->SetAppEnv(appName, id >= 0 ? units : id);
}

int t_pyCtInterface::SetIsHandWr(bool on) {
  m_bHandWrite = on ? 1 : 0;
  return 1;
}

int t_pyCtInterface::LoadUsrBigramDict() {
  if (!m_services.context) return 1;
  u32 assoc = 0;
  u32 pairs = 0;
  if (!m_services.context->LoadUsrBigramDict(assoc, pairs)) return 0;
  if (m_services.tactic) m_services.tactic->InitWordNumAndAssocNum(pairs, assoc);
  return 1;
}

bool t_pyCtInterface::SaveLegendDict() {
  const bool tactic = m_services.tactic && m_services.tactic->SaveLegendDict();
  const bool smile = m_pDict && m_pDict->SaveCloudSmileDict();
  return tactic && smile;
}

t_saveReport::e_saveResult t_pyCtInterface::GetLegendSaveResult() const {
  const t_saveReport::e_saveResult tactic =
      m_services.tactic ? m_services.tactic->GetLegendSaveResult() : t_saveReport::e_saveNothing;
  const t_saveReport::e_saveResult smile = m_pDict ? m_pDict->GetCloudSmileSaveResult() : t_saveReport::e_saveNothing;
  return t_saveReport::Fold(tactic, smile);
}

int t_pyCtInterface::RestoreWord() {
  if (m_services.context) (void)m_services.context->RestoreUsrBigramDict();
  return m_pDict ? m_pDict->UsrDict_Restore() : 0;
}

// ---- Forwarding to the facade ---------------------------------------------

void t_pyCtInterface::ImportAndCalUsrInfo(e_StdUsrDictID id, int feature) {
  if (m_pDict) m_pDict->ImportAndCalUsrInfo(id, feature);
}
int t_pyCtInterface::DetetePictureAssocBigram(const u8* ids, const u16* word1, const u16* word2) {
  return m_pDict ? m_pDict->DetetePictureAssocBigram(ids, word1, word2) : 0;
}
t_usrFreqer* t_pyCtInterface::GetUsrFreqerByPicDictType(EDictType type) {
  return m_pDict ? m_pDict->GetUsrFreqerByPicDictType(type) : nullptr;
}
int t_pyCtInterface::LearnCloudSmileAssocBigram(const u8* ids, const u16* word) {
  return m_pDict ? m_pDict->LearnCloudSmileAssocBigram(ids, word) : 0;
}
int t_pyCtInterface::LearnPictureAssocBigram(const u8* ids, const u16* word) {
  return m_pDict ? m_pDict->LearnPictureAssocBigram(ids, word) : 0;
}
int t_pyCtInterface::LegendWordWithUsrgram(EDictType type, const u16* ids, const u16* word, t_usrBigramInfo& info,
                                           t_heap& heap) {
  return m_pDict ? m_pDict->LegendWordWithUsrgram(type, ids, word, info, heap) : 0;
}
bool t_pyCtInterface::SavePicDict(bool pairsOnly) { return m_pDict && m_pDict->SavePicDict(pairsOnly); }
bool t_pyCtInterface::CalibrateName(const u16* name, u16* out, int outCapacity, t_heap* heap) {
  return m_pDict && m_pDict->CalibrateName(name, out, outCapacity, heap);
}
int t_pyCtInterface::DeletePicWordById(u16 id) { return m_pDict ? m_pDict->DeletePicWordById(id) : 0; }
bool t_pyCtInterface::GetAllPicIds(u16* out, int cap) { return m_pDict && m_pDict->GetAllPicIds(out, cap); }
u32 t_pyCtInterface::GetPicWordCount() { return m_pDict ? m_pDict->GetPicWordCount() : 0; }
u32 t_pyCtInterface::GetDictVersionAndData() const { return m_pDict ? m_pDict->GetDictVersionAndData() : 0; }
bool t_pyCtInterface::ChangeCmDict2UUD(const u16* path) { return m_pDict && m_pDict->ChangeCmDict2UUD(path); }
int t_pyCtInterface::SetBigram(bool on) {
  if (m_pDict) (void)m_pDict->SetBigram(on);
  return 0;
}
int t_pyCtInterface::MergeUUD2UsrDict(const u16* path) { return m_pDict ? m_pDict->MergeUUD2UsrDict(path) : -1; }
int t_pyCtInterface::ChangeUUDs2UsrDict(const u16* folder) {
  return m_pDict ? m_pDict->ChangeUUDs2UsrDict(folder) : -1;
}
int t_pyCtInterface::ChangeUsrDict2UUD(const u16* path) { return m_pDict ? m_pDict->ChangeUsrDict2UUD(path) : -1; }
void t_pyCtInterface::ClearWriteBackTime() {
  if (m_pDict) m_pDict->ClearWriteBackTime();
}
u32 t_pyCtInterface::GetWriteBackTime() const { return m_pDict ? m_pDict->GetWriteBackTime() : 0; }
u32 t_pyCtInterface::GetPseudoTime() const { return m_pDict ? m_pDict->GetPseudoTime() : 0; }
int t_pyCtInterface::UnLoadExtDict() { return m_pDict ? m_pDict->UnLoadExtDict() : 0; }
bool t_pyCtInterface::LoadExtDict() { return m_pDict && m_pDict->LoadExtDict(); }
bool t_pyCtInterface::LoadNameMode(unsigned mode) { return m_pDict && m_pDict->LoadNameMode(mode); }
int t_pyCtInterface::DeleteWord(const u8* ids, const u16* word, EDictType type) {
  return m_pDict ? m_pDict->UsrDict_Delete(ids, word, type) : 0;
}
bool t_pyCtInterface::BuildUpdateApp(const char* source, const char* patch, const char* output) {
  return m_pDict && m_pDict->BuildUpdateApp(source, patch, output);
}
int t_pyCtInterface::BuildExtDictForAndroid(const u16* dir, const s_cellDictInput* input, s_cellDictOutput* output) {
  return m_pDict ? m_pDict->BuildExtDictForAndroid(dir, input, output) : 0;
}
void t_pyCtInterface::SetTraditional(bool on) {
  if (m_pDict) m_pDict->SetTraditional(on);
}

// ---- Forwarding to the association tactic and the context adjuster --------

int t_pyCtInterface::ClearLegendUsrDict() { return m_services.tactic ? m_services.tactic->ClearLegendUsrDict() : 0; }
int t_pyCtInterface::SetCaAdjust(bool on) {
  if (m_services.context) (void)m_services.context->SetContextAware(on);
  return 1;
}
int t_pyCtInterface::GetPreThreeContext(u16 (*ids)[64], u16 (*texts)[64], int* wordIds) {
  return m_services.context ? m_services.context->GetPreThreeContext(ids, texts, wordIds) : 0;
}
void t_pyCtInterface::GetPreContext(u16* ids, u16* text) {
  if (m_services.context) {
    m_services.context->GetPreContext(ids, text);
  } else if (text) {
    text[0] = 0;
  }
}
void t_pyCtInterface::RestorePreThreeContext() {
  if (m_services.context) m_services.context->ResetLeftBigramAfterRestore();
}
int t_pyCtInterface::ReloadUsrBigramDict() {
  return m_services.context && m_services.context->ReloadUsrBigramDict() ? 1 : 0;
}
int t_pyCtInterface::ClearUsrBigramDict() {
  return m_services.context && m_services.context->ClearUsrBigramDict() ? 1 : 0;
}
int t_pyCtInterface::SaveUsrBigramDict() {
  return m_services.context && m_services.context->SaveUsrBigramDict() ? 1 : 0;
}

t_saveReport::e_saveResult t_pyCtInterface::GetUsrBigramSaveResult() const {
  return m_services.context ? m_services.context->GetUsrBigramSaveResult() : t_saveReport::e_saveNothing;
}

// ---- Forwarding to the loader and the network ------------------------------

void t_pyCtInterface::SetStrokeFilter(FirstStrokeType t) {
  if (m_pLoader) m_pLoader->SetStrokeFilter(t);
}
void t_pyCtInterface::SetSingleFilter(bool on) {
  if (m_pLoader) m_pLoader->SetSingleFilter(on);
}
void t_pyCtInterface::DeleteLastSlideSegment() { m_pNetwork->DeleteLastSlideSegment(); }
void t_pyCtInterface::ResetSlideInput() { m_pNetwork->ResetSlideInput(); }
int t_pyCtInterface::SetSlideInput(bool on, e_SlideInputType kind, int (*centres)[2]) {
  return m_pNetwork->SetSlideInput(on, kind, centres);
}
void t_pyCtInterface::RecordSlideTrace() { m_pNetwork->RecordSlideTrace(); }
void t_pyCtInterface::AddSlideInputPoint(int x, int y, e_SlideAddPointState state) {
  m_pNetwork->AddSlideInputPoint(x, y, state);
}
