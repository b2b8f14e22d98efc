// Syllable ids of pinyin spellings for the tests' word lists: a spelling the
// engine's table does not know fails the test that named it.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "dict/syllable_table.h"
#include "runtime/types.h"

inline u16 Py(const char* s) {
  const int id = FindPinyinSyllable(s, static_cast<int>(std::char_traits<char>::length(s)));
  EXPECT_GE(id, 0) << s;
  return static_cast<u16>(id < 0 ? 0 : id);
}

inline std::vector<u16> Pys(std::initializer_list<const char*> ss) {
  std::vector<u16> v;
  for (const char* s : ss) v.push_back(Py(s));
  return v;
}
