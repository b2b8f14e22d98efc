// The shell's numbered settings and its dedicated setters.
//
// Each key either is kept by the shell itself (SetShellSetting, with the key
// handling) or goes to the engine's setter. A key outside 0 to
// e_settingLast changes nothing, whatever its sign.
#include "engine/vorda_input_shell_impl.h"

namespace {

int Truth(bool b) { return b ? 1 : 0; }

}  // namespace

int VordaInputShellImpl::SetParameter(int id, int value) {
  const bool on = value != 0;
  switch (id) {
    case e_settingNone0:
    case e_settingNone1:
      return 0;
    case e_settingFuzzy:
      SetFuzzy(static_cast<u32>(value));
      return 0;
    case e_settingEnSort:
      SetEnSortType(static_cast<u32>(value));
      return 0;
    case e_settingAssociationRounds:
    case e_settingEditMode:
    case e_settingFullJian:
    case e_settingCapsLock:
    case e_settingWholeSentence:
    case e_settingPageSize:
    case e_settingAssociationLimit:
    case e_settingFloatPageCache:
      return SetShellSetting(id, value);
    case e_settingTraditional:
      (void)SetTraditional(on);
      return 0;
    case e_settingCloud:
      (void)SetCloud(on);
      return 0;
    case e_settingHybrid:
      SetHybrid(on);
      return 0;
    case e_settingRareWords:
      (void)SetRareWords(on);
      return 0;
    case e_settingNameMode:
      (void)SetNameMode(on);
      return 0;
    case e_settingContextAdjust:
      (void)SetContextAwareAdjust(on);
      return 0;
    case e_settingBigram:
      return Truth(SetBigram(on));
    case e_setting26KeyCorrect:
      return Apply26KeyCorrect(on);
    case e_setting9KeyCorrect:
      (void)Set9KeyCorrect(on);
      return 0;
    case e_settingLetterPrediction:
      (void)SetPyInputPrediction(on);
      return 0;
    case e_settingAddressIdentify:
      return Truth(SetAddressIdentify(on));
    case e_settingExtDict:
      return Truth(SetExtDict(on));
    case e_settingUrlMail:
      (void)SetUrlMail(on);
      return 0;
    case e_settingChatApp:
      (void)SetChatApp(on);
      return 0;
    case e_settingInstantMsg:
      (void)SetInstantMsgOn(on);
      return 0;
    case e_setting9KeySplitWord:
      Set9KeySplitWordOpen(on);
      return 0;
    default:
      return 0;
  }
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
