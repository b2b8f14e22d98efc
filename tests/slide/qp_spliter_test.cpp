// The quanpin splitter, the quanpin judge and the English decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "slide/coord_processer.h"
#include "slide/path_pyids_maker.h"
#include "slide/qp_judger.h"
#include "slide/qp_spliter.h"
#include "slide_fixture.h"

using namespace n_slideFixture;

namespace {

class QpSpliter : public t_slideTest {
 protected:
  // The ids of every split of the letters, as strings "xi an".
  std::vector<std::string> Splits(const t_qpSpliter& s, const std::string& letters) {
    std::vector<t_coordProcessRes> nodes(letters.size());
    std::vector<t_slidePathNode> slots(letters.size());
    for (size_t i = 0; i < letters.size(); ++i) {
      nodes[i] = t_coordProcessRes();
      nodes[i].m_cKey = static_cast<u8>(letters[i]);
      slots[i].m_pNode = &nodes[i];
    }
    std::vector<std::string> out;
    for (int i = 0; i < s.GetSplitCount(); ++i) {
      short ids[10];
      int n = 0;
      EXPECT_TRUE(s.getPyids(i, slots.data(), static_cast<int>(slots.size()), ids, n));
      std::string text;
      for (int k = 0; k < n; ++k) text += std::string(k ? " " : "") + g_szPinyinSyllable[ids[k]];
      int tail = 0;
      EXPECT_TRUE(s.GetTailUnsplitedPinyinLenByIndex(i, tail));
      if (tail) text += "+" + letters.substr(letters.size() - static_cast<size_t>(tail));
      out.push_back(text);
    }
    return out;
  }
  static void Feed(t_qpSpliter& s, const std::string& letters) {
    for (char c : letters) EXPECT_EQ(s.AddLetter(c), 1);
  }
};

TEST_F(QpSpliter, XianIsReachedWholeAndAsXiAn) {
  struct {
    const char* name;
    u8 xian, xi_an;
    const char* first;
  } rows[] = {{"xian likelier", 5, 60, "xian"}, {"xi an likelier", 90, 30, "xi an"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // xi then an costs 20 plus the pair's value.
    model.unigrams = {{Syl("xian"), row.xian}, {Syl("xi"), 20}};
    model.bigrams = {{{Syl("xi"), Syl("an")}, static_cast<u8>(row.xi_an - 20)}};
    t_qpSpliter s;
    Feed(s, "xian");
    const std::vector<std::string> splits = Splits(s, "xian");
    EXPECT_NE(std::find(splits.begin(), splits.end(), "xian"), splits.end());
    EXPECT_NE(std::find(splits.begin(), splits.end(), "xi an"), splits.end());
    ASSERT_FALSE(splits.empty());
    EXPECT_EQ(splits[0], row.first);
    EXPECT_TRUE(s.IsSpliterIndexQP(0));
  }
}

TEST_F(QpSpliter, ScoresAddTheModelValuesAndSaturate) {
  model.unigrams = {{Syl("ni"), 30}};
  model.bigrams = {{{Syl("ni"), Syl("hao")}, 12}};
  t_qpSpliter s;
  Feed(s, "nihao");
  int score = -1;
  ASSERT_TRUE(s.GetSpliterBaseLangScoreByIndex(0, score));
  EXPECT_EQ(score, 42);
  EXPECT_EQ(Splits(s, "nihao")[0], "ni hao");
  // The previous syllable of the slide constants is the left context of a first cut.
  t_slideConst::Instance()->m_nPrevSyllableId = Syl("hao");
  model.bigrams[{Syl("hao"), Syl("ni")}] = 3;
  t_qpSpliter t;
  Feed(t, "ni");
  ASSERT_TRUE(t.GetSpliterBaseLangScoreByIndex(0, score));
  EXPECT_EQ(score, 3);
  t_slideConst::Instance()->m_nPrevSyllableId = -1;
  // Thirty syllables of 255 each stay at 0xFFFF instead of wrapping.
  model.unigrams[Syl("a")] = 255;
  model.bigrams[{Syl("a"), Syl("a")}] = 255;
  t_qpSpliter u;
  for (int i = 0; i < 300; ++i) u.AddLetter('a');
  ASSERT_GT(u.GetSplitCount(), 0);
  ASSERT_TRUE(u.GetSpliterBaseLangScoreByIndex(0, score));
  EXPECT_EQ(score, 0xFFFF);
}

TEST_F(QpSpliter, ImpossibleLettersEmptyTheSplitsAndResetRestores) {
  t_qpSpliter s;
  EXPECT_EQ(s.GetSplitCount(), 1);
  EXPECT_TRUE(s.IsSpliterIndexQP(0));
  Feed(s, "zq");
  EXPECT_EQ(s.GetSplitCount(), 0);
  int v = 0;
  EXPECT_FALSE(s.GetSpliterBaseLangScoreByIndex(0, v));
  EXPECT_FALSE(s.GetTailUnsplitedPinyinLenByIndex(0, v));
  EXPECT_FALSE(s.IsSpliterIndexQP(0));
  short ids[10];
  int n = 5;
  EXPECT_FALSE(s.getPyids(0, nullptr, 0, ids, n));
  EXPECT_EQ(n, 0);
  s.reset();
  EXPECT_EQ(s.GetSplitCount(), 1);
  EXPECT_TRUE(s.IsSpliterIndexQP(0));
  EXPECT_FALSE(s.IsSpliterIndexQP(-1));
  // A run of seven letters can be no spelling: the pending buffer is never overrun.
  t_qpSpliter g;
  Feed(g, "zhuangg");
  for (int i = 0; i < g.GetSplitCount(); ++i) {
    int tail = 0;
    ASSERT_TRUE(g.GetTailUnsplitedPinyinLenByIndex(i, tail));
    EXPECT_LE(tail, t_qpSpliter::sc_nMaxPending);
  }
}

TEST_F(QpSpliter, PyidsRefuseSplitsTheNodesDoNotCarry) {
  t_qpSpliter s;
  Feed(s, "nihao");
  // Letters that disagree with the split's cuts: a run of seven without a cut.
  const std::string other = "zhuangz";
  std::vector<t_coordProcessRes> nodes(7);
  std::vector<t_slidePathNode> slots(7);
  for (int i = 0; i < 7; ++i) {
    nodes[i] = t_coordProcessRes();
    nodes[i].m_cKey = static_cast<u8>(other[i]);
    slots[i].m_pNode = &nodes[i];
  }
  // Split 0 cuts after letter 1 and 4: "zh" and "uan" would be looked up; the
  // last two letters make no id. Only the count of ids matters here.
  short ids[10];
  int n = 0;
  EXPECT_TRUE(s.getPyids(0, slots.data(), 7, ids, n));
  EXPECT_EQ(n, 2);
  t_qpSpliter none;
  EXPECT_TRUE(none.getPyids(0, slots.data(), 7, ids, n));
  EXPECT_EQ(n, 0);
}

TEST_F(QpSpliter, JudgeFollowsSyllablesAndPrefixes) {
  struct {
    const char* letters;
    bool quanpin, tail, readable;
  } rows[] = {{"", true, false, true},     {"q", false, true, true},     {"qi", true, true, true},
              {"xian", true, true, true},  {"zhq", false, false, false}, {"nihao", true, true, true},
              {"zh", false, true, true},   {"ii", false, false, false},  {"zhuang", true, true, true}, {"zhi", true, false, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.letters);
    t_qpJudger j;
    bool readable = true;
    for (const char* c = row.letters; *c; ++c) readable = j.AppendLetter(static_cast<u16>(*c));
    EXPECT_EQ(j.IsQuanpin(), row.quanpin);
    EXPECT_EQ(j.IsTailJianpin(), row.tail);
    EXPECT_EQ(readable, row.readable);
  }
  t_qpJudger j;
  EXPECT_TRUE(j.IsQuanpin());
  EXPECT_FALSE(j.IsTailJianpin());
  j.AppendLetter('z');
  j.AppendLetter('h');
  ASSERT_TRUE(j.IsTailJianpin());
  const bool flag = j.IsQuanpin();
  EXPECT_EQ(j.AppendLetter('\''), flag);
  EXPECT_FALSE(j.IsTailJianpin());
  EXPECT_EQ(j.IsQuanpin(), flag);
}

TEST_F(QpSpliter, EnglishDecoderStaysEmpty) {
  t_pathPyidsMaker d;
  EXPECT_EQ(d.GetLanguageScore(0, true), 65536);
  EXPECT_EQ(d.GetLanguageScore(0, false), 65536);
  short out[10];
  EXPECT_EQ(d.GetPyIDs(0, out), 0);
  d.AddLetter('a', true);
  d.AddLetter('!', false);
  EXPECT_EQ(d.Count(), 0);
  EXPECT_EQ(d.GetPyIDs(0, out), 0);
}

}  // namespace
