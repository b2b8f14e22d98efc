// The sample data folder behind the dictionary facade, for the tests over
// real data that reach the dictionaries below the session: the folder built
// once, the user folder in a temporary directory and the words of a reading.
#pragma once

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <cstring>
#include <vector>

#include "adapt/context_aware_adjust.h"
#include "decode/py_arc.h"
#include "dict/dict_folder_path.h"
#include "dict/py_dict_interface.h"
#include "dict/py_tree.h"
#include "dict/syllable_table.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "runtime/heap.h"
#include "runtime/parameters.h"
#include "tests/tools/sample_folder_fixture.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/sample_data.h"
#include "testsupport/temp_dir.h"

namespace n_sampleAdjustTest {

inline u16 Py(const char* s) { return PinyinId(s); }
inline const t_dataFiles* SampleFiles() { return SampleFolderFiles(); }

// A system word of the sample data with its reading.
using t_sampleWord = t_sysWord;

class t_sampleAdjustTest : public t_sampleFolderTest {
 protected:
  t_sampleAdjustTest() : t_sampleFolderTest("vd_adjust_sample") {}
  void SetUp() override {
    t_sampleFolderTest::SetUp();
    if (Stopped()) return;
    t_parameters::GetInstance()->SetKeyboardType(KEYBOARD_9KEY);
    t_parameters::GetInstance()->SetAppCategoryID(0);
  }
  void TearDown() override {
    t_contextAwareAdjust::Delete();
  }
  // The system words of a reading, most frequent (lowest cost) first.
  static std::vector<t_sampleWord> WordsOf(std::initializer_list<const char*> pys) {
    std::vector<t_sampleWord> out = SysWordsOf(pys);
    std::stable_sort(out.begin(), out.end(), [](const t_sampleWord& a, const t_sampleWord& b) { return a.freq < b.freq; });
    return out;
  }
};

}  // namespace n_sampleAdjustTest
