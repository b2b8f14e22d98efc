// The sample data folder, built from open data: the words, readings and
// weights of Debian's rime-data-pinyin-simp (pinyin_simp.dict.yaml,
// Apache-2.0), and the emoji of Chinese words of Debian's rime-data-emoji
// (opencc/emoji_word.txt, LGPL-3), read with the readings of the first, and
// the strokes of Debian's rime-data-stroke (stroke.dict.yaml, LGPL-3, see
// testsupport/sample_bh.h). The kaomoji are a small table of the sample
// data's own. Each data file is made
// by one table writer from the loaded sources; adding a table is adding one
// entry to SampleTables().
#pragma once

#include <map>
#include <string>
#include <vector>

#include "runtime/types.h"

constexpr const char* c_szPinyinSimpDictPath = "/usr/share/rime-data/pinyin_simp.dict.yaml";
constexpr const char* c_szEmojiWordPath = "/usr/share/rime-data/opencc/emoji_word.txt";
// Version stamped into the sample images.
constexpr u32 c_nSampleVersion = 600000001;

// One dictionary line whose readings all map onto the engine's syllables.
struct t_sampleEntry {
  std::u16string word;
  std::vector<u16> pyIds;
  u64 weight = 0;
};

// A word with the emoji shown for it (UTF-16, surrogate pairs kept).
struct t_sampleEmoji {
  std::u16string word;
  std::vector<std::u16string> emoji;
};

struct t_sampleSources {
  std::vector<t_sampleEntry> entries;
  u64 totalWeight = 0;
  std::vector<t_sampleEmoji> emoji;
};

struct t_sampleStats {
  u64 lines = 0;
  u64 entries = 0;
  u64 malformed = 0;
  u64 unknownSyllable = 0;   // entries skipped for a reading not in the syllable table
  std::map<std::string, u64> unknownSpellings;
  u64 remappedReadings = 0;  // lue/nue spelled lve/nve
  u64 nonBmp = 0;            // a character outside the 16-bit range
  u64 badLength = 0;         // reading count differs from the characters, or over 10 characters
  u64 treeDroppedIds = 0;    // word ids the syllable tree left out: beyond the 127 most frequent of a reading
  u64 chars = 0;
  u64 words = 0;
  u64 emojiLines = 0;
  u64 emojiMalformed = 0;
  u64 emojiEntries = 0;    // emoticon entries written, kaomoji included
  u64 emojiNoReading = 0;  // entries whose word the dictionary gives no reading for
  u64 charReadings = 0;    // character readings in the code table
  std::map<std::string, u64> fileBytes;
};

// Reads the dictionary file. false when it cannot be read or has no header end.
bool LoadPinyinSimpDict(const std::string& path, t_sampleSources& out, t_sampleStats& stats, std::string* error = nullptr);

// The frequency field of an entry: the integer part of ln(p) / -0.0755682
// with p = max(weight, 0.5) / total, the cost scale of the engine's
// correction model, capped at 2047.
u16 SampleWeightToFreq(u64 weight, u64 total);

struct t_sampleTable {
  const char* fileName;
  bool (*write)(const t_sampleSources& src, std::vector<u8>& out, t_sampleStats& stats, std::string* error);
};
const std::vector<t_sampleTable>& SampleTables();

// Reads the emoji word list: word, a tab, then the word again and its emoji,
// separated by spaces. false when it cannot be read.
bool LoadEmojiWords(const std::string& path, t_sampleSources& out, t_sampleStats& stats,
                    std::string* error = nullptr);

// Loads the sources and runs every table writer; files maps file names to bytes.
bool BuildSampleData(const std::string& dictPath, std::map<std::string, std::vector<u8>>& files,
                     t_sampleStats& stats, std::string* error = nullptr,
                     const std::string& emojiPath = c_szEmojiWordPath);
