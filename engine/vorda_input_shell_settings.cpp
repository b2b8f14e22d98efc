// The shell's numbered settings and its dedicated setters.
//
// One row per key: either the shell keeps the value itself (SetShellSetting,
// with the key handling) or the engine's setter takes it. A key outside the
// table changes nothing, whatever its sign.
#include "engine/vorda_input_shell_impl.h"

namespace {

using t_apply = int (*)(VordaInputShellImpl& shell, int value);

struct t_settingRow {
  VordaInputShellImpl::e_shellSetting key;
  t_apply apply;
};

int Truth(bool b) { return b ? 1 : 0; }

int Shell(VordaInputShellImpl& s, int key, int value) { return s.SetShellSetting(key, value); }

// Indexed by key: row i holds key i.
const t_settingRow* SettingRows() {
  using S = VordaInputShellImpl;
  static const t_settingRow rows[S::e_settingLast + 1] = {
      {S::e_settingNone0, [](S&, int) { return 0; }},
      {S::e_settingNone1, [](S&, int) { return 0; }},
      {S::e_settingFuzzy, [](S& s, int v) { s.SetFuzzy(static_cast<u32>(v)); return 0; }},
      {S::e_settingAssociationRounds, [](S& s, int v) { return Shell(s, S::e_settingAssociationRounds, v); }},
      {S::e_settingEnSort, [](S& s, int v) { s.SetEnSortType(static_cast<u32>(v)); return 0; }},
      {S::e_settingEditMode, [](S& s, int v) { return Shell(s, S::e_settingEditMode, v); }},
      {S::e_settingTraditional, [](S& s, int v) { (void)s.SetTraditional(v != 0); return 0; }},
      {S::e_settingFullJian, [](S& s, int v) { return Shell(s, S::e_settingFullJian, v); }},
      {S::e_settingCapsLock, [](S& s, int v) { return Shell(s, S::e_settingCapsLock, v); }},
      {S::e_settingWholeSentence, [](S& s, int v) { return Shell(s, S::e_settingWholeSentence, v); }},
      {S::e_settingCloud, [](S& s, int v) { (void)s.SetCloud(v != 0); return 0; }},
      {S::e_settingPageSize, [](S& s, int v) { return Shell(s, S::e_settingPageSize, v); }},
      {S::e_settingAssociationLimit, [](S& s, int v) { return Shell(s, S::e_settingAssociationLimit, v); }},
      {S::e_settingFloatPageCache, [](S& s, int v) { return Shell(s, S::e_settingFloatPageCache, v); }},
      {S::e_settingHybrid, [](S& s, int v) { s.SetHybrid(v != 0); return 0; }},
      {S::e_settingRareWords, [](S& s, int v) { (void)s.SetRareWords(v != 0); return 0; }},
      {S::e_settingNameMode, [](S& s, int v) { (void)s.SetNameMode(v != 0); return 0; }},
      {S::e_settingContextAdjust, [](S& s, int v) { (void)s.SetContextAwareAdjust(v != 0); return 0; }},
      {S::e_settingBigram, [](S& s, int v) { return Truth(s.SetBigram(v != 0)); }},
      {S::e_setting26KeyCorrect, [](S& s, int v) { return s.Apply26KeyCorrect(v != 0); }},
      {S::e_setting9KeyCorrect, [](S& s, int v) { (void)s.Set9KeyCorrect(v != 0); return 0; }},
      {S::e_settingLetterPrediction, [](S& s, int v) { (void)s.SetPyInputPrediction(v != 0); return 0; }},
      {S::e_settingAddressIdentify, [](S& s, int v) { return Truth(s.SetAddressIdentify(v != 0)); }},
      {S::e_settingExtDict, [](S& s, int v) { return Truth(s.SetExtDict(v != 0)); }},
      {S::e_settingUrlMail, [](S& s, int v) { (void)s.SetUrlMail(v != 0); return 0; }},
      {S::e_settingChatApp, [](S& s, int v) { (void)s.SetChatApp(v != 0); return 0; }},
      {S::e_settingInstantMsg, [](S& s, int v) { (void)s.SetInstantMsgOn(v != 0); return 0; }},
      {S::e_setting9KeySplitWord, [](S& s, int v) { s.Set9KeySplitWordOpen(v != 0); return 0; }},
  };
  return rows;
}

}  // namespace

int VordaInputShellImpl::SetParameter(int id, int value) {
  if (id < 0 || id > e_settingLast) return 0;
  const t_settingRow& row = SettingRows()[id];
  return row.apply(*this, value);
}

int VordaInputShellImpl::Apply26KeyCorrect(bool on) {
  (void)Set26KeyCorrect(on);
  (void)SetUsrCorrect(on, 1, m_aDeviceParams[0], m_aDeviceParams[1]);
  (void)SetPositionCorrect(on);
  return 0;
}

// ---- Dedicated setters ----

void VordaInputShellImpl::SetDeviceParams(int first, int second) {
  m_aDeviceParams[0] = first;
  m_aDeviceParams[1] = second;
}

int VordaInputShellImpl::SetHardKBEnable(bool on) {
  m_bHardKeyboard = on;
  return 0;
}

int VordaInputShellImpl::SetFloatCandCodeWindowShown(bool shown) {
  m_codeBuffer.SetFloatWindowShown(shown);
  return 0;
}

void VordaInputShellImpl::setTime(u16 time) { m_compInfo.SetTime(static_cast<char>(time & 0xFF)); }

void VordaInputShellImpl::SetSlideInput(bool on, const int (*keyCentres)[2]) {
  if (m_eKeyboardType == KEYBOARD_26KEY) {
    (void)CVordaCoreEngine::SetSlideInput(on, SLIDE_INPUT_26KEY, keyCentres);
  } else if (m_eKeyboardType == KEYBOARD_9KEY) {
    (void)CVordaCoreEngine::SetSlideInput(on, SLIDE_INPUT_9KEY, keyCentres);
  }
}

void VordaInputShellImpl::RecordSlideInput() { (void)RecordSlideTrace(); }

void VordaInputShellImpl::ClearWriteBackTime() { CVordaCoreEngine::ClearWriteBackTime(); }

// ---- User data and caches ----

bool VordaInputShellImpl::SaveUsrDict() { return CVordaCoreEngine::SaveUsrDict(true); }

void VordaInputShellImpl::SaveUserDict() { (void)CVordaCoreEngine::SaveUsrDict(false); }

void VordaInputShellImpl::SaveUserDictOnlyTr() { (void)CVordaCoreEngine::SaveUsrDictOnlyTr(); }

int VordaInputShellImpl::storeSerData2file(const u16* folder, int kind) {
  switch (kind) {
    case e_serDataPinyin:
      return Truth(StorePYSerData2file(folder));
    case e_serDataStroke:
      return Truth(StoreBHSerData2file(folder));
    case e_serDataBoth:
      return Truth(StoreSerData2file(folder));
    default:
      return 0;
  }
}

int VordaInputShellImpl::isSerDataFileLegal(const u16* folder, int kind) {
  switch (kind) {
    case e_serDataPinyin:
      return Truth(IsPYSerFileLegal(folder));
    case e_serDataStroke:
      return Truth(IsBHSerFileLegal(folder));
    case e_serDataBoth:
      return Truth(IsPYSerFileLegal(folder) && IsBHSerFileLegal(folder));
    default:
      return 0;
  }
}
