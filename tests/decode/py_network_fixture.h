// Shared set-up of the syllable network tests: the engine's letter tree
// (with the fuzzy links a test gives) served as the system folder's
// lumo_py.bin, the settings for one input, and a readable form of the arcs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "decode/key_mapping.h"
#include "decode/py_network.h"
#include "dict/dict_folder_path.h"
#include "dict/py_tree.h"
#include "dict/syllable_table.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/py_network_dump.h"
#include "testsupport/py_tree_writer.h"

namespace n_pyNetworkTest {

inline i16 Py(const char* s) {
  const int id = FindPinyinSyllable(s, static_cast<int>(std::char_traits<char>::length(s)));
  EXPECT_GE(id, 0) << s;
  return static_cast<i16>(id);
}

inline std::string Narrow(const u16* s) {
  std::string r;
  for (; s && *s; ++s) r += *s < 0x80 ? static_cast<char>(*s) : '?';
  return r;
}

// Fuzzy bit 0: z / zh and s / sh (both ways); bit 1: fan / fang.
inline std::vector<t_pyTreeLink> TestLinks() {
  return {{"z", "zh", 1}, {"zh", "z", 1}, {"s", "sh", 1}, {"sh", "s", 1}, {"fan", "fang", 2}};
}

class t_pyNetworkFixture : public ::testing::Test {
 protected:
  t_pyNetworkFixture() : m_scope(&m_provider), m_keys(&m_pool), m_net(&m_pool) {
    t_pyTreeImageDesc desc = EnginePyTreeDesc();
    desc.links = TestLinks();
    std::vector<u8> img;
    EXPECT_TRUE(WritePyTreeImage(desc, img));
    EXPECT_TRUE(m_provider.SetFile("lumo_py.bin", img));
    (void)s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/sys");
    t_pyTree::DestroyInstance();
    EXPECT_TRUE(t_pyTree::GetInstance()->IsLoaded());
    m_net.SetKeyMap(&m_keys);
  }
  ~t_pyNetworkFixture() override {
    t_pyTree::DestroyInstance();
    t_DictFolderPath::ms_szSysDictFolderPath[0] = 0;
    t_parameters::DestroyInstance();
  }

  // Lays the input into the settings: one input-mode digit per unit ("" for
  // all 0), keyboard, input type and fuzzy bits.
  static void SetInput(const std::u16string& input, EKeyboardType kb = KEYBOARD_26KEY, u32 fuzzy = 0,
                       const std::string& modes = "", InputType type = INPUT_PINYIN) {
    t_parameters& p = *t_parameters::GetInstance();
    p.SetKeyboardType(kb);
    p.SetInputType(type);
    p.SetFuzzyInfo(fuzzy);
    t_compInfo& comp = p.GetCompInfoNonConst();
    (void)comp.ResetAll();
    // Runs of one mode are set together, so symbol runs know their length.
    for (size_t i = 0; i < modes.size();) {
      size_t j = i;
      while (j < modes.size() && modes[j] == modes[i]) ++j;
      EXPECT_EQ(comp.SetInputMode(static_cast<int>(i), static_cast<int>(j), static_cast<u32>(modes[i] - '0')), 1);
      i = j;
    }
    ASSERT_EQ(p.SetInputStr(input.c_str()), 1);
  }

  static void AddFilter(u16 first, u16 end, u8 start, u8 stop, u32 flags, const std::u16string& text) {
    t_SyllableFilterInfo f;
    f.m_nFirstId = first;
    f.m_nEndId = end;
    f.m_nStart = start;
    f.m_nEnd = stop;
    f.m_uFlags = flags;
    (void)s_strncpy16(f.m_szText, text.c_str(), static_cast<int>(text.size()));
    ASSERT_EQ(t_parameters::GetInstance()->GetCompInfoNonConst().SetSyllableFilter(f), 1);
  }

  int Parse(t_alternativePySeam* alt = nullptr) {
    m_net.Clear();
    t_node* nodes = nullptr;
    const int r = m_net.Parse(nullptr, nodes, alt);
    if (r) {
      EXPECT_EQ(nodes, m_net.GetNodes());
    }
    return r;
  }

  // The arcs in the out-lists, each "start-end:text", syllable arcs only
  // unless all; sorted.
  std::vector<std::string> Arcs(bool all = false) const {
    std::vector<std::string> r;
    const t_node* nodes = m_net.GetNodes();
    for (int i = 0; nodes && i <= m_net.GetNodeCount(); ++i) {
      for (auto pos = nodes[i].outArcs.GetHeadPos(); const t_arcPy* a = ArcAt(pos); pos = t_heapLink::GetNextPos(pos)) {
        if (!all && a->pyIdFirst > static_cast<i16>(c_nMaxPinyinId)) continue;
        r.push_back(std::to_string(a->start) + "-" + std::to_string(a->end) + ":" + Narrow(a->text));
      }
    }
    std::sort(r.begin(), r.end());
    return r;
  }
  bool HasArc(const std::string& arc, bool all = false) const {
    const std::vector<std::string> v = Arcs(all);
    return std::find(v.begin(), v.end(), arc) != v.end();
  }
  // The first arc start -> end whose ids hold id; null when none.
  const t_arcPy* FindArc(int start, int end, int id) const {
    const t_node* nodes = m_net.GetNodes();
    if (!nodes || start < 0 || start > m_net.GetNodeCount()) return nullptr;
    for (auto pos = nodes[start].outArcs.GetHeadPos(); const t_arcPy* a = ArcAt(pos); pos = t_heapLink::GetNextPos(pos))
      if (a->end == end && a->HoldsId(id)) return a;
    return nullptr;
  }
  // CheckPyInNetWork over syllables ending at the given nodes.
  bool Reads(const std::vector<i16>& ids, const std::vector<u16>& ends) const {
    std::vector<u8> a(2 + 2 * ids.size()), b(2 + 2 * ends.size());
    a[0] = static_cast<u8>(2 * ids.size());
    b[0] = static_cast<u8>(2 * ends.size());
    for (size_t i = 0; i < ids.size(); ++i) {
      a[2 + 2 * i] = static_cast<u8>(ids[i] & 0xFF);
      a[3 + 2 * i] = static_cast<u8>(static_cast<u16>(ids[i]) >> 8);
    }
    for (size_t i = 0; i < ends.size(); ++i) {
      b[2 + 2 * i] = static_cast<u8>(ends[i] & 0xFF);
      b[3 + 2 * i] = static_cast<u8>(ends[i] >> 8);
    }
    return m_net.CheckPyInNetWork(a.data(), b.data());
  }

  t_memoryDictProvider m_provider;
  t_dictBaseProviderScope m_scope;
  t_heap m_pool;
  t_KeyMapping m_keys;
  t_pyNetwork m_net;
};

}  // namespace n_pyNetworkTest
