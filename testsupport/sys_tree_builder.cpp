#include "testsupport/sys_tree_builder.h"

#include <algorithm>

namespace {

class t_treeFeeder : public t_sysDict::t_recordVisitor {
 public:
  explicit t_treeFeeder(t_sysTree& tree) : m_tree(tree) {}
  void OnRecord(u32 id, const t_sysDict::t_wordInfo& info) override {
    t_pyIDAndOffset e;
    e.m_nSyllableCount = std::min<u16>(info.pyCount, t_pyIDAndOffset::c_nMaxSyllables);
    std::copy(info.pyIds, info.pyIds + e.m_nSyllableCount, e.m_aPyIds);
    e.m_nOffset = id;
    e.m_nFreq = info.freq;
    e.m_nFlag = info.flag;
    (void)m_tree.AddOffsetToTree(e);
  }

 private:
  t_sysTree& m_tree;
};

}  // namespace

bool BuildSysTree(const t_sysDict& dict, t_sysTree& tree) {
  t_treeFeeder feeder(tree);
  if (!dict.WalkRecords(feeder)) return false;
  return tree.WriteTreeToFile();
}
