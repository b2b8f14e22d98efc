/*
 * Exercises a tree that maps sequences of syllable ids to lists of word ids. A tree is filled
 * entry by entry, then written into one block of bytes, and is searchable once that write
 * succeeds; searches give a node position, from which ids are read and the iterators start. The
 * first test fills the shared tree from a dictionary image, while the others build local trees
 * from made-up entries. The last test copies the bytes and the two first-level tables out of a
 * built tree and attaches them to fresh trees, intact and damaged, expecting a particular refusal
 * for each known kind of damage.
 */
#include <string>

#include "sys_dict_fixture.h"
#include "runtime/byte_cursor.h"
#include "runtime/byte_writer.h"
#include "testsupport/sys_dict_writer.h"
#include "testsupport/sys_tree_builder.h"

namespace {

using namespace n_sysDictTest;

// Each id is stored at the current count, which is then raised, so this relies on a new entry
// starting with a count of 0. There is no length check here; callers must stay within the array.
t_pyIDAndOffset Entry(std::initializer_list<u16> ids, u32 word, u16 freq) {
  t_pyIDAndOffset e;
  for (u16 id : ids) e.m_aPyIds[e.m_nSyllableCount++] = id;
  e.m_nOffset = word;
  e.m_nFreq = freq;
  return e;
}

// A tree of made-up entries (word ids stand for themselves).
void BuildTree(t_sysTree& t, std::initializer_list<t_pyIDAndOffset> entries) {
  // All entries have to go in before the write, because a ready tree takes no more. The ASSERT
  // macros return without a value on failure, so the helper must stay void.
  for (const auto& e : entries) ASSERT_TRUE(t.AddOffsetToTree(e));
  ASSERT_TRUE(t.WriteTreeToFile());
  ASSERT_TRUE(t.IsReady());
}

// Looks up a path that the test knows to exist. EXPECT is used because ASSERT cannot appear in a
// function that returns a value.
u32 Node(const t_sysTree& t, std::initializer_list<u16> ids) {
  std::vector<u16> v(ids);
  u32 pos;
  EXPECT_TRUE(t.SearchNode(v.data(), static_cast<int>(v.size()), pos));
  return pos;
}

// The buffer has room for 127 ids, the most a node keeps, so max must not exceed 127. The vector
// is then cut to the count that GetOffset returns.
std::vector<u32> Ids(const t_sysTree& t, u32 pos, int max = 127) {
  std::vector<u32> v(127);
  v.resize(static_cast<size_t>(t.GetOffset(pos, v.data(), max)));
  return v;
}

class t_sysTreeTest : public t_sysDictFixture {};

TEST_F(t_sysTreeTest, WordsOfAReadingComeBestFirst) {
  t_sysDictBuilder b;
  // A smaller number means a more frequent word. 卧门 (210) goes in before 我们 (75), and 们 (60)
  // before 门 (55), so the expected order cannot come from the order of insertion.
  b.AddChar(u'我', Py("wo"), 20);
  b.AddChar(u'卧', Py("wo"), 80);
  b.AddChar(u'们', Py("men"), 60);
  b.AddChar(u'门', Py("men"), 55);
  b.AddWord(u"卧门", Pys({"wo", "men"}), 210);
  b.AddWord(u"我们", Pys({"wo", "men"}), 75);
  b.AddWord(u"我们的", Pys({"wo", "men", "de"}), 120);
  t_sysDictImage img;
  t_sysDictImageDesc unequal;
  unequal.bitsPerChar = {8};  // three width classes named, one given
  EXPECT_FALSE(b.Write(unequal, img));
  // The builder that has just refused a description is used again, so a refusal must leave its
  // words in place.
  ASSERT_TRUE(b.Write(t_sysDictImageDesc(), img));
  ASSERT_TRUE(AttachSys(img.bytes));
  t_sysTree& tree = *t_sysTree::Instance();
  // The tree is built from the attached dictionary, so AttachSys has to come first.
  ASSERT_TRUE(BuildSysTree(*t_sysDict::Instance(), tree));

  // hasChildren says whether a longer reading continues from this one: "wo men" goes on to "wo men
  // de", while "men" starts nothing. A reading that is not in the tree gives no words and no
  // children.
  struct {
    std::vector<const char*> reading;
    std::vector<std::u16string> words;
    bool hasChildren;
  } rows[] = {
      {{"wo", "men"}, {u"我们", u"卧门"}, true},
      {{"wo", "men", "de"}, {u"我们的"}, false},
      {{"men"}, {u"门", u"们"}, false},
      {{"wo"}, {u"我", u"卧"}, true},
      {{"men", "wo"}, {}, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.reading[0]);
    std::vector<u16> ids;
    for (const char* s : r.reading) ids.push_back(Py(s));
    // Through a length-prefixed string, as the engine passes readings.
    t_byteWriter lstr;
    // The prefix counts bytes, not ids: two ids give 4.
    lstr.PutU16(static_cast<u32>(2 * ids.size()));
    for (u16 id : ids) lstr.PutU16(id);
    u32 found[8];
    // Starts as true so that the rows expecting false show that the search really sets it.
    bool hasChildren = true;
    const int n = tree.SearchOffset(lstr.Bytes().data(), found, 8, hasChildren);
    ASSERT_EQ(n, static_cast<int>(r.words.size()));
    EXPECT_EQ(hasChildren, r.hasChildren);
    for (int i = 0; i < n; ++i) {
      t_sysDict::t_wordInfo info;
      // The tree yields only word ids; the dictionary turns each one back into text for the
      // comparison.
      ASSERT_EQ(t_sysDict::Instance()->GetSysWord(found[i], info, INPUT_PINYIN), 1);
      EXPECT_EQ(std::u16string(info.word), r.words[i]);
    }
  }
}

TEST_F(t_sysTreeTest, SearchNodeAndChildWalk) {
  t_sysTree t;
  u32 pos;
  EXPECT_FALSE(t.SearchNode(nullptr, 0, pos));  // not ready
  // A failed search still writes the position, so callers never read a stale one.
  EXPECT_EQ(pos, t_sysTree::c_nNoNode);
  BuildTree(t, {Entry({1, 3}, 13, 0), Entry({1, 7}, 17, 0), Entry({2, 3}, 23, 0), Entry({2, 5}, 25, 0),
                Entry({450}, 4500, 0)});

  const u16 none[] = {0};
  // An empty path is found and means the root, which lies at position 0.
  EXPECT_TRUE(t.SearchNode(none, 0, pos));
  EXPECT_EQ(pos, 0u);
  // Syllable 1 exists, but 5 falls between its children 3 and 7, so the search must fail on the
  // second step rather than settle on a neighbour.
  const u16 missing[] = {1, 5};
  EXPECT_FALSE(t.SearchNode(missing, 2, pos));
  EXPECT_EQ(pos, t_sysTree::c_nNoNode);

  t_sysTree::t_treeIterator it(&t);
  // Children 3 and 7: nothing in [5, 6); [3, 8) walks both, then stops.
  EXPECT_FALSE(it.Begin(Node(t, {1}), 5, 6));
  ASSERT_TRUE(it.Begin(Node(t, {1}), 3, 8));
  EXPECT_EQ(it.PyID(), 3);
  EXPECT_EQ(Ids(t, it.GetChildPos()), (std::vector<u32>{13}));
  ASSERT_TRUE(it.Next());
  EXPECT_EQ(it.PyID(), 7);
  EXPECT_FALSE(it.Next());
  // A failed Next leaves the iterator on the last child it reached.
  EXPECT_EQ(it.PyID(), 7);
  // Children 3 and 5: [5, 6) lands on 5.
  ASSERT_TRUE(it.Begin(Node(t, {2}), 5, 6));
  EXPECT_EQ(it.PyID(), 5);
  // The root's range is clamped to the 451 first-level entries.
  EXPECT_FALSE(it.Begin(0, 3, 450));
  ASSERT_TRUE(it.Begin(0, 3, 0xFFFF));
  EXPECT_EQ(it.PyID(), 450);
  EXPECT_FALSE(it.Begin(0, 451, 0xFFFF));
  ASSERT_TRUE(it.Begin(0, 0, 3));
  EXPECT_EQ(it.PyID(), 1);
  ASSERT_TRUE(it.Next());
  EXPECT_EQ(it.PyID(), 2);
  EXPECT_FALSE(it.Next());  // 450 is outside [0, 3)
}

TEST_F(t_sysTreeTest, SubtreeWalk) {
  t_sysTree t;
  BuildTree(t, {Entry({1, 2}, 12, 0), Entry({1, 2, 3}, 123, 0), Entry({1, 4, 5}, 145, 0), Entry({6}, 6, 0)});
  std::vector<std::vector<u16>> paths;
  t_sysTree::t_subtreeIterator all(0, &t);
  while (all.Next()) {
    u16 ids[32];
    // Writes the syllable ids from the root down to the current node and returns how many there
    // are.
    const int n = all.SetPinYin(ids);
    paths.emplace_back(ids, ids + n);
  }
  // Parents come before their children. {1} and {1, 4} are absent because they only lead to longer
  // readings and hold no word ids, and Next skips such nodes.
  EXPECT_EQ(paths, (std::vector<std::vector<u16>>{{1, 2}, {1, 2, 3}, {1, 4, 5}, {6}}));
  EXPECT_FALSE(all.Next());

  t_sysTree::t_subtreeIterator leaf(Node(t, {1, 2, 3}), &t);
  // The starting node itself is not reported: {1, 2, 3} holds id 123 but has nothing below it. In
  // the same way the walk from {1, 2} yields just {1, 2, 3}.
  EXPECT_FALSE(leaf.Next());
  t_sysTree::t_subtreeIterator one(Node(t, {1, 2}), &t);
  EXPECT_TRUE(one.Next());
  EXPECT_EQ(one.OffsetNum(), 1);
  EXPECT_FALSE(one.Next());

  // A path longer than the walk's stack is not entered, and the walk ends.
  t_sysTree deep;
  t_pyIDAndOffset e;
  // 25 syllables is the longest reading the tree accepts; 26 is refused in a later test.
  e.m_nSyllableCount = 25;
  for (int i = 0; i < 25; ++i) e.m_aPyIds[i] = static_cast<u16>(i);
  e.m_nOffset = 99;
  BuildTree(deep, {e});
  t_sysTree::t_subtreeIterator walk(0, &deep);
  int nodes = 0;
  while (walk.NextNode()) ++nodes;
  // Each node in this chain has a single child, so the number of nodes visited equals the depth
  // reached.
  EXPECT_EQ(nodes, t_sysTree::t_subtreeIterator::c_nMaxLevels - 1);
}

TEST_F(t_sysTreeTest, WordIdsByFrequency) {
  t_sysTree t;
  BuildTree(t, {Entry({9}, 1, 30), Entry({9}, 2, 10), Entry({9}, 3, 20), Entry({9}, 4, 10)});
  const u32 pos = Node(t, {9});
  EXPECT_EQ(t.GetOffsetNum(pos), 4);
  EXPECT_TRUE(Ids(t, pos, 0).empty());
  EXPECT_EQ(Ids(t, pos, 2), (std::vector<u32>{2, 4}));  // equal frequencies keep their order
  EXPECT_EQ(Ids(t, pos), (std::vector<u32>{2, 4, 3, 1}));
  // Adding 16 to this position would wrap a u32 round to 0, so a bounds check must not be fooled
  // by overflow. The next line tries the first position past the end.
  EXPECT_EQ(t.GetChildNum(0xFFFFFFF0u), 0);
  EXPECT_EQ(t.GetOffsetNum(t.GetBuffer().m_nSize), 0);
}

TEST_F(t_sysTreeTest, AFullNodeKeepsItsMostFrequentIds) {
  // 127 ids of frequency 10 + i, then newcomers: better ones push the worst
  // out, worse or equal ones are left out; every id left out is counted.
  t_sysTree t;
  // Frequencies run from 10 for id 0 to 136 for id 126, which fills the node exactly.
  // AddOffsetToTree also returns true when it leaves an id out, so only the counter shows the
  // loss.
  for (u32 i = 0; i < 127; ++i) ASSERT_TRUE(t.AddOffsetToTree(Entry({5, 6}, i, static_cast<u16>(10 + i))));
  EXPECT_EQ(t.GetDroppedIdCount(), 0u);
  ASSERT_TRUE(t.AddOffsetToTree(Entry({5, 6}, 1000, 136)));  // the worst (id 126, 136) is equal: the newcomer goes
  ASSERT_TRUE(t.AddOffsetToTree(Entry({5, 6}, 1001, 500)));  // worse than all
  ASSERT_TRUE(t.AddOffsetToTree(Entry({5, 6}, 1002, 0)));    // best: id 126 goes
  ASSERT_TRUE(t.AddOffsetToTree(Entry({5, 6}, 1003, 10)));   // equal to id 0, better than id 125: id 125 goes
  ASSERT_TRUE(t.AddOffsetToTree(Entry({5}, 50, 1)));         // other nodes are not touched
  // The four are the newcomers 1000 and 1001 and the displaced ids 126 and 125.
  EXPECT_EQ(t.GetDroppedIdCount(), 4u);
  ASSERT_TRUE(t.WriteTreeToFile());
  const std::vector<u32> ids = Ids(t, Node(t, {5, 6}));
  ASSERT_EQ(ids.size(), 127u);
  EXPECT_EQ(ids[0], 1002u);
  EXPECT_EQ(ids[1], 0u);
  EXPECT_EQ(ids[2], 1003u);  // after the earlier id of equal frequency
  // The list is 1002, 0, 1003 and then 1 to 124, which makes 127.
  EXPECT_EQ(ids[126], 124u);
  EXPECT_EQ(Ids(t, Node(t, {5})), (std::vector<u32>{50}));
}

TEST_F(t_sysTreeTest, BuildsThatCannotBeRepresentedFail) {
  {
    SCOPED_TRACE("bad entries are refused alone");
    t_sysTree t;
    t_pyIDAndOffset none, tooLong;
    tooLong.m_nSyllableCount = 26;
    EXPECT_FALSE(t.AddOffsetToTree(none));
    EXPECT_FALSE(t.AddOffsetToTree(tooLong));
    // Syllable ids run from 0 to 450, so 451 is the first one refused.
    EXPECT_FALSE(t.AddOffsetToTree(Entry({1, 451}, 7, 0)));
    EXPECT_TRUE(t.AddOffsetToTree(Entry({1, 450}, 8, 0)));
    // Refused entries are counted but do not spoil the build: the valid entry is still written and
    // found.
    EXPECT_EQ(t.GetRefusedEntryCount(), 3u);
    ASSERT_TRUE(t.WriteTreeToFile());
    EXPECT_EQ(Ids(t, Node(t, {1, 450})), (std::vector<u32>{8}));
    EXPECT_FALSE(t.AddOffsetToTree(Entry({2}, 9, 0)));  // ready: no more entries
  }
  {
    SCOPED_TRACE("more nodes on one level than the queue holds");
    t_sysTree t;
    // Makes 451 * 451 = 203401 second-level nodes. Every add succeeds; it is the write that hits
    // the queue limit.
    for (u16 a = 0; a < 451; ++a)
      for (u16 b = 0; b < 451; ++b) ASSERT_TRUE(t.AddOffsetToTree(Entry({a, b}, 1, 0)));
    EXPECT_FALSE(t.WriteTreeToFile());
    EXPECT_EQ(t.GetBuildError(), t_sysTree::e_buildQueueFull);
    EXPECT_FALSE(t.IsReady());
  }
  {
    SCOPED_TRACE("the arena runs out");
    t_sysTree t;
    bool added = true;
    // Every 127 consecutive ids fill one node: i = 127 moves to {1, 0} and i = 57277 to {0, 1}.
    // The second syllable stays below 175 up to the loop's limit, so no add can fail because of a
    // bad id.
    for (u32 i = 0; added && i < 10000000; ++i)
      added = t.AddOffsetToTree(Entry({static_cast<u16>(i / 127 % 451), static_cast<u16>(i / 127 / 451)}, i, 0));
    EXPECT_FALSE(added);
    EXPECT_EQ(t.GetBuildError(), t_sysTree::e_buildNoMemory);
    // The failed add also rules out a later write, so a partial tree never becomes ready.
    EXPECT_FALSE(t.WriteTreeToFile());
    EXPECT_FALSE(t.IsReady());
  }
}

// ---- the serialised form from outside bytes ----

struct t_serialised {
  // The bytes and both tables belong together, since attaching checks the tables against the
  // bytes. They are owned copies, so a test can damage one without touching the built tree.
  std::vector<u8> bytes;
  std::vector<u32> firstPos, firstIdx;
};

t_serialised Serialise(const t_sysTree& t) {
  t_serialised s;
  s.bytes.assign(t.GetBuffer().m_pData, t.GetBuffer().m_pData + t.GetBuffer().m_nSize);
  s.firstPos.assign(t.GetFirstLevelPos(), t.GetFirstLevelPos() + t_sysTree::c_nFirstLevelCount);
  s.firstIdx.assign(t.GetFirstLevelIndex(), t.GetFirstLevelIndex() + t_sysTree::c_nFirstLevelCount);
  return s;
}

// The size is passed separately so that a shorter prefix can be offered without copying; it must
// not exceed the number of bytes held.
bool Attach(t_sysTree& t, const t_serialised& s, size_t size) {
  return t.AttachSerialized(t_byteSpan{s.bytes.data(), size}, 0, s.firstPos.data(), s.firstIdx.data());
}

// Visits whatever an accepted tree leads to and discards the results: the point is that every read
// stays in bounds. The guard ends the first walk after 100000 nodes should damaged links make it
// very long.
void ExerciseTree(const t_sysTree& t) {
  t_sysTree::t_subtreeIterator walk(0, &t);
  u32 ids[127];
  u16 path[32];
  int guard = 0;
  while (walk.NextNode() && ++guard < 100000) {
    (void)t.GetOffset(walk.GetNode(), ids, 127);
    (void)walk.SetPinYin(path);
  }
  t_sysTree::t_treeIterator it(&t);
  for (bool more = it.Begin(0, 0, 0xFFFF); more; more = it.Next()) {
    t_sysTree::t_treeIterator in(&t);
    for (bool m = in.Begin(it.GetChildPos(), 0, 0xFFFF); m; m = in.Next()) (void)t.GetOffset(in.GetChildPos(), ids, 127);
  }
}

TEST_F(t_sysTreeTest, SerialisedTreeIsVerifiedWhenAttached) {
  t_sysTree built;
  BuildTree(built, {Entry({1, 2}, 12, 5), Entry({1, 2, 3}, 123, 0), Entry({1, 4}, 14, 0), Entry({6}, 6, 1),
                    Entry({6}, 66, 0), Entry({400, 1}, 4001, 0)});
  const t_serialised s = Serialise(built);

  t_sysTree copy;
  ASSERT_TRUE(Attach(copy, s, s.bytes.size()));
  EXPECT_EQ(Ids(copy, Node(copy, {6})), (std::vector<u32>{66, 6}));
  EXPECT_EQ(Ids(copy, Node(copy, {400, 1})), (std::vector<u32>{4001}));
  EXPECT_EQ(copy.GetRefusal(), t_sysTree::e_accepted);
  // A tree that is already ready refuses a second attach, even of the same good bytes.
  EXPECT_FALSE(Attach(copy, s, s.bytes.size()));
  EXPECT_EQ(copy.GetRefusal(), t_sysTree::e_refusedReady);
  t_sysTree none;
  EXPECT_FALSE(none.AttachSerialized(t_byteSpan{}, 0, s.firstPos.data(), s.firstIdx.data()));
  EXPECT_EQ(none.GetRefusal(), t_sysTree::e_refusedNoBytes);

  // The root's first two child entries, as the rows below damage them.
  using namespace n_sysTreeLayout;
  // The root record starts at byte 0, so its entry offsets index the bytes directly. The first two
  // children are syllables 1 and 6.
  const u32 child0 = ReadLe32(s.bytes.data() + ChildEntryOffset(0));
  const u32 child1 = ReadLe32(s.bytes.data() + ChildEntryOffset(1));
  struct {
    const char* name;
    void (*damage)(t_serialised&, u32 child0, u32 child1);
    t_sysTree::e_refusal refusal;
  } rows[] = {
      {"children out of order",
       [](t_serialised& d, u32 c0, u32 c1) {
         // Gives the second child the id of the first while keeping its own position. Equal ids
         // must be refused too: the order is strictly ascending.
         StoreLe32(d.bytes.data() + ChildEntryOffset(1), MakeChildEntry(ChildEntryId(c0), ChildEntryPos(c1)));
       },
       t_sysTree::e_refusedChildOrder},
      {"child past the next free record",
       [](t_serialised& d, u32 c0, u32) {
         StoreLe32(d.bytes.data() + ChildEntryOffset(0), MakeChildEntry(ChildEntryId(c0), ChildEntryPos(c0) + c_nEntrySize));
       },
       t_sysTree::e_refusedChildPosition},
      {"first syllable id 451",
       [](t_serialised& d, u32 c0, u32) {
         // The next child is still 6, so the order is broken as well; the expected refusal
         // requires the id to be checked first.
         StoreLe32(d.bytes.data() + ChildEntryOffset(0),
                   MakeChildEntry(static_cast<u32>(t_sysTree::c_nFirstLevelCount), ChildEntryPos(c0)));
       },
       t_sysTree::e_refusedRootChildId},
      {"a byte after the last record", [](t_serialised& d, u32, u32) { d.bytes.push_back(0); },
       t_sysTree::e_refusedTrailingBytes},
      {"last record cut short", [](t_serialised& d, u32, u32) { d.bytes.pop_back(); },
       t_sysTree::e_refusedRecordPastEnd},
      {"root with more children than records", [](t_serialised& d, u32, u32) {
         // Keeps the id count and raises only the child count, so the root's own record would
         // reach beyond the bytes.
         const u16 h = ReadLe16(d.bytes.data());
         StoreLe16(d.bytes.data(), MakeHeader(c_nMaxChildren, HeaderIds(h)));
       },
       t_sysTree::e_refusedRecordPastEnd},
      {"first-level position table", [](t_serialised& d, u32, u32) { d.firstPos[6] += c_nEntrySize; },
       t_sysTree::e_refusedFirstLevelPos},
      {"first-level index table", [](t_serialised& d, u32, u32) { d.firstIdx[6] += 1; },
       t_sysTree::e_refusedFirstLevelIndex},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // Each row damages a new copy, so the faults do not add up.
    t_serialised d = s;
    r.damage(d, child0, child1);
    t_sysTree t;
    EXPECT_FALSE(Attach(t, d, d.bytes.size()));
    EXPECT_EQ(t.GetRefusal(), r.refusal);
    EXPECT_FALSE(t.IsReady());
  }

  for (size_t n = 0; n < s.bytes.size(); ++n) {
    SCOPED_TRACE(n);
    t_sysTree t;
    EXPECT_FALSE(Attach(t, s, n));
    EXPECT_NE(t.GetRefusal(), t_sysTree::e_accepted);
  }
  // Some flips, such as one inside a word id, can leave a well-formed tree, so acceptance is not
  // judged here. Whatever is accepted must still be walkable.
  for (size_t n = 0; n < s.bytes.size(); ++n) {
    for (u8 mask : {u8{0xFF}, u8{0x01}, u8{0x80}}) {
      t_serialised d = s;
      d.bytes[n] ^= mask;
      t_sysTree t;
      if (Attach(t, d, d.bytes.size())) ExerciseTree(t);
    }
  }
}

}  // namespace
