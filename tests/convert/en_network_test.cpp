// The English input lent to the syllable network: a parse of English input
// records the English state of the typed segment.
#include "convert/en_interface.h"
#include "decode/key_mapping.h"
#include "decode/py_network.h"
#include "dict/py_tree.h"
#include "en_fixture.h"
#include "runtime/str16.h"
#include "testsupport/en_states_dump.h"
#include "testsupport/py_network_dump.h"
#include "testsupport/py_tree_writer.h"

namespace {

using namespace n_enTest;

class t_enNetworkTest : public t_enFixture {
 protected:
  t_enNetworkTest() : m_keys(&m_pool), m_net(&m_pool), m_en(&m_pool) {
    std::vector<u8> py;
    EXPECT_TRUE(WritePyTreeImage(EnginePyTreeDesc(), py));
    EXPECT_TRUE(m_provider.SetFile("lumo_py.bin", py));
    t_pyTree::DestroyInstance();
    EXPECT_TRUE(t_pyTree::GetInstance()->IsLoaded());
    Serve(Image({{"the", 100}, {"then", 120}, {"he", 10}}, 2));
    EXPECT_EQ(m_en.init(), 1);
    m_net.SetKeyMap(&m_keys);
    m_net.SetEnglish(&m_en);
  }
  ~t_enNetworkTest() override { t_pyTree::DestroyInstance(); }

  t_heap m_pool;
  t_KeyMapping m_keys;
  t_pyNetwork m_net;
  t_enInterface m_en;
};

TEST_F(t_enNetworkTest, EnglishInputRecordsTheSegmentsWords) {
  struct t_row {
    EKeyboardType kb;
    InputType type;
    const char16_t* input;
    std::vector<std::string> first;  // leading words of the state
  };
  const std::vector<t_row> rows = {
      {KEYBOARD_26KEY, INPUT_ENGLISH, u"the", {"the", "then"}},
      {KEYBOARD_9KEY, INPUT_ENGLISH, u"843", {"the"}},
      {KEYBOARD_26KEY, INPUT_PINYIN, u"the", {"the", "then"}},  // English inside Chinese
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(Narrow(r.input, static_cast<int>(std::char_traits<char16_t>::length(r.input))));
    SetKeyboard(r.kb, r.type);
    const int n = static_cast<int>(std::char_traits<char16_t>::length(r.input));
    // English input: the letters are typed in input mode 1.
    if (r.type == INPUT_ENGLISH) {
      ASSERT_EQ(t_parameters::GetInstance()->GetCompInfoNonConst().SetInputMode(0, n, 1), 1);
    }
    ASSERT_EQ(t_parameters::GetInstance()->SetInputStr(r.input), 1);
    m_net.Clear();
    t_node* nodes = nullptr;
    ASSERT_EQ(m_net.Parse(nullptr, nodes, nullptr), 1);
    if (r.type == INPUT_PINYIN) {
      EXPECT_EQ(m_net.ParseForEnInCn(nullptr), 1);
    }
    ASSERT_EQ(m_en.GetStateCount(), 1);
    const t_enInterface::t_enState s = m_en.GetEnStateInfo(0);
    EXPECT_EQ(s.start, 0);
    EXPECT_EQ(s.end, std::char_traits<char16_t>::length(r.input));
    EXPECT_EQ(m_en.CheckENState(), r.type == INPUT_ENGLISH);
    ASSERT_GE(s.wordCount, r.first.size());
    for (size_t i = 0; i < r.first.size(); ++i)
      EXPECT_EQ(Narrow(m_en.GetEnDictWord(s.firstWord + static_cast<int>(i)),
                       m_en.GetEnDictLength(s.firstWord + static_cast<int>(i))),
                r.first[i]);
  }
}

// Pinyin typed key by key through one network and its English input, with
// backspaces, a unit changed in the middle and the board switched, gives
// after every key the network and the English words that a fresh network
// with a fresh English input gives, and the English search is served from
// what the keys before found.
TEST_F(t_enNetworkTest, KeyByKeyEnglishEqualsFreshEnglish) {
  std::vector<t_enDictWriterWord> words = {{"the", 100}, {"then", 120}, {"he", 10}, {"zhong", 300}, {"Zhongguo", 50},
                                           {"shi", 40}, {"shift", 60},  {"ship", 70}, {"Shanghai", 20}, {"women", 90},
                                           {"wo", 30},  {"zh", 5},      {"xian", 44}, {"xiang", 45}, {"xiangzai", 46}};
  Serve(Image(words, 2));
  ASSERT_EQ(m_en.init(), 1);
  const long keptBefore = m_en.GetKeptSearches();
  for (EKeyboardType kb : {KEYBOARD_26KEY, KEYBOARD_26KEY_SP}) {
    for (std::string line : {"zhongguoren", "shanghaishi", "womenxianzai", "theship"}) {
      std::string typed;
      auto check = [&]() {
        SCOPED_TRACE(typed + " on keyboard " + std::to_string(kb));
        SetKeyboard(kb, INPUT_PINYIN);
        ASSERT_EQ(t_parameters::GetInstance()->SetInputStr(Widen(typed).c_str()), 1);
        m_net.Clear();
        t_node* nodes = nullptr;
        ASSERT_EQ(m_net.Parse(nullptr, nodes, nullptr), 1);
        ASSERT_EQ(m_net.ParseForEnInCn(nullptr), 1);
        t_enInterface fresh(&m_pool);
        ASSERT_EQ(fresh.init(), 1);
        ASSERT_EQ(NetworkDump(m_net), FreshNetworkDump(true, &fresh));
        ASSERT_EQ(EnglishStatesDump(m_en), EnglishStatesDump(fresh));
      };
      for (char c : line) {
        typed += c;
        ASSERT_NO_FATAL_FAILURE(check());
        if (typed.size() % 3 == 0) {
          typed.pop_back();
          ASSERT_NO_FATAL_FAILURE(check());
          typed += c;
          ASSERT_NO_FATAL_FAILURE(check());
        }
      }
      typed[typed.size() / 2] = 'a';
      ASSERT_NO_FATAL_FAILURE(check());
    }
  }
  EXPECT_GT(m_en.GetKeptSearches() - keptBefore, 40);
}

}  // namespace
