#include <cstring>

#include "sys_dict_fixture.h"
#include "dict/py_tree_layout.h"
#include "testsupport/py_tree_writer.h"

namespace {

using namespace n_sysDictTest;

class t_pyTreeTest : public t_sysDictFixture {};

TEST_F(t_pyTreeTest, SyllableTableOrder) {
  for (int i = 1; i < c_nPinyinSyllableCount; ++i)
    EXPECT_LT(std::strcmp(g_szPinyinSyllable[i - 1], g_szPinyinSyllable[i]), 0) << i;
  struct {
    const char* s;
    int len;  // -1: the whole string
    int id;
  } rows[] = {{"a", -1, 0},        {"ai", -1, 1},       {"an", -1, 2},   {"jue", -1, 144},
              {"que", -1, 266},    {"xue", -1, 359},    {"zuo", -1, 412}, {"lve", -1, Py("lv") + 1},
              {"lue", -1, -1},     {"zhon", -1, -1},    {"", -1, -1},     {"zhuangg", -1, -1},
              {"zhuangg", 6, Py("zhuang")}, {"a\0\0", 3, -1}};  // a zero is no letter
  for (const auto& r : rows) {
    SCOPED_TRACE(r.s);
    EXPECT_EQ(FindPinyinSyllable(r.s, r.len < 0 ? static_cast<int>(std::strlen(r.s)) : r.len), r.id);
  }
}

TEST_F(t_pyTreeTest, FindsSyllablesAndPrefixes) {
  std::vector<u8> img;
  ASSERT_TRUE(WritePyTreeImage(EnginePyTreeDesc(), img));
  t_pyTree tree;
  ASSERT_TRUE(AttachPy(tree, img));
  EXPECT_EQ(tree.GetSyllableCount(), c_nPinyinSyllableCount);

  const t_pyTree::Node* zh = tree.Find("zh");
  ASSERT_NE(zh, nullptr);
  EXPECT_FALSE(t_pyTree::IsWholeSyllable(zh));
  for (int id = 0; id < c_nPinyinSyllableCount; ++id) {
    const bool under = std::strncmp(g_szPinyinSyllable[id], "zh", 2) == 0;
    EXPECT_EQ(id >= t_pyTree::FirstId(zh) && id < t_pyTree::EndId(zh), under) << g_szPinyinSyllable[id];
  }
  const t_pyTree::Node* zha = tree.Find(u"zha");
  ASSERT_NE(zha, nullptr);
  EXPECT_TRUE(t_pyTree::IsWholeSyllable(zha));
  EXPECT_EQ(t_pyTree::FirstId(zha), Py("zha"));
  EXPECT_EQ(tree.Find("zx"), nullptr);
  EXPECT_EQ(tree.Find(""), tree.Root());
  EXPECT_EQ(tree.Next(zh, 0x161), nullptr);

  // Every syllable is found and spelled back.
  for (u16 id = 0; id < c_nPinyinSyllableCount; ++id) {
    const t_pyTree::Node* n = tree.Find(g_szPinyinSyllable[id]);
    ASSERT_NE(n, nullptr) << id;
    EXPECT_TRUE(t_pyTree::IsWholeSyllable(n));
    EXPECT_EQ(t_pyTree::FirstId(n), id);
    char buf[8];
    ASSERT_TRUE(tree.GetSpelling(id, buf, sizeof(buf)));
    EXPECT_STREQ(buf, g_szPinyinSyllable[id]);
  }
  EXPECT_EQ(tree.GetSpelling(static_cast<u16>(c_nPinyinSyllableCount)), nullptr);
  char small[3];
  EXPECT_FALSE(tree.GetSpelling(Py("zhuang"), small, sizeof(small)));
}

TEST_F(t_pyTreeTest, LinksAndVersions) {
  t_pyTreeImageDesc layout;
  layout.syllables = {"ca", "can", "cha", "chan", "za", "zan", "zha", "zhan"};
  layout.links = {{"zh", "z", 1}, {"z", "zh", 1}, {"zhan", "zan", 0}};
  std::vector<u8> img;
  ASSERT_TRUE(WritePyTreeImage(layout, img));
  t_pyTree tree;
  ASSERT_TRUE(AttachPy(tree, img));
  const t_pyTree::Node* zh = tree.Find("zh");
  ASSERT_EQ(t_pyTree::LinkCount(zh), 1);
  EXPECT_EQ(t_pyTree::LinkRule(zh, 0), 1);
  EXPECT_EQ(tree.LinkTarget(zh, 0), tree.Find("z"));
  EXPECT_EQ(tree.LinkTarget(tree.Find("zhan"), 0), tree.Find("zan"));
  EXPECT_EQ(t_pyTree::LinkRule(tree.Find("zhan"), 0), 0);
  EXPECT_EQ(tree.LinkTarget(zh, 1), nullptr);
  EXPECT_EQ(t_pyTree::FirstId(tree.Find("c")), 0);
  EXPECT_EQ(t_pyTree::EndId(tree.Find("c")), 4);

  struct {
    u32 version;
    t_pyTree::e_refusal refusal;
  } rows[] = {{399999999, t_pyTree::e_refusedVersion},
              {400000000, t_pyTree::e_accepted},
              {609999999, t_pyTree::e_accepted},
              {610000000, t_pyTree::e_refusedVersion}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.version);
    layout.version = r.version;
    ASSERT_TRUE(WritePyTreeImage(layout, img));
    const bool attaches = r.refusal == t_pyTree::e_accepted;
    EXPECT_EQ(AttachPy(tree, img), attaches);
    EXPECT_EQ(tree.GetRefusal(), r.refusal);
    EXPECT_EQ(tree.Find("za") != nullptr, attaches);
    EXPECT_EQ(tree.GetSpelling(0) != nullptr, attaches);
  }
}

TEST_F(t_pyTreeTest, DamagedImagesAreRefusedOrReadSafely) {
  t_pyTreeImageDesc layout;
  layout.rowWidth = 5;
  layout.syllables = {"a", "ai", "ba", "bai", "ban", "bang"};
  layout.links = {{"ban", "bang", 2}};
  std::vector<u8> good;
  ASSERT_TRUE(WritePyTreeImage(layout, good));
  t_pyTree tree;
  ASSERT_TRUE(AttachPy(tree, good));

  // Rows: the header, the spelling rows' terminators, the root node (children
  // a and b; the tree is laid out depth first, so node "a" follows the root).
  using namespace n_pyTreeLayout;
  const u32 width = layout.rowWidth;
  const u32 count = static_cast<u32>(layout.syllables.size());
  const size_t root = TreeOffset(count, width);
  const size_t lastUnitOfRow5 = RowOffset(5, width) + c_nUnitSize * (width - 1);
  const u8 wholeEmpty = MakeNodeFlags(true, 2, 0);
  struct {
    const char* name;
    size_t at;
    u8 value;
    t_pyTree::e_refusal refusal;
  } rows[] = {
      {"version 0", c_nOffVersion + 3, 0, t_pyTree::e_refusedVersion},
      {"row width 0", c_nOffRowWidth, 0, t_pyTree::e_refusedRowWidth},
      {"rows past the image", c_nOffIdCount + 1, 0x40, t_pyTree::e_refusedRowsPastEnd},
      {"a row without terminator", lastUnitOfRow5, 'x', t_pyTree::e_refusedUnterminatedRow},
      {"id range past the count", root + c_nOffEndId, static_cast<u8>(count + 1), t_pyTree::e_refusedIdRange},
      {"id range reversed", root + c_nOffFirstId, static_cast<u8>(count + 1), t_pyTree::e_refusedIdRange},
      {"whole syllable without ids", root, wholeEmpty, t_pyTree::e_refusedEmptyWholeSyllable},
      {"children out of order", root + EntryOffset(1), 'a', t_pyTree::e_refusedChildOrder},
      {"child offset past the tree", root + EntryOffset(0) + c_nOffEntryNode + 1, 0x40,
       t_pyTree::e_refusedNodePastEnd},
      {"too many children", root, MakeNodeFlags(false, c_nMaxChildren, 0), t_pyTree::e_refusedNodePastEnd},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<u8> b = good;
    if (r.refusal == t_pyTree::e_refusedEmptyWholeSyllable) {
      b[root + c_nOffFirstId] = 0;
      b[root + c_nOffFirstId + 1] = 0;
      b[root + c_nOffEndId] = 0;
      b[root + c_nOffEndId + 1] = 0;
    }
    b[r.at] = r.value;
    EXPECT_FALSE(AttachPy(tree, b));
    EXPECT_EQ(tree.GetRefusal(), r.refusal);
    EXPECT_EQ(tree.Find("a"), nullptr);
  }
  for (size_t n = 0; n < good.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(AttachPy(tree, std::vector<u8>(good.begin(), good.begin() + n)));
    EXPECT_NE(tree.GetRefusal(), t_pyTree::e_accepted);
  }
  for (size_t n = 0; n < good.size(); ++n) {
    for (u8 mask : {u8{0xFF}, u8{0x01}, u8{0x80}}) {
      std::vector<u8> b = good;
      b[n] ^= mask;
      if (!AttachPy(tree, b)) continue;
      for (const std::string& s : layout.syllables) {
        const t_pyTree::Node* node = tree.Find(s.c_str());
        if (!node) continue;
        for (int i = 0; i < t_pyTree::LinkCount(node); ++i) (void)tree.LinkTarget(node, i);
        const u16* sp = tree.GetSpelling(t_pyTree::FirstId(node));
        (void)sp;
      }
    }
  }
}

}  // namespace
