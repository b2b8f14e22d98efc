#include "engine/vorda_input_shell_impl.h"

#include <new>

#include "adapt/single_word_adjust.h"
#include "engine/result_syllable_source.h"

namespace {

// The handle makes its sessions through this factory from the moment the
// library is loaded.
const bool g_bFactoryRegistered = (SetInputShellImplFactory(&VordaInputShellImpl::Make), true);

// The single-character user detector as the pages' diagnostic text reads it:
// the detector is made with the user dictionaries, so a session answers
// "no detector" until they are made.
e_singleWordUser SingleWordUserOfDetector() {
  const t_singleWordAdjust* detector = t_singleWordAdjust::Existing();
  if (!detector) return e_singleWordUserNoDetector;
  return detector->IsSingleWordUser() ? e_singleWordUserYes : e_singleWordUserNo;
}

}  // namespace

VordaInputShellImpl::VordaInputShellImpl(const u16* systemFolder, const u16* userFolder)
    : VordaInputShellImpl(systemFolder, userFolder, nullptr) {}

VordaInputShellImpl::VordaInputShellImpl(const u16* systemFolder, const u16* userFolder, CInputManager* manager)
    : CVordaCoreEngine(systemFolder, userFolder, manager), m_commitWord(INPUT_PINYIN) {
  (void)g_bFactoryRegistered;
  (void)SetSingleWordUserQuery(&SingleWordUserOfDetector);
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
