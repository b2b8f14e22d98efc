// Shared set-up of the slide engine tests: the prefix table served from
// memory under the system folder "/sys", a fixture language model, and the
// engine's singletons ended after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

#include "dict/dict_folder_path.h"
#include "dict/syllable_table.h"
#include "dict/sys_tree.h"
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

// Builds the engine's system tree from English words: each word one entry
// along the letter ids (a 413 ... z 438), its word id the given number.
inline bool BuildEnglishTree(std::initializer_list<std::pair<const char*, u32>> words) {
  t_sysTree* tree = t_sysTree::Instance();
  if (!tree) return false;
  for (const auto& w : words) {
    t_pyIDAndOffset e;
    for (const char* c = w.first; *c; ++c) e.m_aPyIds[e.m_nSyllableCount++] = static_cast<u16>(413 + (*c - 'a'));
    e.m_nOffset = w.second;
    if (!tree->AddOffsetToTree(e)) return false;
  }
  return tree->WriteTreeToFile() && tree->IsReady();
}

// The tree position of a word's node.
inline u32 EnglishNode(const char* word) {
  u16 ids[32];
  int n = 0;
  for (const char* c = word; *c; ++c) ids[n++] = static_cast<u16>(413 + (*c - 'a'));
  u32 pos = 0;
  return t_sysTree::Instance()->SearchNode(ids, n, pos) ? pos : 0;
}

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
    t_sysTree::Delete_S();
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
