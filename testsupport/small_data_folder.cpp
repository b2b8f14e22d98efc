#include "testsupport/small_data_folder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "dict/dict_folder_path.h"
#include "dict/py_tree.h"
#include "dict/syllable_table.h"
#include "dict/sys_dict.h"
#include "runtime/no_waiting_simple_lock.h"

u16 PinyinId(const char* spelling) {
  return static_cast<u16>(FindPinyinSyllable(spelling, static_cast<int>(std::strlen(spelling))));
}

t_sampleSources SmallWordSources(const std::vector<t_smallWord>& words) {
  t_sampleSources src;
  for (const t_smallWord& w : words) {
    t_sampleEntry e;
    e.word = w.word;
    for (const char* r : w.readings) e.pyIds.push_back(PinyinId(r));
    e.weight = w.weight;
    src.totalWeight += w.weight;
    src.entries.push_back(e);
  }
  return src;
}

t_dataFiles WriteSampleFiles(const t_sampleSources& src, std::string* leftOut) {
  t_dataFiles files;
  t_sampleStats stats;
  for (const t_sampleTable& t : SampleTables()) {
    std::vector<u8> bytes;
    std::string why;
    if (t.write(src, bytes, stats, &why) && !bytes.empty())
      files[t.fileName] = std::move(bytes);
    else if (leftOut)
      *leftOut += std::string(t.fileName) + ": " + why + "; ";
  }
  return files;
}

t_dataFiles WriteSmallDataFiles(const std::vector<t_smallWord>& words, std::string* leftOut) {
  return WriteSampleFiles(SmallWordSources(words), leftOut);
}

int WriteDataFolder(const std::string& folder, const t_dataFiles& files, std::string* failed) {
  (void)::mkdir(folder.c_str(), 0755);
  int written = 0;
  for (const auto& [name, bytes] : files) {
    if (!WriteWholeFile(folder + "/" + name, bytes)) {
      if (failed) *failed = folder + "/" + name;
      return -1;
    }
    ++written;
  }
  return written;
}

const t_dataFiles* BuiltSampleFiles(std::string& error) {
  static t_dataFiles files;
  static bool built = false, ok = false;
  if (!built) {
    built = true;
    struct stat st;
    if (::stat(c_szPinyinSimpDictPath, &st) != 0 || ::stat(c_szEmojiWordPath, &st) != 0) return nullptr;
    t_sampleStats stats;
    ok = BuildSampleData(c_szPinyinSimpDictPath, files, stats, &error);
    if (!ok && error.empty()) error = "the sample data could not be built";
  }
  return ok ? &files : nullptr;
}

void SetDictFolder(u16* slot, const std::string& folder) {
  std::fill(slot, slot + t_DictFolderPath::c_nCapacity, u16{0});
  const size_t n = std::min(folder.size(), static_cast<size_t>(t_DictFolderPath::c_nCapacity - 1));
  for (size_t i = 0; i < n; ++i) slot[i] = static_cast<u16>(folder[i]);
}

t_servedDataFolder::~t_servedDataFolder() {
  t_sysDict::Delete_S();
  t_pyTree::DestroyInstance();
  t_NoWaitingSimpleLock::ResetAll();
}

void t_servedDataFolder::Serve(const t_dataFiles& files) {
  for (const auto& [name, bytes] : files) (void)m_provider.SetFile(name.c_str(), bytes);
}

t_dictFolderPaths::t_dictFolderPaths(const std::string& userFolder) {
  SetDictFolder(t_DictFolderPath::ms_szSysDictFolderPath, "/sys");
  SetDictFolder(t_DictFolderPath::ms_szUsrDictFolderPath, userFolder);
}

t_dictFolderPaths::~t_dictFolderPaths() {
  SetDictFolder(t_DictFolderPath::ms_szSysDictFolderPath, "");
  SetDictFolder(t_DictFolderPath::ms_szUsrDictFolderPath, "");
}
