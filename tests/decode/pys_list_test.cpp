/*
 * Checks how matches over the nodes of an input are stored as arcs, grouped into bundles under
 * their end node, and how the list decides that a match gives a whole word. The first tests drive
 * a bare list through newPysArc and the adders and look at the resulting chains, pool counts and
 * flags. The fixture then builds a small system dictionary in memory and a tree over it, since the
 * verdict on a system match depends on word flags kept there. Dictionary and parameters are
 * process-wide singletons, so the fixture drops them after each test. Each list relies on a t_heap
 * declared before it, which therefore outlives it.
 */
#include "decode/pys_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dict/dict_folder_path.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "dict/syllable_table.h"
#include "runtime/num_utils.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/sys_dict_writer.h"
#include "testsupport/sys_tree_builder.h"
#include "tests/dict/pinyin_ids.h"

namespace {

// An n_lstring of 16-bit units in the heap.
const u8* Units(t_heap& heap, std::vector<u16> v) {
  // The vector dies when this returns, so an arc has to point at the heap's copy.
  return heap.DupStrToLstr(v.data(), v.size());
}

// The (start, end, count) of every bundle ending at node, in reading order.
std::string Bundles(const t_pysList& list, int node) {
  std::string r;
  for (const t_pysBundle* b = list.GetHead(node); b; b = b->next) {
    int n = 0;
    for (const t_pysArc* a = b->firstArc; a; a = a->next) ++n;
    // The stored count is checked against a walk of the arc chain, so each test that prints
    // bundles also proves the two agree.
    EXPECT_EQ(n, b->count);
    r += "[" + std::to_string(b->start) + "-" + std::to_string(b->end) + "x" + std::to_string(b->count) + "]";
  }
  return r;
}

TEST(t_pysListTest, BundlesGroupConsecutiveMatchesOfOneStart) {
  t_heap heap;
  t_pysList list(4, &heap);
  ASSERT_NE(list.newPysArc(0, 4), nullptr);
  ASSERT_NE(list.newPysArc(0, 4), nullptr);
  ASSERT_NE(list.newPysArc(2, 4), nullptr);
  ASSERT_NE(list.newPysArc(0, 4), nullptr);  // same start as the first, another bundle
  ASSERT_NE(list.newPysArc(1, 2), nullptr);
  // Bundles keep insertion order. The 2-4 arc ends the run of the first two, so the fourth call
  // opens a second 0-4 bundle instead of raising the first to x3.
  EXPECT_EQ(Bundles(list, 4), "[0-4x2][2-4x1][0-4x1]");
  EXPECT_EQ(Bundles(list, 2), "[1-2x1]");
  EXPECT_EQ(list.GetHead(3), nullptr);
  EXPECT_EQ(list.GetTail(3), nullptr);
  const t_pysArc* first = list.GetHead(4)->firstArc;
  EXPECT_EQ(first->length, 4);
  EXPECT_EQ(first->kind, 0u);
  EXPECT_EQ(first->pExtra, nullptr);
  EXPECT_EQ(list.GetTail(4)->start, 0);
  // Three bundles at node 4 and one at node 2, against five arcs: only the second call joined an
  // open bundle.
  EXPECT_EQ(list.GetBundlePool().GetCount(), 4);
  EXPECT_EQ(list.GetArcPool().GetCount(), 5);
}

TEST(t_pysListTest, SpansOutsideTheNetworkAreRefused) {
  t_heap heap;
  t_pysList list(5, &heap);
  const struct {
    // In order: negative start, empty span, reversed span, end past the last node 5, then two
    // spans past the upper limit of 64 nodes.
    int start, end;
  } rows[] = {{-1, 2}, {2, 2}, {3, 1}, {0, 6}, {0, 65}, {64, 65}};
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.start) + "-" + std::to_string(r.end));
    EXPECT_EQ(list.newPysArc(r.start, r.end), nullptr);
  }
  // A refused span must not use up a pool entry.
  EXPECT_EQ(list.GetArcPool().GetCount(), 0);
  // A node count above 64 is held at 64.
  list.clear(200);
  EXPECT_EQ(list.GetNodeCount(), c_nPysMaxNodes);
  // Node 64 is itself a valid end, so 63-64 is the last one-step span that fits.
  EXPECT_NE(list.newPysArc(63, 64), nullptr);
  EXPECT_EQ(list.newPysArc(64, 65), nullptr);
}

TEST(t_pysListTest, AnExhaustedPoolCountsTheAttemptAndLinksNothing) {
  t_heap heap;
  // With room for two arcs, the spans 0-1 and 0-2 succeed and 0-3 fails.
  t_pysList list(3, &heap, 0, /*maxArcs=*/2, /*maxBundles=*/8);
  t_pysArcFields f;
  f.start = 0;
  f.end = 1;
  f.score = 1.0f;
  EXPECT_NE(list.AddPysArcCommon(f), nullptr);
  f.end = 2;
  EXPECT_NE(list.AddPysArcCommon(f), nullptr);
  f.end = 3;
  EXPECT_EQ(list.AddPysArcCommon(f), nullptr);
  // Two stored arcs plus the failed attempt make 3, so this number may exceed the arcs that can be
  // walked.
  EXPECT_EQ(list.GetArcCount(), 3);
  EXPECT_EQ(list.GetHead(3), nullptr);
  // The bundle pool running dry first leaves the node as empty.
  t_pysList tight(3, &heap, 0, 8, 1);
  EXPECT_NE(tight.newPysArc(0, 1), nullptr);
  EXPECT_EQ(tight.newPysArc(0, 2), nullptr);
  EXPECT_EQ(tight.GetHead(2), nullptr);
  // Only one bundle exists and 0-1 holds it. The 0-2 arc needed a second one, while this arc needs
  // none.
  EXPECT_NE(tight.newPysArc(0, 1), nullptr);  // joins the open bundle
  // clear() starts the pools afresh.
  list.clear(3);
  EXPECT_EQ(list.GetArcCount(), 0);
  EXPECT_FALSE(list.HaveElem());
  // f still holds the span 0-3 that was refused before the clear.
  EXPECT_NE(list.AddPysArcCommon(f), nullptr);
}

TEST(t_pysListTest, ClearLeavesEntriesAboveTheNewNodeCountUnread) {
  t_heap heap;
  t_pysList list(6, &heap);
  ASSERT_NE(list.newPysArc(0, 6), nullptr);
  list.clear(3);
  EXPECT_EQ(list.GetHead(6), nullptr);  // outside the node count: not read
  // Node 6 is in range again, and the arc added before the first clear must not reappear there.
  list.clear(6);
  EXPECT_EQ(list.GetHead(6), nullptr);
}

TEST(t_pysListTest, AddersFillTheirFieldsAndTheFlags) {
  t_heap heap;
  t_pysList list(4, &heap);
  t_ResultSt ref{7, 11, 3};
  t_pysArcFields f;
  f.start = 0;
  f.end = 2;
  f.kind = e_pysUsr;
  f.matchType = 0x1;
  f.wordCount = 9;  // not taken by the user adder
  f.stage = 5;      // neither
  f.pExtra = &ref;  // neither
  f.pPyIds = Units(heap, {Py("ni"), Py("hao")});
  f.pPySegments = Units(heap, {1, 2});
  f.score = 0.3f;
  f.score2 = 0.9f;
  f.wordRef = ref;
  f.extIndex = 4;
  f.quantType = e_quantDate;
  const t_pysArc* u = list.AddPysArcForUsr(f);
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->wordCount, 0);
  // f.syllableCount is not set at this point; the 2 matches the two units in the id and segment
  // strings.
  EXPECT_EQ(u->syllableCount, 2);
  EXPECT_EQ(u->stage, 0);
  EXPECT_EQ(u->pExtra, nullptr);
  EXPECT_EQ(u->quantType, 0u);
  EXPECT_EQ(u->extIndex, 4u);
  EXPECT_EQ(u->wordRef.m_nStart, 11);
  EXPECT_EQ(u->prKey, LogPrKey(0.3f));
  EXPECT_EQ(u->prKey2, LogPrKey(0.9f));
  EXPECT_EQ(list.GetMaxPyEnd(), 2);
  EXPECT_TRUE(list.HaveElem());
  // The match stops at node 2 of 4, so it cannot be a whole word.
  EXPECT_FALSE(list.HaveWholeWord());

  f.kind = e_pysSysEmoticon;
  const t_pysArc* e = list.AddPysArcForUsr(f);
  ASSERT_NE(e, nullptr);
  // The same adder treats this kind differently: one word and no syllables, although f still
  // carries a wordCount of 9 and two ids.
  EXPECT_EQ(e->wordCount, 1);
  EXPECT_EQ(e->syllableCount, 0);

  // A letter match scored below 1.0 pays 50 more; it is no pinyin end.
  f.kind = e_pysNumber;
  f.end = 3;
  f.matchType = 0x41;
  f.quantType = e_quantPercent;
  const t_pysArc* c = list.AddPysArcCommon(f);
  ASSERT_NE(c, nullptr);
  // The common adder stores -1 whatever f.stage says (5 here). WholeInputWordRules relies on that
  // value to tell an address from this adder.
  EXPECT_EQ(c->stage, -1);
  EXPECT_EQ(c->prKey, LogPrKey(0.3f) + c_nPysEnOrNumKeyPenalty);
  EXPECT_EQ(c->quantType, static_cast<u32>(e_quantPercent));
  EXPECT_EQ(c->wordRef.m_nCount, 0);
  EXPECT_EQ(list.GetMaxPyEnd(), 2);
  EXPECT_FALSE(list.HaveQuantifiers());  // a percentage is no quantifier
  f.quantType = e_quantDate;
  ASSERT_NE(list.AddPysArcCommon(f), nullptr);
  EXPECT_TRUE(list.HaveQuantifiers());

  // The single character at the last node, corrected: no whole word yet.
  f.end = 4;
  // 0x5 is 0x1 plus the correction bit 0x4. Clearing that bit below is the one change that turns
  // HaveWholeWord on.
  f.matchType = 0x5;
  f.syllableCount = 1;
  ASSERT_NE(list.AddPysArcCommon(f), nullptr);
  EXPECT_TRUE(list.IsSingleCharAtEnd());
  EXPECT_FALSE(list.HaveWholeWord());
  f.matchType = 0x1;
  ASSERT_NE(list.AddPysArcCommon(f), nullptr);
  EXPECT_TRUE(list.HaveWholeWord());
  EXPECT_EQ(list.GetMaxPyEnd(), 4);
}

// The system dictionary of the whole-word rules: "ni hao" has one word that
// may stand alone and one that may not; "wo men" only the latter.
class t_pysListSysTest : public ::testing::Test {
 protected:
  t_pysListSysTest() : m_scope(&m_provider) {
    t_sysDictBuilder b;
    b.AddChar(u'你', Py("ni"), 30);
    b.AddChar(u'好', Py("hao"), 25);
    b.AddChar(u'我', Py("wo"), 20);
    b.AddChar(u'们', Py("men"), 60);
    b.AddWord(u"你好", {Py("ni"), Py("hao")}, 50, c_nSysFlagNotWhole);
    b.AddWord(u"拟好", {Py("ni"), Py("hao")}, 90, 0);
    b.AddWord(u"我们", {Py("wo"), Py("men")}, 75, c_nSysFlagNotWhole);
    t_sysDictImage image;
    // Google Test's ASSERT macros cannot be used in a constructor, so a failure here is recorded
    // and the set-up carries on.
    EXPECT_TRUE(b.Write(t_sysDictImageDesc(), image));
    m_provider.SetFile("lumo_sys.bin", image.bytes);
    (void)s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/sys");
    t_sysDict::Instance()->Reset();
    // Attach needs the image already registered with the provider, and the tree is built from the
    // attached dictionary, so these steps keep this order.
    EXPECT_TRUE(t_sysDict::Instance()->Attach(u"/sys/lumo_sys.bin"));
    EXPECT_TRUE(BuildSysTree(*t_sysDict::Instance(), m_tree));
    m_list.SetSysSources(&m_tree, t_sysDict::Instance());
  }
  ~t_pysListSysTest() override {
    // This body runs before the members are destroyed, so the dictionary goes while its provider
    // and scope still exist.
    t_sysDict::Delete_S();
    // SetTradition changes the shared instance, and the setting would otherwise carry over into
    // later tests.
    t_parameters::DestroyInstance();
    t_DictFolderPath::ms_szSysDictFolderPath[0] = 0;
  }

  // A system match over the words at the node of the syllables.
  const t_pysArc* AddSys(std::vector<u16> pys, int start, int end, u32 bits = 0x1) {
    u32 pos = 0;
    // The position found here supplies both the word count and the stage, and the stage is what
    // later leads from the arc back to its words.
    EXPECT_TRUE(m_tree.SearchNode(pys.data(), static_cast<int>(pys.size()), pos));
    t_pysArcFields f;
    f.start = start;
    f.end = end;
    f.kind = e_pysSys;
    f.matchType = bits;
    f.wordCount = m_tree.GetOffsetNum(pos);
    f.syllableCount = static_cast<int>(pys.size());
    f.stage = static_cast<i32>(pos);
    f.pPyIds = Units(m_heap, pys);
    std::vector<u16> ends;
    // One end position per syllable: two syllables give {1, 2}. The whole-word check compares the
    // number of units with syllableCount.
    for (size_t i = 0; i < pys.size(); ++i) ends.push_back(static_cast<u16>(i + 1));
    f.pPySegments = Units(m_heap, ends);
    f.score = 1.0f;
    return m_list.AddPysArcForSys(f);
  }

  t_memoryDictProvider m_provider;
  // Declared after the provider it points to, so it is destroyed first.
  t_dictBaseProviderScope m_scope;
  t_sysTree m_tree;
  t_heap m_heap;
  t_pysList m_list{2, &m_heap};
};

TEST_F(t_pysListSysTest, ASystemMatchIsWholeOnlyWithAWordThatMayStandAlone) {
  const t_pysArc* wo = AddSys({Py("wo"), Py("men")}, 1, 2);
  ASSERT_NE(wo, nullptr);
  EXPECT_EQ(wo->prKey2, LogPrKey(1.0f));
  // The match reaches the last node, yet its single word carries c_nSysFlagNotWhole.
  EXPECT_FALSE(m_list.IsArcHasUsableSysWord(*wo));
  EXPECT_FALSE(m_list.HaveWholeWord());
  EXPECT_FALSE(m_list.HasWholeInputWord(2));
  const t_pysArc* ni = AddSys({Py("ni"), Py("hao")}, 1, 2);
  ASSERT_NE(ni, nullptr);
  EXPECT_EQ(ni->wordCount, 2);
  // One of the two words is unflagged, and one is enough.
  EXPECT_TRUE(m_list.IsArcHasUsableSysWord(*ni));
  EXPECT_TRUE(m_list.HaveWholeWord());
  EXPECT_TRUE(m_list.HasWholeInputWord(2));
  // No words, or a stage the tree does not hold, give no usable word.
  t_pysArc none{};
  EXPECT_FALSE(m_list.IsArcHasUsableSysWord(none));
  none.wordCount = 3;
  none.stage = 0x7FFFFFF0;
  EXPECT_FALSE(m_list.IsArcHasUsableSysWord(none));
  // The same word count and stage now pass, because the word lookup applies to system matches and
  // not to this kind.
  none.kind = e_pysSymbol;
  EXPECT_TRUE(m_list.IsArcHasUsableSysWord(none));
}

TEST_F(t_pysListSysTest, WholeInputWordRules) {
  t_heap& h = m_heap;
  const u8* seg1 = Units(h, {2});
  const u8 emoticonSimplifiedOnly = 0x08;
  const u8 emoticonAny = 0x00;
  // Rows mostly vary the first one. Bits 0x4, 0x1000 and 0x8000 each reject a user word; 0x20000
  // passes alone but not together with 0x40. The two number rows share 0x2041 and differ only in
  // quantType, which decides between them.
  struct t_row {
    const char* name;
    u32 kind, bits, quant;
    i32 stage;
    int syllables;
    const void* extra;
    bool trad;
    bool whole;
  } rows[] = {
      {"plain user word", e_pysUsr, 0x1, 0, 0, 1, nullptr, false, true},
      {"key corrected", e_pysUsr, 0x5, 0, 0, 1, nullptr, false, false},
      {"past the margin", e_pysUsr, 0x1001, 0, 0, 1, nullptr, false, false},
      {"slide letters", e_pysUsr, 0x20041, 0, 0, 1, nullptr, false, false},
      {"slide syllable", e_pysUsr, 0x20001, 0, 0, 1, nullptr, false, true},
      {"split emoticon", e_pysSplitEmoticon, 0x1, 0, 0, 1, nullptr, false, false},
      {"long word", e_pysUsr, 0x8001, 0, 0, 1, nullptr, false, false},
      {"whole-number reading", e_pysNumber, 0x2041, e_quantWholeNumber, -1, 1, nullptr, false, false},
      {"date", e_pysNumber, 0x2041, e_quantDate, -1, 1, nullptr, false, true},
      {"address from the common adder", e_pysUrl, 0x1, 0, -1, 1, nullptr, false, false},
      {"address with a stage", e_pysUrl, 0x1, 0, 0, 1, nullptr, false, true},
      {"simplified-only emoticon, traditional", e_pysSysEmoticon, 0x1, 0, 0, 1, &emoticonSimplifiedOnly, true, false},
      {"simplified-only emoticon, simplified", e_pysSysEmoticon, 0x1, 0, 0, 1, &emoticonSimplifiedOnly, false, true},
      {"other emoticon, traditional", e_pysSysEmoticon, 0x1, 0, 0, 1, &emoticonAny, true, true},
      {"units differ from syllables", e_pysUsr, 0x1, 0, 0, 2, nullptr, false, false},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    t_pysList list(2, &h);
    // Set for every row because the instance is shared; a traditional row would otherwise affect
    // the next.
    t_parameters::GetInstance()->SetTradition(r.trad);
    t_pysArc* a = list.newPysArc(1, 2);
    ASSERT_NE(a, nullptr);
    // Fields are written straight into the arc, bypassing the adders, so HasWholeInputWord has to
    // judge from the arc itself.
    a->kind = r.kind;
    a->matchType = r.bits;
    a->quantType = r.quant;
    a->stage = r.stage;
    a->syllableCount = r.syllables;
    a->pExtra = r.extra;
    a->pPySegments = seg1;
    EXPECT_EQ(list.HasWholeInputWord(2), r.whole);
  }
  // An extension word counts its ids, not its end positions.
  t_pysList list(2, &h);
  t_pysArc* a = list.newPysArc(0, 2);
  ASSERT_NE(a, nullptr);
  a->kind = e_pysExt;
  a->matchType = 0x1;
  a->syllableCount = 2;
  // One end position against two syllables, the mismatch that rejected the last row. Here the two
  // ids are counted instead, so the word passes.
  a->pPySegments = seg1;
  a->pPyIds = Units(h, {Py("ni"), Py("hao")});
  EXPECT_TRUE(list.HasWholeInputWord(2));
  // No bundle ends at node 1.
  EXPECT_FALSE(list.HasWholeInputWord(1));
}

}  // namespace
