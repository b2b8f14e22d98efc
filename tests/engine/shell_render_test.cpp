// Rendering of the input session over a core engine with canned pages: the
// candidate and code runs within their room, the composing and enter-commit
// texts over an element's pinyin, the raw views (English caps, stroke
// glyphs, the hard keyboard's letters), the getters at every capacity, the
// trailing separator, and the addressing of candidates over all pages.
#include <array>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "decode/py_arc.h"
#include "runtime/parameters.h"
#include "tests/engine/canned_engine_shell.h"

namespace {

using Words = std::vector<std::u16string>;

// The length is given, so the text may hold a 0 or lack one at its end; the form below reads up to
// the first 0 and needs one.
std::u16string S(const u16* s, size_t n) { return std::u16string(reinterpret_cast<const char16_t*>(s), n); }
std::u16string S(const u16* s) { return reinterpret_cast<const char16_t*>(s); }

// The canned session with rich pages (pinyin, marks, match bits) for some
// inputs, canned bars, and its views and switches in reach.
class t_renderShell : public t_cannedShell {
 public:
  using VordaInputShellImpl::GetResultElement;

  std::map<std::u16string, std::vector<t_candFields>> rich;
  std::vector<std::u16string> bar;
  std::vector<std::u16string> digitBar;

  t_shellView& View() { return m_view; }
  void SetHardKeyboard(bool on) { m_bHardKeyboard = on; }
  void SetAssociation(u32 length) { m_nAssociationLength = length; }
  // The commit entry is a slot in the session's function table. It holds the stub while there is
  // no bar to choose from, so the pointer is compared rather than called.
  bool CommitCodeIsStub() const {
    return m_functions.commitInputCode == &t_renderShell::CommitInputCode_STUB;
  }
  // Each record is its length followed by that many units. For 1, n, 2, n, i the walk goes from 0
  // to 2 to 5 and gives n and ni. The second limit keeps the read of the length inside the array
  // if codeRunLength were too large.
  std::vector<std::u16string> CodeRun() const {
    std::vector<std::u16string> out;
    for (u32 i = 0; i < m_view.codeRunLength && i < t_shellView::kCodeRunUnits;) {
      const u32 n = m_view.codeRun[i];
      out.emplace_back(reinterpret_cast<const char16_t*>(m_view.codeRun + i + 1), n);
      i += n + 1;
    }
    return out;
  }
  // Records and units of the candidate run, read as the Java side does.
  u32 RunRecords() const { return static_cast<u32>(Run().size()); }
  int Type(const std::u16string& text, u32 flags = 0) {
    int r = 0;
    for (char16_t c : text) r = Compose(c, c, flags);
    return r;
  }

  // The base runs first and its refusal stands. On success the page it filled is emptied and built
  // again from rich, with the count set last, once the entries are in place.
  bool Convert(const u16* input, CVordaCoreResult& page, const t_compInfo& comp) override {
    const bool ok = t_cannedShell::Convert(input, page, comp);
    const auto it = rich.find(reinterpret_cast<const char16_t*>(input));
    if (!ok || it == rich.end()) return ok;
    page.ClearResult();
    const int n = static_cast<int>(it->second.size());
    (void)page.ResizeBuffer(n);
    for (int i = 0; i < n; ++i) page.Entries()[i] = m_cands.Make(it->second[static_cast<size_t>(i)]);
    page.SetCount(n);
    return true;
  }
  bool GetPyArray(CVordaCorePinyinResult& out) override { return FillBar(out, bar); }
  bool GetDigitalArray(CVordaCorePinyinResult& out, const u16* digits) override {
    (void)digits;
    return FillBar(out, digitBar);
  }

 private:
  // Takes as many texts as the result has records and cuts each one unit short of its field, which
  // leaves room for the closing 0. An empty list answers false, and that is how a test gets a
  // session without a bar.
  static bool FillBar(CVordaCorePinyinResult& out, const std::vector<std::u16string>& texts) {
    int n = 0;
    for (const std::u16string& t : texts) {
      if (n == CVordaCorePinyinResult::sc_nMaxElements) break;
      t_SyllableFilterInfo& r = out.Records()[n++];
      r = t_SyllableFilterInfo{};
      for (size_t k = 0; k < t.size() && k + 1 < c_nFilterTextUnits; ++k) r.m_szText[k] = t[k];
    }
    out.SetCount(n);
    return n != 0;
  }
  t_candBuilder m_cands;
};

class ShellRenderTest : public ::testing::Test {
 protected:
  void TearDown() override { t_parameters::DestroyInstance(); }
  t_renderShell m_shell;
};

// ---- Runs ----

TEST_F(ShellRenderTest, TheCandidateRunHoldsRecordsOfOneToSixtyThreeUnits) {
  const std::u16string w63(63, u'a'), w64(64, u'b');
  m_shell.Words(u"ni", {w63, w64, u"", u"c"});
  (void)m_shell.Type(u"ni");
  EXPECT_EQ(m_shell.Run(), (Words{w63, u"c"}));
  EXPECT_EQ(m_shell.View().candidateCount, 4) << "the count still counts the words left out";
  // The 63 units make a record of 64 and c one of 2. The word of 64 units and the empty one take
  // nothing.
  EXPECT_EQ(m_shell.View().candidateRunLength, 64u + 2u);
}

TEST_F(ShellRenderTest, AFilterPageOfThirtyThreeLongWordsStopsAtTheEndOfTheRun) {
  m_shell.Words(u"ni", {u"x"});
  (void)m_shell.Type(u"ni");
  m_shell.FilterWords() = Words(33, std::u16string(63, u'z'));
  m_shell.View().codeRun[0] = 0xEEEE;  // the code run follows the candidate run
  ASSERT_NE(m_shell.SingleFilter(), 0);
  EXPECT_EQ(m_shell.View().candidateCount, 33);
  EXPECT_EQ(m_shell.RunRecords(), 32u);
  // 32 records of 1 + 63 units fill the run to its last unit, and the 33rd finds no room. The mark
  // behind it must survive, since the next unit already belongs to the code run.
  EXPECT_EQ(m_shell.View().candidateRunLength, t_shellView::kCandidateRunUnits);
  EXPECT_EQ(m_shell.View().codeRun[0], 0xEEEE);
}

TEST_F(ShellRenderTest, ACodeBarThatWouldPassTheCodeRunIsCutAtARecord) {
  // 66 records of 10 units need 726 units: 58 of them fill 638.
  m_shell.bar = Words(66, std::u16string(10, u'p'));
  m_shell.Words(u"ni", {u"x"});
  (void)m_shell.Type(u"ni");
  // The count still names all 66, so a reader has to walk by codeRunLength and not by codeCount.
  EXPECT_EQ(m_shell.View().codeCount, 66);
  EXPECT_EQ(m_shell.CodeRun().size(), 58u);
  EXPECT_EQ(m_shell.View().codeRunLength, 58u * 11u);
  EXPECT_FALSE(m_shell.CommitCodeIsStub());

  // No bar: the empty commit entry, and on the first page of candidates an
  // empty code run.
  m_shell.bar.clear();
  m_shell.Words(u"nii", {u"y"});
  (void)m_shell.Type(u"i");
  EXPECT_TRUE(m_shell.CommitCodeIsStub());
  EXPECT_EQ(m_shell.View().codeCount, 0);
  EXPECT_EQ(m_shell.View().codeRunLength, 0u);
}

TEST_F(ShellRenderTest, TheDigitBarTakesTheCodeSlotAtRunTime) {
  m_shell.bar = {u"ni"};
  m_shell.digitBar = {u"4", u"g", u"h", u"i"};
  m_shell.Words(u"ni", {u"x"});
  (void)m_shell.Type(u"ni");
  EXPECT_EQ(m_shell.CodeRun(), (Words{u"ni"}));
  ASSERT_EQ(m_shell.SetSuperKeyboardState(VordaInputShellImpl::sc_nSuperKeyboardDigits, true), 0);
  // No key is typed in between: the switch itself fills the code run again, now from the digit
  // bar.
  EXPECT_EQ(m_shell.CodeRun(), m_shell.digitBar);
  EXPECT_EQ(m_shell.View().codeCount, 4);
  // The table is made again with the keyboard: the pinyin bar is back.
  ASSERT_EQ(m_shell.SetKeyboardType(KEYBOARD_26KEY), 0);
  (void)m_shell.Type(u"i");
  EXPECT_EQ(m_shell.CodeRun(), (Words{u"ni"}));
}

TEST_F(ShellRenderTest, EnglishOnTheFullKeyboardOffersTheKeyAfterTheFilters) {
  ASSERT_EQ(m_shell.SetInputType(INPUT_ENGLISH), 0);
  m_shell.bar = {u"ab"};
  m_shell.Words(u"ab", {u"ab"});
  (void)m_shell.Type(u"ab");
  EXPECT_EQ(m_shell.CodeRun(), (Words{u"ab", u"a"})) << "no filter is chosen: the first key";
  EXPECT_EQ(m_shell.View().codeCount, 2);
}

// ---- Composing and enter-commit texts ----

TEST_F(ShellRenderTest, TheComposingTextShowsTheElementsPinyinWithItsMarks) {
  // The second byte packs the kind in its low bits and the typed position above them: 2 << 2 puts
  // position 2, the h of nihao, beside e_markReplace.
  std::array<u8, c_nCorrectMarkBytes> shown = {u'h', static_cast<u8>((e_markReplace) | (2 << 2)), 0, 0, 0};
  // Segments holds where each syllable ends in the codes: ni ends at 2 and hao at 5.
  const t_candFields nihao =
      t_candFields().Word(u"你好").PyIds({1, 2}).Segments({2, 5}).ShowStrs({u"ni", u"hao"}).MatchLen(5);
  m_shell.rich[u"nihao"] = {t_candFields(nihao).Marks({shown}), t_candFields(nihao).Type(e_dictUsrContacts).Marks({shown})};
  (void)m_shell.Type(u"nihao");
  // v refers to the live view, so the checks after the refresh read the new state through the same
  // name.
  const t_shellView& v = m_shell.View();
  EXPECT_EQ(S(v.composingText, v.composingLength), u"ni'hao");
  EXPECT_EQ(S(v.enterCommitText, v.enterCommitLength), u"nihao");
  EXPECT_EQ(v.composingText[v.composingLength], 0);
  ASSERT_EQ(v.correctMarkCount, 1u);
  // The expected position is asked of the element, because the added apostrophe can shift it from
  // the typed position 2.
  const CVordaCoreResultElement* e = m_shell.GetResultElement(0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(v.composingInfo[0], static_cast<i16>((e_markReplace << 8) + e->GetCorrectMarkPos(0)));

  // A contact name shows no correction; the refresh names the element.
  EXPECT_EQ(m_shell.Refresh(VordaInputShellImpl::e_refreshComposing | (1u << 16)), RESULT_COMPOSING);
  EXPECT_EQ(v.correctMarkCount, 0u);

  // Kind 1 reads the marks as typed, kind 2 the composing view.
  i16 marks[4] = {};
  EXPECT_EQ(m_shell.GetCorrectInfo(VordaInputShellImpl::e_correctAll, 0, marks, 4), 1);
  EXPECT_EQ(marks[0], 2);
  EXPECT_EQ(m_shell.GetCorrectInfo(VordaInputShellImpl::e_correctAll, 2, marks, 4), 0) << "past the candidates shown";
  // Room for no marks gives 0, and so does a kind that does not exist.
  EXPECT_EQ(m_shell.GetCorrectInfo(VordaInputShellImpl::e_correctShown, 0, marks, 0), 0);
  EXPECT_EQ(m_shell.GetCorrectInfo(7, 0, marks, 4), 0);
}

TEST_F(ShellRenderTest, AnElementWithoutPinyinLeavesTheCodes) {
  m_shell.rich[u"ab"] = {t_candFields().Word(u"ab").Type(e_dictEnglish).EnWord("ab").MatchLen(2)};
  (void)m_shell.Type(u"ab");
  EXPECT_EQ(S(m_shell.View().composingText), u"ab");
  EXPECT_EQ(S(m_shell.View().enterCommitText), u"ab");
}

TEST_F(ShellRenderTest, PinyinRawViewsOnTheNineKeyPad) {
  ASSERT_EQ(m_shell.SetKeyboardType(KEYBOARD_9KEY), 0);
  (void)m_shell.Type(u"64'4");
  EXPECT_EQ(S(m_shell.View().composingText), u"64'4");
  EXPECT_EQ(m_shell.Run(), (Words{u"6414"})) << "apostrophes typed as the key 1";
  // A letter is no key of the pad: the input is not converted.
  m_shell.Converted().clear();
  (void)m_shell.Type(u"a");
  EXPECT_TRUE(m_shell.Converted().empty());
  EXPECT_EQ(m_shell.Run(), (Words{u"6414a"}));
}

TEST_F(ShellRenderTest, EnglishRawViewsUpperCaseThePositionsTypedUpperCase) {
  ASSERT_EQ(m_shell.SetInputType(INPUT_ENGLISH), 0);
  // The second round puts a chosen word in front, so the b stands at another position in the whole
  // input than among the open codes. Its upper case must follow the right one.
  for (bool chosen : {false, true}) {
    SCOPED_TRACE(chosen ? "after chosen text" : "alone");
    m_shell.Reset();
    if (chosen) {
      m_shell.Words(u"x", {u"词"});
      (void)m_shell.Type(u"x");
      ASSERT_TRUE(m_shell.Choose(0, 1));
    }
    (void)m_shell.Compose(u'a', u'a', 0);
    (void)m_shell.Compose(u'b', u'b', VordaInputShellImpl::sc_uUpperCaseKey);
    (void)m_shell.Compose(u'c', u'c', 0);
    const char16_t* want = chosen ? u"词aBc" : u"aBc";
    EXPECT_EQ(S(m_shell.View().composingText), want);
    EXPECT_EQ(m_shell.Run(), (Words{u"aBc"}));
  }
}

TEST_F(ShellRenderTest, StrokeKeysShowAsGlyphsAndAsLettersOnTheHardKeyboard) {
  ASSERT_EQ(m_shell.SetInputType(INPUT_STROKE), 0);
  for (bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "hard keyboard on" : "hard keyboard off");
    m_shell.Reset();
    m_shell.SetHardKeyboard(hard);
    (void)m_shell.Type(u"12'3");
    // 1, 2 and 3 each turn into their stroke and the apostrophe stays. This holds with the hard
    // keyboard on as well.
    EXPECT_EQ(S(m_shell.View().composingText), u"\u4e00\u4e28'\u4e3f");
    EXPECT_EQ(m_shell.View().candidateCount, 0);
    (void)m_shell.Type(u"a");
    // One code that is no stroke ends the glyphs for the whole text. The hard keyboard then shows
    // its letters, 1 as u, 2 as i, the apostrophe as l and 3 as o; otherwise the codes stay, and
    // the candidate drops the apostrophe.
    EXPECT_EQ(S(m_shell.View().composingText), hard ? u"uiloa" : u"12'3a");
    EXPECT_EQ(m_shell.Run(), (Words{hard ? u"uiloa" : u"123a"}));
  }
  // Every stroke key has its glyph; other codes stay.
  m_shell.Reset();
  m_shell.SetHardKeyboard(false);
  (void)m_shell.Type(u"456");
  EXPECT_EQ(S(m_shell.View().composingText), u"\u4e36\u3125*");
}

// ---- Getters ----

TEST_F(ShellRenderTest, TextGettersAtCapacitiesZeroOneAndExact) {
  m_shell.Words(u"ni", {u"你", u"泥"});
  (void)m_shell.Type(u"ni");
  t_shellView& v = m_shell.View();
  const std::u16string pinyin = u"ni'hao";
  // The pinyin is planted in the view, as no candidate is committed here. Text and length belong
  // together: the getter depends on the length.
  std::copy(pinyin.begin(), pinyin.end(), v.commitPinyin);
  v.commitPinyinLength = static_cast<i32>(pinyin.size());

  using Getter = int (*)(t_renderShell&, u16*, int);
  const struct {
    const char* name;
    Getter get;
    std::u16string full;
  } rows[] = {
      {"composing text", [](t_renderShell& s, u16* o, int c) { return s.GetComposingText(o, c); }, u"ni"},
      {"enter-commit text", [](t_renderShell& s, u16* o, int c) { return s.GetEnterCommittedText(o, c); }, u"ni"},
      {"commit-word pinyin", [](t_renderShell& s, u16* o, int c) { return s.GetCommitWordPinyin(o, c); }, pinyin},
      {"input text", [](t_renderShell& s, u16* o, int c) { return s.GetInputText(o, c); }, u"ni"},
      {"open codes", [](t_renderShell& s, u16* o, int c) { return s.GetUnCommittedInputText(o, c); }, u"ni"},
      {"chosen and open", [](t_renderShell& s, u16* o, int c) { return s.GetCommittedAndChoosenInputText(o, c); },
       u"ni"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Capacity counts the closing 0: ni needs 3 and ni'hao needs 7. At 1 only the 0 fits and the
    // answer is 0; at 0 not even that is written.
    const int exact = static_cast<int>(row.full.size()) + 1;
    for (int capacity : {0, 1, exact}) {
      SCOPED_TRACE(capacity);
      std::vector<u16> out(static_cast<size_t>(exact) + 1, 0xEEEE);
      const int n = row.get(m_shell, out.data(), capacity);
      const size_t want = capacity > 0 ? static_cast<size_t>(capacity - 1) : 0;
      EXPECT_EQ(n, static_cast<int>(want));
      EXPECT_EQ(S(out.data(), want), row.full.substr(0, want));
      if (capacity > 0) {
        EXPECT_EQ(out[want], 0) << "terminated";
      }
      EXPECT_EQ(out[static_cast<size_t>(capacity)], 0xEEEE) << "nothing past the capacity";
    }
  }

  // Null buffers answer the sizes; an invalidated pinyin copies nothing.
  EXPECT_EQ(m_shell.GetComposingText(nullptr, 8), 2);
  EXPECT_EQ(m_shell.GetEnterCommittedText(nullptr, 8), 2);
  EXPECT_EQ(m_shell.GetCommitWordPinyin(nullptr, 8), 0);
  // A null buffer is an error here, while the two display texts still answer their length of 2.
  EXPECT_EQ(m_shell.GetInputText(nullptr, 8), -1);
  u16 none[2] = {0xEEEE, 0xEEEE};
  EXPECT_EQ(m_shell.GetComposingText(none, -5), 0);
  EXPECT_EQ(none[0], 0xEEEE);
  v.commitPinyinLength = t_shellView::kPinyinInvalidated;
  // Filled with 1 so that the 0 at the front shows a write: an invalidated length still ends the
  // output.
  u16 out[8] = {1, 1};
  EXPECT_EQ(m_shell.GetCommitWordPinyin(out, 8), 0);
  EXPECT_EQ(out[0], 0);
}

TEST_F(ShellRenderTest, RunAndCoordinateGettersAtCapacitiesZeroOneAndExact) {
  m_shell.Words(u"ni", {u"你", u"泥泥"});
  m_shell.bar = {u"n", u"ni"};
  (void)m_shell.Compose(u'n', u'n', 0, 11, 21);
  (void)m_shell.Compose(u'i', u'i', 0, 12, 22);
  const std::vector<u16> words = {1, u'你', 2, u'泥', u'泥'};
  const std::vector<u16> codes = {1, u'n', 2, u'n', u'i'};
  for (bool code : {false, true}) {
    SCOPED_TRACE(code ? "codes" : "words");
    const std::vector<u16>& full = code ? codes : words;
    for (int units : {0, 1, static_cast<int>(full.size())}) {
      SCOPED_TRACE(units);
      std::vector<u16> out(full.size() + 2, 0xEEEE);
      // The result counts records and is held to maxCount, here 1 for the codes, while the copy is
      // held to units alone. With all 5 units allowed both code records arrive although the answer
      // is 1.
      const int n = code ? m_shell.GetCandidateCodes(out.data(), units, 1) : m_shell.GetCandidateWords(out.data(), units, 9);
      EXPECT_EQ(n, code ? 1 : 2) << "at most maxCount";
      EXPECT_EQ(std::vector<u16>(out.begin(), out.begin() + units), std::vector<u16>(full.begin(), full.begin() + units));
      // The closing 0 goes behind the units asked for, so the buffer must have units + 1 places.
      // The text getters count the 0 within their capacity.
      EXPECT_EQ(out[static_cast<size_t>(units)], 0);
      EXPECT_EQ(out[static_cast<size_t>(units) + 1], 0xEEEE);
    }
  }
  EXPECT_EQ(m_shell.GetCandidateWords(nullptr, 0, 0), 2);
  EXPECT_EQ(m_shell.GetCandidateCodes(nullptr, 0, 0), 2);

  for (bool y : {false, true}) {
    SCOPED_TRACE(y ? "y" : "x");
    const std::vector<i16> full = y ? std::vector<i16>{21, 22} : std::vector<i16>{11, 12};
    for (int capacity : {0, 1, 3}) {
      std::vector<i16> out(4, -7);
      const int n = y ? m_shell.GetInputTextRelativeY(out.data(), capacity) : m_shell.GetInputTextRelativeX(out.data(), capacity);
      const int want = capacity > 0 ? capacity - 1 : 0;
      EXPECT_EQ(n, want);
      EXPECT_EQ(std::vector<i16>(out.begin(), out.begin() + want), std::vector<i16>(full.begin(), full.begin() + want));
      if (capacity > 0) {
        EXPECT_EQ(out[static_cast<size_t>(want)], 0);
      }
      EXPECT_EQ(out[static_cast<size_t>(capacity)], -7);
    }
  }

  // The composing-info entries and their 0 entry stay within the capacity.
  std::vector<i16> info(t_shellView::kTextUnits + 2, -7);
  EXPECT_EQ(m_shell.GetComposingCorrectInfo(info.data(), 3), 0);
  // With no correction to report, the answer is 0 and the last entry within the capacity is 0:
  // index 2 for a capacity of 3.
  EXPECT_EQ(info[2], 0);
  EXPECT_EQ(info[3], -7);
  EXPECT_EQ(m_shell.GetCorrectInfo(VordaInputShellImpl::e_correctComposing, 0, info.data(), t_shellView::kTextUnits + 1), 0);
  EXPECT_EQ(info[t_shellView::kTextUnits], 0);
  EXPECT_EQ(info[t_shellView::kTextUnits + 1], -7);
}

TEST_F(ShellRenderTest, TheTrailingSeparatorOnEveryKeyboard) {
  const struct {
    EKeyboardType keyboard;
    InputType type;
    bool separator;
  } rows[] = {
      {KEYBOARD_9KEY, INPUT_PINYIN, true},     {KEYBOARD_26KEY, INPUT_PINYIN, true},
      {KEYBOARD_HALF_QWERTY, INPUT_PINYIN, true}, {KEYBOARD_26KEY_SP, INPUT_PINYIN, false},
      {KEYBOARD_9KEY_SP, INPUT_PINYIN, false}, {KEYBOARD_26KEY, INPUT_ENGLISH, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.keyboard) + (row.type == INPUT_ENGLISH ? " English" : " pinyin"));
    t_renderShell s;
    ASSERT_EQ(s.SetInputType(row.type), 0);
    ASSERT_EQ(s.SetKeyboardType(row.keyboard), 0);
    (void)s.Compose(u'4', u'4', 0, 5, 6);
    (void)s.Compose(u'\'', u'\'', 0, 0, 0);
    // The composing text has only the apostrophe that was typed. The extra one is added by the
    // getters below.
    ASSERT_EQ(S(s.View().composingText), u"4'");
    u16 text[8];
    i16 x[8], y[8];
    EXPECT_EQ(S(text, static_cast<size_t>(s.GetInputText(text, 8))), row.separator ? u"4''" : u"4'");
    EXPECT_EQ(S(text, static_cast<size_t>(s.GetCommittedAndChoosenInputText(text, 8))), row.separator ? u"4''" : u"4'");
    const int nx = s.GetInputTextRelativeX(x, 8);
    const int ny = s.GetInputTextRelativeY(y, 8);
    // The coordinates must match the text unit for unit, so an added separator needs an entry too:
    // 4, the typed apostrophe and the added one make 3.
    ASSERT_EQ(nx, row.separator ? 3 : 2);
    ASSERT_EQ(ny, nx);
    if (row.separator) {
      // The added separator has its own position, 48 and 39, rather than the 0 and 0 given with
      // the typed apostrophe.
      EXPECT_EQ(x[2], 48);
      EXPECT_EQ(y[2], 39);
    }
  }
}

TEST_F(ShellRenderTest, SlidePositionsAndSyllableFiltersInTheInputTexts) {
  m_shell.Words(u"nihao", {u"你好"});
  (void)m_shell.Type(u"ni");
  (void)m_shell.AddSlideInputPoint(u'h', 1, 1, true, false, false);
  (void)m_shell.Type(u"ao");
  u16 text[16];
  // The position reached by sliding shows as ~ here; below, the other getter gives its letter h.
  EXPECT_EQ(S(text, static_cast<size_t>(m_shell.GetInputText(text, 16))), u"ni~ao");
  // A filter over the first code shows its text over that code.
  t_SyllableFilterInfo f;
  f.m_nStart = 0;
  // The end is exclusive: 0 to 1 covers the n alone, and the codes after it follow unchanged.
  f.m_nEnd = 1;
  f.m_szText[0] = u'N';
  ASSERT_TRUE(m_shell.Comp().SetSyllableFilter(f));
  EXPECT_EQ(S(text, static_cast<size_t>(m_shell.GetCommittedAndChoosenInputText(text, 16))), u"Nihao");
}

TEST_F(ShellRenderTest, NextDigitCodeAndTheFloatSelection) {
  ASSERT_EQ(m_shell.SetKeyboardType(KEYBOARD_9KEY), 0);
  m_shell.Buffer().SetFloatWindowShown(true);
  (void)m_shell.Type(u"12");
  u16 out[8] = {};
  // Without the syllable tree no digit is a number syllable: a symbol filter
  // of one unit is taken.
  ASSERT_EQ(m_shell.GetNextDigitCandidateCode(out, 8), 1);
  // The call sets a filter over the next open code and gives back its text, so it moves the
  // session on.
  EXPECT_EQ(S(out), u"1");
  EXPECT_EQ(m_shell.Buffer().LastOperation(), static_cast<u32>(CODE_OP_FILTER));
  EXPECT_EQ(m_shell.Buffer().FloatMark(), 1u) << "the mark at the new filter end";
  EXPECT_EQ(m_shell.GetFloatSelectedCode(out, 8), 0) << "the mark stands at the filter end";
  // The next filter is taken; only the terminator fits.
  EXPECT_EQ(m_shell.GetNextDigitCandidateCode(out, 1), 0);
  // The text does not fit, yet the filter is set all the same: the float selection now finds the 2
  // between the mark at 1 and the filter end at 2.
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(m_shell.GetFloatSelectedCode(out, 8), 1);
  EXPECT_EQ(S(out), u"2");
  m_shell.Buffer().SetFloatMark(0);
  EXPECT_EQ(m_shell.GetFloatSelectedCode(out, 8), 2);
  EXPECT_EQ(S(out), u"12");
  EXPECT_EQ(m_shell.GetFloatSelectedCode(out, 2), 1) << "cut to the capacity";
  EXPECT_EQ(m_shell.GetNextDigitCandidateCode(out, 8), 0) << "the filters reach the last code";
}

TEST_F(ShellRenderTest, KeyCorrectionTextsCheckTheCount) {
  m_shell.rich[u"ni"] = {t_candFields().Word(u"你").PyIds({1}).Segments({2}).ShowStrs({u"ni"}).MatchLen(2).Match(
      ARC_KEY_CORRECT | ARC_9KEY_CORRECT | ARC_WEAK_KEY)};
  (void)m_shell.Type(u"ni");
  u16 out[16] = {};
  EXPECT_EQ(m_shell.GetKeyCorrectInfo(out, 16), 0) << "element 1 is not on the page";
  EXPECT_EQ(S(out), u"ni,你");
  EXPECT_EQ(m_shell.GetPosCorrectInfo(out, 4), 0);
  // Three units and the closing 0 fill a capacity of 4, and the word is lost without an error.
  EXPECT_EQ(S(out), u"ni,") << "cut to the capacity";
  EXPECT_EQ(m_shell.GetPhoneKeyCorrectInfo(out, 1, 16), -1);
  EXPECT_EQ(m_shell.GetPhoneKeyCorrectInfo(out, -1, 16), -1);
  EXPECT_EQ(m_shell.GetPhoneKeyCorrectInfo(out, 0, 16), 0);
  // The array is filled with -1 because 0 is itself an index that can be found.
  i16 indexes[3] = {-1, -1, -1};
  EXPECT_EQ(m_shell.GetPhoneKeyCorrectIndex(indexes, 3), 1);
  EXPECT_EQ(indexes[0], 0);
  ASSERT_EQ(m_shell.SetInputType(INPUT_ENGLISH), 0);
  EXPECT_EQ(m_shell.GetKeyCorrectInfo(out, 16), -1);
}

// ---- Addressing ----

TEST_F(ShellRenderTest, CandidatesAreAddressedOverThePagesHeld) {
  const Words words = t_cannedShell::Numbered(100);
  // A missing element and one without a word both read as (null), so a row can compare texts
  // without first testing the pointer.
  auto wordAt = [](t_renderShell& s, int i) -> std::u16string {
    const CVordaCoreResultElement* e = s.GetResultElement(i);
    return e && e->Word() ? S(e->Word()) : u"(null)";
  };
  for (bool cache : {false, true}) {
    SCOPED_TRACE(cache ? "float page cache on" : "float page cache off");
    t_renderShell s;
    ASSERT_EQ(s.SetParameter(VordaInputShellImpl::e_settingFloatPageCache, cache ? 1 : 0), 0);
    s.Words(u"ni", words);
    (void)s.Type(u"ni");
    (void)s.PageDown();
    (void)s.PageDown();
    // Two turns down bring the pages to 0, 32 and 64. Index 70 is the seventh word of the third,
    // and 40 the ninth of the second, which is held with or without the cache.
    EXPECT_EQ(wordAt(s, 70), u"w70") << "the current page";
    EXPECT_EQ(wordAt(s, 40), u"w40") << "the page before";
    EXPECT_EQ(wordAt(s, 5), cache ? u"w5" : u"(null)") << "the first page";
    // Words 0 to 95 were shown, so 99 exists in the list but on no page held.
    EXPECT_EQ(wordAt(s, 99), u"(null)") << "never shown";
    EXPECT_EQ(wordAt(s, 2048), u"(null)") << "past the cache slots";
    EXPECT_EQ(wordAt(s, 1 << 30), u"(null)");
    EXPECT_EQ(wordAt(s, -1), u"(null)");
    // A new conversion: the pages kept belong to the list before.
    s.Words(u"nin", t_cannedShell::Numbered(10, u"v"));
    (void)s.Type(u"n");
    // Both indexes lie past the new list of 10 words. Index 40 would find w40 if the page kept
    // from before were still searched.
    EXPECT_EQ(wordAt(s, 40), u"(null)");
    EXPECT_EQ(wordAt(s, 12), u"(null)");
    EXPECT_EQ(wordAt(s, 5), u"v5");
  }
}

TEST_F(ShellRenderTest, AssociationCandidatesAreAddressedOnTheWholeList) {
  m_shell.ShowAssociations(t_cannedShell::Numbered(40, u"a"));
  ASSERT_NE(m_shell.GetResultElement(39), nullptr);
  // a39 would come on the second page, which was never turned to; association candidates are found
  // in the whole list at once.
  EXPECT_EQ(S(m_shell.GetResultElement(39)->Word()), u"a39");
  EXPECT_EQ(m_shell.GetResultElement(40), nullptr) << "past the count";
  EXPECT_EQ(m_shell.GetResultElement(-1), nullptr);
}

}  // namespace
