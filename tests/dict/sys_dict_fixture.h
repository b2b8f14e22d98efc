// Shared set-up of the dictionary tests: a provider that serves the images a
// test writes, and the syllable ids of spellings.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dict/py_tree.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "dict/syllable_table.h"
#include "testsupport/memory_dict_provider.h"

namespace n_sysDictTest {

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

class t_sysDictFixture : public ::testing::Test {
 protected:
  t_sysDictFixture() : m_scope(&m_provider) {}
  ~t_sysDictFixture() override {
    t_sysDict::Delete_S();
    t_sysTree::Delete_S();
  }

  // Serves bytes as lumo_sys.bin and attaches the system dictionary anew.
  bool AttachSys(const std::vector<u8>& bytes) {
    t_sysDict::Instance()->Reset();
    m_provider.SetFile("lumo_sys.bin", bytes);
    return t_sysDict::Instance()->Attach(u"/sys/lumo_sys.bin");
  }
  // Serves bytes as lumo_py.bin and attaches tree to it.
  bool AttachPy(t_pyTree& tree, const std::vector<u8>& bytes) {
    tree.Detach();
    m_provider.SetFile("lumo_py.bin", bytes);
    return tree.Attach(u"/sys");
  }

  t_memoryDictProvider m_provider;
  t_dictBaseProviderScope m_scope;
};

}  // namespace n_sysDictTest
