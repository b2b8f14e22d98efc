#include "testsupport/usr_dict_writer.h"

#include <algorithm>

#include "dict/usr_dict_layout.h"
#include "runtime/byte_writer.h"

using namespace n_usrDictLayout;

void SortUsrWords(std::vector<t_usrWordEntry>& words) {
  std::stable_sort(words.begin(), words.end(), [](const t_usrWordEntry& a, const t_usrWordEntry& b) {
    return a.m_syllables < b.m_syllables;
  });
}

std::vector<u8> UsrSyllables(const std::vector<u16>& ids) {
  t_byteWriter w;
  w.PutU16(static_cast<u32>(2 * ids.size()));
  for (u16 id : ids) w.PutU16(id);
  return w.Take();
}

std::vector<u8> WriteUsrDictFile(const t_usrDictFileContent& content, t_usrDictFileMap* map) {
  t_byteWriter w;
  const u32 header = content.m_bOld ? c_nOldFileHeaderSize : c_nFileHeaderSize;
  w.PutZeros(header);
  w.PatchU32(c_nOffMagic, content.m_bOld ? c_nMagicOld : c_nMagic);
  w.PatchU32(c_nOffPseudoTime, content.m_nPseudoTime);
  w.PatchU32(c_nOffLearnTotal, content.m_nLearnTotal);
  w.PatchU32(c_nOffFixedBytes, content.m_bOld ? c_nOldFixedBytes : c_nFixedBytes);
  if (!content.m_bOld) {
    w.PatchU16(c_nOffAppInfoBytes, content.m_nAppInfoBytes);
    w.PatchU16(c_nOffWordInfoBytes, content.m_nWordInfoBytes);
  } else if (content.m_bNameTable) {
    w.PutU32(0);  // an empty syllable-name table
  }
  if (map) map->m_nBodyStart = w.Size();
  u32 groups = 0, sylBytes = 0;
  const auto& words = content.m_words;
  for (size_t i = 0; i < words.size();) {
    size_t j = i;
    while (j < words.size() && words[j].m_syllables == words[i].m_syllables) ++j;
    if (map) map->m_groups.push_back(w.Size());
    w.PutU32(static_cast<u32>(j - i));
    w.PutU16(static_cast<u32>(2 * words[i].m_syllables.size()));
    for (u16 id : words[i].m_syllables) w.PutU16(id);
    ++groups;
    sylBytes += static_cast<u32>(2 * words[i].m_syllables.size() + 2);
    for (size_t k = i; k < j; ++k) {
      const t_usrWordEntry& s = words[k];
      if (map) map->m_records.push_back(w.Size());
      w.PutU16(static_cast<u32>(2 * s.m_word.size()));
      for (char16_t c : s.m_word) w.PutU16(c);
      w.PutU16(s.m_nFreq);
      if (content.m_bOld) {
        w.PutU16((s.m_nSecondary & c_nOldSecondaryMask) | (u32{s.m_nType} << c_nOldTypeShift));
        w.PutU32(s.m_nTime);
        continue;
      }
      w.PutU16(s.m_nSecondary);
      w.PutU8(s.m_nType);
      w.PutU32(s.m_nTime);
      w.PutU16(static_cast<u32>(2 * s.m_input.size()));
      for (u16 c : s.m_input) w.PutU16(c);
      w.PutU16(0);  // correction string
      for (u32 b = 0; b < content.m_nAppInfoBytes; ++b) w.PutU8(b < s.m_appInfo.size() ? s.m_appInfo[b] : 0);
      for (u32 b = 0; b < content.m_nWordInfoBytes; ++b) w.PutU8(b < s.m_wordInfo.size() ? s.m_wordInfo[b] : 0);
    }
    i = j;
  }
  w.PatchU32(c_nOffGroupCount, groups);
  w.PatchU32(c_nOffWordCount, static_cast<u32>(words.size()));
  w.PatchU32(c_nOffSyllableBytes, sylBytes);
  return w.Take();
}
