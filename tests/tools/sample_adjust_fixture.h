// The sample data folder behind the dictionary facade, for the tests of the
// context adjuster and of the single-character users over real data: the
// folder built once, the user folder in a temporary directory, the words of a
// reading and a candidate spanning the whole input.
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
struct t_sampleWord {
  u32 id = 0;
  std::vector<u16> ids;   // n_lstring
  std::vector<u16> text;  // count, then characters
  u16 freq = 0;
};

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
    std::vector<u16> lstr{static_cast<u16>(2 * pys.size())};
    for (const char* p : pys) lstr.push_back(Py(p));
    u32 found[256];
    bool children = false;
    const int n = t_sysTree::Instance()->SearchOffset(lstr.data(), found, 256, children);
    std::vector<t_sampleWord> out;
    for (int i = 0; i < n; ++i) {
      t_sysDict::t_wordInfo info;
      if (!t_sysDict::Instance()->GetSysWord(found[i], info, INPUT_PINYIN) || info.pyCount != pys.size()) continue;
      t_sampleWord w;
      w.id = found[i];
      w.ids = lstr;
      w.text.push_back(info.pyCount);
      w.text.insert(w.text.end(), info.word, info.word + info.pyCount);
      w.freq = info.freq;
      out.push_back(w);
    }
    std::stable_sort(out.begin(), out.end(), [](const t_sampleWord& a, const t_sampleWord& b) { return a.freq < b.freq; });
    return out;
  }

};

// A candidate of a sample word spanning the whole input.
struct t_sampleCand {
  explicit t_sampleCand(const t_sampleWord& w) : word(w.text.begin() + 1, w.text.end()) {
    for (u16 u : w.ids) {
      ids.push_back(static_cast<u8>(u & 0xFF));
      ids.push_back(static_cast<u8>(u >> 8));
    }
    e.m_pWord = word.data();
    e.m_nWordBytes = static_cast<i32>(2 * word.size());
    e.m_pPyIds = ids.data();
    e.m_eDictType = e_dictSys;
    e.m_nCoverLen = static_cast<i32>(word.size());
    e.m_sSortScore = static_cast<i16>(w.freq);
    e.m_uArcMatchType = ARC_WHOLE;
    e.m_eKeyboardType = KEYBOARD_9KEY;
    e.m_nSourceIndex = static_cast<i32>(w.id);
  }
  std::vector<u16> word;
  std::vector<u8> ids;
  t_candEntry e;
};

}  // namespace n_sampleAdjustTest
