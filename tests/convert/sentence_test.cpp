#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "convert/ct_adapt_seam.h"
#include "convert/sentence.h"
#include "decode/pys_list.h"
#include "dict/py_tree.h"
#include "dict/sys_dict.h"
#include "dict/syllable_table.h"
#include "runtime/lstring.h"
#include "runtime/parameters.h"
#include "testsupport/bigram_writer.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/py_tree_writer.h"
#include "testsupport/sentence_eval.h"
#include "testsupport/sys_dict_writer.h"
#include "tests/dict/pinyin_ids.h"

namespace {

std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// uuids of the characters the pair table names.
constexpr u32 c_nUuidDe = 4;
constexpr u32 c_nUuidShuBook = 5;
constexpr u32 c_nUuidShuTree = 6;

// The dictionary most tests convert over: characters that make a sentence
// of "women yiqi qu xuexiao", two readings of shu and a run of shi.
t_sysDictBuilder Words() {
  t_sysDictBuilder b;
  b.AddChar(u'他', Py("ta"), 30, 0, 3);
  b.AddChar(u'的', Py("de"), 10, 0, c_nUuidDe);
  b.AddChar(u'书', Py("shu"), 40, 0, c_nUuidShuBook);
  b.AddChar(u'树', Py("shu"), 20, 0, c_nUuidShuTree);
  const char16_t* shi = u"是事时十市式";
  for (int i = 0; i < 6; ++i) b.AddChar(shi[i], Py("shi"), 100 + 10 * static_cast<u32>(i), 0, 10 + static_cast<u32>(i));
  b.AddChar(u'我', Py("wo"), 20, 0, 20);
  b.AddChar(u'们', Py("men"), 60, 0, 21);
  b.AddChar(u'一', Py("yi"), 15, 0, 22);
  b.AddChar(u'起', Py("qi"), 50, 0, 23);
  b.AddChar(u'去', Py("qu"), 30, 0, 24);
  b.AddChar(u'学', Py("xue"), 40, 0, 25);
  b.AddChar(u'校', Py("xiao"), 45, 0, 26);
  b.AddChar(u'小', Py("xiao"), 25, 0, 27);
  b.AddChar(u'中', Py("zhong"), 15, 0, 28);
  b.AddChar(u'国', Py("guo"), 16, 0, 29);
  b.AddChar(u'你', Py("ni"), 2000, 0, 30);
  b.AddChar(u'好', Py("hao"), 2000, 0, 31);
  b.AddWord(u"我们", Pys({"wo", "men"}), 75, 0, 40);
  b.AddWord(u"一起", Pys({"yi", "qi"}), 80, 0, 41);
  b.AddWord(u"学校", Pys({"xue", "xiao"}), 70, 0, 42);
  b.AddWord(u"中国", Pys({"zhong", "guo"}), 30, 0, 43);
  // May not stand for the whole input, so that it makes a sentence alone.
  b.AddWord(u"你好", Pys({"ni", "hao"}), 800, c_nSysFlagNotWhole, 44);
  return b;
}

class t_sentenceTest : public ::testing::Test {
 protected:
  ~t_sentenceTest() override {
    m_rig.reset();
    t_sysDict::Delete_S();
    t_pyTree::DestroyInstance();
    t_parameters::DestroyInstance();
  }

  // Serves the words, and the pair (的, 书) with a bonus when pairs is set.
  void Open(bool pairs) {
    std::vector<u8> py;
    ASSERT_TRUE(WritePyTreeImage(EnginePyTreeDesc(), py));
    m_provider.SetFile("lumo_py.bin", py);
    t_sysDictImage image;
    t_sysDictImageDesc desc;
    desc.uuidWidth = 16;
    ASSERT_TRUE(Words().Write(desc, image));
    m_provider.SetFile("lumo_sys.bin", image.bytes);
    if (pairs) {
      t_bigramImageDesc d;
      d.scores = {-500};
      d.defaultScore = 0;
      d.pairs.push_back({c_nUuidDe, c_nUuidShuBook, 0});
      std::vector<u8> bytes;
      ASSERT_TRUE(WriteBigramImage(d, bytes));
      m_provider.SetFile("lumo_bigram.bin", bytes);
    }
    m_rig = std::make_unique<t_sentenceRig>();
    std::string error;
    ASSERT_TRUE(m_rig->Open(m_provider, &error)) << error;
  }

  std::u16string Convert(const std::string& typed) { return m_rig->Convert(Widen(typed)); }
  std::u16string Fresh(const std::string& typed) {
    m_rig->Forget();
    return Convert(typed);
  }
  t_Sentence& S() { return m_rig->Sentence(); }

  // The scores of every position's nodes, position by position.
  static std::vector<std::vector<i32>> Scores(const t_Sentence& s, int last) {
    std::vector<std::vector<i32>> out;
    for (int p = 0; p <= last; ++p) {
      std::vector<i32> row;
      const t_sentencePos& pos = s.GetPos(p);
      for (int i = 0; i < pos.nodeCount; ++i) {
        const tagTMatrixNode* n = s.GetNode(pos.firstNode + i);
        row.push_back(n ? n->score : -1);
      }
      out.push_back(row);
    }
    return out;
  }

  t_memoryDictProvider m_provider;
  std::unique_ptr<t_sentenceRig> m_rig;
};

TEST_F(t_sentenceTest, OneWordOverTheWholeInputMakesNoSentence) {
  ASSERT_NO_FATAL_FAILURE(Open(false));
  EXPECT_EQ(Convert("zhongguo"), u"");
  EXPECT_EQ(S().GetSentenceChars(), 0);
  EXPECT_FALSE(t_parameters::GetInstance()->GetLastSentence());
  EXPECT_EQ(S().GetSentenceScaledScore(), t_Sentence::c_nNoScaledScore);
  // A word that may not stand alone makes a sentence of one word: the path's
  // score 800 + 200 per word, scaled by 1.2.
  EXPECT_EQ(Fresh("nihao"), u"你好");
  EXPECT_TRUE(t_parameters::GetInstance()->GetLastSentence());
  EXPECT_EQ(S().GetSentenceSegNum(), 1);
  EXPECT_EQ(S().GetSentenceSingleWordNum(), 0);
  EXPECT_EQ(S().GetSentenceScaledScore(), 1200);
}

TEST_F(t_sentenceTest, SentenceResultCarriesIdsShowStringsAndEnds) {
  ASSERT_NO_FATAL_FAILURE(Open(false));
  ASSERT_EQ(Convert("womenyiqiquxuexiao"), u"我们一起去学校");
  const t_Sentence& s = S();
  ASSERT_EQ(s.GetSentenceChars(), 7);
  EXPECT_EQ(n_lstring::UnitLen(s.GetSentencePyIds()), 7);
  const char* syllables[] = {"wo", "men", "yi", "qi", "qu", "xue", "xiao"};
  const u32 ends[] = {2, 5, 7, 9, 11, 14, 18};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(syllables[i]);
    EXPECT_EQ(n_lstring::UnitAt(s.GetSentencePyIds(), i), Py(syllables[i]));
    EXPECT_EQ(std::u16string(s.GetShowStr(i + 1)), Widen(syllables[i]));
    EXPECT_EQ(s.GetInputEnd(i + 1), ends[i]);
  }
  EXPECT_EQ(s.GetSentenceEndPos(), 18);
  EXPECT_EQ(s.GetLastWordChars(), 2);
  EXPECT_EQ(s.GetSentenceSegNum(), 4);
  EXPECT_EQ(s.GetSentenceSingleWordNum(), 1);
  // Without a pair table no pair is stored.
  EXPECT_TRUE(s.GetSentenceInfo() & SENTENCE_INFO_PAIR_MISSING);
  EXPECT_FALSE(s.GetSentenceInfo() & SENTENCE_INFO_PAIRS_STORED);
}

// What the sentence hands the context adjuster: its last word.
class t_segmentAdjuster final : public i_ctContextAdjuster {
 public:
  std::u16string text;
  std::vector<u16> ids;
  u32 wordId = 0;
  int calls = 0;
  void SetLastSentenceSegment(const u16* t, const u16* i, u32 id) override {
    ++calls;
    text = t;
    ids.assign(i, i + text.size());
    wordId = id;
  }
  void PrepareForInput(t_pyDictInterface*, int, int) override {}
  int LearnPrecedeText(unsigned, const u16*, const u16*, const u16*, int, bool, bool) override { return 0; }
  int EnvChange() override { return 0; }
  bool SetContextAware(bool) override { return false; }
  bool LoadUsrBigramDict(u32&, u32&) override { return false; }
  bool ReloadUsrBigramDict() override { return false; }
  bool SaveUsrBigramDict() override { return false; }
  t_saveReport::e_saveResult GetUsrBigramSaveResult() const override { return t_saveReport::e_saveNothing; }
  bool ClearUsrBigramDict() override { return false; }
  bool RestoreUsrBigramDict() override { return false; }
  void ResetLeftBigramAfterRestore() override {}
  void GetPreContext(u16*, u16* t) override { t[0] = 0; }
  int GetPreThreeContext(u16 (*)[64], u16 (*)[64], int*) override { return 0; }
  i32 CalculateID(const u16*, const u16*) override { return -1; }
  bool LegendWordWithUsrgram(const u16*, const u16*, t_usrBigramInfo&, t_heap*) override { return false; }
  bool GetTimeAvgMaxFreq(u32&, int&, int&) override { return false; }
};

TEST_F(t_sentenceTest, TheLastWordOfTheSentenceIsHandedToTheAdjuster) {
  ASSERT_NO_FATAL_FAILURE(Open(false));
  t_segmentAdjuster adjuster;
  ASSERT_EQ(Convert("womenyiqiquxuexiao"), u"我们一起去学校");
  S().MarkAdjustInfo(&adjuster);
  ASSERT_EQ(adjuster.calls, 1);
  EXPECT_EQ(adjuster.text, u"学校");
  EXPECT_EQ(adjuster.ids, (std::vector<u16>{Py("xue"), Py("xiao")}));
  EXPECT_NE(adjuster.wordId, t_Sentence::c_nNoSentenceWordId) << "a system word keeps its id";
  // No sentence, nothing handed on.
  EXPECT_EQ(Convert("zhongguo"), u"");
  S().MarkAdjustInfo(&adjuster);
  EXPECT_EQ(adjuster.calls, 1);
  S().MarkAdjustInfo(nullptr);
}

TEST_F(t_sentenceTest, PairScoreChangesTheWinner) {
  struct t_row {
    const char* name;
    bool pairs;
    std::u16string want;
    u8 info;
  };
  const t_row rows[] = {
      {"the cheaper reading alone", false, u"他的树", SENTENCE_INFO_PAIR_MISSING},
      {"the stored pair wins", true, u"他的书", SENTENCE_INFO_PAIR_MISSING},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    m_rig.reset();
    t_sysDict::Delete_S();
    t_pyTree::DestroyInstance();
    m_provider = t_memoryDictProvider();
    ASSERT_NO_FATAL_FAILURE(Open(r.pairs));
    EXPECT_EQ(Convert("tadeshu"), r.want);
    // (他, 的) is no stored pair in either table.
    EXPECT_EQ(S().GetSentenceInfo() & (SENTENCE_INFO_PAIR_MISSING | SENTENCE_INFO_PAIRS_STORED), r.info);
  }
}

TEST_F(t_sentenceTest, BeamKeepsTheCheapestExtensionsOfEachPredecessor) {
  ASSERT_NO_FATAL_FAILURE(Open(false));
  ASSERT_EQ(Convert("shide"), u"是的");
  // Six characters read shi after the root: four extensions are kept, the
  // cheapest, ascending.
  const t_Sentence& s = S();
  const t_sentencePos& pos = s.GetPos(3);
  ASSERT_EQ(pos.nodeCount, t_Sentence::c_nSmallBeam);
  const std::u16string want = u"是事时十";
  for (int i = 0; i < pos.nodeCount; ++i) {
    const tagTMatrixNode* n = s.GetNode(pos.firstNode + i);
    ASSERT_NE(n, nullptr);
    u16 text[t_Sentence::c_nMaxChars + 1];
    ASSERT_EQ(s.GetWordStr(text, n->wordRef, n->WordKind()), 1);
    EXPECT_EQ(text[0], want[static_cast<size_t>(i)]) << i;
    if (i > 0) {
      EXPECT_LE(s.GetNode(pos.firstNode + i - 1)->score, n->score);
    }
  }
}

TEST_F(t_sentenceTest, OneMoreLetterRecomputesFromTheLongestSyllableAtTheOldEnd) {
  ASSERT_NO_FATAL_FAILURE(Open(false));
  ASSERT_EQ(Convert("womenyiqiqu"), u"我们一起去");
  const std::vector<std::vector<i32>> before = Scores(S(), 10);
  const t_sentencePos kept = S().GetPos(10);
  // The old input ends with qu (2 letters, 10-11): positions from 10 may
  // change. Position 10 ends in the same arc q as before and is kept; 11,
  // where qu no longer reaches the last node, is recomputed.
  (void)Convert("womenyiqiqux");
  EXPECT_EQ(S().GetLastStartLevel(), 11);
  EXPECT_EQ(Scores(S(), 10), before);
  EXPECT_EQ(S().GetPos(10).firstNode, kept.firstNode);
}

// A kept position is one whose recomputation would search as it did: the
// caches answer a search that starts a word with fewer words than the
// dictionary does, so a position whose lookups would now hit where they
// missed (or miss where they hit) is recomputed.
TEST_F(t_sentenceTest, PositionsAreKeptWhileTheirCacheLookupsAnswerAsBefore) {
  ASSERT_NO_FATAL_FAILURE(Open(true));
  struct t_row {
    const char* name;
    bool clear;
    int start;
  };
  // The same input again recomputes from 10, the start of qu; the arcs of 10
  // and 11 are the same.
  const t_row rows[] = {{"caches kept", false, 12}, {"caches cleared", true, 11}};
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    S().ClearItemCaches();
    (void)Fresh("womenyiqiqu");
    // Position 11's lookup of qu now hits where it missed.
    (void)Convert("womenyiqiqu");
    EXPECT_EQ(S().GetLastStartLevel(), 11);
    if (r.clear) S().ClearItemCaches();
    const std::u16string incremental = Convert("womenyiqiqu");
    EXPECT_EQ(S().GetLastStartLevel(), r.start);
    const auto scores = Scores(S(), 11);
    EXPECT_EQ(Fresh("womenyiqiqu"), incremental);
    EXPECT_EQ(Scores(S(), 11), scores);
  }
}

// The longest input the network takes, over a reading with many words:
// everything stays inside the arrays and the result is consistent.
TEST_F(t_sentenceTest, LongestInputStaysInsideTheArrays) {
  ASSERT_NO_FATAL_FAILURE(Open(true));
  std::string line;
  while (line.size() + 3 <= 63) line += "shi";
  const std::u16string got = Convert(line);
  const t_Sentence& s = S();
  ASSERT_EQ(got.size(), 21u);
  EXPECT_LE(s.GetNodeTotal(), t_Sentence::c_nMaxNodes);
  EXPECT_LE(s.GetDmiTotal(), t_Sentence::c_nMaxDmi);
  for (int p = 1; p <= 63; ++p) EXPECT_LE(s.GetPos(p).nodeCount, t_Sentence::c_nLargePosNodes) << p;
  for (int i = 1; i <= s.GetSentenceChars(); ++i) {
    EXPECT_LT(s.GetInputEnd(i - 1), s.GetInputEnd(i)) << i;
  }
  EXPECT_EQ(s.GetInputEnd(s.GetSentenceChars()), 63u);
  EXPECT_EQ(s.GetSentenceEndPos(), 63);
}

// Past 10 characters on the best path (26 keys), a prefix arc that extends a
// word is narrowed to its first syllable id: zhong + g no longer spells 中国,
// while a word that starts at the prefix still reads all of it.
TEST_F(t_sentenceTest, LongSentencesNarrowPrefixArcsThatExtendAWord) {
  ASSERT_NO_FATAL_FAILURE(Open(false));
  struct t_row {
    const char* name;
    std::string before;
    bool wholeWord;
  };
  const t_row rows[] = {
      {"short sentence", "", true},
      {"eleven characters before", "womenyiqiquxuexiaoshishitade", false},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string typed = r.before + "zhonggwo";
    (void)Fresh(typed);
    const t_Sentence& s = S();
    const t_sentencePos& pos = s.GetPos(static_cast<int>(r.before.size()) + 6);
    bool found = false;
    for (int i = 0; i < pos.nodeCount; ++i) {
      const tagTMatrixNode* n = s.GetNode(pos.firstNode + i);
      u16 text[t_Sentence::c_nMaxChars + 1];
      found = found || (s.GetWordStr(text, n->wordRef, n->WordKind()) == 2 && std::u16string(text) == u"中国");
    }
    EXPECT_EQ(found, r.wholeWord);
    EXPECT_GT(pos.nodeCount, 0);
  }
}

// Each letter typed, each backspace and each setting change gives the
// sentence, and the nodes of every position, that a run from scratch gives.
TEST_F(t_sentenceTest, IncrementalRunsEqualRunsFromScratch) {
  ASSERT_NO_FATAL_FAILURE(Open(true));
  const std::string line = "womenyiqiquxuexiaoshishitadeshuwomen";
  t_parameters& params = *t_parameters::GetInstance();
  auto check = [&](const std::string& typed) {
    SCOPED_TRACE(typed);
    const std::u16string incremental = Convert(typed);
    const auto scores = Scores(S(), static_cast<int>(typed.size()));
    const int total = S().GetNodeTotal();
    t_heap heap;
    t_Sentence fresh(&heap);
    fresh.SetDicts(m_rig->Dicts());
    fresh.SentenceProcess_DP(nullptr, m_rig->Nodes(), m_rig->Lists());
    EXPECT_EQ(fresh.GetLastStartLevel(), 1);
    EXPECT_EQ(incremental, std::u16string(fresh.GetSentence(), fresh.GetSentence() + fresh.GetSentenceChars()));
    // Without a sentence (one word covers the input) the nodes are not read.
    if (!t_parameters::GetInstance()->GetLastSentence()) return;
    EXPECT_EQ(scores, Scores(fresh, static_cast<int>(typed.size())));
    EXPECT_EQ(total, fresh.GetNodeTotal());
    EXPECT_EQ(S().GetSentenceScaledScore(), fresh.GetSentenceScaledScore());
  };
  int incrementalRuns = 0;
  int mostNodes = 0;
  for (size_t k = 1; k <= line.size(); ++k) {
    check(line.substr(0, k));
    incrementalRuns += S().GetLastStartLevel() > 1 ? 1 : 0;
    mostNodes = std::max(mostNodes, S().GetNodeTotal());
  }
  EXPECT_GT(incrementalRuns, static_cast<int>(line.size()) / 2);
  // Backspaces one by one through two syllables, and the letters typed again.
  for (size_t k = line.size() - 1; k + 8 >= line.size(); --k) check(line.substr(0, k));
  for (size_t k = line.size() - 7; k <= line.size(); ++k) check(line.substr(0, k));
  check(line.substr(0, line.size() - 1));
  check(line.substr(0, line.size() - 2));
  // A setting the nodes depend on: the next run starts afresh.
  params.SetFuzzyInfo(1);
  check(line.substr(0, line.size() - 1));
  EXPECT_EQ(S().GetLastStartLevel(), 1);
  params.SetFuzzyInfo(0);
  params.SetKeyboardType(KEYBOARD_26KEY_SP);
  params.SetKeyboardType(KEYBOARD_26KEY);
  check(line);
  // A reading with many words: the node room grows under kept positions.
  std::string many;
  while (many.size() + 3 <= 63) many += "shi";
  for (size_t k = 1; k <= many.size(); ++k) {
    check(many.substr(0, k));
    mostNodes = std::max(mostNodes, S().GetNodeTotal());
  }
  EXPECT_GT(mostNodes, t_Sentence::c_nFirstNodeRoom);
}

// A key whose input one word covers makes no sentence; the next key that
// makes one keeps the positions of the last sentence that a run from scratch
// would compute again, and gives what such a run gives.
TEST_F(t_sentenceTest, PositionsAreHeldOverKeysWithoutASentence) {
  ASSERT_NO_FATAL_FAILURE(Open(true));
  struct t_row {
    const char* name;
    const char* between;  // typed after the sentence, and made none
    bool clear;  // the caches cleared after it
    bool empty;  // a run over no input after it
    bool kept;
  };
  const t_row rows[] = {
      {"one word over the input", "women", false, false, true},
      {"caches cleared", "women", true, false, false},
      {"a run over no input", "women", false, true, false},
      {"a word over another input", "zhongguo", false, false, true},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    (void)Fresh("womenyiqi");
    ASSERT_TRUE(t_parameters::GetInstance()->GetLastSentence());
    EXPECT_EQ(Convert(r.between), u"");
    ASSERT_FALSE(t_parameters::GetInstance()->GetLastSentence());
    if (r.clear) S().ClearItemCaches();
    if (r.empty) S().SentenceProcess_DP(nullptr, nullptr, nullptr);
    const std::u16string incremental = Convert("womenyiqiqu");
    EXPECT_EQ(S().GetLastStartLevel() > 1, r.kept);
    const auto scores = Scores(S(), 11);
    const int total = S().GetNodeTotal();
    t_heap heap;
    t_Sentence fresh(&heap);
    fresh.SetDicts(m_rig->Dicts());
    fresh.SentenceProcess_DP(nullptr, m_rig->Nodes(), m_rig->Lists());
    EXPECT_EQ(incremental, u"我们一起去");
    EXPECT_EQ(incremental, std::u16string(fresh.GetSentence(), fresh.GetSentence() + fresh.GetSentenceChars()));
    EXPECT_EQ(scores, Scores(fresh, 11));
    EXPECT_EQ(total, fresh.GetNodeTotal());
    EXPECT_EQ(S().GetDmiTotal(), fresh.GetDmiTotal());
  }
}

TEST(t_sentencePenaltyTest, EnglishPenaltiesAsATable) {
  struct t_row {
    const char* name;
    bool prevRoot;
    bool prevLatin;
    bool itemLatin;
    bool prevPenalty;
    bool itemPenalty;
    i64 cost;
    i64 want;
  };
  const t_row rows[] = {
      {"after the root nothing changes", true, true, true, true, true, 1000, 1000},
      {"two Latin words", false, true, true, false, false, 1000, 5000},
      {"two Latin words near the bound", false, true, true, false, false, 429496728, 429496728},
      {"Latin after a penalised word", false, false, true, true, false, 1000, 5000},
      {"penalised Latin after Latin", false, true, true, false, true, 1000, 25000},
      {"one Latin word, no penalty", false, true, false, false, false, 1000, 1000},
      {"second factor at its bound", false, false, true, true, false, 429496728, 429496728},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    tagTMatrixNode prev;
    prev.prevIndex = r.prevRoot ? tagTMatrixNode::c_nNoPrev : 0;
    prev.m_uLength = static_cast<u8>(1 | (r.prevLatin ? tagTMatrixNode::c_nLatinBit : 0));
    prev.m_uFlags = r.prevPenalty ? SENTENCE_ITEM_PENALTY : 0;
    tagTDataItem item;
    item.Set(1, r.itemLatin, r.itemPenalty ? SENTENCE_ITEM_PENALTY : 0, SENTENCE_WORD_SYS);
    i64 cost = r.cost;
    t_Sentence::EnModePenalty(prev, item, cost);
    EXPECT_EQ(cost, r.want);
  }
}

TEST(t_sentencePenaltyTest, NameModePenaltiesAsATable) {
  struct t_row {
    const char* name;
    i32 prevIndex;  // -1 root, 0 a first word
    int prevFlags;
    i32 prevScore;
    int itemFlags;
    i64 cost;
    i64 want;
  };
  const t_row rows[] = {
      {"a name start after the root", -1, 0, 0, SENTENCE_ITEM_NAME_START, 1000, 100},
      {"another word after the root", -1, 0, 0, SENTENCE_ITEM_NAME_PART, 1000, 1000},
      {"a name part after a name start", 0, SENTENCE_ITEM_NAME_START, 500, SENTENCE_ITEM_NAME_PART, 1000, 100},
      {"no name part after a cheap name start", 0, SENTENCE_ITEM_NAME_START, 150, 0, 1000, 2350},
      {"no name part after a dear name start", 0, SENTENCE_ITEM_NAME_START, 300, 0, 1000, 1000},
      {"after a first word that starts no name", 0, 0, 100, SENTENCE_ITEM_NAME_PART, 1000, 1000},
  };
  t_heap heap;
  t_Sentence s(&heap);
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    tagTMatrixNode prev;
    prev.prevIndex = r.prevIndex;
    prev.score = r.prevScore;
    prev.m_uFlags = static_cast<u8>(r.prevFlags);
    tagTDataItem item;
    item.Set(1, false, r.itemFlags, SENTENCE_WORD_SYS);
    i64 cost = r.cost;
    s.NameModePenalty(prev, item, -1, cost);
    EXPECT_EQ(cost, r.want);
  }
}

}  // namespace
