// Open data beside the pinyin dictionary that the sample tables are made of:
// the conversion tables of Debian's opencc (Apache-2.0), exported to text by
// its own opencc_dict, and the tone-marked readings of the Unihan database
// of Debian's unicode-data (Unicode licence). Both are read from the
// installed packages through their programs started with an argument vector
// (never a shell), into a private temporary folder that is removed after.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runtime/types.h"

constexpr const char* c_szOpenccFolder = "/usr/share/opencc";
constexpr const char* c_szUnihanReadingsPath = "/usr/share/unicode/Unihan_Readings.txt.bz2";

// One reading of the Unihan database: the syllable as the engine spells it
// (ü as v) and its tone, 1 to 4, 0 for the neutral tone.
struct t_unihanReading {
  std::string syllable;
  u16 tone = 0;
};

struct t_openSources {
  // Simplified character -> its traditional forms, the usual first.
  std::map<u16, std::vector<u16>> stChars;
  // Simplified word -> its first traditional form (whole BMP words only).
  std::map<std::u16string, std::u16string> stPhrases;
  // Traditional character -> its first simplified form.
  std::map<u16, u16> tsChars;
  // Characters opencc writes only otherwise in simplified text: the
  // traditional forms none of whose simplified forms is the character itself.
  std::set<u16> traditionalOnly;
  // Character -> its readings, the most common first (kMandarin, then
  // kTGHZ2013, kXHC1983, kHanyuPinyin; each reading once).
  std::map<u16, std::vector<t_unihanReading>> tones;
};

// Loads every source; false, with a reason, when a package is not installed
// or a program fails.
bool LoadOpenSources(t_openSources& out, std::string* error = nullptr);

// Runs argv[0] (looked up in PATH) with the arguments, its standard output
// into the file at stdoutPath (none when empty); true when it exits with 0.
bool RunProgram(const std::vector<std::string>& argv, const std::string& stdoutPath, std::string* error = nullptr);

// One marked pinyin reading of Unihan ("zhòng", "lüè") as the engine's
// spelling and tone; false for a reading of other letters.
bool ParseMarkedPinyin(const std::string& utf8, t_unihanReading& out);
