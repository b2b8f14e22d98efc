#include "testsupport/py_tree_writer.h"

#include <algorithm>
#include <map>
#include <set>

#include "dict/py_tree_layout.h"
#include "dict/syllable_table.h"
#include "runtime/byte_writer.h"

using namespace n_pyTreeLayout;

namespace {

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

struct t_node {
  int wholeId = -1;
  int firstId = 0x7FFFFFFF;
  int lastId = -1;
  int count = 0;  // syllables under the prefix
  std::map<char, std::string> children;  // letter -> child prefix
  std::vector<std::pair<u8, std::string>> links;
  size_t offset = 0;
};

}  // namespace

bool WritePyTreeImage(const t_pyTreeImageDesc& layout, std::vector<u8>& out, std::string* error) {
  out.clear();
  if (layout.rowWidth == 0) return Fail(error, "row width 0");
  if (layout.syllables.size() >= c_nMaxNodeOffsets) return Fail(error, "too many syllables");
  std::map<std::string, t_node> nodes;
  nodes[""];
  std::set<std::string> seen;
  for (size_t id = 0; id < layout.syllables.size(); ++id) {
    const std::string& s = layout.syllables[id];
    if (s.empty() || !seen.insert(s).second) return Fail(error, "empty or repeated spelling: " + s);
    if (s.size() + 1 > layout.rowWidth) return Fail(error, "spelling does not fit its row: " + s);
    for (size_t k = 0; k <= s.size(); ++k) {
      const std::string prefix = s.substr(0, k);
      t_node& n = nodes[prefix];
      n.firstId = std::min(n.firstId, static_cast<int>(id));
      n.lastId = std::max(n.lastId, static_cast<int>(id));
      ++n.count;
      if (k < s.size()) n.children[s[k]] = s.substr(0, k + 1);
    }
    nodes[s].wholeId = static_cast<int>(id);
  }
  for (auto& [prefix, n] : nodes) {
    if (n.count > 0 && n.lastId - n.firstId + 1 != n.count)
      return Fail(error, "ids under prefix '" + prefix + "' are not consecutive");
    if (n.wholeId >= 0 && n.wholeId != n.firstId) return Fail(error, "a syllable sorts after a longer one: " + prefix);
    if (n.children.size() > c_nMaxChildren) return Fail(error, "too many children");
  }
  for (const t_pyTreeLink& l : layout.links) {
    if (!nodes.count(l.from) || !nodes.count(l.to)) return Fail(error, "link between unknown prefixes");
    t_node& n = nodes[l.from];
    if (n.links.size() >= c_nMaxLinks) return Fail(error, "more than 3 links at a node");
    n.links.emplace_back(l.rule, l.to);
  }

  // Depth-first order from the root; offsets from the first node.
  std::vector<std::string> order;
  std::vector<std::string> stack = {""};
  while (!stack.empty()) {
    std::string p = stack.back();
    stack.pop_back();
    order.push_back(p);
    const t_node& n = nodes[p];
    for (auto it = n.children.rbegin(); it != n.children.rend(); ++it) stack.push_back(it->second);
  }
  size_t at = 0;
  for (const std::string& p : order) {
    t_node& n = nodes[p];
    n.offset = at;
    at += NodeSize(static_cast<u32>(n.children.size()), static_cast<u32>(n.links.size()));
  }
  if (!order.empty() && nodes[order.back()].offset >= c_nMaxNodeOffsets) return Fail(error, "tree past 16-bit offsets");

  t_byteWriter w;
  w.PutZeros(c_nHeaderSize);
  w.PatchU32(c_nOffVersion, layout.version);
  w.PatchU16(c_nOffRowWidth, layout.rowWidth);
  w.PatchU16(c_nOffIdCount, static_cast<u32>(layout.syllables.size()));
  for (const std::string& s : layout.syllables) {
    for (size_t k = 0; k < layout.rowWidth; ++k) w.PutU16(k < s.size() ? static_cast<u8>(s[k]) : 0);
  }
  for (const std::string& p : order) {
    const t_node& n = nodes[p];
    w.PutU8(MakeNodeFlags(n.wholeId >= 0, static_cast<u32>(n.children.size()), static_cast<u32>(n.links.size())));
    const int first = n.count ? n.firstId : 0;
    const int end = n.count ? n.lastId + 1 : 0;
    w.PutU16(static_cast<u32>(first));
    w.PutU16(static_cast<u32>(end));
    for (const auto& [letter, child] : n.children) {
      w.PutU8(static_cast<u8>(letter));
      w.PutU16(static_cast<u32>(nodes[child].offset));
    }
    for (const auto& [rule, target] : n.links) {
      w.PutU8(rule);
      w.PutU16(static_cast<u32>(nodes[target].offset));
    }
  }
  out = w.Take();
  return true;
}

t_pyTreeImageDesc EnginePyTreeDesc() {
  t_pyTreeImageDesc layout;
  layout.syllables.assign(g_szPinyinSyllable, g_szPinyinSyllable + c_nPinyinSyllableCount);
  return layout;
}

std::vector<t_pyTreeLink> FuzzyPinyinLinks(const std::vector<std::string>& syllables) {
  const std::set<std::string> spelled(syllables.begin(), syllables.end());
  std::vector<t_pyTreeLink> links;
  auto both = [&](const std::string& a, const std::string& b, u8 rule) {
    links.push_back({a, b, rule});
    links.push_back({b, a, rule});
  };
  both("z", "zh", e_fuzzyZZh);
  both("c", "ch", e_fuzzyCCh);
  both("s", "sh", e_fuzzySSh);
  both("n", "l", e_fuzzyNL);
  both("f", "h", e_fuzzyFH);
  both("r", "l", e_fuzzyRL);
  auto endsWith = [](const std::string& s, const char* tail) {
    const size_t n = std::char_traits<char>::length(tail);
    return s.size() > n && s.compare(s.size() - n, n, tail) == 0;
  };
  // In syllable order, so the links come out the same on every build.
  for (const std::string& s : syllables) {
    if (!spelled.count(s + "g")) continue;
    u8 rule = 0;
    if (endsWith(s, "ian")) {
      rule = e_fuzzyIanIang;
    } else if (endsWith(s, "uan")) {
      rule = e_fuzzyUanUang;
    } else if (endsWith(s, "an") || s == "an") {
      rule = e_fuzzyAnAng;
    } else if (endsWith(s, "en") || s == "en") {
      rule = e_fuzzyEnEng;
    } else if (endsWith(s, "in") || s == "in") {
      rule = e_fuzzyInIng;
    }
    if (rule) both(s, s + "g", rule);
  }
  return links;
}
