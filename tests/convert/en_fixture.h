// Shared set-up of the English tests: images written from word lists stated
// in the tests, served as sys_en.bin.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/en_dict.h"
#include "dict/dict_folder_path.h"
#include "runtime/parameters.h"
#include "testsupport/en_dict_writer.h"
#include "testsupport/memory_dict_provider.h"

namespace n_enTest {

// A failed write is reported without ending the test, since a fatal gtest assertion cannot be used
// in a function that returns a value.
inline std::vector<u8> Image(const std::vector<t_enDictWriterWord>& words, u32 depth) {
  std::vector<u8> out;
  e_enDictWriteError why;
  EXPECT_TRUE(WriteEnDictImage(words, depth, out, &why)) << why;
  return out;
}

inline std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }
// Keeps the low byte of each unit, which loses nothing for ASCII letters; n bounds the read, so no
// terminator is needed.
inline std::string Narrow(const u16* s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out.push_back(static_cast<char>(s[i]));
  return out;
}

class t_enFixture : public ::testing::Test {
 protected:
  // Five units are the four of "/sys" and its closing zero.
  t_enFixture() : m_scope(&m_provider) {
    static const u16 folder[] = u"/sys";
    for (int i = 0; i < 5; ++i) t_DictFolderPath::ms_szSysDictFolderPath[i] = folder[i];
  }
  // Clears the static folder path and drops the parameters singleton, so settings from SetKeyboard
  // do not reach the next test.
  ~t_enFixture() override {
    t_DictFolderPath::ms_szSysDictFolderPath[0] = 0;
    t_parameters::DestroyInstance();
  }

  // Serves bytes as sys_en.bin (detach every reader of the old bytes first).
  void Serve(const std::vector<u8>& bytes) { m_provider.SetFile("sys_en.bin", bytes); }
  // Returns 1 when the image is attached and 0 when it is refused.
  int AttachBytes(t_enDict& dict, const std::vector<u8>& bytes) {
    dict.Detach();
    Serve(bytes);
    return dict.Attach(u"/sys/sys_en.bin");
  }

  static void SetKeyboard(EKeyboardType kb, InputType type = INPUT_ENGLISH) {
    t_parameters& p = *t_parameters::GetInstance();
    p.SetKeyboardType(kb);
    p.SetInputType(type);
    (void)p.GetCompInfoNonConst().ResetAll();
  }

  // Must stay declared before m_scope, which holds its address: members are destroyed in reverse
  // order.
  t_memoryDictProvider m_provider;
  t_dictBaseProviderScope m_scope;
};

}  // namespace n_enTest
