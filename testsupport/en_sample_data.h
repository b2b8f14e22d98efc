// The sample English word list: the words of Debian's scowl package
// (/usr/share/dict/scowl/english-words.<size>, sizes 10 to 70), graded by
// commonness. The size of the list a word first appears in becomes its
// frequency code: graded levels, no measured frequencies.
#pragma once

#include <string>
#include <vector>

#include "runtime/types.h"
#include "testsupport/en_dict_writer.h"

constexpr const char* c_szScowlFolder = "/usr/share/dict/scowl";
// The list sizes read, most common first.
constexpr int c_aScowlSizes[] = {10, 20, 35, 40, 50, 55, 60, 70};
// Frequency code of a word first listed at size s: s x 10 (10 -> 100, 70 -> 700).
constexpr u32 c_nScowlCodePerSize = 10;
// Trie depth of the sample image: deep enough that no suffix block holds
// more than 255 words.
constexpr u32 c_nSampleEnDepth = 6;

struct t_enSampleStats {
  u64 lines = 0;
  u64 words = 0;        // distinct words kept
  u64 notAscii = 0;     // words with a character outside 7-bit ASCII, skipped
  u64 tooLong = 0;      // words longer than the depth and 15 letters, skipped
};

// Reads the graded lists of folder; false when one of them cannot be read.
bool LoadScowlWords(const std::string& folder, std::vector<t_enDictWriterWord>& out, t_enSampleStats& stats,
                    std::string* error = nullptr);
// Loads the lists and writes the sample sys_en.bin, the places pinyin
// reads ordered by use (WriteEnDictImage) when given.
bool WriteScowlEnDict(const std::string& folder, std::vector<u8>& out, t_enSampleStats& stats,
                      std::string* error = nullptr, const t_enDictPinyinUse* use = nullptr);
