// Shared set-up of the slide engine tests: the prefix table served from
// memory under the system folder "/sys", a fixture language model, and the
// engine's singletons ended after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "dict/dict_folder_path.h"
#include "dict/syllable_table.h"
#include "runtime/data_file_slots.h"
#include "runtime/str16.h"
#include "slide/py_tree_in_hash_map.h"
#include "slide/qp_status_transfer_table.h"
#include "slide/slide_const.h"
#include "slide/slide_engine.h"
#include "slide/slide_language_model.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/slide_tables.h"

namespace n_slideFixture {

// A language model that knows a few syllables: their unigram values and the
// bigram values of listed pairs; every other value is 200.
class t_fixtureModel : public i_slideLanguageModel {
 public:
  std::map<short, u8> unigrams;
  std::map<std::pair<short, short>, u8> bigrams;
  u8 GetugmLM(short id) const override {
    auto it = unigrams.find(id);
    return it == unigrams.end() ? 200 : it->second;
  }
  u8 GetbgmLM(short a, short b) const override {
    auto it = bigrams.find({a, b});
    return it == bigrams.end() ? 200 : it->second;
  }
};

inline short Syl(const char* s) { return static_cast<short>(FindPinyinSyllable(s, static_cast<int>(std::strlen(s)))); }

class t_slideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CombinePath(t_DictFolderPath::ms_szSysDictFolderPath, t_DictFolderPath::c_nCapacity, u"", u"/sys"), 1);
    UsePrefixTable(BuildPrefixTableImage());
    m_pPrevModel = SetSlideLanguageModel(&model);
  }
  void TearDown() override {
    t_slideEngine::DestroyInstance();
    t_slideConst::DestroyInstance();
    t_pyTreeInHashMap::DestroyIns();
    t_qpStatusTransferTable::DestroyInstance();
    SetSlideLanguageModel(m_pPrevModel);
    t_DictFolderPath::ms_szSysDictFolderPath[0] = 0;
  }
  // Serves bytes as lumo_prefix_table.bin and loads the table anew.
  void UsePrefixTable(std::vector<u8> bytes) {
    t_qpStatusTransferTable::DestroyInstance();
    ASSERT_TRUE(m_provider.SetFile("lumo_prefix_table.bin", std::move(bytes)));
    ASSERT_NE(t_qpStatusTransferTable::Instance(), nullptr);
  }
  void DropPrefixTable() {
    t_qpStatusTransferTable::DestroyInstance();
    m_provider.ClearSlot(SlotOf("lumo_prefix_table.bin"));
  }
  static unsigned SlotOf(const char* name) { return static_cast<unsigned>(FindDataFileSlot(name)); }

  t_fixtureModel model;
  t_memoryDictProvider m_provider;
  t_dictBaseProviderScope m_scope{&m_provider};
  i_slideLanguageModel* m_pPrevModel = nullptr;
};

}  // namespace n_slideFixture
