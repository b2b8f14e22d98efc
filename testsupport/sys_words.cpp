#include "testsupport/sys_words.h"

#include <cstring>

#include "dict/syllable_table.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "runtime/parameters.h"

u16 PinyinId(const char* spelling) {
  return static_cast<u16>(FindPinyinSyllable(spelling, static_cast<int>(std::strlen(spelling))));
}

std::vector<u8> IdString(const std::vector<u16>& ids) {
  std::vector<u8> out;
  const size_t n = 2 * ids.size();
  out.push_back(static_cast<u8>(n));
  out.push_back(static_cast<u8>(n >> 8));
  for (u16 id : ids) {
    out.push_back(static_cast<u8>(id));
    out.push_back(static_cast<u8>(id >> 8));
  }
  return out;
}

std::vector<t_sysWord> SysWordsOf(std::initializer_list<const char*> pys) {
  std::vector<u16> lstr{static_cast<u16>(2 * pys.size())};
  for (const char* p : pys) lstr.push_back(PinyinId(p));
  u32 found[256];
  bool children = false;
  const int n = t_sysTree::Instance()->SearchOffset(lstr.data(), found, 256, children);
  std::vector<t_sysWord> out;
  for (int i = 0; i < n; ++i) {
    t_sysDict::t_wordInfo info;
    if (!t_sysDict::Instance()->GetSysWord(found[i], info, INPUT_PINYIN) || info.pyCount != pys.size()) continue;
    t_sysWord w;
    w.id = found[i];
    w.ids = lstr;
    w.text.push_back(info.pyCount);
    w.text.insert(w.text.end(), info.word, info.word + info.pyCount);
    w.freq = info.freq;
    out.push_back(w);
  }
  return out;
}
