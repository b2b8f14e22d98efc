#include "engine/vorda_input_shell.h"

#include "runtime/str16.h"

namespace {

t_inputShellImplFactory g_pInputShellImplFactory = nullptr;

// Java keyboard kinds 1-7 (kind 0 keeps the keyboard as it is).
constexpr EKeyboardType kKeyboardOfJavaKind[8] = {
    KEYBOARD_NONE /* not used */, KEYBOARD_9KEY,    KEYBOARD_26KEY,
    KEYBOARD_HALF_QWERTY,         KEYBOARD_26KEY_SP, KEYBOARD_9KEY_SP,
    KEYBOARD_NONE,                static_cast<EKeyboardType>(5),
};
constexpr InputType kInputOfJavaKind[6] = {INPUT_NONE,   INPUT_ENGLISH, INPUT_PINYIN,
                                           INPUT_STROKE, INPUT_STROKE,  INPUT_STROKE};
constexpr bool kHandwritingOfJavaKind[6] = {false, false, false, false, true, true};

// Copies a folder of at most 199 units with its terminator; false for a null or longer one.
bool KeepFolder(u16 (&out)[VordaInputShell::kFolderUnits], const u16* folder) {
  if (!folder) return false;
  const int n = s_strnlen16(folder, VordaInputShell::kFolderUnits);
  if (n >= VordaInputShell::kFolderUnits) return false;
  for (int i = 0; i < n; ++i) out[i] = folder[i];
  out[n] = 0;
  return true;
}

}  // namespace

t_inputShellImplFactory SetInputShellImplFactory(t_inputShellImplFactory factory) {
  const t_inputShellImplFactory before = g_pInputShellImplFactory;
  g_pInputShellImplFactory = factory;
  return before;
}

VordaInputShell::VordaInputShell() {
  m_szSysFolder[0] = 0;
  m_szUsrFolder[0] = 0;
}

VordaInputShell::~VordaInputShell() { delete m_pImpl; }

int VordaInputShell::Init(const u16* systemFolder, const u16* userFolder) {
  const t_lifetimeLock lock(*this);
  Release();
  if (!KeepFolder(m_szSysFolder, systemFolder) || !KeepFolder(m_szUsrFolder, userFolder)) {
    m_szSysFolder[0] = 0;
    m_szUsrFolder[0] = 0;
    return -1;
  }
  m_pImpl = g_pInputShellImplFactory ? g_pInputShellImplFactory(m_szSysFolder, m_szUsrFolder) : nullptr;
  return m_pImpl ? 0 : -1;
}

int VordaInputShell::Init() {
  const t_lifetimeLock lock(*this);
  Release();
  if (!m_szSysFolder[0] || !m_szUsrFolder[0] || !g_pInputShellImplFactory) return -1;
  m_pImpl = g_pInputShellImplFactory(m_szSysFolder, m_szUsrFolder);
  if (!m_pImpl) return -1;
  m_pImpl->Init();
  return 0;
}

void VordaInputShell::Release() {
  const t_lifetimeLock lock(*this);
  if (!m_pImpl) return;
  m_pImpl->Release();
  delete m_pImpl;
  m_pImpl = nullptr;
}

int VordaInputShell::SetKeyboardType(u32 javaKind) {
  const t_sessionLock lock(*this);
  if (!m_pImpl || javaKind > 7) return -1;
  if (javaKind == 0) return 0;
  return m_pImpl->SetKeyboardType(kKeyboardOfJavaKind[javaKind]);
}

int VordaInputShell::SetInputType(u32 javaKind) {
  const t_sessionLock lock(*this);
  if (!m_pImpl || javaKind > 5) return -1;
  m_pImpl->SetIsHW(kHandwritingOfJavaKind[javaKind]);
  return m_pImpl->SetInputType(kInputOfJavaKind[javaKind]);
}

int VordaInputShell::SetSuperKeyboardState(u32 state, bool on) {
  const t_sessionLock lock(*this);
  if (!m_pImpl || state > 3) return -1;
  return m_pImpl->SetSuperKeyboardState(state, on);
}

void VordaInputShell::SelectDoubleInputScheme(int scheme) {
  const t_sessionLock lock(*this);
  if (m_pImpl && scheme >= 1) m_pImpl->SelectDoubleInputScheme(scheme);
}
