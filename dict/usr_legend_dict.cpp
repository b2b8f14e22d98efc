#include "dict/usr_legend_dict.h"

#include <algorithm>

#include "dict/usr_dict_layout.h"
#include "dict/user_freq_add.h"
#include "runtime/byte_writer.h"
#include "runtime/lstring.h"

namespace {
constexpr EDictType c_eLegendType = static_cast<EDictType>(11);
}

t_usrLegendDict::t_usrLegendDict(t_pyDictInterface* facade) {
  SetInputStr(facade != nullptr);
  SetDictType(c_eLegendType);
}

int t_usrLegendDict::CreateInUserFolder() {
  return Create(reinterpret_cast<const u16*>(sc_szFile), reinterpret_cast<const u16*>(sc_szBlock),
                reinterpret_cast<const u16*>(sc_szHeaderBlock), sc_nMaxBytes, sc_nMaxWords, sc_nCapacity, true);
}

int t_usrLegendDict::UpdateLegendTouchFreq(const u16* syllables, const u16* word, int useFreq) {
  t_userFreqAdd learner(1);
  const short secondary = static_cast<short>(useFreq >= 0 ? (useFreq > 0x7FFF ? 0x7FFF : useFreq) : 0);
  return Add(reinterpret_cast<const u8*>(syllables), word, learner, secondary, c_eLegendType, false);
}

int t_usrLegendDict::UpdateLegendUseFreq(const u16* syllables, const u16* word, int useFreq) {
  int pos = -1;
  if (!Search(syllables, word, pos)) return 0;
  return UpdateSysFreq(pos, useFreq);
}

int t_usrLegendDict::GetLegendInfo(const u16* syllables, const u16* word, int& pos, int& touchFreq, int& useFreq) {
  if (!Search(syllables, word, pos)) return 0;
  int freq = 0;
  short secondary = 0;
  if (!GetWordData(pos, &freq, nullptr, &secondary)) return 0;
  touchFreq = freq;
  useFreq = secondary;
  return 1;
}

int t_usrLegendDict::Search(const u16* syllables, const u16* word, int& pos) {
  pos = -1;
  if (!syllables || !word) return 0;
  const u32 nSyl = static_cast<u32>(n_lstring::UnitLen(syllables));
  u32 wlen = 0;
  while (wlen <= n_usrDictLayout::c_nMaxWordUnits && word[wlen]) ++wlen;
  if (wlen != nSyl || nSyl == 0 || nSyl > n_usrDictLayout::c_nMaxSyllables) return 0;
  if (!UpdateShareMemOfUsrDict() || GetWordCount() == 0) return 0;
  u8 wordLstr[2 + n_usrDictLayout::c_nMaxWordBytes];
  StoreLe16(wordLstr, 2 * wlen);
  for (u32 i = 0; i < wlen; ++i) StoreLe16(wordLstr + 2 + 2 * i, word[i]);
  int start = 0, end = 0;
  if (!FindGroup(reinterpret_cast<const u8*>(syllables), start, end)) return 0;
  for (int i = start; i < end; ++i) {
    // A deleted record is no association any more, whatever its text.
    if (GetWordFreq(i) == 0) continue;
    const u8* stored = GetWordLstr(i);
    if (!stored || n_lstring::UnitLen(stored) != static_cast<int>(wlen)) continue;
    const int c = n_lstring::NoCapsCompare(wordLstr, stored);
    if (c == 0 || c == -3) {
      pos = i;
      return 1;
    }
    if (c == 3 || c == 4) {
      u8* text = const_cast<u8*>(stored) + 2;
      for (u32 k = 0; k < wlen; ++k) {
        u16 u = word[k];
        if (c == 4 && u >= 'A' && u <= 'Z') u = static_cast<u16>(u + ('a' - 'A'));
        StoreLe16(text + 2 * k, u);
      }
      pos = i;
      return 1;
    }
  }
  return 0;
}

void t_usrLegendDict::UsrWordSort(PySortData* data, int n) {
  std::sort(data, data + n, [](const PySortData& a, const PySortData& b) {
    if (a.m_nTime != b.m_nTime) return a.m_nTime > b.m_nTime;
    return a.m_nPos < b.m_nPos;
  });
}
