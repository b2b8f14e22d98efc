#include <algorithm>
#include <cmath>
#include <limits>

#include "convert/en_interface.h"
#include "en_fixture.h"

namespace {

using namespace n_enTest;

struct t_found {
  std::string word;
  i32 freq;
  EDictType type;
};

class t_enInterfaceTest : public t_enFixture {
 protected:
  // Serves words as sys_en.bin and attaches the English input to it.
  void Load(const std::vector<t_enDictWriterWord>& words, u32 depth = 3) {
    Serve(Image(words, depth));
    ASSERT_EQ(m_en.init(), 1);
  }
  static t_SplitSegInfo Seg(int start, int end) {
    t_SplitSegInfo s{};
    s.start = static_cast<u8>(start);
    s.end = static_cast<u8>(end);
    return s;
  }
  // One conversion of a whole input: a fresh network, one segment.
  std::vector<t_found> Convert(const std::string& text, bool exact = false, int chosen = 0) {
    m_en.InitForUK();
    m_en.InitUKData();
    const std::u16string t = Widen(text);
    const t_SplitSegInfo seg = Seg(0, static_cast<int>(t.size()));
    if (!m_en.ConvertForPY(t.c_str(), exact, chosen, &seg)) return {};
    return Words(0);
  }
  std::vector<t_found> Words(int state) {
    std::vector<t_found> out;
    const t_enInterface::t_enState s = m_en.GetEnStateInfo(state);
    for (int i = s.firstWord; i < s.firstWord + s.wordCount; ++i)
      out.push_back({Narrow(m_en.GetEnDictWord(i), m_en.GetEnDictLength(i)), m_en.GetEnDictFreq(i),
                     m_en.GetEnDictType(i)});
    return out;
  }
  static std::vector<std::string> Texts(const std::vector<t_found>& f) {
    std::vector<std::string> out;
    for (const auto& w : f) out.push_back(w.word);
    return out;
  }
  // Without the one-letter words (the nine-key single keys).
  static std::vector<std::string> Longer(const std::vector<std::string>& words) {
    std::vector<std::string> out;
    for (const auto& w : words)
      if (w.size() > 1) out.push_back(w);
    return out;
  }
  static const t_found* Find(const std::vector<t_found>& f, const std::string& w) {
    for (const auto& x : f)
      if (x.word == w) return &x;
    return nullptr;
  }

  t_heap m_owner;
  t_enInterface m_en{&m_owner};
};

const std::vector<t_enDictWriterWord> kWords = {
    {"the", 100}, {"thy", 200}, {"then", 150}, {"this", 120}, {"The", 400}, {"he", 50},
    {"if", 60},   {"id", 70},   {"go", 80},    {"hello", 90}, {"I", 10},    {"a", 20},
};

TEST_F(t_enInterfaceTest, TypedLettersComeFirstOn26Keys) {
  Load(kWords);
  for (EKeyboardType kb : {KEYBOARD_26KEY, KEYBOARD_26KEY_SP}) {
    for (const char* text : {"th", "xq", "the", "h", "thezzz"}) {
      SCOPED_TRACE(std::string(text) + " on keyboard " + std::to_string(kb));
      SetKeyboard(kb);
      const auto words = Convert(text);
      ASSERT_FALSE(words.empty());
      EXPECT_EQ(words[0].word, text);
      EXPECT_EQ(words[0].freq, 0);
    }
  }
}

TEST_F(t_enInterfaceTest, CompletionsOn26Keys) {
  Load(kWords);
  SetKeyboard(KEYBOARD_26KEY);
  const auto words = Convert("th");
  // The typed letters, then completions by freq: 40 per extra letter plus the code.
  EXPECT_EQ(Texts(words), (std::vector<std::string>{"th", "the", "this", "then", "thy", "The", "T", "t"}));
  const t_found* the = Find(words, "the");
  ASSERT_NE(the, nullptr);
  EXPECT_EQ(the->freq, 40 + 100);
  EXPECT_EQ(the->type, e_dictEnglish);
  EXPECT_EQ(Find(words, "then")->freq, 80 + 150);
  // Single keys: both cases of the first key, 65535.
  EXPECT_EQ(Find(words, "T")->freq, t_enInterface::c_nSingleKeyFreq);
  EXPECT_EQ(Find(words, "T")->type, e_dictNone);
  // An upper-case first key gives only its upper-case single key.
  EXPECT_EQ(Find(Convert("Th"), "t"), nullptr);
  EXPECT_NE(Find(Convert("Th"), "T"), nullptr);
}

TEST_F(t_enInterfaceTest, NineKeyRowsAndTheFirstLetterForm) {
  struct t_row {
    const char* name;
    std::vector<t_enDictWriterWord> words;
    const char* text;
    std::vector<std::string> expected;
  };
  const std::vector<t_row> rows = {
      {"two-letter words through the rows of 4 and 3", kWords, "43", {"he", "if", "id", "hello"}},
      {"no two-letter word: the first-letter form", {{"hello", 90}, {"gee", 5}}, "43", {"gd", "gee", "hello"}},
      {"nothing at all: the first-letter form", {{"zoo", 1}}, "43", {"gd"}},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    m_en.InitForUK();
    Load(r.words);
    SetKeyboard(KEYBOARD_9KEY);
    EXPECT_EQ(Longer(Texts(Convert(r.text))), r.expected);
  }
}

TEST_F(t_enInterfaceTest, NineKeySingleKeys) {
  Load({{"I", 10}, {"hi", 5}});
  SetKeyboard(KEYBOARD_9KEY);
  // Key 4 on its own: its letters as single keys, the dictionary's "I" kept once
  // with its own freq and type; the digit itself is no word.
  const auto words = Convert("4");
  EXPECT_EQ(Find(words, "4"), nullptr);
  ASSERT_NE(Find(words, "I"), nullptr);
  EXPECT_EQ(Find(words, "I")->freq, 10);
  EXPECT_EQ(Find(words, "I")->type, e_dictEnglish);
  EXPECT_EQ(words[0].word, "I");
  for (const char* s : {"G", "H", "g", "h", "i"}) EXPECT_NE(Find(words, s), nullptr) << s;
  EXPECT_NE(Find(words, "hi"), nullptr);
  int count = 0;
  for (const auto& w : words) count += w.word == "I";
  EXPECT_EQ(count, 1);
}

TEST_F(t_enInterfaceTest, InnerSegmentsKeepOnlyTheirLength) {
  Load(kWords);
  struct t_row {
    const char* text;
    bool exact;
    EKeyboardType kb;
    std::vector<std::string> expected;
  };
  const std::vector<t_row> rows = {
      {"th", true, KEYBOARD_26KEY, {"th", "T", "t"}},
      {"the", true, KEYBOARD_26KEY, {"the", "The", "T", "t"}},
      {"the", false, KEYBOARD_26KEY, {"the", "then", "The", "T", "t"}},
      {"843", true, KEYBOARD_9KEY, {"the", "The"}},
      {"849", true, KEYBOARD_9KEY, {"thy"}},
      {"84", false, KEYBOARD_9KEY, {"tg", "the", "this", "then", "thy", "The"}},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(std::string(r.text) + (r.exact ? " exact" : " last"));
    SetKeyboard(r.kb);
    auto words = Texts(Convert(r.text, r.exact));
    // Single keys of the nine-key pad are not part of these rows.
    if (r.kb == KEYBOARD_9KEY) words = Longer(words);
    EXPECT_EQ(words, r.expected);
  }
}

TEST_F(t_enInterfaceTest, RepeatsAreKeptOnceWithTheLowerFreq) {
  Load({{"the", 100}, {"The", 30}, {"them", 5}});
  SetKeyboard(KEYBOARD_26KEY);
  const auto words = Convert("the");
  std::set<std::string> seen;
  for (const auto& w : words) EXPECT_TRUE(seen.insert(w.word).second) << w.word;
  // Typed and found: the typed freq 0 stays, and it counts as a dictionary word.
  ASSERT_NE(Find(words, "the"), nullptr);
  EXPECT_EQ(Find(words, "the")->freq, 0);
  EXPECT_EQ(Find(words, "the")->type, e_dictEnglish);
  EXPECT_EQ(Find(words, "The")->freq, 30);
}

TEST_F(t_enInterfaceTest, CapsAndChosenLetters) {
  Load(kWords);
  SetKeyboard(KEYBOARD_26KEY);
  // A capitalised position makes the letter there upper case in every word.
  ASSERT_EQ(t_parameters::GetInstance()->GetCompInfoNonConst().SetCaps(0, 1, true), 1);
  m_en.InitForUK();
  m_en.InitUKData();
  const t_SplitSegInfo seg = Seg(0, 2);
  ASSERT_EQ(m_en.ConvertForPY(u"th", false, 0, &seg), 1);
  const auto capped = Words(0);
  EXPECT_NE(Find(capped, "The"), nullptr);
  EXPECT_NE(Find(capped, "Th"), nullptr);
  EXPECT_EQ(Find(capped, "the"), nullptr);
  EXPECT_EQ(Find(capped, "thy"), nullptr);
  SetKeyboard(KEYBOARD_26KEY);
  // A chosen upper-case letter must be matched as it is.
  const auto chosen = Convert("Th", false, 1);
  EXPECT_NE(Find(chosen, "The"), nullptr);
  EXPECT_EQ(Find(chosen, "the"), nullptr);
}

TEST_F(t_enInterfaceTest, StatesAndReaders) {
  Load(kWords);
  SetKeyboard(KEYBOARD_26KEY);
  m_en.InitForUK();
  m_en.InitUKData();
  const t_SplitSegInfo first = Seg(0, 2), second = Seg(2, 4);
  ASSERT_EQ(m_en.ConvertForPY(u"he", true, 0, &first), 1);
  m_en.InitUKData();  // with a state: keeps everything
  ASSERT_EQ(m_en.ConvertForPY(u"id", false, 0, &second), 1);
  EXPECT_EQ(m_en.GetStateCount(), 2);
  const auto s0 = m_en.GetEnStateInfo(0), s1 = m_en.GetEnStateInfo(1);
  EXPECT_EQ(s0.firstWord, 0);
  EXPECT_EQ(s1.firstWord, s0.wordCount);
  EXPECT_EQ(m_en.GetTotalWordCount(), s0.wordCount + s1.wordCount);
  EXPECT_EQ(m_en.GetEnStateIndex(0, 2), 0);
  EXPECT_EQ(m_en.GetEnStateIndex(1, 2), 0);
  EXPECT_EQ(m_en.GetEnStateIndex(2, 4), 1);
  EXPECT_EQ(m_en.GetEnStateIndex(1, 3), -1);
  EXPECT_EQ(m_en.GetEnStateIndex(2, 2), -1);
  t_arcPy arc;
  arc.start = 2;
  arc.end = 4;
  EXPECT_EQ(m_en.GetEnStateIndex(&arc), 1);
  EXPECT_TRUE(m_en.CheckENState());
  SetKeyboard(KEYBOARD_26KEY, INPUT_PINYIN);
  EXPECT_EQ(m_en.GetEnStateIndex(&arc), -1);
  EXPECT_FALSE(m_en.CheckENState());
  // Out of range: zeroed and empty answers.
  for (int i : {-1, m_en.GetTotalWordCount(), 100000}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(m_en.GetEnDictWord(i), nullptr);
    EXPECT_EQ(m_en.GetEnDictLength(i), 0);
    EXPECT_EQ(m_en.GetEnDictFreq(i), 0);
    EXPECT_EQ(m_en.GetEnDictType(i), e_dictNone);
  }
  EXPECT_EQ(m_en.GetEnStateInfo(2).wordCount, 0);
  EXPECT_EQ(m_en.GetEnStateInfo(-1).end, 0);
  // ClearMemory drops the arena, and the states and words with it.
  m_en.ClearMemory();
  EXPECT_EQ(m_en.GetStateCount(), 0);
  EXPECT_EQ(m_en.GetEnDictWord(0), nullptr);
  EXPECT_EQ(m_en.ConvertForPY(u"he", false, 0, &first), 0);
}

TEST_F(t_enInterfaceTest, RefusedCalls) {
  Load(kWords);
  SetKeyboard(KEYBOARD_26KEY);
  const t_SplitSegInfo seg = Seg(0, 2);
  m_en.InitForUK();
  EXPECT_EQ(m_en.ConvertForPY(u"he", false, 0, &seg), 0);  // no arrays yet
  m_en.InitUKData();
  EXPECT_EQ(m_en.ConvertForPY(nullptr, false, 0, &seg), 0);
  EXPECT_EQ(m_en.ConvertForPY(u"", false, 0, &seg), 0);
  EXPECT_EQ(m_en.ConvertForPY(u"he", false, 0, nullptr), 0);
  const std::u16string tooLong(t_enInterface::c_nMaxTextUnits + 1, u'a');
  EXPECT_EQ(m_en.ConvertForPY(tooLong.c_str(), false, 0, &seg), 0);
  SetKeyboard(KEYBOARD_HALF_QWERTY);
  EXPECT_EQ(m_en.ConvertForPY(u"he", false, 0, &seg), 0);
  EXPECT_EQ(m_en.GetStateCount(), 0);
  // 64 states at most.
  SetKeyboard(KEYBOARD_26KEY);
  for (int i = 0; i < t_enInterface::c_nMaxStates; ++i) ASSERT_EQ(m_en.ConvertForPY(u"x", false, 0, &seg), 1) << i;
  EXPECT_EQ(m_en.ConvertForPY(u"x", false, 0, &seg), 0);
  EXPECT_EQ(m_en.GetStateCount(), t_enInterface::c_nMaxStates);
}

TEST_F(t_enInterfaceTest, WordListStopsAt1600) {
  std::vector<t_enDictWriterWord> many;
  for (int i = 0; i < 26 * 26 * 3; ++i)
    many.push_back({std::string("qa") + static_cast<char>('a' + i / 78) + static_cast<char>('a' + (i / 3) % 26) +
                        static_cast<char>('a' + i % 3),
                    1});
  Load(many, 3);
  SetKeyboard(KEYBOARD_26KEY);
  m_en.InitForUK();
  m_en.InitUKData();
  const t_SplitSegInfo seg = Seg(0, 2);
  ASSERT_EQ(m_en.ConvertForPY(u"qa", false, 0, &seg), 1);
  // The typed letters, two single keys, then dictionary words while fewer than 1600 are held.
  EXPECT_EQ(m_en.GetTotalWordCount(), t_enDict::c_nMaxWords);
  // Full: a later segment adds nothing and records no state.
  const t_SplitSegInfo next = Seg(2, 4);
  EXPECT_EQ(m_en.ConvertForPY(u"qa", false, 0, &next), 0);
  EXPECT_EQ(m_en.GetStateCount(), 1);
}

TEST_F(t_enInterfaceTest, MissingOrRefusedDictionaryGivesTypedLettersOnly) {
  for (bool corrupt : {false, true}) {
    SCOPED_TRACE(corrupt ? "corrupt" : "missing");
    if (corrupt) {
      // A header the reader refuses (a damage below the root refuses only
      // the place it lies in: DamagedPlaceCostsOnlyItsOwnWords).
      std::vector<u8> bad = Image(kWords, 3);
      bad[n_enDictLayout::c_nOffDepth] = 0;
      Serve(bad);
    }
    EXPECT_EQ(m_en.init(), 0);
    EXPECT_FALSE(m_en.IsLoaded());
    SetKeyboard(KEYBOARD_26KEY);
    EXPECT_EQ(Texts(Convert("th")), (std::vector<std::string>{"th", "T", "t"}));
    SetKeyboard(KEYBOARD_9KEY);
    EXPECT_EQ(Texts(Convert("84")), (std::vector<std::string>{"tg", "T", "U", "V", "t", "u", "v"}));
  }
}

// The searches check what they read: a damaged suffix block found by one
// search loses its own words only, and the search goes on without them.
TEST_F(t_enInterfaceTest, DamagedPlaceCostsOnlyItsOwnWords) {
  std::vector<u8> img = Image(kWords, 3);
  Load(kWords);
  const t_enDict& dict = m_en.GetEnDict();
  const u8* node = dict.GetRoot();
  for (char c : std::string("th")) node = t_enDict::Child(node, dict.FindIndex(node, c));
  const u8* block = t_enDict::Child(node, dict.FindIndex(node, 'e'));
  // The records of "the" (no suffix) and "then": the suffix letter becomes 0.
  const u8* base = dict.GetRoot() - n_enDictLayout::c_nOffRoot;
  const size_t at =
      static_cast<size_t>(t_enDict::BlockFirstRecord(block) - base) + 2 * n_enDictLayout::c_nRecordHeadSize;
  ASSERT_EQ(img[at], 'n');
  img[at] = 0;
  Serve(img);
  ASSERT_EQ(m_en.init(), 1);
  SetKeyboard(KEYBOARD_26KEY);
  EXPECT_EQ(Longer(Texts(Convert("he"))), (std::vector<std::string>{"he", "hello"}));
  EXPECT_EQ(m_en.GetEnDict().GetAttachError(), t_enDict::EN_ATTACH_OK);
  const auto th = Texts(Convert("th"));
  EXPECT_EQ(m_en.GetEnDict().GetAttachError(), t_enDict::EN_ATTACH_BAD_LETTER);
  for (const char* gone : {"the", "then"}) EXPECT_EQ(std::count(th.begin(), th.end(), gone), 0) << gone;
  for (const char* kept : {"this", "thy", "The"}) EXPECT_EQ(std::count(th.begin(), th.end(), kept), 1) << kept;
}

TEST_F(t_enInterfaceTest, MatchCountFillsOnly9Or26Keys) {
  Load({{"tha", 0}, {"thb", 100}, {"thc", 100}, {"th", 0}, {"tab", 0}}, 4);
  SetKeyboard(KEYBOARD_26KEY);
  (void)Convert("th");
  u16 out[26];
  std::fill(std::begin(out), std::end(out), 0x5A5A);
  EXPECT_EQ(m_en.GetMatchCount(out, 10), 0);
  for (u16 v : out) EXPECT_EQ(v, 0x5A5A);
  EXPECT_EQ(m_en.GetMatchCount(out, 26), 1);
  // The likelier next letter gets the smaller value.
  EXPECT_LT(out['a' - 'a'], out['b' - 'a']);
  EXPECT_EQ(out['b' - 'a'], out['c' - 'a']);
  EXPECT_LT(out['b' - 'a'], out['z' - 'a']);
  std::fill(std::begin(out), std::end(out), 0x5A5A);
  EXPECT_EQ(m_en.GetMatchCount(out, 9), 1);
  EXPECT_EQ(out[0], 0x5A5A);
  EXPECT_EQ(out[1], 0x5A5A);
  for (int d = 10; d < 26; ++d) EXPECT_EQ(out[d], 0x5A5A);
  EXPECT_LT(out[2], out[9]);  // abc holds the likely letters
  EXPECT_EQ(m_en.GetMatchCount(nullptr, 26), 0);
  // Past the trie depth the walk ends in a suffix block and still scores the letters.
  Load({{"thinker", 0}, {"thinks", 500}}, 3);
  (void)Convert("think");
  ASSERT_EQ(m_en.GetMatchCount(out, 26), 1);
  EXPECT_LT(out['e' - 'a'], out['s' - 'a']);
  EXPECT_LT(out['s' - 'a'], out['q' - 'a']);
}

TEST_F(t_enInterfaceTest, ScoresAndTheirInverse) {
  struct t_row {
    i32 n;
    float log;
  };
  const std::vector<t_row> rows = {
      {0, 9752.874f}, {500, 9752.874f - 18.460678f * 500}, {501, 2558.8298f - 4.0725899f * 501},
      {650, 654.34521f - 0.89844900f * 650}, {800, 164.17509f - 0.19820599f * 800},
      {801, 9.3504629f - 0.004675f * 801}, {65535, 9.3504629f - 0.004675f * 65535},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.n);
    EXPECT_FLOAT_EQ(t_enInterface::LogS(r.n), r.log);
  }
  for (i32 n : {0, 100, 499, 550, 650, 750, 900, 1500}) {
    SCOPED_TRACE(n);
    EXPECT_NEAR(t_enInterface::InvLogS(t_enInterface::LogS(n)), n, 1);
  }
  // Summed scores leave the table's range: clamped, never wrapped.
  struct t_clamp {
    const char* name;
    float f;
    u16 expected;
  };
  const std::vector<t_clamp> clamps = {
      {"very large", 1.0e9f, 0},
      {"infinite", std::numeric_limits<float>::infinity(), 0},
      {"negative", -1000.0f, 0xFFFF},
      {"negative infinite", -std::numeric_limits<float>::infinity(), 0xFFFF},
      {"not a number", std::numeric_limits<float>::quiet_NaN(), 0xFFFF},
  };
  for (const t_clamp& c : clamps) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(t_enInterface::InvLogS(c.f), c.expected);
  }
}

TEST_F(t_enInterfaceTest, NineKeySumsSaturate) {
  // Very rare words give negative scores for their next letters: each letter's
  // value clamps at 65535 and a key's sum of them saturates.
  std::vector<t_enDictWriterWord> rare;
  for (char a = 'a'; a <= 'z'; ++a)
    for (char b = 'a'; b <= 'z'; ++b) rare.push_back({std::string("t") + a + b + "xxxxxxxxxx", 4095});
  Load(rare, 3);
  SetKeyboard(KEYBOARD_9KEY);
  (void)Convert("8");
  u16 out[10] = {};
  ASSERT_EQ(m_en.GetMatchCount(out, 9), 1);
  EXPECT_EQ(out[2], 0xFFFF);
}

TEST_F(t_enInterfaceTest, KeyAlternatives) {
  const t_letterCaseAlternatives letters;
  const t_digitKeyAlternatives digits;
  EXPECT_EQ(letters.GetAlternative('q', 0), 'Q');
  EXPECT_EQ(letters.GetAlternative('Q', 1), 'q');
  EXPECT_EQ(letters.GetAlternative('q', 2), 0);
  EXPECT_EQ(letters.GetAlternative('1', 0), 0);
  const std::string rows[10] = {"0 ", "1',-.", "2ABCabc", "3DEFdef", "4GHIghi", "5JKLjkl", "6MNOmno",
                                "7PQRSpqrs", "8TUVtuv", "9WXYZwxyz"};
  for (int d = 0; d < 10; ++d) {
    SCOPED_TRACE(d);
    std::string got;
    for (int i = 0; i < 12; ++i)
      if (u16 c = digits.GetAlternative(static_cast<u16>('0' + d), i)) got.push_back(static_cast<char>(c));
    EXPECT_EQ(got, rows[d]);
  }
  EXPECT_EQ(digits.GetAlternative('a', 0), 0);
}

}  // namespace

namespace {

using namespace n_enTest;

class t_enSearchTest : public t_enInterfaceTest {};

TEST_F(t_enSearchTest, SuffixMatchesFollowTheWholePath) {
  // D = 1: every word past its first letter lies in one suffix block, where
  // records of other leading letters sit between the ones that match.
  Load({{"xab", 1}, {"xcd", 2}, {"xce", 3}, {"xabz", 4}, {"xb", 5}}, 1);
  struct t_row {
    EKeyboardType kb;
    const char* text;
    std::vector<std::string> expected;  // dictionary words found
  };
  const std::vector<t_row> rows = {
      {KEYBOARD_26KEY, "xad", {}},
      {KEYBOARD_26KEY, "xab", {"xab", "xabz"}},
      {KEYBOARD_26KEY, "xc", {"xcd", "xce"}},
      {KEYBOARD_26KEY, "xcez", {}},
      {KEYBOARD_9KEY, "923", {"xcd", "xce"}},  // of xad, xae, ... xcf only the stored ones
      {KEYBOARD_9KEY, "922", {"xab", "xabz"}},
      {KEYBOARD_9KEY, "92", {"xb", "xab", "xcd", "xce", "xabz"}},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.text);
    SetKeyboard(r.kb);
    std::vector<std::string> dict;
    for (const auto& w : Convert(r.text))
      if (w.type == e_dictEnglish) dict.push_back(w.word);
    EXPECT_EQ(dict, r.expected);
  }
}

TEST_F(t_enSearchTest, ChosenLettersOnTheNineKeyPad) {
  Load(kWords);
  SetKeyboard(KEYBOARD_9KEY);
  // The first position was chosen as the letter h: only words with h there.
  auto words = Convert("h3", true, 1);
  EXPECT_NE(Find(words, "he"), nullptr);
  EXPECT_EQ(Find(words, "id"), nullptr);
  EXPECT_EQ(Find(words, "if"), nullptr);
  // An upper-case chosen letter must be matched as it is.
  words = Convert("T43", false, 1);
  EXPECT_NE(Find(words, "The"), nullptr);
  EXPECT_EQ(Find(words, "the"), nullptr);
}

}  // namespace

namespace {

using namespace n_enTest;

// Typing key by key through one English input gives after every key what a
// fresh one gives for the same text: the words, their freqs and kinds, and
// the next-key likelihoods; also across backspaces, a unit changed in the
// middle, chosen letters, a list that fills, and a board or image change.
class t_enKeptSearchTest : public t_enFixture {
 protected:
  struct t_answer {
    std::vector<std::string> words;
    std::vector<i32> freqs;
    std::vector<int> types;
    std::vector<u16> match;
    bool operator==(const t_answer& o) const {
      return words == o.words && freqs == o.freqs && types == o.types && match == o.match;
    }
  };
  static t_answer Answer(t_enInterface& en, const std::string& text, int chosen) {
    en.InitForUK();
    en.InitUKData();
    const std::u16string t = Widen(text);
    t_SplitSegInfo seg{};
    seg.end = static_cast<u8>(t.size());
    t_answer a;
    if (en.ConvertForPY(t.c_str(), false, chosen, &seg)) {
      for (int i = 0; i < en.GetTotalWordCount(); ++i) {
        a.words.push_back(Narrow(en.GetEnDictWord(i), en.GetEnDictLength(i)));
        a.freqs.push_back(en.GetEnDictFreq(i));
        a.types.push_back(en.GetEnDictType(i));
      }
    }
    a.match.assign(26, 0);
    (void)en.GetMatchCount(a.match.data(), 26);
    return a;
  }
  void Check(const std::string& text, int chosen = 0) {
    SCOPED_TRACE(text + " chosen " + std::to_string(chosen));
    t_enInterface fresh(&m_owner);
    ASSERT_EQ(fresh.init(), 1);
    const t_answer want = Answer(fresh, text, chosen);
    EXPECT_TRUE(Answer(m_en, text, chosen) == want);
  }
  // Words over a few letters in both cases, of 1 to 14 letters, so that
  // paths, nodes that end words and suffix runs all meet case twins; and
  // more than a full list under "qa".
  static std::vector<t_enDictWriterWord> Words() {
    std::vector<t_enDictWriterWord> w;
    u32 seed = 12345;
    auto next = [&seed]() { return (seed = seed * 1103515245u + 12345u) >> 16; };
    const char* letters = "aehnost";
    for (int i = 0; i < 3000; ++i) {
      std::string s;
      const int len = 1 + static_cast<int>(next() % 14);
      for (int k = 0; k < len; ++k) {
        char c = letters[next() % 7];
        if (next() % 5 == 0) c = static_cast<char>(c - 'a' + 'A');
        s += c;
      }
      w.push_back({s, next() % 4096});
    }
    for (int i = 0; i < 26 * 26 * 3; ++i)
      w.push_back({std::string("qa") + static_cast<char>('a' + i / 78) + static_cast<char>('a' + (i / 3) % 26) +
                       static_cast<char>('a' + i % 3),
                   static_cast<u32>(i % 4096)});
    return w;
  }

  t_heap m_owner;
  t_enInterface m_en{&m_owner};
};

TEST_F(t_enKeptSearchTest, KeyByKeyAnswersEqualFreshAnswers) {
  Serve(Image(Words(), 3));
  ASSERT_EQ(m_en.init(), 1);
  SetKeyboard(KEYBOARD_26KEY, INPUT_PINYIN);
  const char* lines[] = {"thesaonthesa", "hentaso", "aaaaaeeeeesssss", "qazzyq", "qabcde", "stonehenge", "o'the"};
  for (const char* line : lines) {
    std::string typed;
    for (const char* c = line; *c; ++c) {
      typed += *c;
      ASSERT_NO_FATAL_FAILURE(Check(typed));
      if (typed.size() % 4 == 3) {
        typed.pop_back();
        ASSERT_NO_FATAL_FAILURE(Check(typed));
        typed += *c;
        ASSERT_NO_FATAL_FAILURE(Check(typed));
      }
    }
    typed[typed.size() / 2] = 'n';
    ASSERT_NO_FATAL_FAILURE(Check(typed));
  }
  // Keys the conversion skipped, then back behind the walked text.
  for (const char* t : {"sto", "stonehe", "stonehenge", "ston", "stn", "st", "s"}) ASSERT_NO_FATAL_FAILURE(Check(t));
  EXPECT_GT(m_en.GetKeptSearches(), 60);
  // Chosen letters: an upper-case first letter the user picked.
  for (const char* t : {"T", "Th", "The", "Thes", "These"}) ASSERT_NO_FATAL_FAILURE(Check(t, 1));
  ASSERT_NO_FATAL_FAILURE(Check("Thesa", 2));
  // The other 26-key board, then an image with other words under the same texts.
  SetKeyboard(KEYBOARD_26KEY_SP, INPUT_PINYIN);
  ASSERT_NO_FATAL_FAILURE(Check("thes"));
  ASSERT_NO_FATAL_FAILURE(Check("these"));
  Serve(Image({{"thesis", 3}, {"theses", 4}, {"Thesaurus", 5}}, 3));
  ASSERT_EQ(m_en.init(), 1);
  ASSERT_NO_FATAL_FAILURE(Check("thes"));
  ASSERT_NO_FATAL_FAILURE(Check("these"));
}

}  // namespace
