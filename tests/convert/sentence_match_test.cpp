/*
 * Checks how t_Sentence turns chains of input arcs into word items, and what those items cost. A
 * fixture writes small dictionary images into an in-memory provider, attaches them and hands them
 * to one t_Sentence; tests then describe arcs as short specs, which become t_arcPy id ranges that
 * ExtendDmi adds one at a time. An accepted arc leaves a match record that points back at its
 * predecessor, and the items of the last step are compared as text, cost and flags. The system
 * dictionary and the parameters are singletons, so the fixture drops them after a test. A second
 * fixture adds an English engine, and two plain tests cover the packed display string of a record.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "convert/en_interface.h"
#include "convert/sentence.h"
#include "dict/dict_folder_path.h"
#include "dict/name_data.h"
#include "dict/py_tree.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "dict/syllable_table.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"
#include "testsupport/en_dict_writer.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/name_tables_writer.h"
#include "testsupport/py_tree_writer.h"
#include "testsupport/sys_dict_writer.h"
#include "testsupport/sys_tree_builder.h"
#include "tests/dict/pinyin_ids.h"

namespace {

// Copies one char into one UTF-16 unit, so it is right for ASCII text only, which is what the arc
// texts and syllables here are.
std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// One arc of a hand-made network.
struct t_arcSpec {
  // Input positions, end exclusive: {2, 5, "men"} covers positions 2, 3 and 4, and end - start is
  // the length passed to ExtendDmi.
  int start, end;
  std::string text;  // display letters; a one-letter "prefix" text names a prefix arc
  u32 matchType;
  // The weight the arc adds to the chain's incomplete count. The rows below give a prefix arc 1 on
  // 26 keys and 2 on nine keys.
  int incomplete = 0;
  int fuzzy = 0;
};

// Owns everything a t_Sentence points at. Tests call Load first, then extend chains;
// ResetMatchRecords starts a new chain without dropping the items that earlier searches cached.
class t_sentenceMatchTest : public ::testing::Test {
 protected:
  // Installs the provider before anything is attached, since the pinyin tree is read through it
  // here. The checks are EXPECT_ because the fatal ASSERT_ forms cannot be used in a constructor.
  t_sentenceMatchTest() : m_scope(&m_provider) {
    (void)s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/sys");
    std::vector<u8> py;
    EXPECT_TRUE(WritePyTreeImage(EnginePyTreeDesc(), py));
    m_provider.SetFile("lumo_py.bin", py);
    EXPECT_TRUE(m_pyTree.Attach(u"/sys"));
    SetKeyboard(KEYBOARD_26KEY, INPUT_PINYIN);
  }
  // The body runs before the members are destroyed, so the singletons go while the provider scope
  // is still in place. Without this the next test would start with this test's dictionary,
  // keyboard and name mode.
  ~t_sentenceMatchTest() override {
    t_sysDict::Delete_S();
    t_parameters::DestroyInstance();
    t_DictFolderPath::ms_szSysDictFolderPath[0] = 0;
  }

  // Also turns name mode off and clears the per-position input modes, so a table row does not
  // inherit them from the row before.
  static void SetKeyboard(EKeyboardType kb, InputType type) {
    t_parameters& p = *t_parameters::GetInstance();
    p.SetKeyboardType(kb);
    p.SetInputType(type);
    p.SetNameMode(false);
    (void)p.GetCompInfoNonConst().ResetAll();
  }

  // The dictionary most tests use.
  static t_sysDictBuilder Words() {
    // The last argument is a frequency rank in which a smaller number is better: 我 (20) is
    // expected before 卧 (80). Costs in the tests start from these numbers, so changing one changes
    // the expected costs below.
    t_sysDictBuilder b;
    b.AddChar(u'我', Py("wo"), 20);
    b.AddChar(u'卧', Py("wo"), 80);
    b.AddChar(u'你', Py("ni"), 30);
    b.AddChar(u'们', Py("men"), 60);
    b.AddChar(u'好', Py("hao"), 25);
    b.AddChar(u'中', Py("zhong"), 15);
    b.AddChar(u'国', Py("guo"), 16);
    b.AddChar(u'人', Py("ren"), 17);
    b.AddChar(u'杂', Py("za"), 90);
    b.AddChar(u'组', Py("zu"), 91);
    b.AddChar(u'a', c_nLetterIdBase, 100);
    b.AddChar(u'z', c_nLetterIdBase + 25, 2000);
    b.AddWord(u"我们", Pys({"wo", "men"}), 75);
    b.AddWord(u"你们", Pys({"ni", "men"}), 80);
    b.AddWord(u"你好", Pys({"ni", "hao"}), 50);
    b.AddWord(u"中国", Pys({"zhong", "guo"}), 30);
    b.AddWord(u"中国人", Pys({"zhong", "guo", "ren"}), 40);
    return b;
  }

  // Attaches the words as the system dictionary, builds its tree and hands
  // both to the converter.
  void Load(const t_sysDictBuilder& b, t_sysDictImageDesc desc = t_sysDictImageDesc()) {
    // The image stays in a member because NameMode looks up character ids in it after loading.
    // ASSERT_ returns from the function it stands in, which is why this helper returns void.
    ASSERT_TRUE(b.Write(desc, m_image));
    t_sysDict::Instance()->Reset();
    m_provider.SetFile("lumo_sys.bin", m_image.bytes);
    ASSERT_TRUE(t_sysDict::Instance()->Attach(u"/sys/lumo_sys.bin"));
    // Each load makes a new tree object and the old one is destroyed here, so Hand has to follow
    // to replace the pointer the converter holds.
    m_tree = std::make_unique<t_sysTree>();
    ASSERT_TRUE(BuildSysTree(*t_sysDict::Instance(), *m_tree));
    Hand();
  }
  // Passes raw pointers; the fixture keeps ownership. m_en is null until an English test creates
  // it, so this must be called again after that.
  void Hand() {
    t_sentenceDicts d;
    d.sysDict = t_sysDict::Instance();
    d.sysTree = m_tree.get();
    d.pyTree = &m_pyTree;
    d.en = m_en.get();
    d.nameData = &m_nameData;
    m_sentence.SetDicts(d);
  }

  // An arc over the ids its text spells: a whole syllable, the syllables
  // under a prefix, or one letter, digit or symbol.
  t_arcPy Arc(const t_arcSpec& s) {
    t_arcPy a;
    a.start = s.start;
    a.end = s.end;
    a.matchType = s.matchType;
    // t_arcPy keeps a bare pointer to the text. A deque does not move its elements on push_back,
    // so the pointers of earlier arcs stay valid; in a vector, short strings would move with their
    // inline buffers.
    m_texts.push_back(Widen(s.text));
    a.text = m_texts.back().data();
    const int whole = FindPinyinSyllable(s.text.c_str(), static_cast<int>(s.text.size()));
    // The order of these branches matters: symbol and letter arcs in the tables also carry the
    // whole bit, and a letter such as "a" is a syllable too, so the special kinds must be tested
    // before the syllable lookup result is used.
    if (s.matchType & ARC_PER_UNIT) {
      a.pyIdFirst = c_nSymbolId;
      a.pyIdEnd = c_nSymbolId + 1;
    } else if (s.matchType & ARC_EN_OR_NUM) {
      // Setting bit 0x20 lowers the letter, so "Q" and "q" both give c_nLetterIdBase + 16. The sum
      // is meaningful for letters only; a digit arc gets its id through ExtendIds.
      const char c = static_cast<char>(s.text[0] | 0x20);
      a.pyIdFirst = static_cast<i16>(c_nLetterIdBase + (c - 'a'));
      a.pyIdEnd = static_cast<i16>(a.pyIdFirst + 1);
    } else if ((s.matchType & ARC_PREFIX) || whole < 0) {
      // A prefix stands for the half-open id range of the syllables below its tree node. A text
      // that is no whole syllable also comes here even if its spec says whole. An unknown prefix
      // records a failure and leaves the empty range [0, 0).
      const t_pyTree::Node* n = m_pyTree.Find(s.text.c_str());
      EXPECT_NE(n, nullptr) << s.text;
      a.pyIdFirst = static_cast<i16>(n ? t_pyTree::FirstId(n) : 0);
      a.pyIdEnd = static_cast<i16>(n ? t_pyTree::EndId(n) : 0);
    } else {
      a.pyIdFirst = static_cast<i16>(whole);
      a.pyIdEnd = static_cast<i16>(whole + 1);
    }
    return a;
  }
  // Extends record d by the arc; answers the records made, count the items.
  int Extend(int d, const t_arcSpec& s, int& count) {
    // The arc is stored in a deque before its address is passed on, so the pointer stays good for
    // the rest of the test, however many arcs follow.
    m_arcs.push_back(Arc(s));
    t_arcPy& a = m_arcs.back();
    return m_sentence.ExtendDmi(static_cast<short>(d), a.pyIdFirst, a.pyIdEnd, a.end - a.start, a.text, count,
                                s.incomplete, s.fuzzy, &a);
  }
  // The same for an arc over the ids [first, first + 1).
  int ExtendIds(int d, const t_arcSpec& s, int first, int& count) {
    // Arc fills in the text and positions, then its id range is overwritten. Digits need this
    // because Arc has no digit ids.
    m_arcs.push_back(Arc(s));
    t_arcPy& a = m_arcs.back();
    a.pyIdFirst = static_cast<i16>(first);
    a.pyIdEnd = static_cast<i16>(first + 1);
    return m_sentence.ExtendDmi(static_cast<short>(d), a.pyIdFirst, a.pyIdEnd, a.end - a.start, a.text, count,
                                s.incomplete, s.fuzzy, &a);
  }
  // Extends a chain arc by arc; answers the records made by each step.
  std::vector<int> Chain(const std::vector<t_arcSpec>& arcs, int& count) {
    std::vector<int> made;
    // -1 means no predecessor, so the first arc starts a new chain. Each later arc extends the
    // newest record, and the loop ends at the first arc that makes none; the result then ends in 0
    // and may be shorter than the list of arcs.
    int d = -1;
    for (const t_arcSpec& s : arcs) {
      const int m = Extend(d, s, count);
      made.push_back(m);
      if (m == 0) break;
      d = m_sentence.GetDmiTotal() - 1;
    }
    return made;
  }
  // The text of item i.
  std::u16string ItemText(int i) {
    // Odd cases return marker strings, so a mismatch shows up as readable text in the failed
    // comparison instead of a null access. The word has one unit per syllable, which is why
    // pyCount serves as its length.
    const tagTDataItem* it = m_sentence.GetItem(i);
    if (!it) return u"<none>";
    if (it->WordKind() != SENTENCE_WORD_SYS) return u"<other>";
    t_sysDict::t_wordInfo info;
    if (!t_sysDict::Instance()->GetSysWord(it->wordRef, info, INPUT_PINYIN)) return u"<bad>";
    return std::u16string(info.word, info.word + info.pyCount);
  }
  std::vector<std::u16string> ItemTexts() {
    std::vector<std::u16string> v;
    for (int i = 0; i < m_sentence.GetItemCount(); ++i) v.push_back(ItemText(i));
    return v;
  }

  // Declaration order is a rule here: members are destroyed in reverse, so the scope ends before
  // its provider, the English engine goes before the heap given to it, and the sentence goes
  // before its arena.
  t_memoryDictProvider m_provider;
  t_dictBaseProviderScope m_scope;
  t_pyTree m_pyTree;
  t_sysDictImage m_image;
  std::unique_ptr<t_sysTree> m_tree;
  t_NameData m_nameData;
  t_heap m_owner;
  std::unique_ptr<t_enInterface> m_en;
  t_heap m_arena;
  t_Sentence m_sentence{&m_arena};
  std::deque<std::u16string> m_texts;
  std::deque<t_arcPy> m_arcs;
};

// Input mode of a position where a digit was typed as a digit.
constexpr u32 c_nInputModeDigitForTest = 2;
// F keeps the whole bit: a fuzzy arc still spells a full syllable, and its fuzzy weight is given
// separately in the spec.
constexpr u32 W = ARC_WHOLE, P = ARC_PREFIX, F = ARC_WHOLE | ARC_FUZZY;

// Runs one table of chains, checking which arcs are accepted, which words come out and what the
// best one costs. A chain may mix whole arcs with prefix arcs or with fuzzy arcs, but the rows
// expect prefix and fuzzy arcs in one word to be refused, in either order.
TEST_F(t_sentenceMatchTest, ChainsOfArcs) {
  Load(Words());
  struct t_row {
    const char* name;
    EKeyboardType kb;
    std::vector<t_arcSpec> arcs;
    std::vector<int> made;
    std::vector<std::u16string> items;  // of the last step that made a record
    // The expected costs fit a penalty of 400 per incomplete unit and 320 per fuzzy arc, scaled by
    // two over the number of syllables. 我们 with one prefix arc gives 75 + 400 = 475; 你们 with two
    // fuzzy arcs gives 80 + 640 = 720; 中国人 with two gives 40 + 640 * 2 / 3 = 466, rounded down. A
    // lone character adds 50 instead: 20 + 50 = 70.
    int firstCost;
  };
  // The limits show in pairs of rows: two fuzzy arcs pass and a third is refused; an incomplete
  // total of 2 passes (1 + 1 on 26 keys, or a single 2 on nine keys) while 2 + 2 = 4 is refused.
  const t_row rows[] = {
      {"a whole word", KEYBOARD_26KEY, {{0, 2, "wo", W}, {2, 5, "men", W}}, {1, 1}, {u"我们"}, 75},
      {"the first syllable alone", KEYBOARD_26KEY, {{0, 2, "wo", W}}, {1}, {u"我", u"卧"}, 70},
      {"a prefix arc weighs one", KEYBOARD_26KEY, {{0, 2, "wo", W}, {2, 3, "m", P, 1}}, {1, 1}, {u"我们"}, 475},
      {"no prefix and fuzzy arc in one word", KEYBOARD_26KEY, {{0, 1, "w", P, 1}, {1, 4, "men", F, 0, 1}},
       {1, 0}, {}, 0},
      {"no fuzzy and prefix arc in one word", KEYBOARD_26KEY, {{0, 2, "ni", F, 0, 1}, {2, 3, "m", P, 1}},
       {1, 0}, {}, 0},
      {"two fuzzy arcs", KEYBOARD_26KEY, {{0, 2, "ni", F, 0, 1}, {2, 5, "men", F, 0, 1}}, {1, 1}, {u"你们"}, 720},
      {"a third fuzzy arc ends the word", KEYBOARD_26KEY,
       {{0, 5, "zhong", F, 0, 1}, {5, 8, "guo", F, 0, 1}, {8, 11, "ren", F, 0, 1}}, {1, 1, 0}, {}, 0},
      {"two fuzzy arcs and a whole one", KEYBOARD_26KEY,
       {{0, 5, "zhong", F, 0, 1}, {5, 8, "guo", F, 0, 1}, {8, 11, "ren", W}}, {1, 1, 1}, {u"中国人"}, 466},
      {"26 keys: two prefix arcs", KEYBOARD_26KEY, {{0, 1, "w", P, 1}, {1, 2, "m", P, 1}}, {1, 1}, {u"我们"}, 875},
      {"nine keys: one prefix arc weighs two", KEYBOARD_9KEY, {{0, 2, "wo", W}, {2, 3, "m", P, 2}}, {1, 1},
       {u"我们"}, 875},
      {"nine keys: a second prefix arc passes the limit", KEYBOARD_9KEY, {{0, 1, "w", P, 2}, {1, 2, "m", P, 2}},
       {1, 0}, {}, 0},
      {"nine keys: a fuzzy arc after a whole one", KEYBOARD_9KEY, {{0, 2, "ni", W}, {2, 5, "men", F, 0, 1}},
       {1, 1}, {u"你们"}, 400},
      {"a word the dictionary does not hold", KEYBOARD_26KEY, {{0, 2, "wo", W}, {2, 5, "hao", W}}, {1, 0}, {}, 0},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    SetKeyboard(r.kb, INPUT_PINYIN);
    m_sentence.ResetMatchRecords();
    int count = 0;
    const std::vector<int> made = Chain(r.arcs, count);
    EXPECT_EQ(made, r.made);
    // Rows without items only state where the chain breaks; their firstCost is a filler and is not
    // compared.
    if (r.items.empty()) continue;
    EXPECT_EQ(ItemTexts(), r.items);
    EXPECT_EQ(count, m_sentence.GetItemCount());
    ASSERT_GT(m_sentence.GetItemCount(), 0);
    EXPECT_EQ(m_sentence.GetItem(0)->cost, r.firstCost);
    // 75 and 70 are the costs of the two rows made of whole arcs alone, so any other cost must
    // come with the penalty flag. A new row without a penalty needs its cost added here.
    const bool penalised = r.firstCost != 75 && r.firstCost != 70;
    EXPECT_EQ((m_sentence.GetItem(0)->Flags() & SENTENCE_ITEM_PENALTY) != 0, penalised);
    // The same chain again finds the items the rows before kept: the same.
    auto costs = [&] {
      std::vector<int> v;
      for (int i = 0; i < m_sentence.GetItemCount(); ++i) v.push_back(m_sentence.GetItem(i)->cost);
      return v;
    };
    // Comparing all costs of both runs catches a penalty written into the cached item itself,
    // which would be added a second time on the repeat.
    const std::vector<int> first = costs();
    m_sentence.ResetMatchRecords();
    EXPECT_EQ(Chain(r.arcs, count), r.made);
    EXPECT_EQ(ItemTexts(), r.items);
    EXPECT_EQ(costs(), first);
  }
}

// Counts along a chain are totals, not values of the last arc: the input length of the third
// record is 5 + 1 + 3 = 9, and its incomplete count is the 1 that the middle arc brought.
TEST_F(t_sentenceMatchTest, RecordsCarryTheChain) {
  Load(Words());
  int count = 0;
  ASSERT_EQ(Chain({{0, 5, "zhong", W}, {5, 6, "g", P, 1}, {6, 9, "ren", W}}, count), std::vector<int>({1, 1, 1}));
  ASSERT_EQ(m_sentence.GetDmiTotal(), 3);
  const tagTDictMatchInfo& last = *m_sentence.GetDmi(2);
  EXPECT_EQ(last.PrevIndex(), 1);
  EXPECT_EQ(last.InputLength(), 9);
  EXPECT_EQ(last.IncompleteCount(), 1);
  EXPECT_FALSE(last.HasLonger());
  // Walks the back links from the given record, itself included, so record 2 gives 3 and the "no
  // record" index -1 gives 0.
  EXPECT_EQ(m_sentence.GetDmiNumOnPath(2), 3);
  EXPECT_EQ(m_sentence.GetDmiNumOnPath(0), 1);
  EXPECT_EQ(m_sentence.GetDmiNumOnPath(-1), 0);
  const tagTDictMatchInfo& first = *m_sentence.GetDmi(0);
  EXPECT_TRUE(first.IsFirst());
  EXPECT_TRUE(first.HasLonger());
  EXPECT_EQ(first.PyIdFirst(), Py("zhong"));
  EXPECT_EQ(first.PyIdEnd(), Py("zhong") + 1);
  u16 show[t_Sentence::c_nShowStrUnits];
  EXPECT_EQ(t_Sentence::DecodeShowStr(show, m_sentence.GetDmi(1)->showCode), 1);
  EXPECT_EQ(std::u16string(show), u"g");
  // A record whose chain cannot grow is not extended.
  EXPECT_EQ(Extend(2, {9, 10, "a", W}, count), 0);
  EXPECT_EQ(count, 0);
  // Nor is a record that does not exist.
  EXPECT_EQ(Extend(3, {9, 12, "men", W}, count), 0);
  EXPECT_EQ(Extend(-2, {9, 12, "men", W}, count), 0);
}

TEST_F(t_sentenceMatchTest, RecordFieldsArePackedByShifts) {
  tagTDictMatchInfo rec;
  u16 text[] = u"zhuang'";
  // Distinct values near the top of each field make an overlap visible: 63 fills the six length
  // bits, 450 must stay below the fuzzy count at bit 9, and 2 and 1 sit at bits 9 and 11. The
  // incomplete count of 20 does not fit its four bits and is expected as 15, not as 20 & 15 = 4.
  t_Sentence::FillDmi(&rec, 0x7AB, 449, 450, 63, t_Sentence::EncodeShowStr(text), 20, 2, 1, 1);
  // incompleteCount saturates at 15 so that a long chain of prefix arcs
  // never looks cheap.
  EXPECT_EQ(rec.IncompleteCount(), 15);
  EXPECT_EQ(rec.m_uIds, 15 | (449 << 4));
  EXPECT_EQ(rec.m_uRange, 450 | (2 << 9) | (1 << 11));
  EXPECT_EQ(rec.m_uInput, 63 | (1 << 6));
  EXPECT_EQ(rec.m_uPrev, 0x7AB);
  EXPECT_EQ(rec.showCode, t_Sentence::EncodeShowStr(text));
  // A predecessor of -1 is stored as the c_nNoPrev mark, which IsFirst recognises; a null text
  // gives the code 0.
  t_Sentence::FillDmi(&rec, -1, 0, 1, 1, t_Sentence::EncodeShowStr(nullptr), 0, 0, 0, 0);
  EXPECT_TRUE(rec.IsFirst());
  EXPECT_EQ(rec.m_uPrev, tagTDictMatchInfo::c_nNoPrev);
  EXPECT_EQ(rec.showCode, 0u);
  EXPECT_FALSE(rec.HasLonger());
  EXPECT_FALSE(rec.Corrected());
}

TEST_F(t_sentenceMatchTest, LetterAndDigitWords) {
  t_sysDictImageDesc wide;
  // 65000 needs 16 bits, so this image is written with wider frequencies than the default
  // description.
  wide.freqWidth = 16;
  t_sysDictBuilder b = Words();
  b.AddChar(u'q', c_nLetterIdBase + 16, 65000);
  Load(b, wide);
  struct t_row {
    const char* name;
    t_arcSpec arc;
    int cost;
  };
  const t_row rows[] = {
      // 100 + 2048 (a lone letter) + 800 (a run of one letter) + 50 (one character)
      {"a lone letter", {0, 1, "a", W | ARC_EN_OR_NUM}, 2998},
      // The additions saturate instead of wrapping round to a cheap word.
      {"a rare letter", {0, 1, "q", W | ARC_EN_OR_NUM}, 65535},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    m_sentence.ResetMatchRecords();
    int count = 0;
    ASSERT_EQ(Extend(-1, r.arc, count), 1);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(m_sentence.GetItem(0)->cost, r.cost);
    EXPECT_TRUE(m_sentence.GetItem(0)->IsLatin());
    EXPECT_EQ(m_sentence.GetItem(0)->Length(), 1);
  }
}

// Checks how the arc kind and the input mode of its start position decide whether an item is made,
// and of which kind. The arcs start at position 0, the one position whose mode is set.
TEST_F(t_sentenceMatchTest, ItemKindsAndFlags) {
  t_sysDictBuilder b = Words();
  b.AddChar(u'@', c_nSymbolId, 5);
  b.AddChar(u'二', c_nDigitIdBase + 2, 6);
  Load(b);
  ASSERT_TRUE(t_parameters::GetInstance()->SetInputStr(u"@2"));
  struct t_row {
    const char* name;
    t_arcSpec arc;
    int id;
    u32 inputMode;  // of position 0
    int made;
    int kind;
    int flags;
    bool latin;
  };
  const t_row rows[] = {
      {"a symbol the dictionary holds shows the typed symbol", {0, 1, "@", ARC_WHOLE | ARC_PER_UNIT}, c_nSymbolId, 0,
       1, SENTENCE_WORD_SYMBOL, 0, true},
      {"a digit key read as a character is dropped", {0, 1, "2", ARC_WHOLE | ARC_EN_OR_NUM}, c_nDigitIdBase + 2, 0,
       0, 0, 0, false},
      {"a digit typed as a digit keeps it", {0, 1, "2", ARC_WHOLE | ARC_EN_OR_NUM}, c_nDigitIdBase + 2,
       c_nInputModeDigitForTest, 1, SENTENCE_WORD_SYS, 0, false},
      {"a key-correction arc marks the item", {0, 2, "wo", ARC_WHOLE | ARC_KEY_CORRECT}, Py("wo"), 0, 1,
       SENTENCE_WORD_SYS, SENTENCE_ITEM_CORRECTED, false},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    t_compInfo& comp = t_parameters::GetInstance()->GetCompInfoNonConst();
    (void)comp.ResetAll();
    if (r.inputMode) {
      ASSERT_EQ(comp.SetInputMode(0, 1, r.inputMode), 1);
    }
    m_sentence.ResetMatchRecords();
    int count = 0;
    ASSERT_EQ(ExtendIds(-1, r.arc, r.id, count), r.made);
    if (!r.made) continue;
    ASSERT_GE(count, 1);
    const tagTDataItem& it = *m_sentence.GetItem(0);
    EXPECT_EQ(it.WordKind(), r.kind);
    // The UUID flag is masked out because this table does not state it.
    EXPECT_EQ(it.Flags() & ~SENTENCE_ITEM_HAS_UUID, r.flags);
    EXPECT_EQ(it.IsLatin(), r.latin);
    EXPECT_EQ(m_sentence.GetDmi(0)->Corrected(), (r.flags & SENTENCE_ITEM_CORRECTED) != 0);
    if (r.kind == SENTENCE_WORD_SYMBOL) {
      // A symbol item holds the input span it shows, not a dictionary offset, even though this
      // dictionary has a word for the symbol id.
      EXPECT_EQ(it.wordRef, t_Sentence::TransferSymbolInfo2Offset(0, 1));
    }
  }
  // A correction on the chain reaches the word that ends it.
  m_sentence.ResetMatchRecords();
  int count = 0;
  ASSERT_EQ(Chain({{0, 2, "wo", ARC_WHOLE | ARC_KEY_CORRECT}, {2, 5, "men", W}}, count), std::vector<int>({1, 1}));
  EXPECT_EQ(m_sentence.GetItem(0)->Flags() & SENTENCE_ITEM_CORRECTED, SENTENCE_ITEM_CORRECTED);
}

// In "a'z" the letter z starts at position 2 and the apostrophe stands at 1, just before it, so
// the two letters must not join into one word. With start 0 there is no position before the letter
// to look at.
TEST_F(t_sentenceMatchTest, ApostropheBetweenLetters) {
  Load(Words());
  struct t_row {
    const char* name;
    const char16_t* input;
    int start;
    bool separated;
  };
  const t_row rows[] = {
      {"a'z", u"a'z", 2, true},
      {"az", u"az", 1, false},
      {"at the start", u"'z", 0, false},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(t_parameters::GetInstance()->SetInputStr(r.input));
    m_sentence.ResetMatchRecords();
    int count = 0;
    ASSERT_EQ(Extend(-1, {0, 1, "a", W | ARC_EN_OR_NUM}, count), 1);
    const short z = static_cast<short>(c_nLetterIdBase + 25);
    EXPECT_EQ(m_sentence.CheckSeparatorAmongEnglish(z, 0, r.start), r.separated);
    // A syllable after the apostrophe is not kept apart.
    EXPECT_FALSE(m_sentence.CheckSeparatorAmongEnglish(static_cast<short>(Py("za")), 0, r.start));
    // Nor is a letter after no record.
    EXPECT_FALSE(m_sentence.CheckSeparatorAmongEnglish(z, -1, r.start));
    // One arc was added, so record 0 is the only one and index 1 names no record.
    EXPECT_FALSE(m_sentence.CheckSeparatorAmongEnglish(z, 1, r.start));
  }
}

// The words loaded here include no symbol, so the item is made from the typed span alone. One
// fuzzy arc on this single unit costs 1714 - 1074 = 640, twice its share in a two-syllable word.
TEST_F(t_sentenceMatchTest, SymbolItems) {
  Load(Words());
  ASSERT_TRUE(t_parameters::GetInstance()->SetInputStr(u"@"));
  struct t_row {
    const char* name;
    t_arcSpec arc;
    int made;
    int cost;
  };
  const t_row rows[] = {
      {"a lone symbol", {0, 1, "@", ARC_WHOLE | ARC_PER_UNIT}, 1, 1074},
      {"a fuzzy symbol", {0, 1, "@", ARC_WHOLE | ARC_PER_UNIT, 0, 1}, 1, 1714},
      {"a symbol over no position", {1, 1, "@", ARC_WHOLE | ARC_PER_UNIT}, 0, 0},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    m_sentence.ResetMatchRecords();
    int count = 0;
    ASSERT_EQ(Extend(-1, r.arc, count), r.made);
    if (!r.made) continue;
    ASSERT_EQ(count, 1);
    const tagTDataItem& it = *m_sentence.GetItem(0);
    EXPECT_EQ(it.cost, r.cost);
    EXPECT_EQ(it.WordKind(), SENTENCE_WORD_SYMBOL);
    EXPECT_TRUE(it.IsLatin());
    int start = -1, end = -1;
    t_Sentence::TransferOffset2SymbolInfo(start, end, it.wordRef);
    EXPECT_EQ(start, r.arc.start);
    EXPECT_EQ(end, r.arc.end);
    EXPECT_FALSE(m_sentence.GetDmi(0)->HasLonger());
  }
  // The end goes into the high 16 bits and the start into the low ones: 7 * 65536 + 3 = 458755.
  EXPECT_EQ(t_Sentence::TransferSymbolInfo2Offset(3, 7), (7u << 16) + 3u);
}

// In name mode a word with a name flag takes its cost from the name table instead of the
// dictionary, and such words push out the unflagged ones: 网 is missing although its frequency is
// better than that of 王.
TEST_F(t_sentenceMatchTest, NameMode) {
  t_sysDictBuilder b = Words();
  b.AddChar(u'王', Py("wang"), 300, 0x8);  // may start a name
  b.AddChar(u'网', Py("wang"), 200);
  b.AddChar(u'芳', Py("fang"), 400, 0x4);  // may be part of a name
  b.AddChar(u'方', Py("fang"), 100, 0x4);
  Load(b);
  // The four characters added last are 王, 网, 芳 and 方, so counting back from the end gives 4, 2 and
  // 1. Adding another character after them would shift these indexes.
  const u32 wang = m_image.charIds[b.CharCount() - 4];
  const u32 fangA = m_image.charIds[b.CharCount() - 2];
  const u32 fangB = m_image.charIds[b.CharCount() - 1];
  t_nameDataDesc nd;
  nd.defaultScore = 7000;
  nd.scores = {120, 900, 40};
  // A record maps a word to an index in scores: 王 to 120, 芳 to 40 and 方 to 900. The dictionary
  // ranks 方 (100) before 芳 (400), so finding 芳 first proves that the name score decides.
  // ConvertOffset is asked of the attached dictionary, so Load must come first.
  nd.records[t_sysDict::Instance()->ConvertOffset(wang)] = 0;
  nd.records[t_sysDict::Instance()->ConvertOffset(fangA)] = 2;
  nd.records[t_sysDict::Instance()->ConvertOffset(fangB)] = 1;
  std::vector<u8> bytes;
  ASSERT_TRUE(WriteNameDataImage(nd, bytes));
  m_provider.SetFile("lumo_ndata.bin", bytes);
  ASSERT_TRUE(m_nameData.Attach(u"/sys/lumo_ndata.bin", u"mem_name_data_dic"));
  t_parameters::GetInstance()->SetNameMode(true);
  struct t_row {
    const char* name;
    std::vector<t_arcSpec> arcs;
    std::vector<std::u16string> items;
    std::vector<int> costs;
    std::vector<int> flags;
  };
  // Unflagged words ignore their frequency: a single character costs 2048 + 50 = 2098, a longer
  // word 2048, and one prefix arc makes that 2048 + 400 = 2448 with flag 0x10. Dictionary flag 0x8
  // shows up as item flag 0x1, and 0x4 as 0x2.
  const t_row rows[] = {
      {"only the words with a name flag, by name score", {{0, 4, "wang", W}}, {u"王"}, {120}, {0x1}},
      {"name parts sorted by score", {{0, 4, "fang", W}}, {u"芳", u"方"}, {40, 900}, {0x2, 0x2}},
      {"no name flag: every word starts at 2048", {{0, 2, "wo", W}}, {u"我", u"卧"}, {2098, 2098}, {0, 0}},
      {"no name flag in a longer word", {{0, 2, "ni", W}, {2, 5, "men", W}}, {u"你们"}, {2048}, {0}},
      {"the penalty adds to the name-mode cost", {{0, 2, "ni", W}, {2, 3, "m", P, 1}}, {u"你们"}, {2448}, {0x10}},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    m_sentence.ResetMatchRecords();
    int count = 0;
    (void)Chain(r.arcs, count);
    EXPECT_EQ(ItemTexts(), r.items);
    std::vector<int> costs, flags;
    for (int i = 0; i < m_sentence.GetItemCount(); ++i) {
      costs.push_back(m_sentence.GetItem(i)->cost);
      flags.push_back(m_sentence.GetItem(i)->Flags());
    }
    EXPECT_EQ(costs, r.costs);
    EXPECT_EQ(flags, r.flags);
  }
}

TEST_F(t_sentenceMatchTest, RangesOfOneWidthUnderOneLetterKeepTheirOwnWords) {
  Load(Words());
  t_arcPy za = Arc({0, 2, "za", P}), zu = Arc({0, 2, "zu", P});
  // Equal widths are the point of the test: a cache that told ranges apart by first letter and
  // width alone would return the words of "za" for "zu".
  ASSERT_EQ(za.pyIdEnd - za.pyIdFirst, zu.pyIdEnd - zu.pyIdFirst);
  for (int round = 0; round < 2; ++round) {  // the second round is answered by the cache
    SCOPED_TRACE(round);
    int count = 0;
    ASSERT_EQ(Extend(-1, {0, 2, "za", P, 1}, count), 1);
    EXPECT_EQ(ItemTexts(), std::vector<std::u16string>({u"杂"}));
    ASSERT_EQ(Extend(-1, {0, 2, "zu", P, 1}, count), 1);
    EXPECT_EQ(ItemTexts(), std::vector<std::u16string>({u"组"}));
  }
}

TEST_F(t_sentenceMatchTest, CachesAreClearedWhenTheDictionaryIsAttachedAgain) {
  Load(Words());
  int count = 0;
  // These two searches, one whole and one by prefix, leave cached results for the very ranges
  // asked again after the second load. A stale answer would show 我, which the new dictionary does
  // not hold.
  ASSERT_EQ(Extend(-1, {0, 2, "wo", W}, count), 1);
  ASSERT_EQ(Extend(-1, {0, 1, "w", P, 1}, count), 1);
  EXPECT_EQ(ItemText(0), u"我");
  // Another dictionary under the same singleton; the tree is a new object.
  t_sysDictBuilder other;
  other.AddChar(u'窝', Py("wo"), 10);
  Load(other);
  for (const t_arcSpec& s : {t_arcSpec{0, 2, "wo", W}, t_arcSpec{0, 1, "w", P, 1}}) {
    SCOPED_TRACE(s.text);
    ASSERT_EQ(Extend(-1, s, count), 1);
    EXPECT_EQ(ItemTexts(), std::vector<std::u16string>({u"窝"}));
  }
  // The owner clears them when it attaches the dictionary again.
  m_sentence.ClearItemCaches();
  ASSERT_EQ(Extend(-1, {0, 2, "wo", W}, count), 1);
  EXPECT_EQ(ItemTexts(), std::vector<std::u16string>({u"窝"}));
}

TEST_F(t_sentenceMatchTest, SearchKeepsTheBestWordsOfARange) {
  t_sysDictBuilder b;
  // 20 characters read "shi" and 20 read "shu": a prefix search over "sh"
  // keeps the 48 best of the range, a whole-syllable one its 16 best.
  for (int i = 0; i < 20; ++i) {
    // The two series interleave without ties: "shi" takes 100, 103, ... 157 and "shu" 101, 104,
    // ... 158. The strict order check below depends on there being no equal frequencies.
    b.AddChar(static_cast<u16>(0x4E00 + i), Py("shi"), static_cast<u32>(100 + 3 * i));
    b.AddChar(static_cast<u16>(0x4F00 + i), Py("shu"), static_cast<u32>(101 + 3 * i));
  }
  Load(b);
  t_arcPy sh = Arc({0, 2, "sh", P});
  u32 ids[48];
  // Set to true beforehand, so that false afterwards shows the search wrote it.
  bool found = true;
  const int n = m_sentence.SearchSysDictByDmiV2(-1, sh.pyIdFirst, sh.pyIdEnd, ids, 48, found);
  EXPECT_EQ(n, 40);
  EXPECT_FALSE(found);
  for (int i = 1; i < n; ++i)
    EXPECT_LT(t_sysDict::Instance()->GetSysWordFreq(ids[i - 1]), t_sysDict::Instance()->GetSysWordFreq(ids[i]));
  EXPECT_EQ(m_sentence.SearchSysDictByDmiV2(-1, sh.pyIdFirst, sh.pyIdEnd, ids, 16, found), 16);
  // The 16 best are 100, 101, 103, 104 and so on; the last is the eighth "shu", 100 + 21 + 1 =
  // 122.
  EXPECT_EQ(t_sysDict::Instance()->GetSysWordFreq(ids[15]), 100 + 3 * 7 + 1);  // 8 of each, interleaved
  EXPECT_EQ(m_sentence.SearchSysDictByDmiV2(-1, Py("shi"), Py("shi") + 1, ids, 16, found), 16);
  // An empty id range gives no words, and neither does the next call, whose predecessor, record 5,
  // does not exist.
  EXPECT_EQ(m_sentence.SearchSysDictByDmiV2(-1, Py("shi"), Py("shi"), ids, 16, found), 0);
  EXPECT_EQ(m_sentence.SearchSysDictByDmiV2(5, Py("shi"), Py("shi") + 1, ids, 16, found), 0);
  // Searches of other words kept past what the memo's ring of ids holds:
  // the first one is made again and finds what it found.
  const std::vector<u32> first(ids, ids + m_sentence.SearchSysDictByDmiV2(-1, sh.pyIdFirst, sh.pyIdEnd, ids, 48, found));
  ASSERT_EQ(first.size(), 40u);
  int written = 0;
  // A different lower bound makes each range a new search, and each range contains "shi" with its
  // 20 characters. A pass therefore adds at least 20 + 8 = 28 ids, and 293 passes are enough to
  // exceed 8192.
  for (u16 lo = 0; lo < Py("shi") && written <= 8192; ++lo) {
    written += m_sentence.SearchSysDictByDmiV2(-1, lo, static_cast<u16>(Py("shi") + 1), ids, 48, found);
    written += m_sentence.SearchSysDictByDmiV2(-1, lo, static_cast<u16>(Py("shi") + 1), ids, 8, found);
  }
  EXPECT_GT(written, 8192);
  EXPECT_EQ(std::vector<u32>(ids, ids + m_sentence.SearchSysDictByDmiV2(-1, sh.pyIdFirst, sh.pyIdEnd, ids, 48, found)),
            first);
  int count = 0;
  ASSERT_EQ(Extend(-1, {0, 2, "sh", P, 1}, count), 1);
  EXPECT_EQ(count, 40);
  ASSERT_EQ(Extend(-1, {0, 3, "shi", W}, count), 1);
  EXPECT_EQ(count, 16);
}

TEST(t_showStrTest, Codes) {
  // raw says that the code keeps just the first unit, plus a trailing apostrophe if there was one.
  struct t_row {
    const char16_t* text;
    const char16_t* decoded;
    bool raw;
  };
  const t_row rows[] = {
      {u"wo", u"wo", false},
      {u"wo'", u"wo'", false},
      {u"zhuang", u"zhuang", false},
      {u"zhuang'", u"zhuang'", false},
      {u"a'1", u"a'1", false},
      {u"'", u"'", false},
      {u"", u"", false},
      {u"Wo", u"W", true},
      {u"Wo'", u"W'", true},
      {u"2abc", u"2", true},
      {u"1", u"1", true},
      {u"@", u"@", true},
      {u"@'", u"@'", true},
      // The packed form holds six units of a-z, apostrophe and '1': anything
      // else keeps the first unit alone rather than spilling into the marks.
      {u"abcdefg", u"a", true},
      {u"abcdefg'", u"a'", true},
      {u"ab-c", u"a", true},
      {u"aB", u"a", true},
      {u"a2", u"a", true},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(std::string(r.text, r.text + std::char_traits<char16_t>::length(r.text)));
    const u32 code = t_Sentence::EncodeShowStr(reinterpret_cast<const u16*>(r.text));
    // Bit 30 marks the raw form, so a packed text must leave it clear.
    EXPECT_EQ((code & 0x40000000u) != 0, r.raw);
    u16 out[t_Sentence::c_nShowStrUnits];
    const int n = t_Sentence::DecodeShowStr(out, code);
    // The returned length leaves out the terminating zero, which the next check looks for at
    // out[n].
    EXPECT_EQ(std::u16string(out, out + n), std::u16string(r.decoded));
    EXPECT_EQ(out[n], 0);
  }
  EXPECT_EQ(t_Sentence::EncodeShowStr(nullptr), 0u);
  EXPECT_EQ(t_Sentence::DecodeShowStr(nullptr, 5), 0);
}

// Ensures that no syllable in the table, with or without a trailing apostrophe, falls back to the
// raw form that would lose its letters.
TEST(t_showStrTest, EverySyllableRoundTrips) {
  for (int id = 0; id < c_nPinyinSyllableCount; ++id) {
    for (const char* tail : {"", "'"}) {
      const std::u16string text = Widen(std::string(g_szPinyinSyllable[id]) + tail);
      SCOPED_TRACE(g_szPinyinSyllable[id] + std::string(tail));
      const u32 code = t_Sentence::EncodeShowStr(reinterpret_cast<const u16*>(text.c_str()));
      EXPECT_EQ(code & 0x40000000u, 0u);
      u16 out[t_Sentence::c_nShowStrUnits];
      const int n = t_Sentence::DecodeShowStr(out, code);
      EXPECT_EQ(std::u16string(out, out + n), text);
    }
  }
}

}  // namespace

namespace {

// Reuses the dictionaries and chain helpers and adds an English engine, whose state limits where a
// chain of letter arcs may start and end.
class t_sentenceEnglishTest : public t_sentenceMatchTest {
 protected:
  // An English input whose one state covers the typed text.
  void English(const std::string& typed, const std::vector<t_enDictWriterWord>& words) {
    // The order is fixed: the image must be in the provider before init reads it, the conversion
    // must run so that state 0 exists, and Hand comes last because Load, called earlier, passed a
    // null engine.
    std::vector<u8> bytes;
    e_enDictWriteError why;
    ASSERT_TRUE(WriteEnDictImage(words, 3, bytes, &why)) << why;
    m_provider.SetFile("sys_en.bin", bytes);
    SetKeyboard(KEYBOARD_26KEY, INPUT_ENGLISH);
    m_en = std::make_unique<t_enInterface>(&m_owner);
    ASSERT_EQ(m_en->init(), 1);
    m_en->InitForUK();
    m_en->InitUKData();
    t_SplitSegInfo seg{};
    seg.start = 0;
    // One segment over the whole input gives a single state from 0 to the typed length, which is
    // narrowed to eight bits.
    seg.end = static_cast<u8>(typed.size());
    const std::u16string t = Widen(typed);
    ASSERT_EQ(m_en->ConvertForPY(t.c_str(), false, 0, &seg), 1);
    Hand();
  }
  // One letter arc for each typed letter in [from, to).
  static std::vector<t_arcSpec> Letters(const std::string& typed, int from, int to) {
    std::vector<t_arcSpec> v;
    for (int i = from; i < to; ++i) v.push_back({i, i + 1, typed.substr(i, 1), ARC_WHOLE | ARC_EN_OR_NUM});
    return v;
  }
};

// An English word needs a chain that begins where the state begins and ends where it ends. None of
// the letters of "hello" is in the system dictionary, so an item can only come from the English
// engine.
TEST_F(t_sentenceEnglishTest, WordsOnlyFromTheStatesStartToItsEnd) {
  Load(Words());
  English("hello", {{"hello", 90}, {"help", 80}});
  const t_enInterface::t_enState s = m_en->GetEnStateInfo(0);
  ASSERT_GT(s.wordCount, 0);
  struct t_row {
    const char* name;
    int from, to;
    std::vector<int> made;
    bool item;
  };
  const t_row rows[] = {
      {"the whole state", 0, 5, {1, 1, 1, 1, 1}, true},
      {"stopping inside the state", 0, 3, {1, 1, 1}, false},
      {"starting inside the state", 1, 5, {0}, false},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    m_sentence.ResetMatchRecords();
    int count = 0;
    EXPECT_EQ(Chain(Letters("hello", r.from, r.to), count), r.made);
    if (r.item) {
      ASSERT_EQ(count, 1);
      const tagTDataItem& it = *m_sentence.GetItem(0);
      EXPECT_EQ(it.WordKind(), SENTENCE_WORD_EN);
      EXPECT_EQ(it.wordRef, s.firstWord);
      // The cost is the plain dictionary frequency, without the additions a lone letter from the
      // system dictionary gets.
      EXPECT_EQ(it.cost, m_en->GetEnDictFreq(s.firstWord));
      EXPECT_EQ(it.Length(), 5);
      EXPECT_TRUE(it.IsLatin());
    } else {
      EXPECT_EQ(count, 0);
    }
    // Skips the row whose first arc was refused, since it left no record to look at.
    if (r.made.back() == 1) {
      // A chain that stops inside the state keeps its last record open.
      EXPECT_EQ(m_sentence.GetDmi(m_sentence.GetDmiTotal() - 1)->HasLonger(), !r.item);
    }
  }
  // An arc whose letter is not the word's makes nothing.
  m_sentence.ResetMatchRecords();
  int count = 0;
  EXPECT_EQ(Extend(-1, {0, 1, "x", ARC_WHOLE | ARC_EN_OR_NUM}, count), 0);
}

TEST_F(t_sentenceEnglishTest, ALongLetterChainIsNotSearchedPastTheTreesLevels) {
  Load(Words());
  const std::string typed = "pneumonoultramicroscopicsilicovolcanoconiosis";
  English(typed, {{"pneu", 10}});  // the typed letters are the state's first word
  int count = 0;
  // Each of the 45 letters makes a record, while the one item appears at the last letter, where
  // the state ends.
  ASSERT_EQ(Chain(Letters(typed, 0, static_cast<int>(typed.size())), count),
            std::vector<int>(typed.size(), 1));
  ASSERT_EQ(count, 1);
  u32 ids[16];
  bool found = true;
  const u16 a = c_nLetterIdBase;
  // Record d closes a path of d + 1 letters, so these predecessors are 24, 25, 31 and 45 arcs
  // deep. The range covers all 26 letters, so an empty result is due to the depth and not to the
  // choice of letter.
  for (int d : {23, 24, 30, 44}) {
    SCOPED_TRACE(d);
    ASSERT_EQ(m_sentence.GetDmiNumOnPath(static_cast<short>(d)), d + 1);
    EXPECT_EQ(m_sentence.SearchSysDictByDmiV2(d, a, a + 26, ids, 16, found), 0);
    EXPECT_FALSE(found);
  }
}

}  // namespace
