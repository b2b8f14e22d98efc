/*
 * Hand-built networks with known costs are put through the correction searches, and the marks the
 * searches leave on the arcs are checked. The fixture writes a small language model to an
 * in-memory dictionary and loads it into the input adjuster singleton; Build then sets the input
 * and keyboard parameters and turns arc descriptions into linked arcs. A search compares paths
 * with corrections against plain ones and writes its verdict into the arcs themselves, so a
 * network must be built again before each run. Cost conversion and prefix ids are checked
 * directly, and a randomized test compares the search with a walk of every path.
 */
#include "decode/correct_interface.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "decode/input_adjuster.h"
#include "decode/usr_correct.h"
#include "dict/dict_folder_path.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"
#include "testsupport/input_adjuster_writer.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/temp_dir.h"

namespace {

using namespace n_corLayout;

// Syllable ids of the hand-built networks and their unigram costs.
constexpr i16 c_nPlain = 10;   // 100
constexpr i16 c_nPlain2 = 11;  // 100
constexpr i16 c_nKey = 20;     // 0
constexpr i16 c_nKey2 = 21;    // 0
constexpr i16 c_nPos = 30;     // 0
constexpr u32 c_nModelIds = 64;
constexpr u8 c_nPlainCost = 100;

// One arc of a hand-built network.
struct t_arcDesc {
  // Node indexes: the arc covers the typed units from start up to, but not including, end. An arc
  // from 0 to 2 spans the whole input of a two-node network.
  int start, end;
  i16 id;
  u32 flags;
  // Cost of the correction itself, on the same scale as the syllable costs. Build stores it,
  // together with type, just for arcs flagged as key corrections; on other arcs both are ignored.
  i16 cost = 0;
  e_adjustType type = ADJUST_SUB;
  // A probability scaled by 10000: the default is 1.0, and 20 stands for 0.002, the point at which
  // the position term jumps to 255.
  u16 score16 = 10000;
  const char* text = "";
  i16 idEnd = 0;  // 0: id + 1
};

class CorrectInterface : public ::testing::Test {
 protected:
  // The singleton may still hold another test's model, so it is destroyed before GetInstance,
  // which then has to load the image written here. Both folder paths must be set by that time.
  CorrectInterface() : m_scope(&m_provider) {
    (void)s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/sys");
    const std::u16string usr = m_usr.Path16("");
    (void)s_strcpy16(t_DictFolderPath::ms_szUsrDictFolderPath, usr.c_str());
    // All bigrams cost 0 and so do the unigrams, except ids 10, 11 and 19 at 100. A path therefore
    // costs its plain syllables plus its correction costs, and margins can be read straight off a
    // row: a key arc of cost 64 against one plain arc is 100 - 64, a win by 36. Id 19 is expensive
    // for the row where a plain range starts just below the key id.
    t_corImageDesc d;
    d.pyCount = c_nModelIds;
    d.blocks[COR_BLOCK_UNIGRAM].assign(c_nModelIds, 0);
    d.blocks[COR_BLOCK_UNIGRAM][c_nPlain] = c_nPlainCost;
    d.blocks[COR_BLOCK_UNIGRAM][c_nPlain2] = c_nPlainCost;
    d.blocks[COR_BLOCK_UNIGRAM][c_nKey - 1] = c_nPlainCost;
    d.blocks[COR_BLOCK_BIGRAM].assign(size_t{c_nModelIds} * c_nModelIds, 0);
    d.blocks[COR_BLOCK_IDS] = TripleTable(0);
    d.blocks[COR_BLOCK_ERR9] = Err9Table(0);
    EXPECT_TRUE(m_provider.SetFile("lumo_cor.bin", WriteCorImage(d)));
    t_InputAdjuster::DestroyInstance();
    EXPECT_NE(t_InputAdjuster::GetInstance(), nullptr);
  }
  // The body runs before any member is destroyed, so the singletons go while the provider, its
  // scope and the temporary folder still exist. Emptying the paths and dropping the parameters
  // keeps settings from reaching the next test.
  ~CorrectInterface() override {
    t_InputAdjuster::DestroyInstance();
    t_UsrCorrect::DestroyInstance();
    t_DictFolderPath::ms_szSysDictFolderPath[0] = 0;
    t_DictFolderPath::ms_szUsrDictFolderPath[0] = 0;
    t_parameters::DestroyInstance();
  }

  // A network of nodeCount nodes over an input of as many letters.
  t_node* Build(int nodeCount, const std::vector<t_arcDesc>& arcs, EKeyboardType kb = KEYBOARD_26KEY) {
    // The parameters are part of the search's input, not just the nodes: the keyboard, the
    // matching correction switch, the typed string and the node count all have to agree with the
    // network. The typed string is "ab" for two nodes on 26 keys and "23" on nine keys.
    t_parameters& p = *t_parameters::GetInstance();
    p.SetKeyboardType(kb);
    p.SetInputType(INPUT_PINYIN);
    p.Set26KeyCorrect(kb == KEYBOARD_26KEY);
    p.Set9KeyCorrect(kb == KEYBOARD_9KEY);
    (void)p.GetCompInfoNonConst().ResetAll();
    std::u16string input;
    for (int i = 0; i < nodeCount; ++i) input += static_cast<char16_t>(kb == KEYBOARD_9KEY ? u'2' + i % 8 : u'a' + i % 26);
    EXPECT_EQ(p.SetInputStr(input.c_str()), 1);
    p.SetPynetNodeCount(static_cast<u32>(nodeCount));
    // Nodes, arcs and texts all live in m_heap, so the reset ends the previous network and m_arcs
    // must be emptied with it. Pointers kept from an earlier Build must not be used.
    m_heap.Reset();
    m_arcs.clear();
    // One node more than there are letters, since an arc over the last letter ends at index
    // nodeCount. Alloc hands out raw memory, hence the placement new for each node.
    t_node* nodes = static_cast<t_node*>(m_heap.Alloc(sizeof(t_node) * static_cast<size_t>(nodeCount + 1)));
    for (int i = 0; i <= nodeCount; ++i) new (&nodes[i]) t_node();
    for (const t_arcDesc& a : arcs) {
      t_arcPy proto;
      proto.start = a.start;
      proto.end = a.end;
      proto.letterCount = a.end - a.start;
      proto.matchType = a.flags;
      proto.pyIdFirst = a.id;
      proto.pyIdEnd = a.idEnd ? a.idEnd : static_cast<i16>(a.id + 1);
      proto.score = proto.matchScore = 1.0f;
      proto.score16 = a.score16;
      if (a.flags & (ARC_KEY_CORRECT | ARC_9KEY_CORRECT))
        proto.keyCorrect = t_KeyCorrectInfo::Make('x', a.type, static_cast<unsigned>(a.start), a.cost,
                                                  (a.flags & ARC_CORRECT_CACHED) != 0);
      // The copy runs through index n and so takes the terminator along. The text has to be a
      // writable copy in the heap, because the search rewrites the text of a position arc it
      // keeps.
      const size_t n = std::char_traits<char>::length(a.text);
      proto.text = static_cast<u16*>(m_heap.Alloc(sizeof(u16) * (n + 1)));
      for (size_t i = 0; i <= n; ++i) proto.text[i] = static_cast<u8>(a.text[i]);
      // m_arcs follows the order of the descriptions, which lets the tests address an arc by its
      // index in the row.
      m_arcs.push_back(NewLinkedArc(&m_heap, nodes, proto, false));
    }
    return nodes;
  }

  t_memoryDictProvider m_provider;
  t_dictBaseProviderScope m_scope;
  t_tempDir m_usr{"vd_correct_interface"};
  t_heap m_heap;
  std::vector<t_arcPy*> m_arcs;
  t_CorrectInterface m_ci;
};

constexpr u32 W = ARC_WHOLE;
constexpr u32 K = ARC_WHOLE | ARC_KEY_CORRECT;
constexpr u32 POS = ARC_WHOLE | ARC_WEAK_KEY;

// The single-correction rows pin both sides of a limit: a win by 36 is kept but not past the
// margin, 37 is. Two corrections on one path need more: 100 - (30 + 30) = 40 is dropped, 100 - (30
// + 25) = 45 is kept. With position correction on, a substitution must win by 21 and an insertion
// gets by with 5. A cached arc is not kept here even at a win of 100, unlike on nine keys.
TEST_F(CorrectInterface, TwentySixKeyMargins) {
  struct Row {
    const char* name;
    std::vector<t_arcDesc> arcs;  // arcs 0 .. ; the checked arcs are listed in `checked`
    bool posOn;
    std::vector<int> checked;
    // In turn: the arc survives, its win is past the margin, the input has no plain reading from
    // start to end, and a plain arc's id range already contains the corrected id. For the last,
    // the plain range 19 to 21 (end excluded) holds key id 20.
    bool kept, sure, onlyReading, covered;
  } rows[] = {
      {"wins by 36", {{0, 2, c_nPlain, W}, {0, 2, c_nKey, K, 64}}, false, {1}, true, false, false, false},
      {"wins by 37", {{0, 2, c_nPlain, W}, {0, 2, c_nKey, K, 63}}, false, {1}, true, true, false, false},
      {"a tie", {{0, 2, c_nPlain, W}, {0, 2, c_nKey, K, 100}}, false, {1}, false, false, false, false},
      {"from the cache", {{0, 2, c_nPlain, W}, {0, 2, c_nKey, K | ARC_CORRECT_CACHED, 0}}, false, {1}, false, false,
       false, false},
      {"no plain reading", {{0, 1, c_nPlain, W}, {0, 2, c_nKey, K, 0}}, false, {1}, true, true, true, false},
      {"covered by a plain range", {{0, 2, c_nKey - 1, W, 0, ADJUST_SUB, 10000, "", c_nKey + 1}, {0, 2, c_nKey, K, 50}},
       false, {1}, true, true, false, true},
      {"two corrections by 40", {{0, 2, c_nPlain, W}, {0, 1, c_nKey, K, 30}, {1, 2, c_nKey2, K, 30}}, false, {1, 2},
       false, false, false, false},
      {"two corrections by 45, stored 41 worse", {{0, 2, c_nPlain, W}, {0, 1, c_nKey, K, 30}, {1, 2, c_nKey2, K, 25}},
       false, {1, 2}, true, false, false, false},
      {"two corrections by 80", {{0, 2, c_nPlain, W}, {0, 1, c_nKey, K, 10}, {1, 2, c_nKey2, K, 10}}, false, {1, 2},
       true, true, false, false},
      {"position on: substitution by 20", {{0, 2, c_nPlain, W}, {0, 2, c_nKey, K, 80}}, true, {1}, false, false,
       false, false},
      {"position on: substitution by 21", {{0, 2, c_nPlain, W}, {0, 2, c_nKey, K, 79}}, true, {1}, true, false,
       false, false},
      {"position on: insertion by 5", {{0, 2, c_nPlain, W}, {0, 2, c_nKey, K, 95, ADJUST_INS}}, true, {1}, true, false,
       false, false},
      {"a plain path below 0.002 still reads the input", {{0, 1, c_nPlain, W}, {1, 2, c_nPlain2, W}, {0, 2, c_nKey, K, 0}},
       false, {2}, true, true, false, false},
  };
  for (Row& r : rows) {
    SCOPED_TRACE(r.name);
    t_node* nodes = Build(2, r.arcs);
    // Picks out the last row, the one with three arcs whose second starts at node 1. Its plain
    // path drops to 0.001, below 0.002, yet still counts as a reading, so onlyReading must stay
    // false.
    if (r.arcs.size() == 3 && r.arcs[1].start == 1) m_arcs[1]->matchScore = 0.001f;
    t_heap scratch(&m_heap);
    m_ci.DepthSearchCorrectArc(scratch, nodes, 2, r.posOn);
    for (int i : r.checked) {
      const t_arcPy* a = m_arcs[static_cast<size_t>(i)];
      EXPECT_EQ(a->kept != 0, r.kept) << "arc " << i;
      EXPECT_EQ(a->Has(ARC_CORRECT_PAST_MARGIN), r.sure) << "arc " << i;
      EXPECT_EQ(a->onlyReading != 0, r.onlyReading) << "arc " << i;
      EXPECT_EQ((a->keyCorrect.m_aBytes[4] & t_CorrectInterface::c_nCoveredBit) != 0, r.covered) << "arc " << i;
    }
  }
}

// The position arc carries the intended text "sb" while the typed input is "ab". When it is kept,
// its text becomes the typed "ab" and the typed 'a' is recorded as a substitution at position 0;
// when it is dropped, the text stays as it was. At score16 20 the position term of 255 outweighs
// the plain path's 100, and against a plain path of cost 0 there is nothing to win.
TEST_F(CorrectInterface, PositionPathsAreKeptAndMarked) {
  struct Row {
    const char* name;
    i16 plainCost;  // the plain arc's cost through its id
    u16 score16;
    bool kept, sure;
    const char* text;
  } rows[] = {
      {"wins by 100", c_nPlain, 10000, true, true, "ab"},
      {"a likely neighbour", c_nPlain, 9000, true, true, "ab"},
      {"probability 0.002 adds 255", c_nPlain, 20, false, false, "sb"},
      {"no win over a cheap plain path", c_nPos, 10000, false, false, "sb"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    t_node* nodes = Build(2, {{0, 2, r.plainCost, W}, {0, 2, c_nPos, POS, 0, ADJUST_SUB, r.score16, "sb"}});
    t_heap scratch(&m_heap);
    m_ci.DepthSearchCorrectArc(scratch, nodes, 2, true);
    const t_arcPy* a = m_arcs[1];
    EXPECT_EQ(a->kept != 0, r.kept);
    EXPECT_EQ(a->Has(ARC_CORRECT_PAST_MARGIN), r.sure);
    u16 want[4] = {static_cast<u16>(r.text[0]), static_cast<u16>(r.text[1]), 0};
    EXPECT_EQ(s_strcmp16(a->text, want), 0);
    if (r.kept) {
      EXPECT_EQ(a->keyCorrect.Key(), 'a');
      EXPECT_EQ(a->keyCorrect.Type(), ADJUST_SUB);
      EXPECT_EQ(a->keyCorrect.Pos(), 0);
      EXPECT_EQ(a->keyCorrect.m_aBytes[4], t_CorrectInterface::c_nAlsoPosBit);
    }
  }
}

// An arc that leaves node 15 is not considered, whereas one that starts at node 0 is judged even
// though it ends at node 20, past the cap.
TEST_F(CorrectInterface, OnlyTheFirstFifteenNodesAreSearched) {
  // Past the cap the key arc would be the only reading of the whole input.
  t_node* nodes = Build(20, {{0, 15, c_nPlain, W}, {15, 20, c_nKey, K, 0}, {0, 20, c_nKey2, K, 50}});
  t_heap scratch(&m_heap);
  m_ci.DepthSearchCorrectArc(scratch, nodes, 20, false);
  EXPECT_EQ(m_arcs[1]->kept, 0);
  EXPECT_EQ(m_arcs[2]->kept, 1);
  EXPECT_TRUE(m_arcs[2]->Has(ARC_CORRECT_PAST_MARGIN));
}

// The limits differ from those of 26 keys: a win by 30 is dropped, 31 is kept, and 51 is also past
// the margin. A transposition needs a win of just 1, and a cached correction is kept even when it
// costs 110 against 100.
TEST_F(CorrectInterface, NineKeyMargins) {
  constexpr u32 K9 = ARC_WHOLE | ARC_9KEY_CORRECT;
  struct Row {
    const char* name;
    std::vector<t_arcDesc> arcs;
    bool kept, sure;
  } rows[] = {
      {"wins by 30", {{0, 2, c_nPlain, W}, {0, 2, c_nKey, K9, 70}}, false, false},
      {"wins by 31", {{0, 2, c_nPlain, W}, {0, 2, c_nKey, K9, 69}}, true, false},
      {"wins by 51", {{0, 2, c_nPlain, W}, {0, 2, c_nKey, K9, 49}}, true, true},
      {"a transposition by 1", {{0, 2, c_nPlain, W}, {0, 2, c_nKey, K9, 99, ADJUST_TRA}}, true, false},
      {"from the cache, losing", {{0, 2, c_nPlain, W}, {0, 2, c_nKey, K9 | ARC_CORRECT_CACHED, 110}}, true, false},
      {"a prefix before the end is not taken", {{0, 2, c_nPlain, W}, {0, 1, c_nKey, ARC_PREFIX | ARC_9KEY_CORRECT, 0},
                                                {1, 2, c_nPlain2, W}}, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    t_node* nodes = Build(2, r.arcs, KEYBOARD_9KEY);
    t_heap scratch(&m_heap);
    m_ci.DepthSearchDigitsCorrectArc(scratch, nodes, 2);
    EXPECT_EQ(m_arcs[1]->kept != 0, r.kept);
    EXPECT_EQ(m_arcs[1]->Has(ARC_CORRECT_PAST_MARGIN), r.sure);
  }
}

// CalGEM grows with the negative logarithm: halving the probability costs about 9, and 0.002,
// almost nine halvings, costs 82. Zero and negative values have no logarithm and get 255, while
// values above 1 give a negative cost, so callers can't assume a result of at least 0.
TEST_F(CorrectInterface, Costs) {
  struct Row {
    float p;
    int cost;
  } rows[] = {{1.0f, 0}, {0.5f, 9}, {0.002f, 82}, {0.0f, 255}, {-1.0f, 255}, {2.0f, -9}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.p);
    EXPECT_EQ(t_CorrectInterface::CalGEM(r.p), r.cost);
  }
  // The position error term of one arc: 255 at and below 0.002.
  (void)Build(2, {});
  struct PosRow {
    u16 score16;
    int term;
  } posRows[] = {{20, 255}, {0, 255}, {21, 20}, {5000, 0}, {10000, 0}};
  for (const PosRow& r : posRows) {
    SCOPED_TRACE(r.score16);
    t_arcPy a;
    a.start = 0;
    a.end = 1;
    a.matchType = POS;
    a.pyIdFirst = c_nPos;
    a.pyIdEnd = c_nPos + 1;
    a.score16 = r.score16;
    // Syllable id 30 costs 0 in the model, so the returned sum is the position term alone. It
    // steps from 20 at score16 21 to 255 at 20.
    EXPECT_EQ(m_ci.CalculateLMandPosEM(0, nullptr, &a), r.term);
  }
}

// The id of a prefix is looked up by its text: pyIdFirst is 7 in each row and never comes back.
// Texts without an entry give 0, including a digit, an apostrophe and texts shorter than their
// letter count. The second argument is a base added to the result, so "zh" gives 14 or 413 + 14 =
// 427.
TEST_F(CorrectInterface, PrefixIdsAreBoundedByTheirTable) {
  struct Row {
    const char* text;
    int letters;
    int id;
  } rows[] = {{"c", 1, 2}, {"ch", 2, 0}, {"sh", 2, 4}, {"zh", 2, 14}, {"an", 2, 0}, {"b", 2, 0}, {"1", 1, 0}, {"'", 2, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    u16 text[4] = {static_cast<u16>(r.text[0]), static_cast<u16>(r.text[1]), 0};
    t_arcPy a;
    a.matchType = ARC_PREFIX;
    a.letterCount = r.letters;
    a.pyIdFirst = 7;
    a.text = text;
    EXPECT_EQ(t_CorrectInterface::LmId(&a, 0), r.id);
    EXPECT_EQ(t_CorrectInterface::LmId(&a, 413), 413 + r.id);
  }
}

// Random networks (random language-model costs, correction costs and user
// terms that can be negative, scores that drop paths, cached, fuzzy, deleted
// and per-unit arcs) get the same decision from the search that skips subtrees as from
// the walk of every path.
TEST_F(CorrectInterface, SkippedSubtreesLeaveTheDecisionAsItWas) {
  u32 seed = 12345;
  // A fixed seed and unsigned wrap-around make each run repeat the same networks, so a failing
  // round number can be reproduced. The low bits of such a generator have short periods and are
  // shifted out. Adding or removing a call to next changes all the networks after it.
  auto next = [&seed](u32 n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  t_corImageDesc d;
  d.pyCount = c_nModelIds;
  d.blocks[COR_BLOCK_UNIGRAM].resize(c_nModelIds);
  // Costs in steps of 10 from 0 to 30 make equal path costs frequent, and ties are where skipping
  // a subtree could most easily change the outcome.
  for (u8& v : d.blocks[COR_BLOCK_UNIGRAM]) v = static_cast<u8>(10 * next(4));
  d.blocks[COR_BLOCK_BIGRAM].resize(size_t{c_nModelIds} * c_nModelIds);
  for (u8& v : d.blocks[COR_BLOCK_BIGRAM]) v = static_cast<u8>(10 * next(4));
  d.blocks[COR_BLOCK_IDS] = TripleTable(0);
  d.blocks[COR_BLOCK_ERR9] = Err9Table(0);
  ASSERT_TRUE(m_provider.SetFile("lumo_cor.bin", WriteCorImage(d)));
  t_InputAdjuster::DestroyInstance();
  ASSERT_NE(t_InputAdjuster::GetInstance(), nullptr);

  const float scores[] = {1.0f, 1.0f, 0.9f, 0.5f, 0.1f, 0.01f, 0.001f};
  const u16 score16s[] = {20, 3000, 5000, 8000, 9500, 10000};
  const char* texts[] = {"a", "ab", "abc"};
  int kept = 0;
  for (int round = 0; round < 1000; ++round) {
    SCOPED_TRACE(round);
    if (round == 500) {
      // From here the user's own syllable terms, some of them below 0.
      t_UsrCorrect::DestroyInstance();
      t_UsrCorrect* u = t_UsrCorrect::GetInstance();
      ASSERT_TRUE(u && u->UsrKeyIsAttached());
      const u32 counts[] = {0, 1, 5, 10, 15, 20, 25};
      for (int id = c_nPlain; id < c_nPlain + 40; ++id) {
        // The first value, c_nPlain - 1, is passed on as -1, so each id also gets counts under a
        // previous id of -1.
        for (int prevId = c_nPlain - 1; prevId < c_nPlain + 40; ++prevId) {
          const u32 times = counts[next(7)];
          for (u32 t = 0; t < times; ++t)
            ASSERT_TRUE(u->KeyPart()->IncreaseUsrLM(id, prevId < c_nPlain ? -1 : prevId));
        }
      }
    }
    // Between 2 and 16 nodes, so some networks reach beyond the fifteen-node cap. Each node gets
    // one to three outgoing arcs, with ends clipped to the last node.
    const int nodeCount = 2 + static_cast<int>(next(15));
    std::vector<t_arcDesc> arcs;
    std::vector<float> matchScores;
    for (int i = 0; i < nodeCount; ++i) {
      const int count = 1 + static_cast<int>(next(3));
      for (int k = 0; k < count; ++k) {
        t_arcDesc a{};
        a.start = i;
        a.end = i + 1 + static_cast<int>(next(3));
        if (a.end > nodeCount) a.end = nodeCount;
        a.flags = next(4) == 0 ? ARC_PREFIX : ARC_WHOLE;
        const u32 kind = next(20);
        if (kind < 6) a.flags |= ARC_KEY_CORRECT;
        if (kind >= 6 && kind < 11) a.flags |= ARC_WEAK_KEY;
        if (next(10) == 0) a.flags |= ARC_FUZZY;
        if ((a.flags & ARC_KEY_CORRECT) && next(15) == 0) a.flags |= ARC_CORRECT_CACHED;
        if (next(40) == 0) a.flags |= ARC_PER_UNIT;
        a.id = static_cast<i16>(c_nPlain + next(40));
        // Ranges from -15 to 25. With negative costs a longer path can become cheaper, so a search
        // that skips subtrees can't rely on costs only rising.
        a.cost = static_cast<i16>(10 * static_cast<int>(next(5)) - 15);
        a.type = static_cast<e_adjustType>(next(4));
        a.score16 = score16s[next(6)];
        a.text = texts[(a.end - a.start - 1) % 3];
        arcs.push_back(a);
        matchScores.push_back(scores[next(7)]);
      }
    }
    const bool posOn = next(2) == 0;
    std::string dumps[2];
    // Both runs start from a network built afresh from the same descriptions, since the first one
    // has already changed flags, correction bytes and texts. The dump covers these results arc by
    // arc, and kept arcs are counted in the first run alone.
    for (int every = 0; every < 2; ++every) {
      t_node* nodes = Build(nodeCount, arcs);
      for (size_t i = 0; i < m_arcs.size(); ++i) {
        m_arcs[i]->matchScore = matchScores[i];
        if (i % 37 == 5) m_arcs[i]->deleted = 1;
      }
      t_heap scratch(&m_heap);
      if (every) {
        m_ci.DepthSearchCorrectArcEveryPath(scratch, nodes, nodeCount, posOn);
      } else {
        m_ci.DepthSearchCorrectArc(scratch, nodes, nodeCount, posOn);
      }
      for (const t_arcPy* a : m_arcs) {
        dumps[every] += std::to_string(a->kept) + std::to_string(a->onlyReading) + ":" + std::to_string(a->matchType);
        for (u8 b : a->keyCorrect.m_aBytes) dumps[every] += "." + std::to_string(b);
        for (int j = 0; a->text && a->text[j]; ++j) dumps[every] += static_cast<char>(a->text[j]);
        dumps[every] += " ";
        kept += every ? 0 : a->kept;
      }
    }
    EXPECT_EQ(dumps[0], dumps[1]);
  }
  // The rounds must reach the decisions, not only leave everything dropped.
  EXPECT_GT(kept, 100);
}

}  // namespace
