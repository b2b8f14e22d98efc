/*
 * Tests a page of candidates and its elements: the word, the three pinyin strings, correction
 * marks, input lengths and the diagnostic text. A test sets the input in the global parameters,
 * builds records with the candidate builder, and then reads them either through an element made
 * directly or through a page filled with them. The parameters are shared state that the answers
 * depend on, so the input is set before anything is read and the instance is destroyed after each
 * test. Other tests cover copying, resizing and the limits of output buffers.
 */
#include "engine/result_page.h"

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "decode/py_arc.h"
#include "runtime/parameters.h"
#include "tests/engine/result_source_fake.h"
#include "testsupport/cand_builder.h"

namespace {

using t_mark = std::array<u8, c_nCorrectMarkBytes>;

// Packs a mark as the records hold it: the character's low byte, then the type in the low two bits
// with the position above it, and in the fifth byte the position in the arc with 0x20 for hidden.
// Position 40 becomes 160 in the second byte. A position above 63 would lose its high bits in the
// cast.
t_mark Mark(u16 c, e_correctMarkType type, int pos, int posInArc = 0, bool hidden = false) {
  return {static_cast<u8>(c), static_cast<u8>(type | (pos << 2)), 0, 0,
          static_cast<u8>(posInArc | (hidden ? 0x20 : 0))};
}

// A null string becomes the visible text <null>, so a missing string compares unequal to an empty
// one, and a failed check prints something readable.
std::u16string Str(const u16* s) { return s ? std::u16string(s) : std::u16string(u"<null>"); }

// The input and the single-word user query are global, so the fixture undoes both after each test.
// Without that, one test's input would reach the next.
class ResultTest : public ::testing::Test {
 protected:
  void TearDown() override {
    t_parameters::DestroyInstance();
    (void)SetSingleWordUserQuery(nullptr);
  }
  // Passing no node count gives the network one node per input unit. The ASSERT leaves only this
  // helper when the input is refused, and the calling test runs on with the failure recorded.
  static void SetInput(const std::u16string& input, EKeyboardType keyboard, InputType type = INPUT_PINYIN,
                       int nodes = -1) {
    t_parameters* p = t_parameters::GetInstance();
    p->SetKeyboardType(keyboard);
    p->SetInputType(type);
    ASSERT_EQ(p->SetInputStr(input.c_str()), 1);
    p->SetPynetNodeCount(static_cast<u32>(nodes < 0 ? static_cast<int>(input.size()) : nodes));
  }
  // A page of the given records, written as the input manager writes one.
  static void Fill(CVordaCoreResult& page, const std::vector<t_candEntry*>& entries) {
    // The resize comes first because it empties the page and because the count is capped at the
    // capacity. Two spare places keep the capacity above the count, so that the two cannot be
    // confused.
    ASSERT_EQ(page.ResizeBuffer(static_cast<int>(entries.size()) + 2), 1);
    for (size_t i = 0; i < entries.size(); ++i) page.Entries()[i] = entries[i];
    page.SetCount(static_cast<int>(entries.size()));
  }
  t_fakeSyllableSource m_source;
  t_candBuilder m_cands;
  // Elements built directly by the tests are given this heap. Pages are constructed without it.
  t_resultHeap m_heap;
};

// In the expected strings nullptr means that the candidate has no such string, which differs from
// an empty one. pinyin0 is the shown form, pinyin1 the form as typed and pinyin2 the form without
// separators.
struct t_pinyinRow {
  const char* name;
  t_candFields fields;
  std::u16string input;
  EKeyboardType keyboard;
  int nodes;  // -1: the input length
  const char16_t* pinyin0;
  const char16_t* pinyin1;
  const char16_t* pinyin2;
};

TEST_F(ResultTest, ThePinyinStringsOfEachKindOfCandidate) {
  const u16 ni = SyllableId("ni"), hao = SyllableId("hao"), xiang = SyllableId("xiang");
  // Segments are end positions in the input, not lengths: in nihao the first syllable ends at 2
  // and the second at 5.
  const t_candFields base = t_candFields().Type(e_dictSys).Match(ARC_WHOLE).Word(u"你好").PyIds({ni, hao}).Segments({2, 5});
  // Five pieces of 51 units fill the room of a string without separators
  // (255 units and the terminator) exactly; with them the fifth is left out.
  const std::u16string piece(51, u'a');
  // Four pieces and three separators take 4 * 51 + 3 = 207 units. A fifth piece with its separator
  // would need 259, more than the 255 there is room for, so it is dropped whole and not cut.
  const std::u16string fourShown = piece + u"'" + piece + u"'" + piece + u"'" + piece;
  const std::u16string fivePlain = piece + piece + piece + piece + piece;
  // Mark positions count units of the pinyin without separators. The swap at 2 turns xiang into
  // xinag by exchanging units 2 and 3. In the 26-key rows the marks rebuild the typed text in
  // pinyin1. In the nine-key rows they change the shown text instead: the replace at 3 in 64436
  // meets the key 3, whose first letter is d, so nihao is shown as ni'hdo and pinyin1 keeps
  // ni'hao. Some rows point into fourShown and fivePlain, which must therefore outlive the table.
  const std::vector<t_pinyinRow> rows = {
      {"syllables are joined by separators", base, u"nihao", KEYBOARD_26KEY, -1, u"ni'hao", nullptr, u"nihao"},
      {"letters and digits get no separator between them",
       t_candFields(base).Word(u"ab1").PyIds({413, 414, 440}).Segments({1, 2, 3}), u"ab1", KEYBOARD_26KEY, -1, u"ab1",
       nullptr, u"ab1"},
      {"an id without syllable text is skipped",
       t_candFields(base).Word(u"你#好").PyIds({ni, 460, hao}).Segments({2, 3, 6}), u"ni#hao", KEYBOARD_26KEY, -1,
       u"ni'hao", nullptr, u"nihao"},
      {"a separator typed between letters shown by show strings is kept",
       t_candFields(base).Word(u"ab").PyIds({413, 414}).Segments({1, 3}).ShowStrs({u"a", u"b"}), u"a'b",
       KEYBOARD_26KEY, -1, u"a'b", nullptr, u"ab"},
      {"a show string that starts with a separator gets none added",
       t_candFields(base).ShowStrs({u"ni", u"'hao"}), u"nihao", KEYBOARD_26KEY, -1, u"ni'hao", nullptr, u"ni'hao"},
      {"key correction: the typed pinyin undoes a swap",
       t_candFields(base).Match(ARC_WHOLE | ARC_KEY_CORRECT).Word(u"想").PyIds({xiang}).Segments({5}).Marks(
           {Mark('n', e_markSwap, 2)}),
       u"xinag", KEYBOARD_26KEY, -1, u"xiang", u"xinag", u"xiang"},
      {"position correction: an insert counts the separators before it",
       t_candFields(base).Match(ARC_WEAK_KEY).Marks({Mark('a', e_markInsert, 4)}), u"nihao", KEYBOARD_26KEY, -1,
       u"ni'hao", u"ni'haao", u"nihao"},
      {"an insert mark at the text's end appends", t_candFields(base).Match(ARC_KEY_CORRECT).Marks({Mark('g', e_markInsert, 5)}),
       u"nihao", KEYBOARD_26KEY, -1, u"ni'hao", u"ni'haog", u"nihao"},
      {"a mark past the text's end changes nothing",
       t_candFields(base).Match(ARC_KEY_CORRECT).Marks({Mark('g', e_markReplace, 40)}), u"nihao", KEYBOARD_26KEY, -1,
       u"ni'hao", u"ni'hao", u"nihao"},
      {"a delete mark needs two units from its position",
       t_candFields(base).Match(ARC_KEY_CORRECT).Marks({Mark('g', e_markDelete, 4)}), u"nihao", KEYBOARD_26KEY, -1,
       u"ni'hao", u"ni'hao", u"nihao"},
      {"a replace mark at the last unit", t_candFields(base).Match(ARC_KEY_CORRECT).Marks({Mark('u', e_markReplace, 4)}),
       u"nihao", KEYBOARD_26KEY, -1, u"ni'hao", u"ni'hau", u"nihao"},
      {"nine-key restore: a replace shows the typed key's first letter",
       t_candFields(base).Match(ARC_WHOLE | ARC_9KEY_CORRECT).Marks({Mark('a', e_markReplace, 3)}), u"64436",
       KEYBOARD_9KEY, -1, u"ni'hdo", u"ni'hao", u"nihdo"},
      {"nine-key restore: a delete mark brings the typed letter back",
       t_candFields(base).Match(ARC_9KEY_CORRECT).Marks({Mark('h', e_markDelete, 2)}), u"644426", KEYBOARD_9KEY, -1,
       u"ni'ghao", u"ni'hao", u"nighao"},
      {"nine-key restore: a mark past the input changes nothing",
       t_candFields(base).Match(ARC_9KEY_CORRECT).Marks({Mark('h', e_markReplace, 30)}), u"64426", KEYBOARD_9KEY, -1,
       u"ni'hao", u"ni'hao", u"nihao"},
      {"the network's most probable rest follows the candidate", t_candFields(base).Word(u"你").PyIds({ni}).Segments({2}),
       u"nihao", KEYBOARD_26KEY, 5, u"ni'hao", nullptr, u"nihao"},
      {"an input ending in a separator ends the pinyin with one", base, u"nihao'", KEYBOARD_26KEY, 5, u"ni'hao'",
       nullptr, u"nihao'"},
      {"a text longer than its room keeps the pieces that fit it, each text its own",
       t_candFields(base).Word(u"你你你你你").PyIds({ni, ni, ni, ni, ni}).Segments({2, 4, 6, 8, 10}).ShowStrs(
           {piece, piece, piece, piece, piece}),
       u"ninininini", KEYBOARD_26KEY, -1, fourShown.c_str(), nullptr, fivePlain.c_str()},
      {"English words carry no pinyin", t_candFields().Type(e_dictEnglish).Word(u"hello").EnWord("hello"), u"hello",
       KEYBOARD_26KEY, -1, nullptr, nullptr, nullptr},
      {"a calculator result shows its word cut to the input", t_candFields().Type(e_dictUsrMainC).Word(u"12345"), u"123",
       KEYBOARD_26KEY, -1, u"123", nullptr, nullptr},
  };
  // The rest is stored at input position 2, where the lone 你 candidate ends, so that row's pinyin
  // grows from ni to ni'hao. A candidate that already covers all five units has nothing to add
  // from it.
  m_source.m_rest[2] = {u"hao", hao, 3};
  for (const t_pinyinRow& row : rows) {
    SCOPED_TRACE(row.name);
    SetInput(row.input, row.keyboard, INPUT_PINYIN, row.nodes);
    const t_candEntry* e = m_cands.Make(row.fields);
    ASSERT_NE(e, nullptr);
    const CVordaCoreResultElement el(&m_source, e, 0, m_heap);
    EXPECT_EQ(Str(el.Pinyin(e_pinyinShown)), Str(row.pinyin0));
    EXPECT_EQ(Str(el.Pinyin(e_pinyinAsTyped)), Str(row.pinyin1));
    EXPECT_EQ(Str(el.Pinyin(e_pinyinNoSep)), Str(row.pinyin2));
    // Each row starts from new parameters, so no keyboard, input or node count carries over from
    // the row before.
    t_parameters::DestroyInstance();
  }
}

// The strings are made on first read, and the typed form is derived from the same syllables as the
// shown one. Reading them in three different orders shows that making one does not disturb
// another.
TEST_F(ResultTest, ThePinyinStringsAreTheSameInWhateverOrderTheyAreFirstRead) {
  const u16 xiang = SyllableId("xiang");
  SetInput(u"xinag", KEYBOARD_26KEY);
  const t_candEntry* e = m_cands.Make(t_candFields()
                                          .Type(e_dictSys)
                                          .Match(ARC_WHOLE | ARC_KEY_CORRECT)
                                          .Word(u"想")
                                          .PyIds({xiang})
                                          .Segments({5})
                                          .Marks({Mark('n', e_markSwap, 2)}));
  ASSERT_NE(e, nullptr);
  const std::u16string want[3] = {u"xiang", u"xinag", u"xiang"};  // by e_resultPinyin
  const std::vector<std::array<int, 3>> orders = {{0, 1, 2}, {2, 1, 0}, {1, 2, 0}};
  for (const std::array<int, 3>& order : orders) {
    SCOPED_TRACE(testing::Message() << "first read " << order[0] << ", then " << order[1] << ", then " << order[2]);
    // Every order needs a new element, because one that had been read already would just repeat
    // its stored strings.
    const CVordaCoreResultElement el(&m_source, e, 0, m_heap);
    for (int type : order) EXPECT_EQ(Str(el.Pinyin(type)), want[type]);
    // A string is made once: a second read answers the same text.
    EXPECT_EQ(el.Pinyin(e_pinyinShown), el.Pinyin(e_pinyinShown));
  }
  // The separator count reads the strings itself when none was read before.
  const CVordaCoreResultElement fresh(&m_source, e, 0, m_heap);
  const CVordaCoreResultElement read(&m_source, e, 0, m_heap);
  (void)read.Pinyin(e_pinyinShown);
  (void)read.Pinyin(e_pinyinNoSep);
  // The range runs from the start to 5, the position behind the last unit of xiang.
  for (int n = 0; n <= 5; ++n) EXPECT_EQ(fresh.CalSepBeforePos(n), read.CalSepBeforePos(n)) << n;
}

// Neither the source nor its copies have any pinyin read before the source is cleared and the
// input replaced. The expected strings can therefore only come from what was settled while
// copying.
TEST_F(ResultTest, ACopyTakesThePinyinOfItsSourceAsTheSourceWouldHaveMadeIt) {
  SetInput(u"nihao", KEYBOARD_26KEY);
  const u16 ni = SyllableId("ni"), hao = SyllableId("hao");
  m_source.m_rest[2] = {u"hao", hao, 3};
  const t_candFields whole = t_candFields().Type(e_dictSys).Word(u"你好").PyIds({ni, hao}).Segments({2, 5});
  CVordaCoreResult page(&m_source);
  Fill(page, {m_cands.Make(whole),
              // the network's rest follows it
              m_cands.Make(t_candFields(whole).Word(u"你").PyIds({ni}).Segments({2})),
              // a show string after a syllable without one, which a copy of
              // the record does not keep
              m_cands.Make(t_candFields(whole).ShowStrs({u"", u"h"}))});
  CVordaCoreResult copy(page);  // no pinyin of the source read before the copy
  CVordaCoreResult copyOfCopy(copy);
  page.ClearResult();
  // A later input and network do not change what the copies show: their
  // strings are those of the input their page was converted from.
  t_parameters::DestroyInstance();
  SetInput(u"nihao'", KEYBOARD_26KEY, INPUT_PINYIN, 5);  // made now, the pinyin would end in a separator
  // A copy that still asked the source for the rest would now show ni'hu for its second candidate.
  m_source.m_rest[2] = {u"hu", SyllableId("hu"), 3};
  // In the third candidate the empty show string falls back to the syllable text ni, while the
  // second show string replaces hao by h, which gives ni'h.
  const std::u16string shown[] = {u"ni'hao", u"ni'hao", u"ni'h"};
  const std::u16string plain[] = {u"nihao", u"nihao", u"nih"};
  for (CVordaCoreResult* p : {&copy, &copyOfCopy}) {
    SCOPED_TRACE(p == &copy ? "the copy" : "the copy of the copy");
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      ASSERT_NE(p->Element(i), nullptr);
      EXPECT_EQ(Str(p->Element(i)->Pinyin(e_pinyinShown)), shown[i]);
      EXPECT_EQ(Str(p->Element(i)->Pinyin(e_pinyinNoSep)), plain[i]);
      // The candidates have no correction in their match type, so there is no separate typed form.
      EXPECT_EQ(p->Element(i)->Pinyin(e_pinyinAsTyped), nullptr);
    }
  }
}

// The id of ni needs the source for its text and is skipped, while 413 yields its letter without
// one. The candidate ends at 3 of 5 input units, so a rest could have followed had there been a
// source.
TEST_F(ResultTest, WithoutASourceSyllablesHaveNoTextAndNothingFollows) {
  SetInput(u"nihao", KEYBOARD_26KEY);
  const t_candEntry* e =
      m_cands.Make(t_candFields().Word(u"你a").PyIds({SyllableId("ni"), 413}).Segments({2, 3}));
  const CVordaCoreResultElement el(nullptr, e, 0, m_heap);
  EXPECT_EQ(Str(el.Pinyin(e_pinyinShown)), u"a");
}

TEST_F(ResultTest, TheWordStartsBehindTheContextAndItsMark) {
  SetInput(u"ni", KEYBOARD_26KEY);
  // The id 482 on the second character is what makes the # a context mark. With a context of one
  // character, the word then starts at index 2. When the ids are replaced below, the same # stays
  // in the word.
  const t_candFields f = t_candFields().Word(u"好#你").PyIds({SyllableId("hao"), 482, SyllableId("ni")}).Segments({1, 2, 3});
  const t_candEntry* e = m_cands.Make(f);
  const CVordaCoreResultElement skipped(&m_source, e, 1, m_heap);
  EXPECT_EQ(Str(skipped.Word()), u"你");
  EXPECT_EQ(skipped.GetLengedSize(), 2);
  EXPECT_EQ(skipped.Pinyin(e_pinyinShown), nullptr);  // a word after a context carries no pinyin
  const t_candEntry* unmarked = m_cands.Make(t_candFields(f).PyIds({1, 2, 3}));
  EXPECT_EQ(Str(CVordaCoreResultElement(&m_source, unmarked, 1, m_heap).Word()), u"#你");
  // 3 is the length of the whole text, so nothing is left to show. 4 and 100 lie beyond it and
  // must not lead to a read past the end.
  for (int legend : {3, 4, 100}) {
    SCOPED_TRACE(legend);
    const CVordaCoreResultElement none(&m_source, e, legend, m_heap);
    EXPECT_EQ(none.Word(), nullptr);
    EXPECT_EQ(none.WordLength(), 0);
  }
  // An English candidate shows its English word and not the word field, which is set to x here to
  // tell them apart.
  const t_candEntry* en = m_cands.Make(t_candFields().Type(e_dictEnglishB).Word(u"x").EnWord("Hello"));
  const CVordaCoreResultElement english(&m_source, en, 0, m_heap);
  EXPECT_EQ(Str(english.Word()), u"Hello");
  EXPECT_EQ(english.GetNotChineseCharCount(), 5);
}

// A page can answer a shown word in two ways, from the raw record through a scratch buffer or from
// the element once that exists. Both must give the same text and length.
TEST_F(ResultTest, APageReadsEachShownWordFromItsRecordAsItsElementHoldsIt) {
  SetInput(u"ni", KEYBOARD_26KEY);
  const t_candFields marked = t_candFields().Word(u"好#你").PyIds({SyllableId("hao"), 482, SyllableId("ni")}).Segments({1, 2, 3});
  const std::vector<t_candEntry*> records = {
      m_cands.Make(marked),
      m_cands.Make(t_candFields(marked).PyIds({1, 2, 3})),
      m_cands.Make(t_candFields(marked).Type(e_dictHandwriteAssoc)),
      m_cands.Make(t_candFields().Word(u"你")),
      m_cands.Make(t_candFields().Type(e_dictEnglishB).Word(u"x").EnWord("Hello")),
  };
  for (int legend : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "legend " << legend);
    // A new page for each context size ensures that no element made under the other size answers.
    CVordaCoreResult page(&m_source);
    Fill(page, records);
    page.SetLegendSize(legend);
    for (int i = 0; i < page.Count(); ++i) {
      SCOPED_TRACE(i);
      u16 scratch[8];
      int units = -1;
      // This read has to come before page.Element(i), because afterwards the element would answer
      // and the record would not be tested. The text is copied out at once, since the next call
      // reuses the scratch buffer.
      const u16* read = page.ShownWord(i, scratch, 8, units);
      const std::u16string fromRecord = read ? std::u16string(read, read + units) : u"<null>";
      int cutUnits = -1;
      // With room for 2 units, Hello comes back as He, and the reported length is that of the cut
      // text.
      const u16* cut = page.ShownWord(i, scratch, 2, cutUnits);
      const std::u16string cutText = cut ? std::u16string(cut, cut + cutUnits) : u"<null>";
      const CVordaCoreResultElement* e = page.Element(i);
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(fromRecord, Str(e->Word()));
      EXPECT_EQ(units, e->WordLength());
      // The null case is kept apart because cutting the placeholder to two units would give <n,
      // which would not match.
      EXPECT_EQ(cutText, e->Word() ? Str(e->Word()).substr(0, 2) : u"<null>");
      // Once made, the element answers.
      int again = -1;
      const u16* made = page.ShownWord(i, scratch, 8, again);
      // The pointers themselves are compared: the page hands out the element's own string and
      // leaves the scratch buffer aside.
      EXPECT_EQ(made, e->Word());
      EXPECT_EQ(again, units);
    }
  }
}

// With two candidates, both -1 and 2 are outside the page and give element 0. Callers thus get
// null only from an empty page, and cannot use null to detect a bad index.
TEST_F(ResultTest, ElementIndexesOutsideThePageServeTheFirstAndAnEmptyPageNone) {
  SetInput(u"nihao", KEYBOARD_26KEY);
  CVordaCoreResult page(&m_source);
  EXPECT_EQ(page.Element(0), nullptr);
  EXPECT_EQ(page.Element(-1), nullptr);
  Fill(page, {m_cands.Make(t_candFields().Word(u"你好")), m_cands.Make(t_candFields().Word(u"拟好"))});
  CVordaCoreResultElement* first = page.Element(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Str(first->Word()), u"你好");
  EXPECT_EQ(page.Element(-1), first);
  EXPECT_EQ(page.Element(2), first);
  EXPECT_EQ(Str(page.Element(1)->Word()), u"拟好");
  EXPECT_EQ(page.Element(1)->IndexInResult(), 1);
  page.ClearResult();
  EXPECT_EQ(page.Count(), 0);
  EXPECT_EQ(page.Element(0), nullptr);
  EXPECT_EQ(page.Element(2), nullptr);
}

// The source is cleared before the copy is read, so any record, mark or count still shared with it
// would show up as missing or freed.
TEST_F(ResultTest, ACopySharesNothingWithItsSource) {
  SetInput(u"nihao", KEYBOARD_26KEY);
  const u16 ni = SyllableId("ni"), hao = SyllableId("hao");
  CVordaCoreResult page(&m_source);
  Fill(page, {m_cands.Make(t_candFields().Word(u"你好").PyIds({ni, hao}).Segments({2, 5}).Marks({Mark('a', e_markSwap, 1)})),
              m_cands.Make(t_candFields().Type(e_dictEnglish).Word(u"nihao").EnWord("nihao"))});
  // The English match counts belong to the page and not to a record, so the copy has to carry them
  // separately.
  page.EnMatchCounts()[3] = 7;
  (void)page.Element(1);  // one element made before the copy, one after
  CVordaCoreResult copy(page);
  page.ClearResult();
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_NE(copy.Entry(0), nullptr);
  EXPECT_EQ(Str(copy.Element(0)->Word()), u"你好");
  EXPECT_EQ(Str(copy.Element(0)->Pinyin(e_pinyinShown)), u"ni'hao");
  EXPECT_EQ(copy.Element(0)->GetCorrectMarkNum(), 1);
  EXPECT_EQ(Str(copy.Element(1)->Word()), u"nihao");
  u16 counts[4] = {};
  copy.GetEnMatchCount(counts, 4);
  EXPECT_EQ(counts[3], 7);

  // The target was made without a source or records, so all it shows after the assignment comes
  // from the copy.
  CVordaCoreResult assigned;
  assigned = copy;
  EXPECT_EQ(Str(assigned.Element(1)->Word()), u"nihao");
  // Resizing a page that owns its records frees them (the sanitizers watch).
  ASSERT_EQ(copy.ResizeBuffer(4), 1);
  EXPECT_EQ(copy.Count(), 0);
  EXPECT_EQ(copy.Element(0), nullptr);
  // Both pages have now freed their records. Had the assignment shared them, this second resize
  // would free them again.
  ASSERT_EQ(assigned.ResizeBuffer(40), 1);
  EXPECT_EQ(assigned.Capacity(), 40);
}

// A size of 0 is a valid request that leaves no entry array, while a refused size answers 0 and
// the page stays empty. The return value is thus the only way to tell the two apart.
TEST_F(ResultTest, ResizeRefusesWhatItCannotHold) {
  CVordaCoreResult page;
  EXPECT_EQ(page.ResizeBuffer(0), 1);
  EXPECT_EQ(page.Entries(), nullptr);
  EXPECT_EQ(page.ResizeBuffer(1 << 30), 0);
  EXPECT_EQ(page.Capacity(), 0);
  EXPECT_EQ(page.Count(), 0);
  ASSERT_EQ(page.ResizeBuffer(3), 1);
  page.SetCount(10);
  EXPECT_EQ(page.Count(), 3);  // never more than the capacity
}

TEST_F(ResultTest, EnglishMatchCountsAreClampedTo26) {
  CVordaCoreResult page;
  // Index i holds i + 1, so a value read back also tells which index it came from.
  for (int i = 0; i < CVordaCoreResult::sc_nEnMatchCounts; ++i) page.EnMatchCounts()[i] = static_cast<u16>(i + 1);
  u16 out[30];
  // The fill pattern shows which units a call wrote. Although 30 counts are asked for, index 26
  // must still hold it.
  for (u16& u : out) u = 0xAAAA;
  page.GetEnMatchCount(out, 30);
  EXPECT_EQ(out[25], 26);
  EXPECT_EQ(out[26], 0xAAAA);
  // A negative size writes nothing, and out[0] keeps the 1 from the call before.
  page.GetEnMatchCount(out, -3);
  EXPECT_EQ(out[0], 1);
}

// The first record has a system frequency of 0, which is printed as 无, while its negative user
// frequency is printed as a number.
TEST_F(ResultTest, TheDiagnosticTextNamesEveryField) {
  SetInput(u"nihao", KEYBOARD_26KEY);
  CVordaCoreResult page(&m_source);
  t_candFields f = t_candFields().Type(e_dictSentence).Zuci(0xC0).Match(ARC_WHOLE | ARC_KEY_CORRECT).SortScore(0).UsrFreq(-5).CaAdjust(0x88).Word(u"你好");
  Fill(page, {m_cands.Make(f), m_cands.Make(t_candFields().Type(e_dictSys).Attr(0x1).Match(0).SortScore(120).CaAdjust(0x200).Word(u"好"))});
  (void)SetSingleWordUserQuery([] { return e_singleWordUserYes; });
  u16 out[400];
  const int n = page.GetResultElementInfo(0, out, 400);
  const std::u16string want =
      u"你好\n词库：纠错组词，二元组词\n匹配类型：拼音完全匹配，按键纠错匹配\n系统词频：无\n用户词频：-5\n调频类型：调频二元\n"
      u"单字用户：是\n单字调频：系统词";
  EXPECT_EQ(std::u16string(out), want);
  // The returned length leaves out the terminator, which is why the next check can build a string
  // from it directly.
  EXPECT_EQ(n, static_cast<int>(want.size()));
  (void)SetSingleWordUserQuery(nullptr);
  // The query has been removed by now, and the text for this record has no 单字用户 line.
  EXPECT_EQ(std::u16string(out, page.GetResultElementInfo(1, out, 400)),
            u"好\n词库：系统特殊词\n匹配类型：无\n系统词频：120\n用户词频：无\n调频类型：无\n分环境调频：有");
  // The x makes it visible that the call itself empties the buffer when the index is past the last
  // record.
  out[0] = 'x';
  EXPECT_EQ(page.GetResultElementInfo(2, out, 400), 0);
  EXPECT_EQ(out[0], 0);
}

TEST_F(ResultTest, TheDiagnosticTextKeepsWithinItsRoom) {
  SetInput(u"nihao", KEYBOARD_26KEY);
  CVordaCoreResult page(&m_source);
  // A long word, all match bits and the lowest int make a text well past the room tried below. The
  // lowest int is written as a subtraction because 2147483648 does not fit an int.
  Fill(page, {m_cands.Make(t_candFields().Word(std::u16string(64, u'字')).Match(0xFFFFFFFF).UsrFreq(-2147483647 - 1))});
  u16 full[400];
  const int whole = page.GetResultElementInfo(0, full, 400);
  ASSERT_GT(whole, 150);
  u16 out[160];
  for (u16& u : out) u = 0xAAAA;
  // Below 150 units the call refuses: it answers 0 and writes the terminator into out[0] and
  // nothing else. At exactly 150 it writes 149 units of text and the terminator, and leaves
  // out[150] alone.
  EXPECT_EQ(page.GetResultElementInfo(0, out, 149), 0);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 0xAAAA);
  EXPECT_EQ(page.GetResultElementInfo(0, out, 150), 149);
  EXPECT_EQ(out[149], 0);
  EXPECT_EQ(out[150], 0xAAAA);
  // A text cut by its room is a plain prefix of the full one.
  EXPECT_EQ(std::u16string(out), std::u16string(full, 149));
}

TEST_F(ResultTest, InputLengthsOfTheCandidateAndOfEachCharacter) {
  SetInput(u"nihao", KEYBOARD_26KEY);
  // The length for a character is its segment end minus the one before: 2 for the first and 5 - 2
  // = 3 for the second.
  const t_candEntry* e = m_cands.Make(t_candFields().Word(u"你好").MatchLen(5).PyIds({SyllableId("ni"), SyllableId("hao")}).Segments({2, 5}));
  const CVordaCoreResultElement el(&m_source, e, 0, m_heap);
  EXPECT_EQ(el.MatchLength(), 5);
  EXPECT_EQ(el.MatchInputLength(0), 2);
  EXPECT_EQ(el.MatchInputLength(1), 3);
  EXPECT_EQ(el.MatchInputLength(2), -1);
  EXPECT_EQ(el.MatchInputLength(-1), -1);

  // In stroke input each character ends with its apostrophe, which counts as part of it. One
  // character therefore covers ab' with 3 units, and two cover all 6.
  SetInput(u"ab'cd'", KEYBOARD_26KEY, INPUT_STROKE);
  const t_candEntry* one = m_cands.Make(t_candFields().Type(e_dictStroke).Word(u"一"));
  const t_candEntry* two = m_cands.Make(t_candFields().Type(e_dictStroke).Word(u"一二"));
  EXPECT_EQ(CVordaCoreResultElement(&m_source, one, 0, m_heap).MatchLength(), 3);
  EXPECT_EQ(CVordaCoreResultElement(&m_source, two, 0, m_heap).MatchLength(), 6);
  const CVordaCoreResultElement stroke(&m_source, one, 0, m_heap);
  EXPECT_EQ(stroke.MatchInputLength(0), 3);
  EXPECT_EQ(stroke.MatchInputLength(1), 6);
  EXPECT_EQ(stroke.MatchInputLength(2), 6);  // as many as the apostrophes: the whole input
  EXPECT_EQ(stroke.MatchInputLength(3), -1);

  SetInput(u"hello", KEYBOARD_26KEY, INPUT_ENGLISH);
  // The element was made under stroke input but answers for the current one. In English input any
  // index, even 7 for a one-character word, gives the whole length of hello.
  EXPECT_EQ(stroke.MatchInputLength(7), 5);
}

TEST_F(ResultTest, CorrectionMarkQueries) {
  SetInput(u"nihao", KEYBOARD_26KEY);
  t_parameters::GetInstance()->Set26KeyCorrect(true);
  const t_candFields f = t_candFields().Match(ARC_KEY_CORRECT).Word(u"你好").PyIds({SyllableId("ni"), SyllableId("hao")}).Segments({2, 5});
  // The first mark is a hidden swap at 3 and the second a visible insert at 2, one unit into its
  // arc. An index outside the two marks gives the none type, character 0, position -1 or not
  // shown, depending on the query.
  const CVordaCoreResultElement el(&m_source, m_cands.Make(t_candFields(f).Marks({Mark('h', e_markSwap, 3, 0, true), Mark('x', e_markInsert, 2, 1)})), 0, m_heap);
  EXPECT_EQ(el.GetCorrectMarkNum(), 2);
  EXPECT_EQ(el.GetCorrectMarkType(0), static_cast<u32>(e_markSwap));
  EXPECT_EQ(el.GetCorrectMarkType(2), static_cast<u32>(e_markNone));
  EXPECT_EQ(el.GetCorrectMarkChar(1), u'x');
  EXPECT_EQ(el.GetCorrectMarkChar(-1), 0);
  EXPECT_EQ(el.GetCorrectMarkPosBeforeSeg(0), 3);
  EXPECT_EQ(el.GetCorrectMarkPosBeforeSeg(5), -1);
  // Position 3 in nihao is the a, which stands at index 4 in the shown ni'hao.
  EXPECT_EQ(el.GetCorrectMarkPos(0), 4);  // the separator before it counts
  EXPECT_EQ(el.GetCorrectMarkPos(2), -1);
  EXPECT_EQ(el.GetCorrectMarkPosInArc(1), 1);
  EXPECT_FALSE(el.GetCorrectMarkShowOrNot(0));
  EXPECT_TRUE(el.GetCorrectMarkShowOrNot(1));
  EXPECT_FALSE(el.GetCorrectMarkShowOrNot(9));
  EXPECT_EQ(el.CalSepBeforePos(1), 0);
  EXPECT_EQ(el.CalSepBeforePos(2), 1);
  EXPECT_EQ(el.CalSepBeforePos(6), 0);  // past the pinyin

  // A separator right at the position of an insert inside the arc is the
  // correction's own and is not counted.
  const CVordaCoreResultElement inserted(&m_source, m_cands.Make(t_candFields(f).Marks({Mark('x', e_markInsert, 2, 1)})), 0, m_heap);
  // The same insert mark stood second in the element above, where position 2 did count the
  // separator. Here it is the only mark and the separator is left out, but from position 3 on it
  // counts again.
  EXPECT_EQ(inserted.CalSepBeforePos(2), 0);
  EXPECT_EQ(inserted.CalSepBeforePos(3), 1);
}

TEST_F(ResultTest, KeysAndSeparators) {
  EXPECT_EQ(CVordaCoreResultElement::Trans9KeyTo26Key('2'), u'a');
  EXPECT_EQ(CVordaCoreResultElement::Trans9KeyTo26Key('9'), u'w');
  // A key without letters is returned unchanged.
  EXPECT_EQ(CVordaCoreResultElement::Trans9KeyTo26Key('1'), u'1');
  // The separator is dropped only when both neighbours are letter or digit ids, as 413 and 440
  // are. One such id is not enough, as 413 beside 0 shows, and 412 and 449 are not of that kind.
  EXPECT_TRUE(CVordaCoreResultElement::CheckAddSep(412, 449));
  EXPECT_TRUE(CVordaCoreResultElement::CheckAddSep(413, 0));
  EXPECT_FALSE(CVordaCoreResultElement::CheckAddSep(413, 440));
}

}  // namespace
