// What the user profile and typing statistics fuzz targets share: a folder
// serving as user and system folder, the damage of a valid image by the
// input, and the sequence run over whatever was read: a commit, a report, the
// queries and a save, whose file must read back.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "adapt/input_statistics.h"
#include "adapt/usr_archives.h"
#include "dict/dict_folder_path.h"
#include "runtime/core_log.h"
#include "runtime/file_system.h"
#include "runtime/types.h"
#include "testsupport/temp_dir.h"

namespace n_profileFuzz {

// The saves of a fuzz run need not reach the disk.
class t_unsyncedFileSystem : public t_faultyFileSystem {
 public:
  bool Sync(FILE*) override { return true; }
  bool SyncFolder(const char*) override { return true; }
};

inline t_tempDir& Dir() {
  static t_tempDir dir("vd_profile_fuzz");
  static t_unsyncedFileSystem fs;
  static t_fileSystemScope scope(fs);
  // Refusals are the rule here: their log lines would be most of a run.
  static const int noLog = [] {
    t_newLog::DestroyInstance();
    return t_newLog::SetCandidateFolders(nullptr, 0);
  }();
  (void)noLog;
  for (u16* folder : {t_DictFolderPath::ms_szUsrDictFolderPath, t_DictFolderPath::ms_szSysDictFolderPath}) {
    const std::string& f = dir.Folder();
    for (size_t i = 0; i <= f.size(); ++i) folder[i] = i < f.size() ? static_cast<u16>(f[i]) : 0;
  }
  return dir;
}

// Bit 0 of data[0] set: the bytes after it as they are; else good damaged by
// (position, xor) pairs and, with bit 1, cut short.
inline std::vector<u8> Damage(const std::vector<u8>& good, const uint8_t* data, size_t size) {
  if (data[0] & 1) return std::vector<u8>(data + 1, data + size);
  std::vector<u8> f = good;
  if (f.empty()) return f;
  for (size_t i = 1; i + 2 < size; i += 3) f[(data[i] | data[i + 1] << 8) % f.size()] ^= data[i + 2];
  if (data[0] & 2) f.resize(f.size() - (data[0] >> 2) * 37 % f.size());
  return f;
}

inline void Put(const std::string& name, const std::vector<u8>& bytes) {
  (void)unlink(Dir().Path(name + ".bad").c_str());
  if (!Dir().Put(name, std::string(bytes.begin(), bytes.end()))) __builtin_trap();
}

// A commit, a report, the queries and a save of both stores; the saved files
// must read back to what was saved. Ends with no profile. Only every other
// input saves, which keeps a run short.
inline void CommitReportQuerySave(t_inputStatistics& stats, u32 seed, bool save) {
  t_usrArchives* p = t_usrArchives::GetInstance();
  if (!p) return;
  t_usrArchives& profile = *p;
  const char16_t word[] = {static_cast<char16_t>(0x4E00 + (seed & 0xFF)), u'本', 0};
  s_committedWord c;
  c.m_pWord = word;
  c.m_nWordSize = 2;
  c.m_bAssociation = (seed & 0x100) != 0;
  profile.PushUsrInput(&c);
  if (profile.GetWordLengthCount(c.m_bAssociation ? 0 : 2) == 0) __builtin_trap();
  (void)stats.AddWord(static_cast<int>(seed % 7), seed >> 8, seed * 2654435761u);
  unsigned minute[60], words[720], best[720], total = 0, bestEver = 0;
  (void)stats.GetLastMinuteInputStatis(minute, 60);
  (void)stats.GetLastMonthInputStatis(words, best, 720);
  (void)stats.GetHistoryInputStatis(total, bestEver);
  const u32 records = profile.FileHandler().GetRecordCount();
  const bool saved = save && profile.SaveData();
  t_usrArchives::DestroyInstance();
  if (saved) {
    // A new profile reads the saved file (the block went with the old one).
    t_usrArchives* again = t_usrArchives::GetInstance();
    if (!again || again->FileHandler().GetRecordCount() != records) __builtin_trap();
    t_usrArchives::DestroyInstance();
  }
  if (save && stats.Save()) {
    t_inputStatistics again;
    unsigned t2 = 0, b2 = 0;
    if (again.SetFolder() != 1 || again.GetRefusal() != t_inputStatistics::e_accepted) __builtin_trap();
    (void)again.GetHistoryInputStatis(t2, b2);
    if (t2 != total || b2 != bestEver) __builtin_trap();
  }
}

}  // namespace n_profileFuzz
