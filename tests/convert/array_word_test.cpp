#include "convert/array_word.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "array_fixture.h"
#include "cand_test_support.h"
#include "convert/cand_seams.h"
#include "dict/dict_folder_path.h"
#include "dict/traditional_convert_engine.h"
#include "runtime/str16.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/trad_convert_writer.h"

namespace {

using n_candTest::t_arrayHarness;
using n_candTest::t_paramsScope;
using n_candTest::Word;
using Words = std::vector<std::u16string>;

TEST(ArrayWord, EmptyArrayWritesNothing) {
  t_arrayHarness h(10);
  ASSERT_TRUE(h.Array().IsValid());
  EXPECT_TRUE(h.Page().empty());
  EXPECT_EQ(h.Array().GetOutCount(), 0);
}

TEST(ArrayWord, PageEdgeCases) {
  struct t_step {
    enum { e_freq, e_fix, e_sentence } kind;
    t_candFields want;
    bool kept;
    int pos = 0;
  };
  struct t_row {
    const char* name;
    int n;
    std::vector<t_step> steps;
    Words page;
    EDictType firstType = e_dictNone;  // checked when set
  };
  const t_candFields fixed3 = Word(u"fx", 0.1f).FixPos(3).FreqType(e_freqFixedPos);
  const std::vector<t_row> rows = {
      {"n = 2 holds one; an equal offer does not replace it",
       2,
       {{t_step::e_freq, Word(u"aa", 1.0f), true}, {t_step::e_freq, Word(u"bb", 1.0f), false}},
       {u"aa"}},
      {"n = 2: a strictly higher offer replaces it",
       2,
       {{t_step::e_freq, Word(u"aa", 1.0f), true}, {t_step::e_freq, Word(u"bb", 2.0f), true}},
       {u"bb"}},
      {"equal rank: the later one goes after",
       10,
       {{t_step::e_freq, Word(u"aa"), true}, {t_step::e_freq, Word(u"bb"), true}, {t_step::e_freq, Word(u"cc"), true}},
       {u"aa", u"bb", u"cc"}},
      {"slot 3 with two ranked entries stands third",
       10,
       {{t_step::e_fix, fixed3, true}, {t_step::e_freq, Word(u"s1", 2.0f), true}, {t_step::e_freq, Word(u"s2"), true}},
       {u"s1", u"s2", u"fx"}},
      {"slot 3 with one ranked entry moves up",
       10,
       {{t_step::e_fix, fixed3, true}, {t_step::e_freq, Word(u"s1"), true}},
       {u"s1", u"fx"}},
      {"user and system offers of one word leave one user-system entry",
       10,
       {{t_step::e_freq, Word(u"ab").Type(e_dictUsrMainB), true},
        {t_step::e_freq, Word(u"ab").Type(e_dictSys).SortScore(7), false}},
       {u"ab"},
       e_dictUsrMain},
      {"an emoticon note word gives way to the same word matched as long",
       10,
       {{t_step::e_freq, Word(u"ab(x)").Type(e_dictSysEmoticonA).MatchLen(2), true},
        {t_step::e_freq, Word(u"ab", 0.5f).MatchLen(2), true}},
       {u"ab"},
       e_dictSys},
      {"an emoticon note word stays against a shorter match",
       10,
       {{t_step::e_freq, Word(u"ab(x)").Type(e_dictSysEmoticonA).MatchLen(3), true},
        {t_step::e_freq, Word(u"ab", 0.5f).MatchLen(2), false}},
       {u"ab(x)"}},
      {"a whole sentence already first is refused",
       10,
       {{t_step::e_freq, Word(u"ss", 2.0f), true}, {t_step::e_freq, Word(u"tt"), true},
        {t_step::e_sentence, Word(u"ss", 0.1f), false, 1}},
       {u"ss", u"tt"}},
      {"a whole sentence lower in the list moves to its index",
       10,
       {{t_step::e_freq, Word(u"aa", 3.0f), true}, {t_step::e_freq, Word(u"bb", 2.0f), true},
        {t_step::e_freq, Word(u"ss", 1.0f), true}, {t_step::e_sentence, Word(u"ss", 0.1f), true, 1}},
       {u"aa", u"ss", u"bb"}},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    t_arrayHarness h(r.n);
    for (size_t i = 0; i < r.steps.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "step " << i);
      const t_step& s = r.steps[i];
      const bool kept = s.kind == t_step::e_freq  ? h.Freq(s.want)
                        : s.kind == t_step::e_fix ? h.Fix(s.want)
                                                  : h.Sentence(s.pos, s.want);
      EXPECT_EQ(kept, s.kept);
      EXPECT_EQ(h.Accounted(), h.Array().GetPoolCapacity());
    }
    EXPECT_EQ(h.Page(), r.page);
    if (r.firstType != e_dictNone) {
      EXPECT_EQ(h.Out(0)->m_eDictType, r.firstType);
    }
  }
}

// The duplicate step: what a second offer of a held word leaves behind.
TEST(ArrayWord, SecondOfferOfAWord) {
  struct t_row {
    const char* name;
    t_candFields first, second;
    bool secondKept;
    EDictType type;
    u32 attr;
    i32 usrFreq;
  } rows[] = {
      {"a fuzzy offer below an exact one is refused", Word(u"ab", 1.0f), Word(u"ab", 0.5f).Match(ARC_FUZZY), false,
       e_dictSys, 0, t_candEntry::sc_nNoFreq},
      {"a fuzzy system offer below a user word makes it a user-system word", Word(u"ab", 1.0f).Type(e_dictUsrMainB),
       Word(u"ab", 0.5f).Match(ARC_FUZZY), false, e_dictUsrMain, 0, t_candEntry::sc_nNoFreq},
      {"contacts join with the union of the attributes", Word(u"ab").Attr(c_uAttrNameB),
       Word(u"ab").Type(e_dictUsrContacts).Attr(c_uAttrName), false, e_dictUsrContacts,
       c_uAttrName | c_uAttrNameB, t_candEntry::sc_nNoFreq},
      {"an emoticon of the other kind stays against a plain word", Word(u"ab").Type(e_dictSysEmoticonB),
       Word(u"ab", 2.0f), false, e_dictSysEmoticonB, 0, t_candEntry::sc_nNoFreq},
      {"a higher offer takes over and keeps the name mark", Word(u"ab", 1.0f).Attr(c_uAttrNameC),
       Word(u"ab", 2.0f), true, e_dictSys, c_uAttrName, t_candEntry::sc_nNoFreq},
      {"a context-adjusted system word takes over the user entry with its key lowered",
       Word(u"ab").Type(e_dictUsrMainB).FreqType(e_freqUsrRanked).UsrFreq(1000),
       Word(u"ab").CaAdjust(c_uCaApp), true, e_dictUsrMain, 0, 500},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    t_arrayHarness h(10);
    ASSERT_TRUE(h.Freq(r.first));
    EXPECT_EQ(h.Freq(r.second), r.secondKept);
    ASSERT_EQ(h.Array().GetWordEntryCount(), 1);
    const t_candEntry* e = h.Array().GetWordEntry(0);
    EXPECT_EQ(e->m_eDictType, r.type);
    EXPECT_EQ(e->m_uWordAttr, r.attr);
    EXPECT_EQ(e->m_nUsrFreq, r.usrFreq);
    EXPECT_EQ(h.Accounted(), h.Array().GetPoolCapacity());
  }
}

t_candFields Fixed(const std::u16string& w, int slot, float score) {
  return Word(w, score).FixPos(slot).FreqType(e_freqFixedPos);
}

// A correction past its quota replaces the weakest fixed entry below it.
TEST(ArrayWord, CorrectionPastItsQuota) {
  struct t_row {
    const char* name;
    t_candFields offer;
    const char16_t* answer;  // the word of the record handed back; null: none
    Words fixed;             // the fixed list afterwards
  } rows[] = {
      {"ranked between the two: the last goes", Fixed(u"e", 2, 0.8f).Match(ARC_KEY_CORRECT), u"b", {u"a", u"e"}},
      {"ranked below both: the offer goes", Fixed(u"e", 2, 0.1f).Match(ARC_KEY_CORRECT), u"e", {u"a", u"b"}},
      {"no fixed entry at its slot: nothing done", Fixed(u"e", 4, 0.8f).Match(ARC_KEY_CORRECT), nullptr,
       {u"a", u"b"}},
      {"a nine-key correction needs no entry at its slot", Fixed(u"e", 4, 0.8f).Match(ARC_9KEY_CORRECT), u"e",
       {u"a", u"b"}},
      {"its word already held: the offer goes", Fixed(u"b", 2, 0.9f).Match(ARC_KEY_CORRECT), u"b", {u"a", u"b"}},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    t_arrayHarness h(10);
    ASSERT_TRUE(h.Fix(Fixed(u"a", 2, 1.0f)));
    ASSERT_TRUE(h.Fix(Fixed(u"b", 2, 0.5f)));
    t_candEntry* e = h.Take(r.offer);
    ASSERT_NE(e, nullptr);
    t_candEntry* back = h.Array().UpdateFixPosWord(e, e_freqFixedPos);
    if (!r.answer) {
      EXPECT_EQ(back, nullptr);
      back = e;
    } else {
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(t_arrayHarness::Text(back), r.answer);
    }
    if (back == e && h.Array().FindFixEntry(e) >= 0) back = nullptr;  // the "already held" row hands e back
    if (back) {
      EXPECT_TRUE(h.Array().GiveBack(back));
    }
    Words fixed;
    for (int i = 0; i < h.Array().GetFixEntryCount(); ++i) fixed.push_back(t_arrayHarness::Text(h.Array().GetFixEntry(i)));
    EXPECT_EQ(fixed, r.fixed);
    EXPECT_EQ(h.Accounted(), h.Array().GetPoolCapacity());
  }
}

TEST(ArrayWord, FixedOffersOfHeldWords) {
  t_paramsScope params;
  {
    SCOPED_TRACE("a correction of the first ranked word takes slot 1");
    t_arrayHarness h(10);
    ASSERT_TRUE(h.Freq(Word(u"ab", 2.0f)));
    ASSERT_TRUE(h.Freq(Word(u"cd", 1.0f)));
    ASSERT_TRUE(h.Fix(Fixed(u"ab", 3, 0.5f).Match(ARC_KEY_CORRECT)));
    ASSERT_EQ(h.Array().GetFixEntryCount(), 1);
    EXPECT_EQ(h.Array().GetFixEntry(0)->m_nFixPos, 1);
    EXPECT_EQ(h.Page(), (Words{u"ab", u"cd"}));
  }
  {
    SCOPED_TRACE("a number as typed takes the held word's type and attributes");
    t_arrayHarness h(10);
    ASSERT_TRUE(h.Freq(Word(u"12").Type(e_dictUsrMainB).Attr(c_uAttrNameB)));
    ASSERT_TRUE(h.Fix(Fixed(u"12", 2, 0.5f).Type(e_dictAsTyped)));
    ASSERT_EQ(h.Array().GetWordEntryCount(), 1);
    EXPECT_EQ(h.Array().GetFixEntry(0)->m_eDictType, e_dictUsrMainB);
    EXPECT_EQ(h.Array().GetFixEntry(0)->m_uWordAttr, c_uAttrNameB);
  }
  {
    SCOPED_TRACE("a fixed offer that cannot enter a full fixed list leaves the held word in place");
    t_arrayHarness h(3);  // a page of 2
    ASSERT_TRUE(h.Fix(Fixed(u"f1", 1, 1.0f)));
    ASSERT_TRUE(h.Fix(Fixed(u"f2", 1, 1.0f)));
    ASSERT_TRUE(h.Sentence(0, Word(u"ws", 0.5f)));  // held in the spare slot
    EXPECT_FALSE(h.Fix(Fixed(u"ws", 3, 1.0f)));
    EXPECT_EQ(h.Array().GetWordEntryCount(), 3);
    EXPECT_EQ(h.FreqWords(), (Words{u"ws"}));
    EXPECT_EQ(h.Accounted(), h.Array().GetPoolCapacity());
  }
  {
    SCOPED_TRACE("name mode refuses a corrected word that is no name");
    t_parameters::GetInstance()->SetNameMode(true);
    t_arrayHarness h(10);
    EXPECT_FALSE(h.Fix(Fixed(u"ab", 2, 1.0f).Match(ARC_KEY_CORRECT)));
    EXPECT_TRUE(h.Fix(Fixed(u"ab", 2, 1.0f).Match(ARC_KEY_CORRECT).Attr(c_uAttrName)));
    t_parameters::GetInstance()->SetNameMode(false);
  }
}

// The whole-sentence candidate may use the one spare slot, never two: every
// list stays within its slots and the full test holds past the capacity.
TEST(ArrayWord, WholeSentenceUsesOneSpareSlotOnly) {
  t_arrayHarness h(4);  // a page of 3
  for (const char16_t* w : {u"aa", u"bb", u"cc"}) ASSERT_TRUE(h.Freq(Word(w)));
  ASSERT_TRUE(h.Array().CheckFull());
  ASSERT_TRUE(h.Sentence(0, Word(u"s1", 0.1f)));
  EXPECT_EQ(h.Array().GetFreqEntryCount(), 4);
  EXPECT_TRUE(h.Array().CheckFull());
  ASSERT_TRUE(h.Sentence(1, Word(u"s2", 0.1f)));
  EXPECT_EQ(h.Array().GetFreqEntryCount(), 4);
  EXPECT_FALSE(h.Freq(Word(u"dd", 0.5f)));
  EXPECT_EQ(h.Page(), (Words{u"s1", u"s2", u"aa"}));
  EXPECT_EQ(h.Accounted(), h.Array().GetPoolCapacity());
}

TEST(ArrayWord, ScoresThatAreNotNumbersAreRefused) {
  t_arrayHarness h(10);
  const t_candFields nan = Word(u"nn", std::nanf(""));
  EXPECT_FALSE(h.Freq(nan));
  EXPECT_FALSE(h.Fix(t_candFields(nan).FixPos(1).FreqType(e_freqFixedPos)));
  EXPECT_FALSE(h.Sentence(0, nan));
  EXPECT_TRUE(h.Page().empty());
  EXPECT_EQ(h.Accounted(), h.Array().GetPoolCapacity());
}

// An offer of a word whose fixed entry keeps its slot is answered as a merge:
// the caller gives the record back and the pool loses nothing.
TEST(ArrayWord, FixedOfferMergedIntoAKeptFixedEntryIsGivenBack) {
  t_arrayHarness h(10);
  ASSERT_TRUE(h.Fix(Word(u"fx").FixPos(1).FreqType(e_freqFixedPos)));
  EXPECT_FALSE(h.Fix(Word(u"fx").FixPos(2).FreqType(e_freqFixedPos).Type(e_dictUsrContacts)));
  EXPECT_EQ(h.Array().GetFixEntryCount(), 1);
  EXPECT_EQ(h.Array().GetFixEntry(0)->m_eDictType, e_dictUsrContacts);
  EXPECT_EQ(h.Accounted(), h.Array().GetPoolCapacity());
  // A better slot replaces it.
  EXPECT_TRUE(h.Fix(Word(u"fx").FixPos(1).FreqType(e_freqFixedPos).SortScore(1)));
  EXPECT_EQ(h.Array().GetFixEntryCount(), 1);
  EXPECT_EQ(h.Accounted(), h.Array().GetPoolCapacity());
}

TEST(ArrayWord, CorrectionsOfTwoKindsOfOneWordJoin) {
  t_arrayHarness h(10);
  ASSERT_TRUE(h.Fix(Word(u"kc").Match(ARC_KEY_CORRECT).FixPos(2).FreqType(e_freqFixedPos)));
  EXPECT_FALSE(h.Fix(Word(u"kc").Match(ARC_WEAK_KEY).FixPos(2).FreqType(e_freqFixedPos)));
  EXPECT_EQ(h.Array().GetFixEntry(0)->m_uArcMatchType & (ARC_KEY_CORRECT | ARC_WEAK_KEY),
            ARC_KEY_CORRECT | ARC_WEAK_KEY);
}

TEST(ArrayWord, WordsLongerThanTheKeyBufferAreKeyedInFull) {
  t_arrayHarness h(10);
  const std::u16string head(70, u'x');
  EXPECT_TRUE(h.Freq(Word(head + u"a")));
  EXPECT_TRUE(h.Freq(Word(head + u"b")));        // same first 64 units, another word
  EXPECT_FALSE(h.Freq(Word(head + u"a", 0.5f)));  // the same word again
  EXPECT_EQ(h.Array().GetFreqEntryCount(), 2);
  // The reductions write at most their buffer and tell the full length.
  const std::u16string noted = head + u"(note)";
  u16 buf[t_arrayWord::sc_nKeyUnits + 1];
  EXPECT_EQ(t_arrayWord::ExtractChineseChar(noted.data(), buf, static_cast<int>(noted.size() * 2)), 70);
  EXPECT_EQ(buf[t_arrayWord::sc_nKeyUnits], 0);
  const std::u16string marks = u"a\"b#c$d";
  EXPECT_EQ(t_arrayWord::ExtractChineseCharFromSmileCand(marks.data(), buf, static_cast<int>(marks.size() * 2)), 4);
  EXPECT_EQ(std::u16string(buf), u"abcd");
}

TEST(ArrayWord, WordCompareOrdersByUnitsThenLength) {
  const std::u16string a = u"ab", b = u"ac", c = u"abc";
  EXPECT_LT(t_arrayWord::WordCompare(a.data(), 4, b.data(), 4), 0);
  EXPECT_GT(t_arrayWord::WordCompare(c.data(), 6, a.data(), 4), 0);
  EXPECT_EQ(t_arrayWord::WordCompare(a.data(), 4, a.data(), 4), 0);
  EXPECT_GT(t_arrayWord::WordCompare(a.data(), 4, b.data(), 0), 0);
}

// The nine-key abbreviation step lifts a plain user abbreviation standing
// fifth or later to the fourth place when it would rank there as a special
// word, and leaves its fields as they were.
TEST(ArrayWord, NineKeyAbbreviationMovesToFourthPlace) {
  t_arrayHarness h(10);
  const auto whole = [](const char16_t* w) {
    return Word(w, 1.0f).Keyboard(c_nKeyboardNineKey).Match(ARC_WHOLE).SortScore(100);
  };
  for (const char16_t* w : {u"w1", u"w2", u"w3", u"w4"}) ASSERT_TRUE(h.Freq(whole(w)));
  const t_candFields jp = Word(u"jp", 1.0f)
                            .Keyboard(c_nKeyboardNineKey)
                            .Match(ARC_PREFIX | ARC_PREFIX_AT_END)
                            .Type(e_dictUsrMainB)
                            .SortScore(50);
  ASSERT_TRUE(h.Freq(jp));
  EXPECT_EQ(h.FreqWords(), (Words{u"w1", u"w2", u"w3", u"w4", u"jp"}));
  EXPECT_EQ(h.Page(), (Words{u"w1", u"w2", u"w3", u"jp", u"w4"}));
  EXPECT_EQ(h.Out(3)->m_eDictType, e_dictUsrMainB);
  EXPECT_EQ(h.Out(3)->m_nUsrFreq, t_candEntry::sc_nNoFreq);
  EXPECT_EQ(h.Out(3)->m_uWordAttr, 0u);
  // Without the lower sort score it would only tie with the fourth: it stays.
  t_arrayHarness tie(10);
  for (const char16_t* w : {u"w1", u"w2", u"w3", u"w4"}) ASSERT_TRUE(tie.Freq(whole(w)));
  ASSERT_TRUE(tie.Freq(t_candFields(jp).SortScore(100)));
  EXPECT_EQ(tie.Page(), (Words{u"w1", u"w2", u"w3", u"w4", u"jp"}));
}

TEST(ArrayWord, ContactsWithoutMarkAreWrittenAsUnmarkedContacts) {
  t_arrayHarness h(10);
  ASSERT_TRUE(h.Freq(Word(u"zs").Type(e_dictUsrContacts).Attr(c_uAttrNoContactsMark)));
  ASSERT_EQ(h.Page().size(), 1u);
  EXPECT_EQ(h.Out(0)->m_eDictType, e_dictUsrContactsB);
}

class t_fakeInstantMsg : public i_instantMsgSource {
 public:
  explicit t_fakeInstantMsg(std::u16string msg) : m_msg(std::move(msg)) {}
  bool CheckInstantMsgOn() override { return true; }
  bool CheckKeyExists(const u16* key, e_instantMsgTrigger) override { return std::u16string(key) == u"im"; }
  int GetInstantMsgForCand(const u16*, const u16*& msg, int) override {
    msg = m_msg.c_str();
    return 0;
  }

 private:
  std::u16string m_msg;
};

class t_instantMsgScope {
 public:
  explicit t_instantMsgScope(i_instantMsgSource* s) : m_prev(SetInstantMsgSource(s)) {}
  ~t_instantMsgScope() { SetInstantMsgSource(m_prev); }

 private:
  i_instantMsgSource* m_prev;
};

TEST(ArrayWord, InstantMessageEntries) {
  struct t_row {
    const char* name;
    std::u16string message;  // a leading unit, then the text
    int n;
    int words;
    Words page;
  } rows[] = {
      {"the feature off by default adds nothing", u"", 10, 2, {u"im", u"w1"}},
      {"six units after the leading one", u"#abcdefgh", 10, 2, {u"im", u"abcdef", u"w1"}},
      {"a short message is copied only as far as it goes", u"#ab", 10, 2, {u"im", u"ab", u"w1"}},
      {"a full page drops its last entry", u"#ab", 4, 3, {u"im", u"ab", u"w1"}},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    t_fakeInstantMsg fake(r.message);
    t_instantMsgScope scope(r.message.empty() ? nullptr : &fake);
    t_arrayHarness h(r.n);
    const t_candFields withIds = t_candFields().PyIds({1, 2}).Segments({1, 2});
    ASSERT_TRUE(h.Freq(t_candFields(withIds).Score(2.0f).Match(ARC_WHOLE).Word(u"im")));
    for (int i = 1; i < r.words; ++i) {
      ASSERT_TRUE(h.Freq(t_candFields(withIds).Score(1.0f).Match(ARC_WHOLE).Word(u"w" + std::u16string(1, u'0' + i))));
    }
    EXPECT_EQ(h.Page(true), r.page);
    if (r.page.size() > 1 && r.page[1] != u"w1") {
      EXPECT_EQ(h.Out(1)->m_eDictType, e_dictInstantMessage);
    }
    EXPECT_EQ(h.Accounted() + (r.page.size() > 1 && r.page[1] != u"w1" ? 1 : 0), h.Array().GetPoolCapacity());
  }
}

class t_fakeTrad : public i_tradWordConverter {
 public:
  u16* ConvertWord(const u16* word, int units, t_heap& heap) override {
    u16* out = static_cast<u16*>(heap.Alloc(static_cast<size_t>(units) * 2));
    for (int i = 0; out && i < units; ++i) out[i] = static_cast<u16>(word[i] - 'a' + 'A');
    return out;
  }
};

TEST(ArrayWord, TraditionalOutputGoesThroughTheConverterSeam) {
  t_paramsScope params;
  t_parameters::GetInstance()->SetTradition(true);
  t_arrayHarness h(10);
  ASSERT_TRUE(h.Freq(Word(u"ab", 2.0f)));
  ASSERT_TRUE(h.Freq(Word(u"cd", 1.0f)));
  ASSERT_EQ(h.Page().size(), 2u);
  h.Array().TranSimCandToTra(&h.Heap());  // no system tables attached: the words stay
  EXPECT_EQ(t_arrayHarness::Text(h.Out(0)), u"ab");
  EXPECT_EQ(h.Out(0)->m_pWordAlt, nullptr);
  t_fakeTrad fake;
  i_tradWordConverter* prev = SetTradWordConverter(&fake);
  h.Array().TranSimCandToTra(&h.Heap());
  SetTradWordConverter(prev);
  EXPECT_EQ(t_arrayHarness::Text(h.Out(0)), u"AB");
  EXPECT_EQ(t_arrayHarness::Text(h.Out(1)), u"CD");
  ASSERT_NE(h.Out(0)->m_pWordAlt, nullptr);
  EXPECT_EQ(std::u16string(h.Out(0)->m_pWordAlt, 2), u"ab");
}

TEST(ArrayWord, TraditionalOutputUsesTheSystemTablesByDefault) {
  t_tridDesc desc;
  desc.chars[u'发'] = {u'發', u'髮'};
  desc.words = {{u"头发", u"頭髮"}};
  desc.chars[u'头'] = {u'頭'};
  std::vector<u8> trid;
  ASSERT_TRUE(WriteTridImage(desc, trid));
  t_memoryDictProvider provider;
  t_dictBaseProviderScope scope(&provider);
  provider.SetFile("trid.bin", trid);
  (void)s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/sys");
  t_paramsScope params;
  t_parameters::GetInstance()->SetTradition(true);
  t_arrayHarness h(10);
  ASSERT_TRUE(h.Freq(Word(u"头发", 2.0f)));
  ASSERT_TRUE(h.Freq(Word(u"发", 1.0f)));
  ASSERT_EQ(h.Page().size(), 2u);
  h.Array().TranSimCandToTra(&h.Heap());
  EXPECT_EQ(t_arrayHarness::Text(h.Out(0)), u"頭髮");
  EXPECT_EQ(t_arrayHarness::Text(h.Out(1)), u"發");
  CTraditionalConvertEngine::DestroyInstance();
  t_DictFolderPath::ms_szSysDictFolderPath[0] = 0;
}

TEST(ArrayWord, QueriesOfTheLoader) {
  t_arrayHarness h(3);  // a page of 2
  EXPECT_FALSE(h.Array().CheckCorrectPlaceFirst(2));
  ASSERT_TRUE(h.Freq(Word(u"aa", 2.0f).MatchLen(2)));
  EXPECT_FALSE(h.Array().CheckCorrectPlaceFirst(2));  // an exact first entry
  EXPECT_TRUE(h.Array().CheckCorrectPlaceFirst(3));   // it does not reach 3
  ASSERT_TRUE(h.Freq(Word(u"bb", 1.0f)));
  EXPECT_TRUE(h.Array().CheckFull());
  const t_candEntry* low = h.Take(Word(u"cc", 0.5f));
  EXPECT_TRUE(h.Array().CheckNeedNotAdd(low));
  EXPECT_FALSE(h.Array().CheckFreqWord2Insert(low));
  int pos = -1;
  EXPECT_TRUE(h.Array().FindCandByWord(u"bb", 4, pos, e_dictSys));
  EXPECT_FALSE(h.Array().FindCandByWord(u"ba", 4, pos, e_dictSys));
  EXPECT_EQ(h.Array().FindFreqEntry(h.Array().GetFreqEntry(1)), 1);
  EXPECT_EQ(h.Array().GetCorrectCount(ARC_WEAK_KEY), 0);
  h.Array().AddCorrectCount(ARC_WEAK_KEY);
  h.Array().AddCorrectCount(ARC_FUZZY);  // not a correction kind
  EXPECT_EQ(h.Array().GetCorrectCount(ARC_WEAK_KEY), 1);
  EXPECT_EQ(h.Array().GetCorrectCount(ARC_FUZZY), 0);
}

}  // namespace
