/*
 * Turns a folder of graded word lists into pairs of word and frequency code, and those into an
 * English trie image. WriteScowlEnDict runs LoadScowlWords first and hands its pairs to
 * WriteEnDictImage at the same depth the loader filtered with, so words too long for that depth
 * are dropped and counted before the writer sees them.
 */
#include "testsupport/en_sample_data.h"

#include <fstream>
#include <set>

bool LoadScowlWords(const std::string& folder, std::vector<t_enDictWriterWord>& out, t_enSampleStats& stats,
                    std::string* error) {
  out.clear();
  std::set<std::string> seen;
  // The sizes ascend, so the first sight of a word carries its smallest code: one in lists 10 and
  // 35 gets 100, not 350.
  for (int size : c_aScowlSizes) {
    const std::string path = folder + "/english-words." + std::to_string(size);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      // The lists read before this one stay in out.
      if (error) *error = "cannot read " + path + " (install the scowl package)";
      return false;
    }
    std::string line;
    while (std::getline(in, line)) {
      ++stats.lines;
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
      if (line.empty()) continue;
      bool ascii = true;
      for (char c : line) ascii &= c != 0 && static_cast<unsigned char>(c) < 0x80;
      if (!ascii) {
        ++stats.notAscii;
        continue;
      }
      if (!EnDictWordFits(line, c_nSampleEnDepth)) {
        ++stats.tooLong;
        continue;
      }
      // A word keeps the most common list it appears in.
      if (!seen.insert(line).second) continue;
      out.push_back({line, static_cast<u32>(size) * c_nScowlCodePerSize});
    }
  }
  stats.words = out.size();
  return true;
}

bool WriteScowlEnDict(const std::string& folder, std::vector<u8>& out, t_enSampleStats& stats, std::string* error,
                      const t_enDictPinyinUse* use) {
  std::vector<t_enDictWriterWord> words;
  if (!LoadScowlWords(folder, words, stats, error)) return false;
  e_enDictWriteError why;
  if (!WriteEnDictImage(words, c_nSampleEnDepth, out, &why, use)) {
    if (error) *error = "the English word list does not fit sys_en.bin (writer error " + std::to_string(why) + ")";
    return false;
  }
  return true;
}
