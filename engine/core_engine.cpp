#include "engine/core_engine.h"

#include <pthread.h>

#include <new>

#include "adapt/asso_trigger.h"
#include "adapt/instant_msg.h"
#include "adapt/single_word_adjust.h"
#include "celldict/cell_dict_registration.h"
#include "convert/engine_version.h"
#include "dict/dict_folder_path.h"
#include "dict/py_tree.h"
#include "dict/single_word_hand_assoc.h"
#include "dict/traditional_convert_engine.h"
#include "engine/input_manager.h"
#include "engine/result_page.h"
#include "runtime/core_log.h"
#include "runtime/data_files_name.h"
#include "runtime/file_write.h"
#include "runtime/input_info.h"
#include "runtime/no_waiting_simple_lock.h"
#include "runtime/num_utils.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"
#include "slide/slide_engine.h"

namespace {

// g_mutex for one scope.
class t_mutexGuard {
 public:
  explicit t_mutexGuard(pthread_mutex_t& m) : m_m(m) { pthread_mutex_lock(&m_m); }
  ~t_mutexGuard() { pthread_mutex_unlock(&m_m); }
  t_mutexGuard(const t_mutexGuard&) = delete;
  t_mutexGuard& operator=(const t_mutexGuard&) = delete;

 private:
  pthread_mutex_t& m_m;
};

// A folder of fewer than c_nCapacity units, copied with its terminator.
bool FitsFolder(const u16* folder) {
  return s_strnlen16(folder, t_DictFolderPath::c_nCapacity) < t_DictFolderPath::c_nCapacity;
}
void CopyFolder(u16 (&out)[t_DictFolderPath::c_nCapacity], const u16* folder) {
  const int n = s_strnlen16(folder, t_DictFolderPath::c_nCapacity);
  for (int i = 0; i < n; ++i) out[i] = folder[i];
  out[n] = 0;
}

// Appends text to a version line being built, within capacity - 1 units.
class t_textOut {
 public:
  t_textOut(u16* out, int capacity) : m_p(out), m_nCap(capacity) {}
  void Put(const char16_t* s) {
    for (; *s; ++s) PutUnit(static_cast<u16>(*s));
  }
  void PutAscii(const char* s) {
    for (; *s; ++s) PutUnit(static_cast<u16>(static_cast<unsigned char>(*s)));
  }
  void PutNumber(u32 v) {
    char digits[11];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    while (n > 0) PutUnit(static_cast<u16>(digits[--n]));
  }
  void PutUnit(u16 c) {
    if (m_nLen < m_nCap - 1) m_p[m_nLen++] = c;
  }
  int Finish() {
    m_p[m_nLen] = 0;
    return m_nLen;
  }

 private:
  u16* m_p;
  int m_nCap;
  int m_nLen = 0;
};

// The parts of the system dictionary's version number V: V / 10^7 the
// dictionary version, then the making date as year, month and day.
constexpr u32 c_nVersionDivisor = 10000000;
constexpr u32 c_nYearDivisor = 10000;
constexpr u32 c_nMonthDivisor = 100;

}  // namespace

CVordaCoreEngine::CVordaCoreEngine(const u16* systemFolder, const u16* userFolder) {
  // The lower layers reach the slide engine, the cell dictionaries and the
  // extension dictionary through seams registered before any facade exists.
  RegisterSlideEngine();
  RegisterCellDictionaries();
  (void)SetDictFolder(systemFolder, userFolder);
  t_NoWaitingSimpleLock::ResetAll();
}

CVordaCoreEngine::CVordaCoreEngine(const u16* systemFolder, const u16* userFolder, CInputManager* manager)
    : CVordaCoreEngine(systemFolder, userFolder) {
  m_pAdopted = manager;
}

CVordaCoreEngine::~CVordaCoreEngine() {
  delete m_pAdopted;
  m_pAdopted = nullptr;
  // The controller keeps a pointer to the manager: it goes first.
  delete m_pController;
  m_pController = nullptr;
  delete m_pManager;
  m_pManager = nullptr;
  t_InputInfo::DeleteInputInfo();
  t_pyTree::DestroyInstance();
  t_assoTrigger::DestroyIns();
  CTraditionalConvertEngine::DestroyInstance();
  t_parameters::DestroyInstance();
  t_dataFilesName::destroyInstance();
  t_InstantMsg::DestroyInstance();
  t_NoWaitingSimpleLock::ResetAll();
  t_newLog::DestroyInstance();
}

const u16* CVordaCoreEngine::t_managerSyllableSource::PyIdToString(u16 id) const {
  return m_engine.m_pManager ? m_engine.m_pManager->PyIdToString(id) : nullptr;
}

int CVordaCoreEngine::t_managerSyllableSource::GetMaxPrBackPyStr(int node, u16* out, int& pyId) const {
  if (out) out[0] = 0;
  return m_engine.m_pManager && out ? m_engine.m_pManager->GetMaxPrBackPyStr(node, out, pyId) : 0;
}

CInputManager* CVordaCoreEngine::NewInputManager() { return new (std::nothrow) CInputManager(); }

bool CVordaCoreEngine::Active(InputType type) {
  t_mutexGuard guard(g_mutex);
  t_parameters::GetInstance()->SetInputType(type);
  if (!m_pManager) {
    m_pManager = m_pAdopted ? m_pAdopted : NewInputManager();
    m_pAdopted = nullptr;
    if (!m_pManager) return false;
  }
  if (!m_pController) {
    m_pController = new (std::nothrow) t_VordaCoreController(this, m_learner);
    if (!m_pController) return false;
  }
  switch (type) {
    case INPUT_PINYIN:
    case INPUT_ENGLISH:
      if (!m_pManager->InitPyInput() || !m_pManager->InitEnInput()) return false;
      (void)m_pManager->SetQuantifiers(true);
      break;
    case INPUT_PINYIN_CALC:
    case INPUT_PINYIN_INTERNAL:
      break;
    case INPUT_STROKE:
      if (!m_pManager->InitPyInput() || !m_pManager->InitBhInput()) return false;
      break;
    default:
      return false;
  }
  return m_pManager->EnableInput(type);
}

void CVordaCoreEngine::Deactive(InputType type) {
  // The objects replaced here are the ones Active loads: the same lock.
  t_mutexGuard guard(g_mutex);
  if (m_pManager) {
    switch (type) {
      case INPUT_PINYIN:
        m_pManager->ReleasePyInput();
        break;
      case INPUT_ENGLISH:
        m_pManager->ReleaseEnInput();
        break;
      case INPUT_STROKE:
        m_pManager->ReleaseBhInput();
        break;
      default:
        break;
    }
  }
  if (m_pController) (void)m_pController->Clear();
}

bool CVordaCoreEngine::SetDictFolder(const u16* systemFolder, const u16* userFolder) {
  if (!systemFolder) return false;
  const u16* user = userFolder ? userFolder : systemFolder;
  if (!FitsFolder(systemFolder) || !FitsFolder(user)) return false;
  CopyFolder(t_DictFolderPath::ms_szSysDictFolderPath, systemFolder);
  CopyFolder(t_DictFolderPath::ms_szUsrDictFolderPath, user);
  // Saves cut short by the end of an earlier process left their temporaries.
  char narrow[t_fileWrite::sc_nPathCapacity];
  if (NarrowPathUtf8(t_DictFolderPath::ms_szUsrDictFolderPath, narrow, sizeof narrow)) (void)RemoveStaleTemporaries(narrow);
  return true;
}

int CVordaCoreEngine::Version(u16* out, int capacity) {
  if (!out || capacity <= 0) return 0;
  out[0] = 0;
  if (!m_pManager || capacity < sc_nMinVersionCapacity) return 0;
  const u32 v = m_pManager->GetDictVersionAndData();
  t_textOut t(out, capacity);
  t.Put(u"内核版本：");
  t.PutAscii(VORDAIME_VERSION_TEXT);
  t.PutAscii("-Build");
  t.PutNumber(static_cast<u32>(VORDAIME_BUILD_NUMBER));
  t.PutUnit('\n');
  t.Put(u"编译时间：");
  t.PutAscii(VORDAIME_BUILD_DATE);
  t.PutUnit('\n');
  t.Put(u"词库版本：");
  if (v != 0) t.PutNumber(v / c_nVersionDivisor);
  t.PutUnit('\n');
  t.Put(u"制作时间：");
  if (v != 0) {
    t.PutNumber((v % c_nVersionDivisor) / c_nYearDivisor);
    t.PutUnit('-');
    t.PutNumber((v % c_nYearDivisor) / c_nMonthDivisor);
    t.PutUnit('-');
    t.PutNumber(v % c_nMonthDivisor);
  }
  t.PutUnit('\n');
  return t.Finish();
}

// ---- Settings ----

void CVordaCoreEngine::SetEnSortType(u32 order) {
  if (m_pManager && m_nEnSortType != order) m_pManager->SetEnSortType(order);
  m_nEnSortType = order;
}

bool CVordaCoreEngine::IsHighLightType(const CVordaCoreResultElement& element) const {
  return (element.ArcMatchType() & static_cast<u32>(m_nHighLightMask)) != 0;
}

void CVordaCoreEngine::Set9KeySplitWordOpen(bool on) { t_parameters::GetInstance()->Set9KeySplitWordOpen(on); }
bool CVordaCoreEngine::Is9KeySplitWordOpen() const { return t_parameters::GetInstance()->Is9KeySplitWordOpen(); }

bool CVordaCoreEngine::SetChatApp(bool on) {
  if (!m_pManager) return false;
  t_parameters::GetInstance()->SetAppChat(on);
  return true;
}

bool CVordaCoreEngine::Set9KeyCorrect(bool on) { return m_pManager && m_pManager->Set9KeyCorrect(on); }
bool CVordaCoreEngine::Set26KeyCorrect(bool on) { return m_pManager && m_pManager->Set26KeyCorrect(on); }
bool CVordaCoreEngine::SetPyInputPrediction(bool on) {
  return m_pManager && m_pManager->SetPyInputPrediction(on, CInputManager::sc_nDefaultPredictSize);
}
bool CVordaCoreEngine::SetUrlMail(bool on) { return m_pManager && m_pManager->SetUrlMail(on); }
bool CVordaCoreEngine::SetUsrCorrect(bool on, int first, int second, int third) {
  return m_pManager && m_pManager->SetUsrCorrect(on, first, second, third);
}
bool CVordaCoreEngine::SetPositionCorrect(bool on) { return m_pManager && m_pManager->SetPostionCorrect(on); }

bool CVordaCoreEngine::SetRareWords(bool on) {
  t_parameters::GetInstance()->SetRareWord(on);
  return m_pManager && m_pManager->SetRareWords(on);
}

bool CVordaCoreEngine::SetTraditional(bool on) {
  bool effective = false;
  if (on) {
    effective = CTraditionalConvertEngine::GetInstance() != nullptr;
  } else {
    CTraditionalConvertEngine::DestroyInstance();
  }
  t_parameters::GetInstance()->SetTradition(effective);
  if (m_pManager) (void)m_pManager->SetTraditional(effective);
  return effective;
}

void CVordaCoreEngine::SetHybrid(bool on) { t_parameters::GetInstance()->SetCloudHybrid(on); }

bool CVordaCoreEngine::SetNameMode(bool on) {
  t_parameters* params = t_parameters::GetInstance();
  params->SetNameMode(on);
  if (!m_pManager || !params->IsNameMode()) return false;
  return m_pManager->LoadNameMode(m_pManager->GetDictVersionAndData());
}

bool CVordaCoreEngine::SetAddressIdentify(bool on) { return m_pManager && m_pManager->SetAddressIdentify(on); }

bool CVordaCoreEngine::SetContextAwareAdjust(bool on) {
  m_bContextAwareAdjust = on;
  return m_pManager && m_pManager->SetCaAdjust(on);
}

bool CVordaCoreEngine::SetBigram(bool on) { return m_pManager && m_pManager->SetBigram(on); }
void CVordaCoreEngine::SetZhengJu(bool on) { t_parameters::GetInstance()->SetZhengJu(on); }

bool CVordaCoreEngine::SetCloud(bool on) {
  // The switch is the settings'; switching on also opens the cloud cache
  // (engine/core_engine_cloud.cpp) once the manager exists.
  t_parameters::GetInstance()->SetCloud(on);
  if (on && m_pManager && !IsCloudCacheOpen()) (void)OpenCloudCache();
  return true;
}

int CVordaCoreEngine::SetPageSize(int size) {
  t_parameters* params = t_parameters::GetInstance();
  params->SetPageSize(size);
  return static_cast<int>(params->GetPageSize());
}

void CVordaCoreEngine::SetFuzzy(u32 bits) { t_parameters::GetInstance()->SetFuzzyInfo(bits); }

void CVordaCoreEngine::SetKeyboardType(EKeyboardType keyboard) {
  t_parameters::GetInstance()->SetKeyboardType(keyboard);
  if (m_pManager) m_pManager->InitKeyboardType();
}

bool CVordaCoreEngine::SelectSpScheme(u32 scheme) {
  const EKeyboardType keyboard = t_parameters::GetInstance()->GetKeyboardType();
  if (keyboard != KEYBOARD_26KEY_SP && keyboard != KEYBOARD_9KEY_SP) return false;
  if (scheme == SP_USER) scheme = keyboard == KEYBOARD_9KEY_SP ? SP_9KEY_2 : SP_26KEY_12;
  t_parameters::GetInstance()->SetSpScheme(scheme);
  return m_pManager && m_pManager->SelectSpScheme(static_cast<ESpType>(scheme)) != 0;
}

bool CVordaCoreEngine::ClearKeyMap() {
  if (!m_pManager || !t_parameters::GetInstance()->Is26KeyCorrect()) return false;
  (void)m_pManager->ClearSelfKey();
  return true;
}

bool CVordaCoreEngine::SetExtDict(bool on) {
  if (!m_pManager) return false;
  if (on) return m_pManager->LoadExtDict();
  return m_pManager->UnLoadExtDict() != 0;
}

bool CVordaCoreEngine::SetIsHandWr(bool on) { return m_pManager && m_pManager->SetIsHandWr(on); }
bool CVordaCoreEngine::GetIsHandWr() const { return m_pManager && m_pManager->GetIsHandWr(); }

int CVordaCoreEngine::SelectHandWCandidate(const u16* text) {
  if (!GetIsHandWr()) return 0;
  SingleWordHandAssocController* assoc = SingleWordHandAssocController::GetInstance();
  return assoc && assoc->SelectHandWCandidate(text) ? 1 : 0;
}

bool CVordaCoreEngine::SetInstantMsgOn(bool on) { return m_pManager && m_pManager->SetInstantMsgOn(on) != 0; }
int CVordaCoreEngine::SetInstantMsg(const u16* record, bool add, bool enable) {
  return m_pManager ? m_pManager->SetInstantMsg(record, add, enable) : 0;
}
int CVordaCoreEngine::GetInstantMsgForSelect(const u16* key) {
  return m_pManager ? m_pManager->GetInstantMsgForSelect(key) : 0;
}
void CVordaCoreEngine::ClearWriteBackTime() {
  if (m_pManager) m_pManager->ClearWriteBackTime();
}
u32 CVordaCoreEngine::GetWriteBackTime() { return m_pManager ? m_pManager->GetWriteBackTime() : 0; }
u32 CVordaCoreEngine::GetPseudoTime() { return m_pManager ? m_pManager->GetPseudoTime() : 0; }

u32 CVordaCoreEngine::GetAppId() const { return t_parameters::GetInstance()->GetAppCategoryID(); }
bool CVordaCoreEngine::GetSentenceState() const { return t_parameters::GetInstance()->GetLastSentence(); }

bool CVordaCoreEngine::IsSingleWordUser() const {
  const t_singleWordAdjust* detector = t_singleWordAdjust::Existing();
  return detector && detector->IsSingleWordUser();
}

float CVordaCoreEngine::GetTotalWordLearnNum() const {
  const t_singleWordAdjust* detector = t_singleWordAdjust::Existing();
  return detector ? detector->GetTotalWordLearnNum() : 0.0f;
}

bool CVordaCoreEngine::CalibrateName(const u16* name, u16* out, int capacity) {
  if (!out || capacity <= 0) return false;
  out[0] = 0;
  if (!m_pManager || !name) return false;
  // The manager writes into its own room; the caller gets the name only
  // when it fits the room it gave.
  u16 calibrated[CInputManager::sc_nCalibrateUnits] = {};
  if (!m_pManager->CalibrateName(name, calibrated)) return false;
  calibrated[CInputManager::sc_nCalibrateUnits - 1] = 0;
  if (s_strnlen16(calibrated, CInputManager::sc_nCalibrateUnits) >= capacity) return false;
  s_strcpy16(out, calibrated);
  return true;
}

int CVordaCoreEngine::DecideAddressType(const u16* text) {
  return text && m_pManager ? m_pManager->DecideAddressType(text) : 0;
}

bool CVordaCoreEngine::BuildUpdateApp(const char* source, const char* patch, const char* output) {
  return m_pManager && m_pManager->BuildUpdateApp(source, patch, output);
}
int CVordaCoreEngine::BuildExtDictForAndroid(const u16* folder, s_cellDictInput* input, s_cellDictOutput* output) {
  return m_pManager ? m_pManager->BuildExtDictForAndroid(folder, input, output) : 0;
}
bool CVordaCoreEngine::BuildCellDict(const u16* folder, s_cellDictInput* input, s_cellDictOutput* output) {
  return m_pManager && m_pManager->BuildCellDict(folder, input, output);
}
bool CVordaCoreEngine::CellDictInfo(const u16* path, s_cellDictHeader& header) {
  return m_pManager && m_pManager->CellDictInfo(path, header);
}
