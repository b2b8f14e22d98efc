#include "convert/single_word_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dict/dict_folder_path.h"
#include "dict/stroke_index.h"
#include "dict/syllable_table.h"
#include "dict/sys_dict.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"
#include "testsupport/bh_writer.h"
#include "testsupport/cell_writer.h"
#include "testsupport/char_tables_writer.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/sys_dict_writer.h"
#include "testsupport/temp_dir.h"
#include "tests/convert/stroke_dict_fixture.h"

namespace {

u16 Py(const char* s) { return static_cast<u16>(FindPinyinSyllable(s, static_cast<int>(std::strlen(s)))); }

struct t_cand {
  std::u16string word;
  u32 type;
  bool operator==(const t_cand& o) const { return word == o.word && type == o.type; }
};

class t_strokeInputTest : public ::testing::Test {
 protected:
  t_strokeInputTest() : m_scope(&m_provider) {
    std::vector<u8> bh;
    EXPECT_TRUE(WriteBhTable(SmallStrokeTable(), bh));
    m_provider.SetFile("lumo_bh.bin", bh);
    t_sysDictBuilder b;
    b.AddChar(u'十', Py("shi"), 10);
    b.AddChar(u'木', Py("mu"), 20);
    b.AddChar(u'二', Py("er"), 30);
    b.AddChar(u'本', Py("ben"), 40);
    b.AddChar(u'人', Py("ren"), 50);
    b.AddWord(u"十二", {Py("shi"), Py("er")}, 30);
    b.AddWord(u"十木", {Py("shi"), Py("mu")}, 40);
    b.AddWord(u"木本", {Py("mu"), Py("ben")}, 50);
    b.AddWord(u"十人", {Py("shi"), Py("ren")}, 20);
    b.AddWord(u"木本人", {Py("mu"), Py("ben"), Py("ren")}, 60);
    t_sysDictImage img;
    EXPECT_TRUE(b.Write(t_sysDictImageDesc(), img));
    m_provider.SetFile("lumo_sys.bin", img.bytes);
    ResetShared();
    s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/sys");
    EXPECT_TRUE(CombinePath(t_DictFolderPath::ms_szUsrDictFolderPath, t_DictFolderPath::c_nCapacity, u"",
                            m_dir.Path16("").substr(0, m_dir.Path16("").size() - 1).c_str()));
    t_parameters::GetInstance()->SetPageSize(8);
    t_parameters::GetInstance()->InitPageStart();
  }
  ~t_strokeInputTest() override {
    ResetShared();
    t_DictFolderPath::ms_szSysDictFolderPath[0] = 0;
    t_DictFolderPath::ms_szUsrDictFolderPath[0] = 0;
  }
  static void ResetShared() {
    t_bhHash::Delete();
    t_sysDict::Instance()->Reset();
  }

  std::vector<t_cand> Page(CSingleWordInput& in) {
    t_candEntry* out[32] = {};
    const int n = in.GetResult(out);
    std::vector<t_cand> v;
    for (int i = 0; i < n; ++i) v.push_back({std::u16string(out[i]->m_pWord, static_cast<size_t>(out[i]->m_nWordBytes / 2)), out[i]->m_eDictType});
    return v;
  }
  static std::u16string Words(const std::vector<t_cand>& v) {
    std::u16string s;
    for (const t_cand& c : v) {
      if (!s.empty()) s += u' ';
      s += c.word;
    }
    return s;
  }

  t_tempDir m_dir{"vd_stroke"};
  t_memoryDictProvider m_provider;
  t_dictBaseProviderScope m_scope;
  t_heap m_owner;
};

struct t_inputRow {
  const char16_t* strokes;
  bool rare;
  const char16_t* page;  // the first page, words separated by spaces
};

TEST_F(t_strokeInputTest, PagesOfWordsThenCharacters) {
  CSingleWordInput in(m_owner);
  ASSERT_TRUE(in.InitDict());
  const t_inputRow rows[] = {
      // The apostrophe form: two-character words with a free second character, then the characters.
      {u"12'", true, u"十人 十二 十木 木本 十 木 本 术"},
      {u"12'34", true, u"十人 十 木 本 术 甲 乙 丙"},
      {u"12'6", true, u"十人 十二 十木 木本 十 木 本 术"},
      {u"12''", true, u"木本人 十人 十二 十木 木本 十 木 本"},
      // A lone wildcard: every character in score order, none taken as exact.
      {u"6", true, u"一 人 十 木 二 本 王 干"},
      // A lone apostrophe: any first character, then a free second one.
      {u"'", true, u"十人 十二 十木 木本 一 人 十 木"},
      {u"1134", true, u"天 夫"},
      // With rare characters off, a score equal to the threshold is not shown.
      {u"1134", false, u"天"},
      {u"5", true, u""},
      {u"12x", true, u""},
      {u"", true, u""},
  };
  for (const t_inputRow& r : rows) {
    SCOPED_TRACE(std::string(r.strokes, r.strokes + std::char_traits<char16_t>::length(r.strokes)));
    in.SetRareWords(r.rare);
    t_parameters::GetInstance()->InitPageStart();
    in.Convert(r.strokes);
    EXPECT_EQ(Words(Page(in)), r.page);
  }
  // A group of more than 51 strokes gives nothing.
  const std::u16string longGroup(52, u'1');
  in.Convert(longGroup.c_str());
  EXPECT_TRUE(Page(in).empty());
  in.Convert(nullptr);
  EXPECT_TRUE(Page(in).empty());
}

TEST_F(t_strokeInputTest, UserWordAlsoInSystemShownOnce) {
  CSingleWordInput in(m_owner);
  ASSERT_TRUE(in.InitDict());
  ASSERT_TRUE(in.LearnWord(u"十木", 2));
  ASSERT_TRUE(in.LearnWord(u"十禾", 2));
  in.Convert(u"12'");
  const std::vector<t_cand> page = Page(in);
  ASSERT_GE(page.size(), 6u);
  EXPECT_EQ(Words(page).substr(0, 16), u"十人 十二 十木 木本 十禾 十");
  EXPECT_EQ(page[2].type, e_dictStroke);   // in both: shown once, as the system's
  EXPECT_EQ(page[4].type, e_dictStrokeB);  // the user's alone
  for (const t_cand& c : page) EXPECT_EQ(c.type, c.word == u"十禾" ? e_dictStrokeB : e_dictStroke);
  // Saved and read back by a fresh input.
  ASSERT_TRUE(in.SaveUsrDict());
  CSingleWordInput again(m_owner);
  ASSERT_TRUE(again.InitDict());
  again.Convert(u"12'");
  EXPECT_EQ(Words(Page(again)), Words(page));
}

TEST_F(t_strokeInputTest, PagingForwardAndBack) {
  CSingleWordInput in(m_owner);
  ASSERT_TRUE(in.InitDict());
  in.Convert(u"1");
  t_parameters& p = *t_parameters::GetInstance();
  const std::vector<t_cand> first = Page(in);
  ASSERT_EQ(first.size(), 8u);
  EXPECT_TRUE(p.HaveNextPage());
  p.UpdatePageStartByPageDown();
  const std::vector<t_cand> second = Page(in);
  ASSERT_FALSE(second.empty());
  EXPECT_NE(Words(second), Words(first));
  p.UpdatePageStartByPageDown();
  const std::vector<t_cand> third = Page(in);
  p.UpdatePageStartByPageUp();
  EXPECT_EQ(Words(Page(in)), Words(second));
  p.UpdatePageStartByPageUp();
  EXPECT_EQ(Words(Page(in)), Words(first));
  // All pages together are every character of "1", each once.
  std::u16string all = Words(first) + u' ' + Words(second) + (third.empty() ? u"" : u" " + Words(third));
  // The exact character first, then the longer ones by score.
  EXPECT_EQ(all, u"一 十 木 二 本 王 干 丰 末 术 大 天 太 甲 乙 丙 丁 戊 己 夫");
  // The last page says there is no next one.
  p.UpdatePageStartByPageDown();
  p.UpdatePageStartByPageDown();
  EXPECT_EQ(Words(Page(in)), Words(third));
  EXPECT_FALSE(p.HaveNextPage());
}

TEST_F(t_strokeInputTest, AssociationAfterACommit) {
  CSingleWordInput in(m_owner);
  ASSERT_TRUE(in.InitDict());
  ASSERT_TRUE(in.LearnWord(u"十禾", 2));
  ASSERT_TRUE(in.LearnWord(u"十二", 2));
  EXPECT_EQ(in.LegendWordNoPy(u"十", 1), 5);
  t_candEntry* out[8] = {};
  ASSERT_EQ(in.GetLegendResult(out, 0, 3), 3);
  std::u16string got;
  for (int i = 0; i < 3; ++i) got += std::u16string(out[i]->m_pWord, 2) + u' ';
  EXPECT_EQ(got, u"十人 十二 十木 ");
  // The next page continues, skipping the repeated word.
  ASSERT_EQ(in.GetLegendResult(out, 3, 6), 1);
  EXPECT_EQ(std::u16string(out[0]->m_pWord, 2), u"十禾");
  EXPECT_EQ(out[0]->m_eDictType, e_dictStrokeB);
  // Ended: a further page gives nothing, never the list again.
  EXPECT_EQ(in.GetLegendResult(out, 6, 9), 0);
  EXPECT_EQ(in.GetLegendResult(out, 2, 4), 0);
  EXPECT_EQ(in.LegendWordNoPy(u"木本", 2), 1);
  ASSERT_EQ(in.GetLegendResult(out, 0, 8), 1);
  EXPECT_EQ(std::u16string(out[0]->m_pWord, 3), u"木本人");
  EXPECT_EQ(in.LegendWordNoPy(nullptr, 1), 0);
}

TEST_F(t_strokeInputTest, CellTableWords) {
  t_uiImageDesc ui;
  ui.charsByPy = {{u'十'}, {u'禾'}, {u'木'}, {u'本'}};
  std::vector<u8> uiImg, tbImg, cellImg;
  ASSERT_TRUE(WriteUiImage(ui, uiImg));
  ASSERT_TRUE(WriteTbImage(TbReadingsFromUi(ui), tbImg));
  // The words listed under 十 (index 16384): 十禾, 十木本, then 十本.
  auto entry = [](std::vector<u8>& d, std::vector<u16> codes, u16 value) {
    d.push_back(static_cast<u8>(codes.size() << 4 | value >> 8));
    d.push_back(static_cast<u8>(value));
    for (u16 c : codes) {
      d.push_back(static_cast<u8>(c));
      d.push_back(static_cast<u8>(c >> 8));
    }
  };
  t_cellImageDesc cell;
  cell.wordsByPy = {{{{16384, 16385}, 9}}};
  t_cellCodeDesc code;
  code.code = 16384;
  entry(code.data, {16384, 16385}, 16);
  entry(code.data, {16384, 16386, 16387}, 8);
  entry(code.data, {16384, 16387}, 400);
  cell.codes = {code};
  ASSERT_TRUE(WriteCellImage(cell, cellImg));
  m_provider.SetFile("lumo_ui.bin", uiImg);
  m_provider.SetFile("lumo_tb.bin", tbImg);
  m_provider.SetFile("lumo_cell.bin", cellImg);
  CSingleWordInput in(m_owner);
  ASSERT_TRUE(in.InitDict());
  ASSERT_TRUE(in.DictReader().IsValidDict());
  const t_inputRow rows[] = {
      // Two positions: a longer cell word ends the scan of 十's words.
      {u"12'", true, u"十人 十禾 十二 十木 木本 十 木 本"},
      // Three positions: every word of up to three characters.
      {u"12''", true, u"十木本 木本人 十人 十禾 十二 十木 木本 十本"},
      // The further characters must be allowed by their groups.
      {u"12'31234", true, u"十禾 十 木 本 术 甲 乙 丙"},
  };
  for (const t_inputRow& r : rows) {
    SCOPED_TRACE(std::string(r.strokes, r.strokes + std::char_traits<char16_t>::length(r.strokes)));
    t_parameters::GetInstance()->InitPageStart();
    in.Convert(r.strokes);
    EXPECT_EQ(Words(Page(in)), r.page);
  }
}

TEST_F(t_strokeInputTest, WithoutTablesNothingIsOffered) {
  m_provider.SetFile("lumo_bh.bin", {});
  CSingleWordInput in(m_owner);
  EXPECT_FALSE(in.InitDict());
  in.Convert(u"12'");
  EXPECT_TRUE(Page(in).empty());
}

}  // namespace
