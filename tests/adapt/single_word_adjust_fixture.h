// Set-up of the single-character users' tests: the context adjuster's
// fixture with a dictionary of its own (words with chosen frequencies and
// single-character association values), the object plugged in with its
// splice files loaded, and helpers that make a single-character user.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapt/single_word_adjust.h"
#include "tests/adapt/ca_fixture.h"

namespace n_swTest {

using namespace n_caTest;

struct t_swWord {
  std::u16string text;
  std::vector<const char*> pys;
  u32 freq;
  int sca;  // -1: none
};

class t_swFixture : public t_caFixture {
 protected:
  void SetUp() override {
    t_caFixture::SetUp();
    if (HasFatalFailure()) return;
    Build(DefaultWords());
    m_sw = t_singleWordAdjust::Instance();
    ASSERT_NE(m_sw, nullptr);
    ASSERT_EQ(t_SingleWordAjust::Instance(), m_sw);
    ASSERT_EQ(m_sw->LoadUsrBigramSplice(), 1);
  }
  void TearDown() override {
    t_singleWordAdjust::Delete();
    t_caFixture::TearDown();
  }

  static std::vector<t_swWord> DefaultWords() {
    return {
        {u"中国", {"zhong", "guo"}, 950, -1},   {u"中国人", {"zhong", "guo", "ren"}, 800, -1},
        {u"我们", {"wo", "men"}, 300, 4},       {u"天气", {"tian", "qi"}, 850, -1},
        {u"天气好", {"tian", "qi", "hao"}, 1000, -1},
    };
  }
  // Attaches a dictionary of the characters below and the given words, with
  // its syllable tree.
  void Build(const std::vector<t_swWord>& words) {
    t_sysDictBuilder b;
    const std::vector<std::pair<char16_t, const char*>> chars = {
        {u'中', "zhong"}, {u'国', "guo"}, {u'人', "ren"}, {u'我', "wo"}, {u'们', "men"},
        {u'天', "tian"},  {u'气', "qi"},  {u'好', "hao"}, {u'的', "de"}};
    u32 uuid = 100;
    for (const auto& c : chars) b.AddChar(static_cast<u16>(c.first), Py(c.second), 50, 0x10, uuid++);
    for (const auto& w : words) {
      std::vector<u16> ids;
      for (const char* p : w.pys) ids.push_back(Py(p));
      b.AddWord(w.text, ids, w.freq, 0, uuid++, w.sca);
    }
    t_sysDictImageDesc base;
    base.uuidWidth = 8;
    base.scaPresenceWidth = 1;
    base.scaValueWidth = 8;
    t_sysDictImage img;
    std::string error;
    ASSERT_TRUE(b.Write(base, img, &error)) << error;
    ASSERT_TRUE(AttachSys(img.bytes));
    ASSERT_TRUE(BuildSysTree(*t_sysDict::Instance(), *t_sysTree::Instance()));
  }
  // Counts words until every flag is on (all single pinyin characters).
  void MakeLearner() {
    const t_w one = W(u"中", {"zhong"});
    for (int i = 0; i < 100; ++i) (void)m_sw->UpDateSingleWordInfo(one.ids.data(), one.text.data());
    ASSERT_TRUE(m_sw->DoSingleWordUserLearn());
  }
  // Commits context words without the object learning from them.
  void Context(std::initializer_list<const t_w*> words) {
    for (const t_w* w : words) ASSERT_TRUE(Commit(*w));
  }
  // Empties the recent words (a refused commit does).
  void ClearContext() {
    ASSERT_FALSE(m_ca->LearnWord(0, nullptr, nullptr, nullptr, t_contextAwareAdjust::e_learnCommit, false, false));
    ASSERT_EQ(m_ca->GetIndexOfCurPreWord(), t_contextAwareAdjust::sc_nRecent);
    m_sw->GetSpliceInfo();
  }
  int Learn(const t_w& w) { return m_sw->LearnUsrBigramForSingleWordSingle(w.ids.data(), w.text.data()); }

  t_singleWordAdjust* m_sw = nullptr;
};

}  // namespace n_swTest
