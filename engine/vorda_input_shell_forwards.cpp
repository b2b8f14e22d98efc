// The session's plain forwards to the core engine and its small entry
// points. What the host hands in is checked here before the engine sees it:
// capacities, lengths and indexes from the Java side are outside data. The
// entries that change user data in memory (the exchange conversions, the
// typing statistics) hold the user-data lock, so that a save on another
// thread never reads a store half changed.
#include <cstring>

#include "engine/input_manager.h"
#include "engine/result_page.h"
#include "engine/user_data_lock.h"
#include "engine/vorda_input_shell_impl.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"

namespace {

// A result code from a truth value.
int ResultCode(bool ok) { return ok ? 0 : -1; }
// A truth value as the host reads a boolean.
int Truth(bool ok) { return ok ? 1 : 0; }

}  // namespace

// ---- Plain forwards ----

int VordaInputShellImpl::GetCandidateProbableNum() { return CVordaCoreEngine::GetCandidateProbableNum(); }

int VordaInputShellImpl::GetFirstCandBeforeCaAdjust(u16* out, int capacity) {
  return CVordaCoreEngine::GetFirstCandBeforeCaAdjust(out, capacity);
}

int VordaInputShellImpl::DecideAddressType(const u16* text) { return CVordaCoreEngine::DecideAddressType(text); }

int VordaInputShellImpl::GetTextPinyin(u16* out, int capacity, const u16* text) {
  if (!text) return -1;
  return ResultCode(GetWordTone(text, out, capacity));
}

int VordaInputShellImpl::GetHWMarkedPinyin(u16 character, bool flag, u16* out, int capacity) {
  if (!out || capacity < 1) return -1;
  out[0] = 0;
  const u16* tone = GetToneString(character, flag);
  const int n = tone ? s_strnlen16(tone, sc_nToneStringUnits) : 0;
  // The whole tone string or nothing: a cut list would read as fewer tones.
  if (n >= capacity || n >= sc_nToneStringUnits) return -1;
  if (n > 0) std::memcpy(out, tone, sizeof(u16) * static_cast<size_t>(n));
  out[n] = 0;
  return n;
}

int VordaInputShellImpl::SelectHWCandidate(const u16* text) {
  if (!text || text[0] == 0) return 0;
  return SelectHandWCandidate(text);
}

int VordaInputShellImpl::ChangeCmDict2UUD(const u16* path, int length) {
  t_userDataGuard guard;
  return CVordaCoreEngine::ChangeCmDict2UUD(path, length);
}

int VordaInputShellImpl::MergeUUD2UsrDict(const u16* path, int length) {
  t_userDataGuard guard;
  return CVordaCoreEngine::MergeUUD2UsrDict(path, length);
}

int VordaInputShellImpl::ChangeUUDs2UsrDict(const u16* path, int length) {
  t_userDataGuard guard;
  return CVordaCoreEngine::ChangeUUDs2UsrDict(path, length);
}

int VordaInputShellImpl::ChangeUsrDict2UUD(const u16* path, int length) {
  t_userDataGuard guard;
  return CVordaCoreEngine::ChangeUsrDict2UUD(path, length);
}

int VordaInputShellImpl::ResetInputStatis() {
  t_userDataGuard guard;
  return Truth(CVordaCoreEngine::ResetInputStatis());
}

int VordaInputShellImpl::InputStatisAddWord(int count, int timeHigh, int timeLow) {
  t_userDataGuard guard;
  return Truth(CVordaCoreEngine::InputStatisAddWord(count, static_cast<unsigned>(timeHigh),
                                                    static_cast<unsigned>(timeLow)) > 0);
}

int VordaInputShellImpl::GetHistoryInputStatis(int* counters, int capacity) {
  if (!counters || capacity < sc_nHistoryCounters) return 0;
  unsigned total = 0;
  unsigned best = 0;
  int result = 0;
  {
    t_userDataGuard guard;
    result = CVordaCoreEngine::GetHistoryInputStatis(total, best);
  }
  if (result <= 0) return 0;
  counters[0] = static_cast<int>(total);
  counters[1] = static_cast<int>(best);
  return 1;
}

float VordaInputShellImpl::GetTotalWordLearnNum() { return CVordaCoreEngine::GetTotalWordLearnNum(); }

int VordaInputShellImpl::BuildUpdateApp(const char* source, const char* patch, const char* output) {
  return ResultCode(CVordaCoreEngine::BuildUpdateApp(source, patch, output));
}

// ---- Small entry points ----

void VordaInputShellImpl::SetClientPackageName(const u16* name, int length) {
  if (!name || length < 0) return;
  (void)SetAppEnv(name, length);
}

void VordaInputShellImpl::SetSentenceStart() {
  t_userDataGuard guard;
  (void)CVordaCoreEngine::SetSentenceStart();
}

void VordaInputShellImpl::UpdateSelection(int selection) {
  t_userDataGuard guard;
  CVordaCoreEngine::UpdateSelection(selection);
}

int VordaInputShellImpl::ImportPosCorrectUsrInfo(const i16* data, int length, int count, int field, int start,
                                                 int kind) {
  if (length < 0 || (data == nullptr && length != 0)) return 0;
  // Every field but the last reads count values of data: they must lie in
  // what the host gave.
  if (field != sc_nPosCorrectFields && count > length) return 0;
  return Truth(CVordaCoreEngine::ImportPosCorrectUsrInfo(data, count, field, start, kind, m_commitWord) > 0);
}

int VordaInputShellImpl::ProfileNameForSpeechRecognition(const u16* text, u16* out, int capacity) {
  return Truth(CalibrateName(text, out, capacity));
}

// ---- Candidate diagnostics and next-key suggestions ----

int VordaInputShellImpl::GetResultElementInfo(int index, u16* out, int capacity) {
  if (!out || capacity <= 0) return 0;
  out[0] = 0;
  int local = 0;
  CVordaCoreResult* page = PageHolding(index, local);
  return page ? page->GetResultElementInfo(local, out, capacity) : 0;
}

int VordaInputShellImpl::GetNextSuggestKey_Pinyin(const u16* input, int inputLength, u16* out, int outCapacity,
                                                  i8* flags, int flagCapacity) {
  if (!input || inputLength < 0 || !out || !flags) return -1;
  if (outCapacity < CInputManager::sc_nPredictLetters || flagCapacity < CInputManager::sc_nPredictGroups) return -1;
  // The host's input need not end at its length; a longer one than the
  // code buffer takes is no input typed here.
  const int n = s_strnlen16(input, inputLength);
  if (n > c_nMaxInputUnits) return -1;
  u16 typed[c_nMaxInputUnits + 1];
  if (n > 0) std::memcpy(typed, input, sizeof(u16) * static_cast<size_t>(n));
  typed[n] = 0;
  return GetPyInputPrediction(typed, out, reinterpret_cast<u8*>(flags));
}

void VordaInputShellImpl::GetNextSuggestKey_EN(u16* out, int capacity) {
  if (!out || capacity < CVordaCoreResult::sc_nEnMatchCounts) return;
  m_result.GetEnMatchCount(out, CVordaCoreResult::sc_nEnMatchCounts);
}
