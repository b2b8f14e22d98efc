// The association tactic: its dictionary, the associations last shown and
// the two counters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "adapt/legend_tactic.h"
#include "dict/dict_folder_path.h"
#include "dict/syllable_table.h"
#include "dict/usr_legend_dict.h"
#include "testsupport/cand_builder.h"
#include "testsupport/temp_dir.h"

namespace {

using namespace n_legendTactic;

u16 Py(const char* s) { return static_cast<u16>(FindPinyinSyllable(s, static_cast<int>(std::strlen(s)))); }
const u16* U(const char16_t* s) { return reinterpret_cast<const u16*>(s); }

void SetFolder(const std::string& folder) {
  std::memset(t_DictFolderPath::ms_szUsrDictFolderPath, 0, sizeof(t_DictFolderPath::ms_szUsrDictFolderPath));
  for (size_t i = 0; i < folder.size() && i + 1 < t_DictFolderPath::c_nCapacity; ++i)
    t_DictFolderPath::ms_szUsrDictFolderPath[i] = static_cast<u16>(folder[i]);
}

class LegendTacticTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.IsValid());
    SetFolder(m_dir.Folder());
  }
  void TearDown() override { SetFolder(""); }

  // A candidate with a reading of made-up syllables, one per character.
  t_candEntry* Cand(const std::u16string& word) {
    return m_cands.Make(t_candFields().Type(e_dictSys).Word(word).PyIds(std::vector<u16>(word.size(), Py("ma"))));
  }

  t_tempDir m_dir{"vd_legend"};
  t_candBuilder m_cands;
  const std::vector<u16> m_py{4, Py("jin"), Py("tian")};
};

TEST_F(LegendTacticTest, KeepsTheFirstFiveAssociationsWhole) {
  t_LegendTactic t;
  std::vector<t_candEntry*> cands;
  const std::u16string words[] = {u"今天", u"天气", u"不错", u"我们", u"出去", u"散步", u"公园"};
  for (const std::u16string& w : words) cands.push_back(Cand(w));
  struct {
    const char* name;
    int n;
    int records;
  } rows[] = {{"seven", 7, 5}, {"three", 3, 3}, {"none", 0, 0}, {"negative", -2, 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(t.StoreLegendResult(cands.data(), r.n), 1);
    ASSERT_EQ(t.GetRecordCount(), r.records);
    for (int i = 0; i < r.records; ++i) {
      EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(t.GetRecordWord(i))), words[i])
          << "an empty context leaves the whole word";
      EXPECT_EQ(t.GetRecordPinyin(i)[0], Py("ma")) << "ids without a length prefix";
      EXPECT_EQ(t.GetRecordPinyin(i)[2], 0);
    }
  }
  EXPECT_EQ(t.StoreLegendResult(nullptr, 3), 1);
}

TEST_F(LegendTacticTest, LongAssociationsAreCutToTheRecords) {
  t_LegendTactic t;
  const std::u16string longWord(c_nRecordUnits + 6, u'字');
  t_candEntry* cands[] = {Cand(longWord), nullptr, m_cands.Make(t_candFields().Type(e_dictSys).Word(u"无"))};
  ASSERT_EQ(t.StoreLegendResult(cands, 3), 1);
  ASSERT_EQ(t.GetRecordCount(), 3);
  const u16* w = t.GetRecordWord(0);
  const u16* p = t.GetRecordPinyin(0);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(w)), longWord.substr(0, c_nRecordUnits - 1))
      << "one unit is kept for the terminator";
  for (int i = 0; i < c_nRecordUnits; ++i) EXPECT_EQ(p[i], Py("ma")) << i;
  for (int i : {1, 2}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t.GetRecordWord(i)[0], 0) << "no candidate, or one without a reading: empty records";
    EXPECT_EQ(t.GetRecordPinyin(i)[0], 0);
  }
}

TEST_F(LegendTacticTest, ShowingsAreCountedPerContextWordAndSaved) {
  {
    t_LegendTactic t;
    EXPECT_EQ(t.UpdateLegendTouchFreq(m_py.data(), U(u"今天")), 0) << "no dictionary yet";
    ASSERT_EQ(t.LoadUsrLegendDict(nullptr), 1);
    t_usrLegendDict* d = t.GetDict();
    ASSERT_EQ(t.LoadUsrLegendDict(nullptr), 1);
    EXPECT_EQ(t.GetDict(), d) << "loaded once";
    int index = 7, touch = 7, use = 7;
    EXPECT_EQ(t.GetLegendInfo(m_py.data(), U(u"今天"), index, touch, use), 0);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(touch, 0);
    EXPECT_EQ(use, 0);
    EXPECT_EQ(t.UpdateLegendUseFreq(m_py.data(), U(u"今天"), 3), 0) << "absent";
    EXPECT_EQ(t.UpdateLegendTouchFreq(m_py.data(), U(u"今天")), 1);
    EXPECT_EQ(t.UpdateLegendTouchFreq(m_py.data(), U(u"今天")), 1);
    EXPECT_EQ(t.UpdateLegendUseFreq(m_py.data(), U(u"今天"), 3), 1);
    ASSERT_EQ(t.SaveLegendDict(), 1);
  }
  EXPECT_TRUE(m_dir.Exists("lumo_usr_legend_dic.bin"));
  t_LegendTactic t;
  ASSERT_EQ(t.LoadUsrLegendDict(nullptr), 1);
  int index = -1, touch = 0, use = 0;
  ASSERT_NE(t.GetLegendInfo(m_py.data(), U(u"今天"), index, touch, use), 0);
  EXPECT_GE(index, 0);
  EXPECT_EQ(touch, 2) << "two showings";
  EXPECT_EQ(use, 3);
  EXPECT_EQ(t.GetDict()->GetLiveWordCount(), 1u) << "no empty word beside it";
  EXPECT_EQ(t.ClearLegendUsrDict(), 1);
  EXPECT_EQ(t.GetLegendInfo(m_py.data(), U(u"今天"), index, touch, use), 0);
}

TEST_F(LegendTacticTest, WithoutADictionaryNothingIsWritten) {
  t_LegendTactic t;
  EXPECT_EQ(t.SaveLegendDict(), 0);
  EXPECT_EQ(t.ClearLegendUsrDict(), 0);
  SetFolder(std::string(t_DictFolderPath::c_nCapacity - 2, 'a'));
  EXPECT_EQ(t.LoadUsrLegendDict(nullptr), 0) << "the path does not fit";
  EXPECT_EQ(t.GetDict(), nullptr);
  EXPECT_EQ(t.SaveLegendDict(), 0);
  SetFolder(m_dir.Folder());
  EXPECT_EQ(t.LoadUsrLegendDict(nullptr), 1) << "a later call tries again";
}

TEST_F(LegendTacticTest, TheHitCheckIsNeverArmed) {
  t_LegendTactic t;
  ASSERT_EQ(t.LoadUsrLegendDict(nullptr), 1);
  t_candEntry* cands[] = {Cand(u"天气")};
  ASSERT_EQ(t.UpdateLegendTouchFreq(m_py.data(), U(u"今天")), 1);
  ASSERT_EQ(t.StoreLegendResult(cands, 1), 1);
  const std::vector<u16> py{4, Py("ma"), Py("ma")};
  EXPECT_EQ(t.IsHitLastLegend(py.data(), U(u"天气")), 0);
  EXPECT_EQ(t.GetLegendUseFreq(), 0);
  int index = -1, touch = 0, use = 0;
  ASSERT_NE(t.GetLegendInfo(m_py.data(), U(u"今天"), index, touch, use), 0);
  EXPECT_EQ(use, 0);
}

TEST_F(LegendTacticTest, Counters) {
  t_LegendTactic t;
  EXPECT_EQ(t.GetWordNum(), 0u);
  t.InitWordNumAndAssocNum(10, 2);
  for (int i = 0; i < 3; ++i) t.UpdateWordNumAndAssocNum(1, 1);
  EXPECT_EQ(t.GetWordNum(), 13u);
  EXPECT_EQ(t.GetAssocNum(), 5u);
  t.UpdateWordNumAndAssocNum(1, 0);
  EXPECT_EQ(t.GetWordNum(), 14u);
  EXPECT_EQ(t.GetAssocNum(), 5u);
}

}  // namespace
