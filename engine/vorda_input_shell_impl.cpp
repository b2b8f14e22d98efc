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
  InitKeyHandling();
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
  m_pageCache.Free();
  (void)SaveUsrDict();
  Deactive(INPUT_PINYIN);
  Deactive(INPUT_STROKE);
  Deactive(INPUT_ENGLISH);
}

// SetInputType and SetKeyboardType: engine/vorda_input_shell_keys.cpp.

void VordaInputShellImpl::SetIsHW(bool on) { (void)SetIsHandWr(on); }

// SetSuperKeyboardState: engine/vorda_input_shell_keys.cpp.

void VordaInputShellImpl::SelectDoubleInputScheme(int scheme) {
  if (scheme >= 0) (void)SelectSpScheme(static_cast<u32>(scheme));
}

int VordaInputShellImpl::GetCoreVersion(u16* out, int capacity) { return Version(out, capacity); }
