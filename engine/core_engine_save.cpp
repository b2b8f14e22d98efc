// Saving the user data and writing and checking the cached indexes.
//
// The save runs on whatever host thread asks for it; the stores it reads are
// written by commits on the typing thread. Both hold the user-data lock
// (engine/user_data_lock.h), so a store is never written out half learnt.
#include <mutex>

#include "dict/ser_data_layout.h"
#include "dict/sys_dict.h"
#include "engine/core_engine.h"
#include "engine/input_manager.h"
#include "engine/user_data_lock.h"
#include "runtime/file_crc.h"
#include "runtime/file_system.h"
#include "runtime/str16.h"

std::recursive_mutex& UserDataMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

bool CVordaCoreEngine::SaveUsrDict(bool waitForBusy) {
  if (!m_pManager) return false;
  t_userDataGuard guard;
  return m_pManager->SaveUsrDict(waitForBusy);
}

bool CVordaCoreEngine::SaveUsrDictOnlyTr() {
  if (!m_pManager) return false;
  t_userDataGuard guard;
  return m_pManager->SaveUsrDictOnlyTr();
}

bool CVordaCoreEngine::StorePYSerData2file(const u16* folder) {
  if (!folder || !Active(INPUT_PINYIN) || !m_pManager) return false;
  SetZhengJu(true);
  (void)SetBigram(true);
  return m_pManager->StoreSysAndBigramSerData2file(folder);
}

bool CVordaCoreEngine::StoreSerData2file(const u16* folder) {
  if (!StorePYSerData2file(folder)) return false;
  if (!Active(INPUT_STROKE)) return false;
  return m_pManager->StoreBhSerData2file(folder);
}

bool CVordaCoreEngine::StoreBHSerData2file(const u16* folder) { return StoreSerData2file(folder); }

bool CVordaCoreEngine::IsPYSerFileLegal(const u16* folder) { return CInputManager::IsPYSerFileLegal(folder); }

bool CVordaCoreEngine::IsBHSerFileLegal(const u16* folder) { return CInputManager::IsBHSerFileLegal(folder); }

// ---- The input manager's checks of cached files -----------------------------

namespace {
// Units of a joined folder and file name, terminator included.
constexpr int c_nPathUnits = 512;
// A UTF-16 unit takes at most three UTF-8 bytes (a pair takes four for two).
constexpr size_t c_nPathBytes = 3 * c_nPathUnits + 1;

u32 AttachedVersion() {
  const t_sysDict* sys = t_sysDict::Instance();
  return sys ? sys->GetVersion() : 0;
}
}  // namespace

bool CInputManager::IsSerFileLegal(const u16* folder, const char16_t* name, u32 version) {
  if (!folder || !name) return false;
  u16 wide[c_nPathUnits];
  if (CombinePath(wide, c_nPathUnits, folder, reinterpret_cast<const u16*>(name)) <= 0) return false;
  char path[c_nPathBytes];
  if (!NarrowPathUtf8(wide, path, sizeof path)) return false;
  i_fileSystem& fs = FileSystem();
  FILE* f = fs.Open(path, "rb");
  if (!f) return false;
  const bool legal = isFileCrcLegalAndVersionMatch(f, version) == 1;
  (void)fs.Close(f);
  return legal;
}

bool CInputManager::IsPYSerFileLegal(const u16* folder) {
  const u32 version = AttachedVersion();
  return IsSerFileLegal(folder, n_serDataLayout::c_szTreeFile, version) &&
         IsSerFileLegal(folder, n_serDataLayout::c_szUuidFile, version);
}

bool CInputManager::IsBHSerFileLegal(const u16* folder) {
  return IsSerFileLegal(folder, n_serDataLayout::c_szBhFile, AttachedVersion());
}
