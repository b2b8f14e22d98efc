// The complete sample data folder behind the dictionaries, for the tests
// over real data: the folder built once from the installed open data and
// served from memory, the system folder "/sys" and the user folder in a
// temporary directory of the test's. A test skips when the open data is not
// installed; a subclass's SetUp calls this one's first and returns when it
// skipped or failed.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "runtime/heap.h"
#include "testsupport/small_data_folder.h"
#include "testsupport/temp_dir.h"

// The complete sample data, built on the first call; nullptr when the open
// data is not installed or the build failed (which that call reports).
inline const t_dataFiles* SampleFolderFiles(const std::string& corpusFolder = "") {
  std::string error;
  const t_dataFiles* files = BuiltSampleFiles(error, corpusFolder);
  EXPECT_TRUE(error.empty()) << error;
  return files;
}

class t_sampleFolderTest : public ::testing::Test {
 protected:
  // With corpusFolder the folder also holds what the corpus counts make, as
  // the one scripts/main.sh builds.
  explicit t_sampleFolderTest(const std::string& prefix, const std::string& corpusFolder = "")
      : m_dir(prefix), m_paths(m_dir.Folder()), m_corpusFolder(corpusFolder) {}

  void SetUp() override {
    m_pFiles = SampleFolderFiles(m_corpusFolder);
    if (!m_pFiles)
      GTEST_SKIP() << "rime-data-pinyin-simp or rime-data-emoji is not installed, or no corpus counts in "
                   << m_corpusFolder;
    ASSERT_TRUE(m_dir.IsValid());
    m_data.Serve(*m_pFiles);
  }
  // Whether a subclass's SetUp must stop after this one's.
  bool Stopped() const { return IsSkipped() || HasFatalFailure(); }

  const t_dataFiles* m_pFiles = nullptr;
  t_tempDir m_dir;
  t_dictFolderPaths m_paths;
  std::string m_corpusFolder;
  t_heap m_heap;
  // Ends first: the dictionaries loaded over the files go before the heap.
  t_servedDataFolder m_data;
  t_memoryDictProvider& m_provider = m_data.Provider();
};
