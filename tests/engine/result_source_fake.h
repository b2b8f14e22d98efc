// A syllable source for result-page tests: the engine's own syllable table
// for the spellings, and a table of network nodes for the continuations.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "dict/syllable_table.h"
#include "engine/result_syllable_source.h"
#include "runtime/str16.h"

class t_fakeSyllableSource final : public i_resultSyllableSource {
 public:
  struct t_rest {
    std::u16string text;
    int pyId;
    int step;
  };

  t_fakeSyllableSource() {
    for (int id = 0; id < c_nPinyinSyllableCount; ++id) {
      for (const char* s = g_szPinyinSyllable[id]; *s; ++s) m_spell[id].push_back(static_cast<u16>(*s));
    }
  }
  const u16* PyIdToString(u16 id) const override { return id < c_nPinyinSyllableCount ? m_spell[id].c_str() : nullptr; }
  int GetMaxPrBackPyStr(int node, u16* out, int& pyId) const override {
    out[0] = 0;
    auto it = m_rest.find(node);
    if (it == m_rest.end()) return 0;
    (void)s_strncpy16(out, it->second.text.c_str(), sc_nBackPyUnits - 1);
    pyId = it->second.pyId;
    return it->second.step;
  }
  std::map<int, t_rest> m_rest;

 private:
  std::u16string m_spell[c_nPinyinSyllableCount];
};

inline u16 SyllableId(const char* s) { return static_cast<u16>(FindPinyinSyllable(s, static_cast<int>(std::char_traits<char>::length(s)))); }
