#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "decode/py_network_api.h"
#include "py_network_fixture.h"
#include "slide_engine_double.h"

namespace {

using namespace n_pyNetworkTest;

class PyNetwork : public t_pyNetworkFixture {};

// Ambiguous inputs: each reading of the letters is a path of arcs.
TEST_F(PyNetwork, AmbiguousInputsHaveEveryReading) {
  struct Row {
    const char* name;
    std::u16string input;
    EKeyboardType kb;
    std::vector<std::vector<const char*>> readings;  // each: syllables in order
    std::vector<std::vector<u16>> ends;
    std::vector<std::string> arcs;  // arcs that must be there
  };
  const Row rows[] = {
      {"xian", u"xian", KEYBOARD_26KEY, {{"xian"}, {"xi", "an"}}, {{4}, {2, 4}}, {"0-4:xian", "0-2:xi", "2-4:an"}},
      {"fangan", u"fangan", KEYBOARD_26KEY, {{"fang", "an"}, {"fan", "gan"}}, {{4, 6}, {3, 6}}, {"0-4:fang", "3-6:gan"}},
      {"zhuang", u"zhuang", KEYBOARD_26KEY, {{"zhuang"}, {"zhu", "ang"}}, {{6}, {3, 6}}, {"0-6:zhuang", "3-6:ang"}},
      {"nine-key xian", u"9426", KEYBOARD_9KEY, {{"xian"}, {"xi", "an"}}, {{4}, {2, 4}}, {"0-4:xian", "2-4:an"}},
      {"nine-key zhuang", u"948264", KEYBOARD_9KEY, {{"zhuang"}, {"zhu", "ang"}}, {{6}, {3, 6}}, {"0-6:zhuang"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SetInput(r.input, r.kb);
    ASSERT_EQ(Parse(), 1);
    EXPECT_EQ(m_net.GetNodeCount(), static_cast<int>(r.input.size()));
    for (size_t i = 0; i < r.readings.size(); ++i) {
      std::vector<i16> ids;
      for (const char* s : r.readings[i]) ids.push_back(Py(s));
      EXPECT_TRUE(Reads(ids, r.ends[i])) << i;
    }
    for (const std::string& a : r.arcs) EXPECT_TRUE(HasArc(a)) << a;
  }
}

TEST_F(PyNetwork, ArcsOfOneSyllable) {
  SetInput(u"xian");
  ASSERT_EQ(Parse(), 1);
  const t_arcPy* xian = FindArc(0, 4, Py("xian"));
  ASSERT_NE(xian, nullptr);
  EXPECT_EQ(xian->matchType, static_cast<u32>(ARC_WHOLE));
  EXPECT_EQ(xian->pyIdEnd, xian->pyIdFirst + 1);
  EXPECT_EQ(xian->letterCount, 4);
  EXPECT_FLOAT_EQ(xian->score, 1.0f);
  EXPECT_EQ(xian->score16, 10000);
  // A letter arc for each typed unit, at the head of its lists.
  const t_arcPy* x = FindArc(0, 1, c_nLetterIdBase + ('x' - 'a'));
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->matchType, static_cast<u32>(ARC_WHOLE | ARC_EN_OR_NUM));
  EXPECT_EQ(Narrow(x->text), "x");
  EXPECT_GT(ArcAt(m_net.GetNodes()[0].outArcs.GetHeadPos())->pyIdFirst, static_cast<i16>(c_nMaxPinyinId));
  // AddArc puts arcs above the syllables at the heads, syllables at the tails.
  t_arcPy* syllable = m_net.AddArc(0, 1, 1, ARC_WHOLE, 5, 6, 1.0f, 1.0f, false, 0, nullptr, nullptr, nullptr);
  t_arcPy* letter = m_net.AddArc(0, 1, 1, ARC_WHOLE, 420, 421, 1.0f, 1.0f, false, 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(ArcAt(m_net.GetNodes()[0].outArcs.GetHeadPos()), letter);
  EXPECT_EQ(ArcAt(m_net.GetNodes()[1].inArcs.GetHeadPos()), letter);
  EXPECT_EQ(*static_cast<t_arcPy* const*>(m_net.GetNodes()[0].outArcs.GetTailData()), syllable);
  EXPECT_EQ(*static_cast<t_arcPy* const*>(m_net.GetNodes()[1].inArcs.GetTailData()), syllable);
  // Outside the nodes nothing is added.
  EXPECT_EQ(m_net.AddArc(3, 5, 2, ARC_WHOLE, 5, 6, 1.0f, 1.0f, false, 0, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(m_net.AddArc(2, 2, 0, ARC_WHOLE, 5, 6, 1.0f, 1.0f, false, 0, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(m_net.AddArc(-1, 1, 2, ARC_WHOLE, 5, 6, 1.0f, 1.0f, false, 0, nullptr, nullptr, nullptr), nullptr);
  // Nodes are reached forward and backward.
  const t_node* n = m_net.GetNodes();
  EXPECT_FLOAT_EQ(n[0].prFwd, 1.0f);
  EXPECT_GT(n[4].prFwd, 0.9f);
  EXPECT_FLOAT_EQ(n[4].prBack, 1.0f);
  EXPECT_GT(n[0].prBack, 0.9f);
}

// zh in prefix mode: z and zh each cover every syllable under them; neither is a whole syllable.
TEST_F(PyNetwork, PrefixesCoverTheSyllablesUnderThem) {
  SetInput(u"zh");
  ASSERT_EQ(Parse(), 1);
  const t_arcPy* zh = FindArc(0, 2, Py("zhuang"));
  ASSERT_NE(zh, nullptr);
  EXPECT_TRUE(zh->Has(ARC_PREFIX));
  EXPECT_TRUE(zh->Has(ARC_PREFIX_AT_END));
  EXPECT_EQ(zh->pyIdFirst, Py("zha"));
  EXPECT_EQ(zh->pyIdEnd, Py("zhuo") + 1);
  const t_arcPy* z = FindArc(0, 1, Py("zuo"));
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->matchType & (ARC_PREFIX | ARC_ONE_LETTER_PREFIX), static_cast<u32>(ARC_PREFIX | ARC_ONE_LETTER_PREFIX));
  EXPECT_EQ(z->pyIdFirst, Py("za"));
  // No whole syllable is spelled by z, h or zh: only prefixes.
  EXPECT_EQ(Arcs(), (std::vector<std::string>{"0-1:z", "0-2:zh", "1-2:h"}));

  // A one-letter a, e or o is its own whole syllable and a prefix of the
  // others: the prefix leaves the whole syllable out.
  struct Row {
    const char* input;
    const char* whole;
    const char* firstOfPrefix;
  } rows[] = {{"a", "a", "ai"}, {"e", "e", "ei"}, {"o", "o", "ou"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.input);
    SetInput(std::u16string(1, static_cast<u16>(r.input[0])));
    ASSERT_EQ(Parse(), 1);
    const t_arcPy* whole = FindArc(0, 1, Py(r.whole));
    ASSERT_NE(whole, nullptr);
    EXPECT_TRUE(whole->Has(ARC_WHOLE));
    const t_arcPy* prefix = FindArc(0, 1, Py(r.firstOfPrefix));
    ASSERT_NE(prefix, nullptr);
    EXPECT_TRUE(prefix->Has(ARC_PREFIX));
    EXPECT_EQ(prefix->pyIdFirst, Py(r.firstOfPrefix));
  }
}

TEST_F(PyNetwork, FuzzyPairsFollowTheirBits) {
  struct Row {
    const char* name;
    std::u16string input;
    u32 fuzzy;
    const char* syllable;  // reached from node 0 to the end
    bool present;
  };
  const Row rows[] = {
      {"zi as zhi, off", u"zi", 0, "zhi", false},   {"zi as zhi, on", u"zi", 1, "zhi", true},
      {"zhi as zi, on", u"zhi", 1, "zi", true},     {"si as shi, other bit", u"si", 2, "shi", false},
      {"fan as fang, on", u"fan", 2, "fang", true}, {"fan as fang, off", u"fan", 1, "fang", false},
      {"nine-key zi as zhi", u"94", 1, "zhi", true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SetInput(r.input, r.input[0] >= '0' && r.input[0] <= '9' ? KEYBOARD_9KEY : KEYBOARD_26KEY, r.fuzzy);
    ASSERT_EQ(Parse(), 1);
    const int end = static_cast<int>(r.input.size());
    const t_arcPy* a = FindArc(0, end, Py(r.syllable));
    EXPECT_EQ(a != nullptr && a->Has(ARC_WHOLE), r.present);
    if (a && r.present) {
      EXPECT_TRUE(a->Has(ARC_FUZZY));
      EXPECT_FLOAT_EQ(a->score, 0.8f);
      EXPECT_EQ(a->score16, 8000);
    }
  }
}

TEST_F(PyNetwork, ApostrophesForceASplit) {
  SetInput(u"xi'an");
  ASSERT_EQ(Parse(), 1);
  EXPECT_FALSE(Reads({Py("xian")}, {5}));
  EXPECT_TRUE(Reads({Py("xi"), Py("an")}, {3, 5}));
  // The apostrophe is absorbed into the syllable before it.
  const t_arcPy* xi = FindArc(0, 3, Py("xi"));
  ASSERT_NE(xi, nullptr);
  EXPECT_EQ(xi->letterCount, 2);
  EXPECT_EQ(Narrow(xi->text), "xi'");
  EXPECT_EQ(FindArc(0, 2, Py("xi")), nullptr);
  for (const std::string& a : Arcs()) EXPECT_EQ(a.find("0-4"), std::string::npos) << a;

  SetInput(u"xi''an");
  ASSERT_EQ(Parse(), 1);
  const t_arcPy* twice = FindArc(0, 4, Py("xi"));
  ASSERT_NE(twice, nullptr);
  EXPECT_EQ(Narrow(twice->text), "xi''");

  // Display strings read back across the apostrophe.
  SetInput(u"xi'an");
  ASSERT_EQ(Parse(), 1);
  EXPECT_EQ(Narrow(m_net.GetShowString(Py("xi"), 0, 3)), "xi'");
  EXPECT_EQ(Narrow(m_net.GetShowString(Py("xi"), 0, 2)), "xi'");  // the unit at 2 is the apostrophe
  EXPECT_EQ(m_net.GetShowString(Py("xi"), 0, 4), nullptr);
  EXPECT_EQ(Narrow(m_net.GetShowString(Py("an"), 3, 5)), "an");
  EXPECT_EQ(m_net.GetShowString(Py("an"), 64, 5), nullptr);
}

TEST_F(PyNetwork, NineKeyDigitsStandForLettersAndThemselves) {
  SetInput(u"2", KEYBOARD_9KEY);
  ASSERT_EQ(Parse(), 1);
  // The key's digit and letters, each with its own id and text.
  const struct {
    u16 id;
    const char* text;
  } keys[] = {{c_nDigitIdBase + 2, "2"}, {c_nLetterIdBase + 0, "a"}, {c_nLetterIdBase + 1, "b"},
              {c_nLetterIdBase + 2, "c"}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.text);
    const t_arcPy* a = FindArc(0, 1, k.id);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->pyIdEnd, k.id + 1);
    EXPECT_EQ(Narrow(a->text), k.text);
  }
  // The syllable a, but on the nine-key keyboard no prefix "a" of ai, an...
  EXPECT_NE(FindArc(0, 1, Py("a")), nullptr);
  EXPECT_EQ(FindArc(0, 1, Py("ai")), nullptr);

  // Digits reach the same syllables as the letters they stand for.
  SetInput(u"64", KEYBOARD_9KEY);
  ASSERT_EQ(Parse(), 1);
  for (const char* s : {"ni", "mi"}) EXPECT_TRUE(Reads({Py(s)}, {2})) << s;
  EXPECT_TRUE(Reads({Py("o"), Py("ha")}, {1, 2}));  // o, then the prefix h at the end
  SetInput(u"ni");
  ASSERT_EQ(Parse(), 1);
  EXPECT_TRUE(Reads({Py("ni")}, {2}));
}

// Double pinyin: the first key's part code is odd and the second key's is
// one more; a third key never extends the syllable.
TEST_F(PyNetwork, DoublePinyinKeyPairs) {
  u16 zh[] = u"zh", uang[] = u"uang", ong[] = u"ong";
  u16* zhKey[] = {zh};
  u16* uangKey[] = {uang};
  u16* ongKey[] = {ong};
  u16 one[] = {1}, two[] = {2}, three[] = {3};
  t_parameters::GetInstance()->SetKeyboardType(KEYBOARD_26KEY_SP);
  (void)m_keys.SelectSpScheme(SP_USER);
  ASSERT_EQ(m_keys.InsertSpKey('v', zhKey, one, 1), 1);
  ASSERT_EQ(m_keys.InsertSpKey('l', uangKey, two, 1), 1);
  ASSERT_EQ(m_keys.InsertSpKey('s', ongKey, three, 1), 1);
  struct Row {
    const char* input;
    const char* syllable;
    int end;
    bool present;
  } rows[] = {{"vl", "zhuang", 2, true}, {"vs", "zhong", 2, false}, {"vlv", "zhuang", 2, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.input);
    std::u16string in;
    for (const char* c = r.input; *c; ++c) in += static_cast<u16>(*c);
    SetInput(in, KEYBOARD_26KEY_SP);
    ASSERT_EQ(Parse(), 1);
    const t_arcPy* a = FindArc(0, r.end, Py(r.syllable));
    EXPECT_EQ(a != nullptr && a->Has(ARC_WHOLE), r.present);
    for (int end = 3; end <= m_net.GetNodeCount(); ++end) EXPECT_EQ(FindArc(0, end, Py(r.syllable)), nullptr);
  }
  // The first key alone is a prefix of every syllable under zh.
  SetInput(u"v", KEYBOARD_26KEY_SP);
  ASSERT_EQ(Parse(), 1);
  const t_arcPy* prefix = FindArc(0, 1, Py("zhuang"));
  ASSERT_NE(prefix, nullptr);
  EXPECT_EQ(prefix->matchType & (ARC_PREFIX | ARC_PREFIX_AT_END), static_cast<u32>(ARC_PREFIX | ARC_PREFIX_AT_END));
  EXPECT_EQ(prefix->pyIdFirst, Py("zha"));
}

TEST_F(PyNetwork, LetterArcs) {
  // An upper-case letter typed without caps shows lower case.
  SetInput(u"Xi");
  ASSERT_EQ(Parse(), 1);
  const t_arcPy* x = FindArc(0, 1, c_nLetterIdBase + ('x' - 'a'));
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(Narrow(x->text), "x");
  // No syllable holds an upper-case letter.
  EXPECT_EQ(FindArc(0, 2, Py("xi")), nullptr);

  // With caps the letter stays.
  SetInput(u"Xi");
  ASSERT_EQ(t_parameters::GetInstance()->GetCompInfoNonConst().SetCaps(0, 1, true), 1);
  ASSERT_EQ(Parse(), 1);
  EXPECT_EQ(Narrow(FindArc(0, 1, c_nLetterIdBase + ('x' - 'a'))->text), "X");

  // A letter absorbs the apostrophes after it, except in English input.
  SetInput(u"v'");
  ASSERT_EQ(Parse(), 1);
  EXPECT_NE(FindArc(0, 2, c_nLetterIdBase + ('v' - 'a')), nullptr);
  SetInput(u"v'", KEYBOARD_26KEY, 0, "", INPUT_ENGLISH);
  ASSERT_EQ(Parse(), 1);
  EXPECT_EQ(FindArc(0, 2, c_nLetterIdBase + ('v' - 'a')), nullptr);
}

TEST_F(PyNetwork, WhichLettersAndDigitsGetArcs) {
  struct Row {
    const char* name;
    EKeyboardType kb;
    InputType type;
    e_SplitType seg;
    const char16_t* chosen;  // the segment's chosen text
    u16 ch;
    bool accepted;
  };
  const Row rows[] = {
      {"alternative, pinyin digit", KEYBOARD_9KEY, INPUT_PINYIN, SPLIT_ALTERNATIVE, u"", '5', true},
      {"alternative, English digit", KEYBOARD_9KEY, INPUT_ENGLISH, SPLIT_ALTERNATIVE, u"", '5', false},
      {"alternative, English 1", KEYBOARD_9KEY, INPUT_ENGLISH, SPLIT_ALTERNATIVE, u"", '1', true},
      {"number segment, letter", KEYBOARD_9KEY, INPUT_PINYIN, SPLIT_NUMBER, u"", 'A', false},
      {"number segment, digit", KEYBOARD_9KEY, INPUT_PINYIN, SPLIT_NUMBER, u"", '5', true},
      {"calculator type, letter", KEYBOARD_26KEY, INPUT_PINYIN_CALC, SPLIT_COMMON_PY, u"", 'A', false},
      {"26 keys, English run, digit", KEYBOARD_26KEY, INPUT_ENGLISH, SPLIT_EN_OR_NUM, u"", '1', false},
      {"26 keys, pinyin, digit", KEYBOARD_26KEY, INPUT_PINYIN, SPLIT_COMMON_PY, u"", '1', true},
      {"chosen text, its letter", KEYBOARD_9KEY, INPUT_PINYIN, SPLIT_CHOOSEN, u"b", 'B', true},
      {"chosen text, another letter", KEYBOARD_9KEY, INPUT_PINYIN, SPLIT_CHOOSEN, u"b", 'A', false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SetInput(u"2", r.kb, 0, "", r.type);
    t_SplitSegInfo seg = {};
    seg.start = 0;
    seg.end = 1;
    seg.type = r.seg;
    (void)s_strcpy16(seg.text, r.chosen);
    EXPECT_EQ(m_net.CheckAddEnNum(r.ch, &seg, 0), r.accepted);
  }
}

TEST_F(PyNetwork, SymbolArcs) {
  SetInput(u"1", KEYBOARD_9KEY, 0, "3");
  ASSERT_EQ(Parse(), 1);
  EXPECT_EQ(Arcs(true), (std::vector<std::string>{"0-1:!", "0-1:.", "0-1:/", "0-1:1", "0-1:@"}));
  const t_arcPy* a = ArcAt(m_net.GetNodes()[0].outArcs.GetHeadPos());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->matchType, static_cast<u32>(ARC_WHOLE | ARC_PER_UNIT));
  EXPECT_EQ(a->pyIdFirst, static_cast<i16>(c_nSymbolId));
  EXPECT_EQ(a->pyIdEnd, static_cast<i16>(c_nSymbolIdEnd));

  // Symbol arcs do not carry the reach on: the pinyin after them starts afresh.
  SetInput(u"ni@h", KEYBOARD_26KEY, 0, "0030");
  ASSERT_EQ(Parse(), 1);
  EXPECT_TRUE(HasArc("2-3:@", true));
  const t_arcPy* h = FindArc(3, 4, Py("ha"));
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(h->Has(ARC_PREFIX));
  EXPECT_GT(m_net.GetNodes()[4].prFwd, 0.0f);
}

TEST_F(PyNetwork, ChosenSyllableArcs) {
  struct Row {
    const char* name;
    std::u16string input;
    u16 first, end;
    u8 start, stop;
    u32 flags;
    std::u16string text;
    u32 fuzzy;
    std::vector<std::string> arcs;  // all arcs of the chosen span, letters excluded
  };
  const u16 xian = static_cast<u16>(Py("xian"));
  const Row rows[] = {
      {"one chosen syllable", u"xianzai", xian, static_cast<u16>(xian + 1), 0, 4, c_uFilterSingleId, u"xian", 0, {"0-4:xian"}},
      {"per-unit filter", u"ab@", c_nSymbolId, c_nSymbolIdEnd, 0, 3, c_uFilterSymbolRun | c_uFilterSingleId, u"ab@", 0, {"0-1:a", "1-2:b", "2-3:@"}},
      {"ids out of range", u"xian", 450, 452, 0, 4, c_uFilterSingleId, u"xian", 0, {}},
      {"fuzzy rebuild", u"zi", static_cast<u16>(Py("zi")), static_cast<u16>(Py("zi") + 1), 0, 2, c_uFilterSingleId, u"zi", 1,
       {"0-2:zh", "0-2:zi"}},
      {"text longer than the input", u"a", 0, 1, 0, 1, c_uFilterSingleId, std::u16string(65, u'a'), 0, {"0-1:" + std::string(65, 'a')}},
      {"long text through the matcher", u"aa", 0, 1, 1, 2, c_uFilterSingleId, std::u16string(65, u'a'), 1, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SetInput(r.input, KEYBOARD_26KEY, r.fuzzy);
    AddFilter(r.first, r.end, r.start, r.stop, r.flags, r.text);
    ASSERT_EQ(Parse(), 1);
    std::vector<std::string> chosen;
    const t_node* nodes = m_net.GetNodes();
    for (int i = r.start; i < r.stop; ++i) {
      for (auto pos = nodes[i].outArcs.GetHeadPos(); const t_arcPy* a = ArcAt(pos); pos = t_heapLink::GetNextPos(pos)) {
        if (a->Has(ARC_EN_OR_NUM) || a->end > r.stop) continue;
        chosen.push_back(std::to_string(a->start) + "-" + std::to_string(a->end) + ":" + Narrow(a->text));
        if (r.flags & ARC_PER_UNIT) {
          EXPECT_EQ(a->matchType, r.flags);
        }
        if (!r.fuzzy) {
          EXPECT_EQ(a->score16, c_nChosenScore16);
        }
      }
    }
    std::sort(chosen.begin(), chosen.end());
    if (r.text.size() > 64) {
      // Only as much of the text as fits the input's span is matched.
      EXPECT_NE(FindArc(r.start, r.stop, 0), nullptr);
    } else if (r.fuzzy) {
      // The matcher finds the chosen syllable and its fuzzy neighbour.
      EXPECT_NE(FindArc(0, 2, Py("zi")), nullptr);
      EXPECT_NE(FindArc(0, 2, Py("zhi")), nullptr);
    } else {
      EXPECT_EQ(chosen, r.arcs);
    }
  }
}

// Pruning, one behaviour a row: arcs are added by hand over a parsed input.
TEST_F(PyNetwork, PruningAndReach) {
  // A confident two-letter syllable 0 -> 2 clears the skip flags under it and
  // drops a weak arc 0 -> 1.
  SetInput(u"nia");
  ASSERT_EQ(Parse(), 1);
  EXPECT_FALSE(m_net.GetSkip(0));
  EXPECT_FALSE(m_net.GetSkip(1));
  t_arcPy* weak = m_net.AddArc(0, 1, 1, ARC_WHOLE, 100, 101, 1.0f, 0.5f, true, 5000, nullptr, nullptr, nullptr);
  ASSERT_NE(weak, nullptr);
  m_net.PurgeCoveredArc(false);
  EXPECT_EQ(weak->deleted, 1);
  m_net.RemoveDeleted();
  EXPECT_EQ(FindArc(0, 1, 100), nullptr);

  // Over an apostrophe a two-position syllable leaves the skip flags alone.
  SetInput(u"a'");
  ASSERT_EQ(Parse(), 1);
  EXPECT_TRUE(m_net.GetSkip(0));

  // A position no arc covers is passed with 0.495 of its predecessor; an
  // unreachable node's arcs are marked.
  SetInput(u"''");
  ASSERT_EQ(Parse(), 1);
  EXPECT_TRUE(Arcs(true).empty());
  const t_node* n = m_net.GetNodes();
  EXPECT_FLOAT_EQ(n[1].prFwd, 0.495f);
  EXPECT_FLOAT_EQ(n[2].prFwd, 0.495f * 0.495f);
  EXPECT_FLOAT_EQ(n[2].prBack, 1.0f);

  // Without any arc or skip to the end, the last reached node gets prBack 1.
  SetInput(u"xian");
  ASSERT_EQ(Parse(), 1);
  t_node* nodes = m_net.GetNodes();
  for (int i = 0; i < 4; ++i) {
    t_heapLink& out = nodes[i].outArcs;
    while (ArcAt(out.GetHeadPos())) out.DeleteData(out.GetHeadPos());
  }
  for (int i = 1; i <= 4; ++i) {
    t_heapLink& in = nodes[i].inArcs;
    while (ArcAt(in.GetHeadPos())) in.DeleteData(in.GetHeadPos());
  }
  ASSERT_NE(m_net.AddArc(0, 2, 2, ARC_WHOLE, Py("xi"), Py("xi") + 1, 1.0f, 1.0f, false, 10000, nullptr, nullptr, nullptr),
            nullptr);
  m_net.PurgeCoveredArc(false);
  EXPECT_EQ(nodes[3].prFwd, 0.0f);
  m_net.CalcPrBack();
  EXPECT_FLOAT_EQ(nodes[2].prBack, 1.0f);
  EXPECT_EQ(nodes[3].prBack, 0.0f);
  EXPECT_EQ(nodes[4].prBack, 0.0f);
  // An arc out of an unreachable node is marked, a correction arc is not.
  t_arcPy* lost = m_net.AddArc(3, 4, 1, ARC_WHOLE, 10, 11, 1.0f, 1.0f, false, 0, nullptr, nullptr, nullptr);
  t_arcPy* corrected = m_net.AddArc(3, 4, 1, ARC_KEY_CORRECT, 12, 13, 1.0f, 1.0f, false, 0, nullptr, nullptr, nullptr);
  m_net.PurgeCoveredArc(false);
  EXPECT_EQ(lost->deleted, 1);
  EXPECT_EQ(corrected->deleted, 0);
}

TEST_F(PyNetwork, NineKeyPrefixExplainedByTwoSyllablesIsDropped) {
  for (const EKeyboardType kb : {KEYBOARD_9KEY, KEYBOARD_26KEY}) {
    SCOPED_TRACE(kb);
    SetInput(kb == KEYBOARD_9KEY ? u"777" : u"xxx", kb);
    ASSERT_EQ(Parse(), 1);
    ASSERT_NE(m_net.AddArc(0, 1, 1, ARC_WHOLE, 300, 301, 1.0f, 1.0f, false, 0, nullptr, nullptr, nullptr), nullptr);
    ASSERT_NE(m_net.AddArc(1, 2, 1, ARC_WHOLE, 301, 302, 1.0f, 1.0f, false, 0, nullptr, nullptr, nullptr), nullptr);
    t_arcPy* prefix = m_net.AddArc(0, 2, 2, ARC_PREFIX, 310, 320, 1.0f, 0.5f, false, 0, nullptr, nullptr, nullptr);
    t_arcPy* atEnd = m_net.AddArc(0, 2, 2, ARC_PREFIX | ARC_PREFIX_AT_END, 320, 330, 1.0f, 0.5f, false, 0, nullptr,
                                  nullptr, nullptr);
    ASSERT_TRUE(prefix && atEnd);
    EXPECT_TRUE(m_net.IsCombinCover(prefix));
    m_net.PurgeCoveredArc(false);
    EXPECT_EQ(prefix->deleted, kb == KEYBOARD_9KEY ? 1 : 0);
    EXPECT_EQ(atEnd->deleted, 0);
  }
}

TEST_F(PyNetwork, Queries) {
  SetInput(u"xian");
  ASSERT_EQ(Parse(), 1);
  u16 out[c_nArcTextCapacity];
  int id = -1;
  EXPECT_EQ(m_net.GetMaxPrBackPyStr(0, out, id), 4);
  EXPECT_EQ(Narrow(out), "xian");
  EXPECT_EQ(id, Py("xian"));
  EXPECT_EQ(m_net.GetMaxPrBackPyStr(4, out, id), 0);  // the last node has no arcs out
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(m_net.GetMaxPrBackPyStr(-1, out, id), 0);

  SetInput(u"a'");
  ASSERT_EQ(Parse(), 1);
  EXPECT_EQ(m_net.GetMaxPrBackPyStr(1, out, id), 1);
  EXPECT_EQ(Narrow(out), "'");
  EXPECT_EQ(id, static_cast<int>(c_nSymbolId));

  // A nine-key node without arcs shows the letter its digit stands for.
  SetInput(u"22", KEYBOARD_9KEY);
  ASSERT_EQ(Parse(), 1);
  t_heapLink& out1 = m_net.GetNodes()[1].outArcs;
  while (ArcAt(out1.GetHeadPos())) out1.DeleteData(out1.GetHeadPos());
  id = -1;
  EXPECT_EQ(m_net.GetMaxPrBackPyStr(1, out, id), 1);
  EXPECT_EQ(Narrow(out), "b");
  EXPECT_EQ(id, 0);

  // Counts that differ, an empty reading and an end past the network.
  SetInput(u"xian");
  ASSERT_EQ(Parse(), 1);
  EXPECT_FALSE(Reads({Py("xi"), Py("an")}, {2}));
  EXPECT_FALSE(Reads({}, {}));
  EXPECT_FALSE(Reads({Py("xi"), Py("an")}, {200, 4}));
  EXPECT_FALSE(Reads({Py("xia"), Py("an")}, {3, 4}));

  const t_arcPy* xian = FindArc(0, 4, Py("xian"));
  ASSERT_NE(xian, nullptr);
  EXPECT_TRUE(m_net.IsExistArcInNode(xian));
  t_arcPy other = *xian;
  other.end = 3;
  EXPECT_FALSE(m_net.IsExistArcInNode(&other));
}

TEST_F(PyNetwork, DigitChoicesAfterTheFilters) {
  SetInput(u"6464646", KEYBOARD_9KEY);
  t_SyllableFilterInfo out[c_nMaxDigitChoices];
  const int n = m_net.GetDigitalArray(out, t_parameters::GetInstance()->GetInputStr());
  ASSERT_EQ(n, 5);
  const char* texts[] = {"6", "64", "646", "6464", "6464646"};
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Narrow(out[i].m_szText), texts[i]);
    EXPECT_EQ(out[i].m_nStart, 0);
    EXPECT_EQ(out[i].m_nEnd, static_cast<int>(std::strlen(texts[i])));
  }
  // After a filter over the first two units the choices start behind it.
  SetInput(u"64646", KEYBOARD_9KEY);
  AddFilter(static_cast<u16>(Py("ni")), static_cast<u16>(Py("ni") + 1), 0, 2, c_uFilterSingleId, u"ni");
  ASSERT_EQ(m_net.GetDigitalArray(out, t_parameters::GetInstance()->GetInputStr()), 3);
  EXPECT_EQ(Narrow(out[0].m_szText), "6");
  EXPECT_EQ(out[0].m_nStart, 2);
  EXPECT_EQ(Narrow(out[2].m_szText), "646");
}

TEST_F(PyNetwork, ChosenTextsOverASegment) {
  SetInput(u"abcdef");
  AddFilter(static_cast<u16>(Py("a")), static_cast<u16>(Py("a") + 1), 0, 3, c_uFilterSingleId, u"xyz");
  t_SplitSegInfo seg = {};
  seg.start = 2;
  seg.end = 5;
  seg.type = SPLIT_COMMON_PY;
  u16 out[c_nChoosenBufferUnits];
  // The filter starts before the segment: only its part inside is written.
  EXPECT_EQ(m_net.DealChoosen(out, &seg, true), 1);
  EXPECT_EQ(Narrow(out), "zde");
  seg.end = 2;
  EXPECT_EQ(m_net.DealChoosen(out, &seg, true), 0);
}

// The alternative-syllable pass sees the arcs of the last filter marked deleted; they are gone afterwards.
TEST_F(PyNetwork, AlternativeSegmentArcsAreRemoved) {
  struct t_alt : t_alternativePySeam {
    t_pyNetwork* net = nullptr;
    int marked = 0;
    int nodes = -1;
    bool CheckResetLastFilter() override { return true; }
    void SetParams(t_node*, int count, const t_InsertPyArc*) override { nodes = count; }
    int CreateAlternativePyArray() override {
      const t_node* n = net->GetNodes();
      for (auto pos = n[0].outArcs.GetHeadPos(); const t_arcPy* a = ArcAt(pos); pos = t_heapLink::GetNextPos(pos))
        marked += a->deleted;
      return 0;
    }
  } alt;
  alt.net = &m_net;
  SetInput(u"xian");
  AddFilter(static_cast<u16>(Py("xian")), static_cast<u16>(Py("xian") + 1), 0, 4, c_uFilterSingleId, u"xian");
  ASSERT_EQ(Parse(&alt), 1);
  EXPECT_EQ(alt.nodes, 4);
  EXPECT_GT(alt.marked, 0);
  const t_node* n = m_net.GetNodes();
  for (int i = 0; i <= 4; ++i) {
    for (auto pos = n[i].outArcs.GetHeadPos(); const t_arcPy* a = ArcAt(pos); pos = t_heapLink::GetNextPos(pos))
      EXPECT_EQ(a->deleted, 0);
    for (auto pos = n[i].inArcs.GetHeadPos(); const t_arcPy* a = ArcAt(pos); pos = t_heapLink::GetNextPos(pos))
      EXPECT_EQ(a->deleted, 0);
  }
}

class PyNetworkSlide : public t_pyNetworkFixture {
 protected:
  PyNetworkSlide() {
    n_slideTest::RegisteredDouble() = &m_engine;
    n_slideTest::RegisterSlideDouble();
  }
  ~PyNetworkSlide() override {
    (void)m_net.SetSlideInput(false, SLIDE_INPUT_26KEY, nullptr);
    SetSlideEngineFactory(nullptr, nullptr);
    n_slideTest::RegisteredDouble() = nullptr;
  }
  // One saved segment with one path of n syllables "ba", one letter each
  // point, so that the segment spans n nodes.
  void OnePath(int n) {
    n_slideTest::t_scriptedPath path;
    for (int i = 0; i < n; ++i) {
      path.ids.push_back(static_cast<u16>(Py("ba")));
      path.points.push_back(static_cast<u32>(2 * i));
      path.points.push_back(static_cast<u32>(2 * i + 1));
    }
    m_engine.segments = {n_slideTest::t_scriptedSegment{{path}, {}, -1, -1}};
  }

  n_slideTest::t_slideEngineDouble m_engine;
};

TEST_F(PyNetworkSlide, OffWithoutAFactory) {
  SetSlideEngineFactory(nullptr, nullptr);
  EXPECT_EQ(m_net.SetSlideInput(true, SLIDE_INPUT_26KEY, nullptr), 0);
  EXPECT_FALSE(t_parameters::GetInstance()->IsSlideOpen());
  EXPECT_EQ(m_net.GetInsertPyArc(), nullptr);
  // A slide position without a slide engine is handled as a key.
  SetInput(u"ab", KEYBOARD_26KEY, 0, "40");
  ASSERT_EQ(Parse(), 1);
  EXPECT_EQ(m_net.GetNodeCount(), 2);
}

TEST_F(PyNetworkSlide, SwitchingOnAndOff) {
  ASSERT_EQ(m_net.SetSlideInput(true, SLIDE_INPUT_26KEY, nullptr), 1);
  EXPECT_TRUE(t_parameters::GetInstance()->IsSlideOpen());
  EXPECT_NE(m_net.GetInsertPyArc(), nullptr);
  // Asked again, the running engine only takes the new key centres.
  ASSERT_EQ(m_net.SetSlideInput(true, SLIDE_INPUT_9KEY, nullptr), 1);
  EXPECT_EQ(m_engine.keyCentres, 1);
  m_net.ResetSlideInput();
  m_net.DeleteLastSlideSegment();
  EXPECT_EQ(m_engine.resets, 1);
  EXPECT_EQ(m_engine.deletes, 1);
  ASSERT_EQ(m_net.SetSlideInput(false, SLIDE_INPUT_26KEY, nullptr), 1);
  EXPECT_FALSE(t_parameters::GetInstance()->IsSlideOpen());
  EXPECT_EQ(m_net.GetInsertPyArc(), nullptr);
  // A factory that has no engine leaves slide input off.
  n_slideTest::RegisteredDouble() = nullptr;
  EXPECT_EQ(m_net.SetSlideInput(true, SLIDE_INPUT_26KEY, nullptr), 0);
  EXPECT_FALSE(t_parameters::GetInstance()->IsSlideOpen());
}

TEST_F(PyNetworkSlide, SlideArcsStayInsideTheNetwork) {
  OnePath(3);
  m_engine.segments[0].enWords = {{77, -3}};
  ASSERT_EQ(m_net.SetSlideInput(true, SLIDE_INPUT_26KEY, nullptr), 1);
  SetInput(u"sa", KEYBOARD_26KEY, 0, "40");
  ASSERT_EQ(Parse(), 1);
  EXPECT_EQ(m_net.GetNodeCount(), 4);
  for (int k = 0; k < 3; ++k) {
    const t_arcPy* a = FindArc(k, k + 1, Py("ba"));
    ASSERT_NE(a, nullptr) << k;
    EXPECT_EQ(a->matchType, static_cast<u32>(ARC_SLIDE | ARC_WHOLE));
  }
  const t_slideEnWords* words = m_net.GetNodes()[0].slideEnWords;
  ASSERT_NE(words, nullptr);
  EXPECT_EQ(words->count, 1);
  EXPECT_EQ(words->offsets[0], 77u);
  EXPECT_EQ(words->punish[0], -3);
  // The pinyin after the slide position starts at node 3.
  EXPECT_NE(FindArc(3, 4, Py("a")), nullptr);
}

TEST_F(PyNetworkSlide, MoreThan63NodesStopTheConversion) {
  OnePath(10);  // the slide position spans 10 nodes
  ASSERT_EQ(m_net.SetSlideInput(true, SLIDE_INPUT_26KEY, nullptr), 1);
  SetInput(u"s" + std::u16string(53, u'd'), KEYBOARD_26KEY, 0, "4" + std::string(53, '0'));  // 54 + 9 = 63 nodes
  ASSERT_EQ(Parse(), 1);
  EXPECT_EQ(m_net.GetNodeCount(), 63);
  // The last unit's letter lies on the last two nodes.
  EXPECT_NE(FindArc(62, 63, c_nLetterIdBase + ('d' - 'a')), nullptr);
  EXPECT_EQ(m_net.GetParseError(), t_pyNetwork::PARSE_OK);
  // One unit more: 64 nodes, and a single path cannot be cut.
  SetInput(u"s" + std::u16string(54, u'd'), KEYBOARD_26KEY, 0, "4" + std::string(54, '0'));
  EXPECT_EQ(Parse(), 0);
  EXPECT_EQ(m_net.GetParseError(), t_pyNetwork::PARSE_TOO_MANY_NODES);
  EXPECT_EQ(t_parameters::GetInstance()->GetPynetNodeCount(), 64u);
  // The earlier network is gone, and the later passes find nothing.
  EXPECT_EQ(m_net.GetNodes(), nullptr);
  EXPECT_EQ(m_net.GetNodeCount(), 0);
  EXPECT_EQ(m_net.ParseForCorrect(false), 0);
  EXPECT_EQ(m_net.ParseForEnInCn(nullptr), 1);
}

TEST_F(PyNetwork, SixtyThreeUnitsParse) {
  SetInput(std::u16string(63, u'a'));
  ASSERT_EQ(Parse(), 1);
  EXPECT_EQ(m_net.GetNodeCount(), 63);
  EXPECT_GT(m_net.GetNodes()[63].prFwd, 0.0f);
  // The settings refuse a 64th unit, and the network keeps to what it has.
  EXPECT_EQ(t_parameters::GetInstance()->SetInputStr(std::u16string(64, u'a').c_str()), 0);
}

// Arbitrary units, keyboards, fuzzy bits, modes and filters never break the
// network: every arc lies inside it and is in both of its lists, and it is
// the network a parse from scratch gives.
TEST_F(PyNetwork, RandomInputsBuildValidNetworks) {
  std::mt19937 rng(12);
  const u16 alphabet[] = {'a', 'e', 'i', 'n', 'g', 'h', 'z', 'x', 'u', 'v', 'o', '\'', '1', '2', '6', '9',
                          '0', 'A', 'Z', '@', ' ', 0x4E2D, 0xFFFF, 's', 'c'};
  const EKeyboardType kbs[] = {KEYBOARD_9KEY, KEYBOARD_26KEY, KEYBOARD_HALF_QWERTY, KEYBOARD_26KEY_SP,
                               KEYBOARD_9KEY_SP, KEYBOARD_NONE};
  for (int round = 0; round < 3000; ++round) {
    std::u16string input;
    const int len = static_cast<int>(rng() % 64);
    for (int i = 0; i < len; ++i) input += alphabet[rng() % (sizeof(alphabet) / sizeof(alphabet[0]))];
    if (len == 63 && rng() % 2) input = std::u16string(63, rng() % 2 ? u'\'' : u'9');
    std::string modes;
    for (int i = 0; i < len; ++i) modes += "000000123"[rng() % 9];
    const InputType type = rng() % 5 == 0 ? INPUT_ENGLISH : INPUT_PINYIN;
    SetInput(input, kbs[rng() % 6], rng() % 8, modes, type);
    if (len > 2 && rng() % 3 == 0) {
      const u8 s = static_cast<u8>(rng() % len);
      const u8 e = static_cast<u8>(s + 1 + rng() % (len - s));
      AddFilter(static_cast<u16>(rng() % 460), static_cast<u16>(rng() % 460), s, e, rng() % 2 ? c_uFilterSingleId : (c_uFilterSymbolRun | c_uFilterSingleId),
                std::u16string(rng() % 66, u'a'));
    }
    SCOPED_TRACE(round);
    ASSERT_EQ(Parse(), 1);
    // What the network kept from the rounds before changes nothing.
    ASSERT_EQ(NetworkDump(m_net), FreshNetworkDump());
    const int n = m_net.GetNodeCount();
    const t_node* nodes = m_net.GetNodes();
    int out = 0, in = 0;
    for (int i = 0; i <= n; ++i) {
      for (auto pos = nodes[i].outArcs.GetHeadPos(); const t_arcPy* a = ArcAt(pos); pos = t_heapLink::GetNextPos(pos)) {
        ASSERT_EQ(a->start, i);
        ASSERT_LT(a->start, a->end);
        ASSERT_LE(a->end, n);
        ++out;
      }
      for (auto pos = nodes[i].inArcs.GetHeadPos(); const t_arcPy* a = ArcAt(pos); pos = t_heapLink::GetNextPos(pos)) {
        ASSERT_EQ(a->end, i);
        ++in;
      }
    }
    ASSERT_EQ(out, in);
    u16 text[c_nArcTextCapacity];
    int id = 0;
    for (int i = 0; i < n; ++i) (void)m_net.GetMaxPrBackPyStr(i, text, id);
  }
}

}  // namespace

namespace {

using namespace n_pyNetworkTest;

class PyNetworkKept : public t_pyNetworkFixture {
 protected:
  // The letters of the first held-out lines of the corpus counts (at most
  // 40 units each), else a few lines of their kind.
  static std::vector<std::string> HeldOutLines(size_t count) {
    std::vector<std::string> lines;
#ifdef VORDAIME_CORPUS_COUNTS
    std::ifstream in(std::string(VORDAIME_CORPUS_COUNTS) + "/heldout.tsv");
    for (std::string line; lines.size() < count && std::getline(in, line);) {
      std::string letters;
      for (char c : line.substr(0, line.find('\t'))) {
        if (c >= 'a' && c <= 'z') letters += c;
      }
      if (!letters.empty()) lines.push_back(letters.substr(0, 40));
    }
#endif
    if (lines.empty()) {
      lines = {"chuizhigundongtiao", "meitilujing", "buzhichixuanzhongwenjiandegeshi", "womenyiqiquxuexiao",
               "zhongguorenmin", "xianzaishijian", "nihaoshijie", "changchengfangxiang"};
    }
    return lines;
  }
  // A letter as the nine-key board types it.
  static char Digit(char c) {
    static const char* const c_aKeys = "22233344455566677778889999";
    return c >= 'a' && c <= 'z' ? c_aKeys[c - 'a'] : c;
  }
  // Parses typed through the kept network and through a fresh one; the two
  // must agree in everything later stages read.
  void Check(const std::string& typed, EKeyboardType kb, u32 fuzzy) {
    SCOPED_TRACE(typed);
    SetInput(std::u16string(typed.begin(), typed.end()), kb, fuzzy);
    ASSERT_EQ(Parse(), 1);
    ASSERT_EQ(NetworkDump(m_net), FreshNetworkDump());
    // And after the English-inside-Chinese pass, whose letter arcs are made
    // on every key, as the conversion runs it.
    ASSERT_EQ(m_net.ParseForEnInCn(nullptr), 1);
    ASSERT_EQ(NetworkDump(m_net), FreshNetworkDump(true));
  }
};

// Typing held-out lines key by key, with backspaces, separators, a unit
// changed in the middle and the board and fuzzy bits switched between
// lines, gives after every key the network a parse from scratch gives, and
// the kept matches serve most positions.
TEST_F(PyNetworkKept, KeyByKeyParsesEqualParsesFromScratch) {
  struct t_row {
    const char* name;
    EKeyboardType kb;
    u32 fuzzy;
    size_t lines;
  };
  const t_row rows[] = {
      {"26 keys", KEYBOARD_26KEY, 0, 120},
      {"26 keys, fuzzy pairs", KEYBOARD_26KEY, 3, 30},
      {"nine keys", KEYBOARD_9KEY, 0, 30},
      {"double pinyin, walked every time", KEYBOARD_26KEY_SP, 0, 10},
  };
  const std::vector<std::string> lines = HeldOutLines(120);
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    const long hitsBefore = m_net.GetMatchCache() ? m_net.GetMatchCache()->GetHits() : 0;
    for (size_t l = 0; l < r.lines && l < lines.size(); ++l) {
      std::string line = lines[l];
      if (r.kb == KEYBOARD_9KEY) {
        for (char& c : line) c = Digit(c);
      }
      std::string typed;
      for (size_t k = 0; k < line.size(); ++k) {
        typed += line[k];
        ASSERT_NO_FATAL_FAILURE(Check(typed, r.kb, r.fuzzy));
        if (k % 5 == 4) {
          // Backspace, and the letter again.
          typed.pop_back();
          ASSERT_NO_FATAL_FAILURE(Check(typed, r.kb, r.fuzzy));
          typed += line[k];
          ASSERT_NO_FATAL_FAILURE(Check(typed, r.kb, r.fuzzy));
        }
        if (k % 7 == 2 && k + 1 < line.size()) {
          // A separator, then on with the line.
          typed += '\'';
          ASSERT_NO_FATAL_FAILURE(Check(typed, r.kb, r.fuzzy));
        }
      }
      if (typed.size() > 4) {
        // A unit in the middle changed, then the separators taken out.
        typed[typed.size() / 2] = r.kb == KEYBOARD_9KEY ? '6' : 'a';
        ASSERT_NO_FATAL_FAILURE(Check(typed, r.kb, r.fuzzy));
        typed.erase(std::remove(typed.begin(), typed.end(), '\''), typed.end());
        ASSERT_NO_FATAL_FAILURE(Check(typed, r.kb, r.fuzzy));
      }
    }
    const long hits = (m_net.GetMatchCache() ? m_net.GetMatchCache()->GetHits() : 0) - hitsBefore;
    if (t_pyMatchCache::Keeps(t_pyMatchCache::t_context{r.kb})) {
      EXPECT_GT(hits, 0);
    } else {
      EXPECT_EQ(hits, 0);
    }
  }
}

// A walk of whole syllables that also gathers its window's prefix matches
// gives each list as its own walk does, under either whole-as-prefix offer:
// the kept matches of both kinds come from such walks.
TEST_F(PyNetworkKept, PairedWalksGiveWhatSeparateWalksGive) {
  class t_walker : public t_CommonPyNetworkAPI {
   public:
    using t_CommonPyNetworkAPI::t_CommonPyNetworkAPI;
    void OfferWholeAsPrefix(bool on) { m_bWholeAsPrefix = on; }
  };
  auto dump = [](const pyEntry* e, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) {
      r += std::to_string(e[i].flags) + "," + std::to_string(e[i].pyIdFirst) + "-" + std::to_string(e[i].pyIdEnd) +
           "," + std::to_string(e[i].letterCount) + "," + std::to_string(e[i].score16) + "," +
           std::to_string(e[i].score) + ":" + Narrow(e[i].text) + " ";
    }
    return r;
  };
  struct t_row {
    const char* name;
    EKeyboardType kb;
    u32 fuzzy;
  };
  const t_row rows[] = {{"26 keys", KEYBOARD_26KEY, 0}, {"26 keys, fuzzy", KEYBOARD_26KEY, 3}, {"nine keys", KEYBOARD_9KEY, 3}};
  const std::vector<std::string> lines = HeldOutLines(40);
  int prefixes = 0;
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    for (std::string line : lines) {
      if (r.kb == KEYBOARD_9KEY) {
        for (char& c : line) c = Digit(c);
      }
      SCOPED_TRACE(line);
      SetInput(std::u16string(line.begin(), line.end()), r.kb, r.fuzzy);
      t_node nodes[c_nMaxNetworkNodes + 2];
      t_walker walker(&m_pool, nodes, static_cast<int>(line.size()));
      walker.SetKeyMap(&m_keys);
      ASSERT_TRUE(walker.Init(0, static_cast<int>(line.size()), 0, false));
      std::vector<pyEntry> whole(t_BasePyNetworkAPI::kMaxEntries), prefix(t_BasePyNetworkAPI::kMaxEntries),
          pairedWhole(t_BasePyNetworkAPI::kMaxEntries), pairedPrefix(t_BasePyNetworkAPI::kMaxEntries);
      const std::u16string input(line.begin(), line.end());
      for (size_t pos = 0; pos < input.size(); ++pos) {
        for (int len = 1; len <= t_BasePyNetworkAPI::kMaxMatchUnits && pos + len <= input.size(); ++len) {
          for (const bool offer : {false, true}) {
            const u16* at = input.c_str() + pos;
            const int base = static_cast<int>(pos);
            walker.OfferWholeAsPrefix(offer);
            const int nw = walker.MatchPySyllable(at, len, whole.data(), base, t_BasePyNetworkAPI::MATCH_KEY_WHOLE);
            const int np = walker.MatchPySyllable(at, len, prefix.data(), base, t_BasePyNetworkAPI::MATCH_KEY_PREFIX);
            int pairs = -1;
            const int pw = walker.MatchPySyllable(at, len, pairedWhole.data(), base, t_BasePyNetworkAPI::MATCH_KEY_WHOLE,
                                                  pairedPrefix.data(), &pairs);
            ASSERT_EQ(dump(pairedWhole.data(), pw), dump(whole.data(), nw)) << pos << "+" << len;
            ASSERT_EQ(dump(pairedPrefix.data(), pairs), dump(prefix.data(), np)) << pos << "+" << len << offer;
            prefixes += np;
          }
        }
      }
    }
  }
  EXPECT_GT(prefixes, 1000);
}

// The context a walk reads besides its window: a parse under other fuzzy
// bits, another board, or another letter tree forgets the kept matches.
TEST_F(PyNetworkKept, AnotherContextForgetsTheKeptMatches) {
  ASSERT_NO_FATAL_FAILURE(Check("zhongguo", KEYBOARD_26KEY, 0));
  ASSERT_NO_FATAL_FAILURE(Check("zhongguo", KEYBOARD_26KEY, 1));
  ASSERT_NO_FATAL_FAILURE(Check("94664486", KEYBOARD_9KEY, 1));
  ASSERT_NO_FATAL_FAILURE(Check("zhongguo", KEYBOARD_26KEY, 1));
  // Another tree, without the fuzzy links: what the old one matched is gone.
  t_pyTreeImageDesc desc = EnginePyTreeDesc();
  std::vector<u8> img;
  ASSERT_TRUE(WritePyTreeImage(desc, img));
  ASSERT_TRUE(m_provider.SetFile("lumo_py.bin", img));
  t_pyTree::DestroyInstance();
  ASSERT_TRUE(t_pyTree::GetInstance()->IsLoaded());
  ASSERT_NO_FATAL_FAILURE(Check("zhongguo", KEYBOARD_26KEY, 1));
}

}  // namespace
