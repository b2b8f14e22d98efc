/*
 * Turns a test's word list into sample sources, runs the table writers over them and gathers the
 * results as bytes by file name. That map is then written to a folder on disk or handed to a
 * memory provider for the dictionaries to read. The complete sample data takes a path of its own
 * and is kept for the life of the process.
 */
#include "testsupport/small_data_folder.h"

#include <sys/stat.h>

#include <cstdio>

#include "dict/py_tree.h"
#include "dict/sys_dict.h"
#include "runtime/no_waiting_simple_lock.h"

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
    // A writer that succeeds with no bytes counts as left out too, and its reason may then be
    // blank.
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
  // The result of mkdir is ignored because the folder may exist already; if it could not be made,
  // the first file write fails instead. Files written before a failure stay on disk.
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

int SmallDataFolderTool(int argc, char** argv, const std::vector<t_smallWord>& words, const t_dataFiles& beside) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  std::string failed;
  const int written = WriteDataFolder(folder, WriteSmallDataFiles(words), &failed);
  if (written < 0 || WriteDataFolder(folder, beside, &failed) < 0) {
    std::fprintf(stderr, "cannot write %s\n", failed.c_str());
    return 1;
  }
  std::printf("%d tables written to %s\n", written, folder.c_str());
  return written > 0 ? 0 : 1;
}

const t_dataFiles* BuiltSampleFiles(std::string& error, const std::string& corpusFolder) {
  struct t_built {
    t_dataFiles files;
    bool ok = false;
  };
  static std::map<std::string, t_built> built;
  const auto found = built.find(corpusFolder);
  if (found != built.end()) return found->second.ok ? &found->second.files : nullptr;
  // The entry goes in before the checks, so a source that is not there is remembered as a failure
  // for this corpus folder. Map nodes do not move, which keeps pointers handed out earlier valid
  // as more folders are added.
  t_built& b = built[corpusFolder];
  struct stat st;
  if (::stat(c_szPinyinSimpDictPath, &st) != 0 || ::stat(c_szEmojiWordPath, &st) != 0) return nullptr;
  if (!corpusFolder.empty() && ::stat((corpusFolder + "/pairs.tsv").c_str(), &st) != 0) return nullptr;
  t_sampleStats stats;
  b.ok = BuildSampleData(c_szPinyinSimpDictPath, b.files, stats, &error, corpusFolder);
  if (!b.ok && error.empty()) error = "the sample data could not be built";
  return b.ok ? &b.files : nullptr;
}

t_servedDataFolder::~t_servedDataFolder() {
  // This body runs before the members are destroyed, so the dictionaries are dropped while the
  // provider and its scope still exist.
  t_sysDict::Delete_S();
  t_pyTree::DestroyInstance();
  t_NoWaitingSimpleLock::ResetAll();
}

void t_servedDataFolder::Serve(const t_dataFiles& files) {
  for (const auto& [name, bytes] : files) (void)m_provider.SetFile(name.c_str(), bytes);
}
