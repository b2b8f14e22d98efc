// The 26-key correction decision over networks of the sample data: typed
// lines with and without touches at the keys' edges, key by key, give the
// same network (every arc in list order, with the decision's marks, costs and
// shown letters) whether the search skips the subtrees that cannot change the
// decision or walks every path.
#include <gtest/gtest.h>

#include <cstdio>
#include <utility>
#include <string>
#include <vector>

#include "decode/input_adjuster.h"
#include "decode/key_mapping.h"
#include "decode/network_correction.h"
#include "decode/position_correct.h"
#include "decode/py_network.h"
#include "dict/dict_folder_path.h"
#include "dict/py_tree.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/sample_data.h"

namespace {

// Lends the network the real passes, but with the decision of every path.
class t_everyPathPasses final : public t_networkCorrection {
 public:
  explicit t_everyPathPasses(t_KeyMapping* keys) : m_passes(keys) {}
  bool SetKeyMapsByPos(t_heap& scratch) override { return m_passes.SetKeyMapsByPos(scratch); }
  void CreatePosCorrectPyNetwork(t_pyNetwork& net, const t_SplitSegInfo& seg, t_heap& scratch) override {
    m_passes.CreatePosCorrectPyNetwork(net, seg, scratch);
  }
  int CreateKeyCorrectPyNetwork(t_pyNetwork& net, const t_SplitSegInfo& seg, t_heap& scratch,
                                bool cacheOnly) override {
    return m_passes.CreateKeyCorrectPyNetwork(net, seg, scratch, cacheOnly);
  }
  void DepthSearchCorrectArc(t_pyNetwork& net, t_heap& scratch) override {
    m_passes.Interface().DepthSearchCorrectArcEveryPath(scratch, net.GetNodes(), net.GetNodeCount(),
                                                        m_passes.IsPosCorrectThisParse());
  }
  void DepthSearchDigitsCorrectArc(t_pyNetwork& net, t_heap& scratch) override {
    m_passes.DepthSearchDigitsCorrectArc(net, scratch);
  }

 private:
  t_networkCorrectionPasses m_passes;
};

std::string Hex(u32 v) {
  char b[16];
  std::snprintf(b, sizeof(b), "%x", v);
  return b;
}

// Every out-arc of every node in list order, then the order of the in-lists.
std::string Dump(const t_pyNetwork& net) {
  std::string r;
  const t_node* nodes = net.GetNodes();
  if (!nodes) return "no network";
  for (int i = 0; i <= net.GetNodeCount(); ++i) {
    r += "[" + std::to_string(i) + "]";
    for (auto pos = nodes[i].outArcs.GetHeadPos(); const t_arcPy* a = ArcAt(pos); pos = t_heapLink::GetNextPos(pos)) {
      r += " " + std::to_string(a->start) + "-" + std::to_string(a->end) + "/" + std::to_string(a->letterCount) +
           " m" + Hex(a->matchType) + " id" + std::to_string(a->pyIdFirst) + ":" + std::to_string(a->pyIdEnd) +
           " kc";
      for (u8 b : a->keyCorrect.m_aBytes) r += "." + Hex(b);
      r += " k" + std::to_string(a->kept) + " o" + std::to_string(a->onlyReading) + " d" +
           std::to_string(a->deleted) + " s" + std::to_string(a->score16) + " ms" + std::to_string(a->matchScore) +
           " '";
      for (int j = 0; a->text && a->text[j]; ++j) r += static_cast<char>(a->text[j]);
      r += "'";
    }
    r += " <";
    for (auto pos = nodes[i].inArcs.GetHeadPos(); const t_arcPy* a = ArcAt(pos); pos = t_heapLink::GetNextPos(pos))
      r += " " + std::to_string(a->start) + "m" + Hex(a->matchType) + "k" + std::to_string(a->kept);
    r += "\n";
  }
  return r;
}

class t_correctionSearchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ms_provider = new t_memoryDictProvider();
    SetDictBaseProvider(ms_provider);
    if (!ServeSampleData(*ms_provider, "build/data", 20)) return;
    (void)s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/data");
    t_DictFolderPath::ms_szUsrDictFolderPath[0] = 0;
    ms_ok = t_pyTree::GetInstance()->IsLoaded() && t_InputAdjuster::GetInstance() && t_PositionCorrect::GetInstance();
  }
  static void TearDownTestSuite() {
    t_InputAdjuster::DestroyInstance();
    t_PositionCorrect::DestroyInstance();
    t_parameters::DestroyInstance();
    t_DictFolderPath::ms_szSysDictFolderPath[0] = 0;
    SetDictBaseProvider(nullptr);
    delete ms_provider;
    ms_provider = nullptr;
  }
  void SetUp() override {
    if (!ms_ok) GTEST_SKIP() << "no sample data";
  }

  static t_memoryDictProvider* ms_provider;
  static bool ms_ok;
};
t_memoryDictProvider* t_correctionSearchTest::ms_provider = nullptr;
bool t_correctionSearchTest::ms_ok = false;

enum e_touch { TOUCH_CENTRE, TOUCH_LEFT, TOUCH_RIGHT, TOUCH_MIXED };

void Settle(bool pos, e_touch touch, size_t length) {
  t_parameters& p = *t_parameters::GetInstance();
  p.SetKeyboardType(KEYBOARD_26KEY);
  p.SetInputType(INPUT_PINYIN);
  p.Set26KeyCorrect(true);
  p.Set26PosionCorrect(pos);
  t_compInfo& comp = p.GetCompInfoNonConst();
  (void)comp.ResetAll();
  i16 xs[c_nMaxInputUnits], ys[c_nMaxInputUnits];
  u32 seed = static_cast<u32>(length) * 2654435761u;
  for (int i = 0; i < c_nMaxInputUnits; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int r = static_cast<int>((seed >> 16) % 101) - 50;
    xs[i] = static_cast<i16>(touch == TOUCH_LEFT ? -45 : touch == TOUCH_RIGHT ? 45 : touch == TOUCH_MIXED ? r : 0);
    ys[i] = static_cast<i16>(touch == TOUCH_MIXED ? (r * 7) % 50 : 0);
  }
  (void)comp.SetCoordinate(0, c_nMaxInputUnits, xs, ys);
}

std::string ParseDump(t_pyNetwork& net, const std::u16string& line) {
  if (!t_parameters::GetInstance()->SetInputStr(line.c_str())) return "refused";
  net.Clear();
  t_node* nodes = nullptr;
  if (!net.Parse(nullptr, nodes, nullptr)) return "no parse";
  return Dump(net);
}

// One network and its passes.
struct t_rig {
  t_heap pool;
  t_KeyMapping keys{&pool};
  t_pyNetwork net{&pool};
  t_rig() { net.SetKeyMap(&keys); }
};

std::u16string Widen(const std::string& s) {
  std::u16string r;
  for (char c : s) r += static_cast<char16_t>(c);
  return r;
}

TEST_F(t_correctionSearchTest, TypedLinesGiveTheNetworkOfEveryPath) {
  struct Row {
    const char* line;
    std::vector<size_t> lengths;  // the prefixes typed; empty: every one
  } rows[] = {
      {"woaini", {}},
      {"woaoni", {}},
      {"jintiantianq", {}},
      {"jintiantainq", {}},
      {"zhongguoren", {}},
      {"xian'gang", {}},
      {"zhuangzhuangs", {}},
      {"womenyiqiquxuexiaoshangk", {9, 14, 15, 16, 24}},
      {"womenyiqiquxeuxiaoshangk", {15, 24}},
  };
  // Lines of random syllables with a slip here and there.
  const char* syllables[] = {"wo", "men", "shi", "zhong", "guo", "ren", "xue", "xiao", "tian", "qi",
                             "hao", "ma", "de", "le", "zai", "jia", "kan", "shu", "yi", "er"};
  u32 seed = 7;
  auto next = [&seed](u32 n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  std::vector<std::string> randomLines;
  for (int i = 0; i < 12; ++i) {
    std::string l;
    while (l.size() < 6 + next(8)) l += syllables[next(20)];
    if (next(2) && l.size() > 3) std::swap(l[l.size() / 2], l[l.size() / 2 + 1]);
    randomLines.push_back(l);
  }
  t_rig a, b;
  t_networkCorrectionPasses bounded(&a.keys);
  t_everyPathPasses every(&b.keys);
  a.net.SetCorrection(&bounded);
  b.net.SetCorrection(&every);
  int kept = 0;
  auto check = [&](const std::string& line, const std::vector<size_t>& lengths) {
    const std::u16string typed = Widen(line);
    std::vector<size_t> ks = lengths;
    if (ks.empty())
      for (size_t k = 1; k <= typed.size(); ++k) ks.push_back(k);
    for (bool pos : {false, true}) {
      for (e_touch t : {TOUCH_CENTRE, TOUCH_LEFT, TOUCH_RIGHT, TOUCH_MIXED}) {
        for (size_t k : ks) {
          SCOPED_TRACE(line + " " + std::to_string(k) + (pos ? " pos" : "") + " touch " + std::to_string(t));
          Settle(pos, t, k);
          const std::string want = ParseDump(b.net, typed.substr(0, k));
          Settle(pos, t, k);
          const std::string got = ParseDump(a.net, typed.substr(0, k));
          EXPECT_EQ(got, want);
          for (size_t at = got.find(" k1 "); at != std::string::npos; at = got.find(" k1 ", at + 1)) ++kept;
        }
      }
    }
  };
  for (const Row& r : rows) check(r.line, r.lengths);
  for (const std::string& l : randomLines) check(l, {l.size() - 1, l.size()});
  // The rows reach decisions that keep corrections.
  EXPECT_GT(kept, 100);
}

}  // namespace
