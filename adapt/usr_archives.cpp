#include "adapt/usr_archives.h"

#include <new>

#include "dict/dict_folder_path.h"
#include "runtime/byte_cursor.h"
#include "runtime/str16.h"

t_usrArchives* t_usrArchives::ms_pInstance = nullptr;

namespace {
// Longest word the feature list can hold (its count is one byte).
constexpr int c_nMaxFeatureWord = 255;
}  // namespace

t_usrIdentityInfo::t_usrIdentityInfo() {
  u16 path[t_DictFolderPath::c_nCapacity];
  // Without a system folder the name alone would be looked up wherever the process runs.
  if (!t_DictFolderPath::ms_szSysDictFolderPath[0] ||
      CombinePath(path, t_DictFolderPath::c_nCapacity, t_DictFolderPath::ms_szSysDictFolderPath, sc_szListFile) != 1)
    return;
  (void)m_aMatchers[e_featureMatch0].LoadCharacterData(path, sc_szListBlock);
}

void t_usrIdentityInfo::SetUsrInput(const s_committedWord* word) {
  if (!word || !word->m_pWord || !word->m_pWord[0]) return;
  (void)m_aMatchers[e_featureMatch0].IsMatch(word->m_pWord);
}

t_usrArchives* t_usrArchives::GetInstance() {
  if (!ms_pInstance) {
    ms_pInstance = new (std::nothrow) t_usrArchives();
    if (ms_pInstance) (void)ms_pInstance->LoadData();
  }
  return ms_pInstance;
}

void t_usrArchives::DestroyInstance() {
  delete ms_pInstance;
  ms_pInstance = nullptr;
}

void t_usrArchives::PushUsrInput(const s_committedWord* word) {
  m_styleInfo.PushUsrInput(word);
  m_identityInfo.SetUsrInput(word);
}

bool t_usrArchives::ResetFeatureValue(e_featureMatchID id) {
  t_contentMatcher* m = m_identityInfo.GetMatcher(id);
  if (!m) return false;
  m->ResetAccumulatedValue();
  return true;
}

bool t_usrArchives::PushWordForFeature(const u16* wordLstring, e_featureMatchID id) {
  t_contentMatcher* m = m_identityInfo.GetMatcher(id);
  if (!m || !wordLstring) return false;
  const u16 bytes = ReadLe16(reinterpret_cast<const u8*>(wordLstring));
  const int units = bytes / 2;
  if (units < 1 || units > c_nMaxFeatureWord) return false;
  u16 word[c_nMaxFeatureWord + 1];
  const u8* p = reinterpret_cast<const u8*>(wordLstring) + 2;
  for (int i = 0; i < units; ++i) word[i] = static_cast<u16>(ReadLe16(p + 2 * i));
  word[units] = 0;
  return m->IsMatch(word);
}

i32 t_usrArchives::GetFeatureValue(e_featureMatchID id) {
  t_contentMatcher* m = m_identityInfo.GetMatcher(id);
  return m ? m->GetAccumulatedValue() : 0;
}
