// A small data folder written from a word list of a test's own by the sample
// tables' writers, served from memory or written to disk, and the complete
// sample data built once from the installed open data. Tables a word list
// cannot make (English words, strokes, ...) are left out: pinyin input needs
// the rest. The real input session over such a folder is opened by
// testsupport/small_data_session.h, one layer up.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "runtime/types.h"
#include "testsupport/dict_folders.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/sample_data.h"
#include "testsupport/sys_words.h"

// One word of a list with its syllables' spellings and its weight.
struct t_smallWord {
  const char16_t* word;
  std::vector<const char*> readings;
  u64 weight;
};

// Data files by file name.
using t_dataFiles = std::map<std::string, std::vector<u8>>;

// The sample sources of a word list: one entry a word, the total its weights.
t_sampleSources SmallWordSources(const std::vector<t_smallWord>& words);

// Runs every sample table writer over src. A table the sources cannot make
// writes no file; leftOut, when given, gets "<file>: <why>; " for each.
t_dataFiles WriteSampleFiles(const t_sampleSources& src, std::string* leftOut = nullptr);
// The same for the sources of a word list.
t_dataFiles WriteSmallDataFiles(const std::vector<t_smallWord>& words, std::string* leftOut = nullptr);

// Writes files into folder, made when it is missing; the number written, -1
// when one cannot be written (failed, when given, names it).
int WriteDataFolder(const std::string& folder, const t_dataFiles& files, std::string* failed = nullptr);

// The main of a tool that writes the word list's folder at its one argument,
// then the files beside, and says how many tables it wrote: 0 when it wrote
// some, 2 for a wrong call, else 1.
int SmallDataFolderTool(int argc, char** argv, const std::vector<t_smallWord>& words, const t_dataFiles& beside = {});

// The complete sample data, built once: nullptr when rime-data-pinyin-simp or
// rime-data-emoji is not installed, or when the build failed. error gets the
// build's failure on the call that built it, and stays empty on every other.
// With corpusFolder (scripts/fetch_corpus.py's counts) it is the folder
// scripts/main.sh builds, nullptr too when the counts have not been made.
const t_dataFiles* BuiltSampleFiles(std::string& error, const std::string& corpusFolder = "");

// Serves data files to the dictionaries for its lifetime. When it ends it
// drops what was loaded from them, the system dictionary, the syllable tree
// and the locks' states, so the next test starts anew over its own images.
class t_servedDataFolder {
 public:
  t_servedDataFolder() = default;
  explicit t_servedDataFolder(const t_dataFiles& files) { Serve(files); }
  ~t_servedDataFolder();
  t_servedDataFolder(const t_servedDataFolder&) = delete;
  t_servedDataFolder& operator=(const t_servedDataFolder&) = delete;

  void Serve(const t_dataFiles& files);
  t_memoryDictProvider& Provider() { return m_provider; }

 private:
  t_memoryDictProvider m_provider;
  t_dictBaseProviderScope m_scope{&m_provider};
};
