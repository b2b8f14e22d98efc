#include "engine/vorda_input_shell_impl.h"

#include <new>

namespace {

// The handle makes its sessions through this factory from the moment the
// library is loaded.
const bool g_bFactoryRegistered = (SetInputShellImplFactory(&VordaInputShellImpl::Make), true);

}  // namespace

VordaInputShellImpl::VordaInputShellImpl(const u16* systemFolder, const u16* userFolder)
    : VordaInputShellImpl(systemFolder, userFolder, nullptr) {}

VordaInputShellImpl::VordaInputShellImpl(const u16* systemFolder, const u16* userFolder, CInputManager* manager)
    : CVordaCoreEngine(systemFolder, userFolder, manager), m_commitWord(INPUT_PINYIN) {
  (void)g_bFactoryRegistered;
  m_nPageSize = SetPageSize(sc_nInitialPageSize);
  (void)Active(INPUT_PINYIN);
  (void)m_compInfo.ResetAll();
}

VordaInputShellImpl::~VordaInputShellImpl() { Release(); }

i_inputShellImpl* VordaInputShellImpl::Make(const u16* systemFolder, const u16* userFolder) {
  return new (std::nothrow) VordaInputShellImpl(systemFolder, userFolder);
}

int VordaInputShellImpl::Init() {
  (void)SetInputType(m_eInputType);
  return SetKeyboardType(m_eKeyboardType);
}

void VordaInputShellImpl::Release() {
  if (m_bReleased) return;
  m_bReleased = true;
  (void)SaveUsrDict();
  Deactive(INPUT_PINYIN);
  Deactive(INPUT_STROKE);
  Deactive(INPUT_ENGLISH);
}

bool VordaInputShellImpl::SaveUsrDict() { return false; }

int VordaInputShellImpl::SetInputType(InputType type) {
  m_eInputType = type;
  m_commitWord.Reset();
  if (!Active(type)) return -1;
  m_nPageSize = SetPageSize(m_nPageSize);
  return 0;
}

int VordaInputShellImpl::SetKeyboardType(EKeyboardType keyboard) {
  m_eKeyboardType = keyboard;
  (void)ClearKeyMap();
  CVordaCoreEngine::SetKeyboardType(keyboard);
  return 0;
}

void VordaInputShellImpl::SetIsHW(bool on) { (void)SetIsHandWr(on); }

int VordaInputShellImpl::SetSuperKeyboardState(u32 state, bool) {
  if (state == INPUT_PINYIN || state == INPUT_ENGLISH) {
    const InputType type = static_cast<InputType>(state);
    if (!Active(type)) return -1;
    m_eInputType = type;
  }
  return 0;
}

void VordaInputShellImpl::SelectDoubleInputScheme(int scheme) {
  if (scheme >= 0) (void)SelectSpScheme(static_cast<u32>(scheme));
}

int VordaInputShellImpl::GetCoreVersion(u16* out, int capacity) { return Version(out, capacity); }
