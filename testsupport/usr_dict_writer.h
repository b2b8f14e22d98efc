// Writes user-dictionary files (dict/usr_dict_layout.h) from word lists, in
// the current form or the older one, and tells where each part landed so
// that tests can damage one field at a time.
#pragma once

#include <string>
#include <vector>

#include "runtime/types.h"

struct t_usrWordEntry {
  std::vector<u16> m_syllables;
  std::u16string m_word;
  u16 m_nFreq = 1;
  u16 m_nSecondary = 0;
  u8 m_nType = 2;
  u32 m_nTime = 1;
  std::vector<u16> m_input;      // input codes (current form only)
  std::vector<u8> m_appInfo;     // m_nAppInfoBytes bytes, zero-filled when shorter
  std::vector<u8> m_wordInfo;
};

struct t_usrDictFileContent {
  bool m_bOld = false;
  bool m_bNameTable = true;  // older form: the (empty) syllable-name table; the typed-input files have none
  u32 m_nPseudoTime = 1;
  u32 m_nLearnTotal = 0;
  u16 m_nAppInfoBytes = 0;
  u16 m_nWordInfoBytes = 0;
  // Words in file order; consecutive words with the same syllables form one
  // group (sort them first with SortUsrWords for a file the engine writes).
  std::vector<t_usrWordEntry> m_words;
};

// Where the parts of a written file are.
struct t_usrDictFileMap {
  std::vector<size_t> m_groups;      // offset of each group's word count
  std::vector<size_t> m_records;     // offset of each word record (its length field)
  size_t m_nBodyStart = 0;
};

// Orders words by syllable string (shorter prefix first), keeping the order
// of equal strings, as the dictionary's index does.
void SortUsrWords(std::vector<t_usrWordEntry>& words);
std::vector<u8> WriteUsrDictFile(const t_usrDictFileContent& content, t_usrDictFileMap* map = nullptr);
// The syllable string of ids as an n_lstring.
std::vector<u8> UsrSyllables(const std::vector<u16>& ids);
