// A temporary folder serving as both the user and the system folder, for the
// user profile and typing statistics tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dict/dict_folder_path.h"
#include "runtime/types.h"
#include "testsupport/temp_dir.h"

namespace n_profileTest {

inline void SetFolder(u16* dst, const std::string& folder) {
  std::memset(dst, 0, sizeof(u16) * t_DictFolderPath::c_nCapacity);
  for (size_t i = 0; i < folder.size(); ++i) dst[i] = static_cast<u16>(folder[i]);
}

class ProfileFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.IsValid());
    SetFolder(t_DictFolderPath::ms_szUsrDictFolderPath, m_dir.Folder());
    SetFolder(t_DictFolderPath::ms_szSysDictFolderPath, m_dir.Folder());
  }
  void TearDown() override {
    SetFolder(t_DictFolderPath::ms_szUsrDictFolderPath, "");
    SetFolder(t_DictFolderPath::ms_szSysDictFolderPath, "");
  }
  bool Put(const std::string& name, const std::vector<u8>& bytes) const {
    return m_dir.Put(name, std::string(bytes.begin(), bytes.end()));
  }
  std::vector<u8> Get(const std::string& name) const {
    const std::string s = m_dir.Get(name);
    return std::vector<u8>(s.begin(), s.end());
  }
  std::u16string Path16(const std::string& name) const { return m_dir.Path16(name); }

  t_tempDir m_dir{"vd_profile"};
};

}  // namespace n_profileTest
