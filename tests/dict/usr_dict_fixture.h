// A temporary user folder and helpers for user-dictionary tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dict/dict_folder_path.h"
#include "dict/syllable_table.h"
#include "dict/usr_dict.h"
#include "testsupport/temp_dir.h"
#include "testsupport/usr_dict_writer.h"

namespace n_usrDictTest {

// The whole buffer is zeroed first, so a short path leaves no tail of a longer one before it and
// ends in a zero while it is shorter than c_nCapacity. Each byte becomes one unit, which is
// correct for ASCII paths.
inline void SetFolder(u16* dst, const std::string& folder) {
  std::memset(dst, 0, sizeof(u16) * t_DictFolderPath::c_nCapacity);
  for (size_t i = 0; i < folder.size(); ++i) dst[i] = static_cast<u16>(folder[i]);
}

// The id of a pinyin syllable.
inline u16 Py(const char* s) { return static_cast<u16>(FindPinyinSyllable(s, static_cast<int>(std::strlen(s)))); }

class UsrDictFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.IsValid());
    SetFolder(t_DictFolderPath::ms_szUsrDictFolderPath, m_dir.Folder());
    SetFolder(t_DictFolderPath::ms_szSysDictFolderPath, m_dir.Folder());
  }
  void TearDown() override {
    // The folder paths are static and outlive the test, so they are emptied here rather than left
    // pointing at this test's folder.
    SetFolder(t_DictFolderPath::ms_szUsrDictFolderPath, "");
    SetFolder(t_DictFolderPath::ms_szSysDictFolderPath, "");
  }
  // A dictionary over the test's file "t.bin" and its own block names.
  static int CreateDict(t_usrDict& d, int maxWords = 2000, int capacity = 500, bool inputStr = false,
                        e_StdUsrDictID id = e_usrDictMain) {
    // Both setters come before Create because Create loads the file, and the id decides which
    // stored types and word lengths are kept.
    d.SetStdUsrDictID(id);
    d.SetInputStr(inputStr);
    return d.Create(u"t.bin", u"mem_test_usr", u"mem_test_usr_header_map", 524288, maxWords, capacity, true);
  }
  static std::vector<u8> Bytes(const std::string& s) { return std::vector<u8>(s.begin(), s.end()); }
  std::string FileBytes(const std::string& name = "t.bin") const { return m_dir.Get(name); }
  bool PutFile(const std::vector<u8>& bytes, const std::string& name = "t.bin") const {
    return m_dir.Put(name, std::string(bytes.begin(), bytes.end()));
  }

  t_tempDir m_dir{"vd_usr"};
};

// The record starts with its length in bytes, low byte first, then the units. For 中国 the length is
// 4, so n is 2 and the units sit at w[2] and w[4]. A null record gives an empty string.
inline std::u16string WordAt(const t_usrDict& d, int i) {
  const u8* w = d.GetWordLstr(i);
  std::u16string s;
  if (!w) return s;
  const int n = (w[0] | (w[1] << 8)) / 2;
  for (int k = 0; k < n; ++k) s.push_back(static_cast<char16_t>(w[2 + 2 * k] | (w[3 + 2 * k] << 8)));
  return s;
}

// The live words of a dictionary, in index order.
inline std::vector<std::u16string> LiveWords(const t_usrDict& d) {
  std::vector<std::u16string> out;
  // GetWordCount also counts slots whose frequency is 0, which are deleted words.
  for (u32 i = 0; i < d.GetWordCount(); ++i)
    if (d.GetWordFreq(static_cast<int>(i))) out.push_back(WordAt(d, static_cast<int>(i)));
  return out;
}

// Index of the live word text, or -1.
inline int FindWord(const t_usrDict& d, const std::u16string& text) {
  for (u32 i = 0; i < d.GetWordCount(); ++i)
    if (d.GetWordFreq(static_cast<int>(i)) && WordAt(d, static_cast<int>(i)) == text) return static_cast<int>(i);
  return -1;
}

}  // namespace n_usrDictTest
