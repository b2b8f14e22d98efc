// Key handling of the input session over a core engine with canned pages:
// characters, apostrophes, text, backspace by the kind of the last
// operation, slide points, caps lock, stroke input and the switches.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/parameters.h"
#include "tests/engine/canned_engine_shell.h"

namespace {

using Words = std::vector<std::u16string>;

class ShellKeysTest : public ::testing::Test {
 protected:
  void TearDown() override { t_parameters::DestroyInstance(); }
  // Types each unit of text as a key.
  static int Type(t_cannedShell& s, const std::u16string& text, u32 flags = 0) {
    int r = 0;
    for (char16_t c : text) r = s.Compose(c, c, flags);
    return r;
  }
  t_cannedShell m_shell;
};

TEST_F(ShellKeysTest, ACodeIsConvertedAndTheFirstPageShown) {
  m_shell.Words(u"ni", {u"ni", u"n"});
  EXPECT_EQ(Type(m_shell, u"n"), 0x67);  // no candidates: raw views, nothing after
  EXPECT_EQ(m_shell.View().candidateCount, 1);
  EXPECT_EQ(Type(m_shell, u"i"), 0x67);  // both on the one page: first and last
  EXPECT_EQ(m_shell.Run(), (Words{u"ni", u"n"}));
  EXPECT_EQ(m_shell.View().candidateCount, 2);
  EXPECT_EQ(m_shell.PageState(), (t_cannedShell::t_pageState{0, 2, 2, 2}));
  EXPECT_EQ(m_shell.Converted(), (Words{u"n", u"ni"}));
  // Upper-case keys below 256 are typed lower-cased.
  EXPECT_EQ(m_shell.Compose('A', 'A', 0), 0x67);
  EXPECT_EQ(m_shell.Codes(), u"nia");
}

// Whatever number the Java side sends as a key, a full buffer refuses it
// and nothing changes.
TEST_F(ShellKeysTest, TheSixtyThirdCodeIsTakenAndTheSixtyFourthRefused) {
  const struct {
    const char* name;
    InputType type;
    u32 held;
    u32 key;
    bool taken;
  } rows[] = {
      {"pinyin: the 63rd letter", INPUT_PINYIN, 62, 'a', true},
      {"pinyin: the 64th letter", INPUT_PINYIN, 63, 'a', false},
      {"English: the 63rd letter", INPUT_ENGLISH, 62, 'a', true},
      {"English: the 64th letter", INPUT_ENGLISH, 63, 'a', false},
      {"stroke: the 64th stroke", INPUT_STROKE, 63, '1', false},
      {"pinyin: an apostrophe at 61 codes", INPUT_PINYIN, 61, '\'', true},
      {"pinyin: an apostrophe at 62 codes", INPUT_PINYIN, 62, '\'', false},
      {"stroke: an apostrophe at 62 codes", INPUT_STROKE, 62, '\'', true},
      {"key 0", INPUT_PINYIN, 3, 0, false},
      {"a key beyond 16 bits", INPUT_PINYIN, 3, 0x10061, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    t_cannedShell s;
    ASSERT_EQ(s.SetInputType(row.type), 0);
    const std::u16string before(row.held, row.type == INPUT_STROKE ? u'1' : u'a');
    (void)Type(s, before);
    ASSERT_EQ(s.Codes(), before);
    const u32 runLength = s.View().candidateRunLength;
    const u16 count = s.View().candidateCount;
    const int r = s.Compose(row.key, row.key, 0);
    EXPECT_EQ(s.Codes().size(), row.held + (row.taken ? 1 : 0));
    if (row.taken) {
      EXPECT_NE(r, 0);
    } else {
      EXPECT_EQ(r, 0);
      EXPECT_EQ(s.View().resultFlags, 0u);
      EXPECT_EQ(s.View().candidateRunLength, runLength);
      EXPECT_EQ(s.View().candidateCount, count);
    }
    EXPECT_EQ(s.IsComposingFull(), s.Codes().size() > 62 ? 1 : 0);
  }
}

TEST_F(ShellKeysTest, ApostrophesSeparateCodesOnlyOnce) {
  const struct {
    const char* name;
    InputType type;
    std::u16string keys;
    std::u16string codes;
    int lastResult;
  } rows[] = {
      {"two in a row: the second is refused", INPUT_PINYIN, u"a''", u"a'", 0},
      {"one before any code is refused", INPUT_PINYIN, u"'", u"", 0},
      {"one after each letter", INPUT_PINYIN, u"a'b'", u"a'b'", 0x67},
      {"English takes it as a key", INPUT_ENGLISH, u"a''", u"a''", 0x67},
      {"stroke input takes two in a row", INPUT_STROKE, u"1''", u"1''", 0x67},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    t_cannedShell s;
    ASSERT_EQ(s.SetInputType(row.type), 0);
    EXPECT_EQ(Type(s, row.keys), row.lastResult);
    EXPECT_EQ(s.Codes(), row.codes);
  }
  // A text typed at once takes the same room.
  t_cannedShell s;
  EXPECT_EQ(s.Compose(t_cannedShell::e_keyText, u"ni'hao", 0), 0x67);
  EXPECT_EQ(s.Codes(), u"ni'hao");
  EXPECT_EQ(s.Compose(t_cannedShell::e_keyText, std::u16string(58, u'a').c_str(), 0), 0);
  EXPECT_EQ(s.Codes(), u"ni'hao");
  EXPECT_EQ(s.Compose(0xF001, u"x", 0), 0);
}

TEST_F(ShellKeysTest, BackspaceUndoesTheLastKindOfOperation) {
  m_shell.Words(u"nihao", {u"ni", u"nihao"});
  m_shell.Words(u"hao", {u"hao"});
  m_shell.Words(u"niha", {u"niha"});

  // Kind 4, codes appended: the last code goes.
  ASSERT_EQ(Type(m_shell, u"nihao"), 0x67);
  EXPECT_EQ(m_shell.Backspace(), 0x67);
  EXPECT_EQ(m_shell.Codes(), u"niha");
  EXPECT_EQ(m_shell.Run(), (Words{u"niha"}));

  // Kind 5, a segment chosen: it is taken back and every code is open again.
  ASSERT_EQ(Type(m_shell, u"o"), 0x67);
  ASSERT_TRUE(m_shell.Choose(0, 2));
  ASSERT_EQ(m_shell.Buffer().ConsumedCount(), 2u);
  ASSERT_EQ(m_shell.Comp().GetCommittedCount(), 1u);
  ASSERT_EQ(m_shell.Converted().back(), u"hao");
  EXPECT_EQ(m_shell.Backspace(), 0x67);
  EXPECT_EQ(m_shell.Buffer().ConsumedCount(), 0u);
  EXPECT_EQ(m_shell.Buffer().SegmentCount(), 0u);
  EXPECT_EQ(m_shell.Comp().GetCommittedCount(), 0u);
  EXPECT_EQ(m_shell.Codes(), u"nihao");
  EXPECT_EQ(m_shell.Converted().back(), u"nihao");

  // Kind 8, a syllable filter picked: it is dropped, the codes stay.
  ASSERT_TRUE(m_shell.PickFilter(2));
  ASSERT_EQ(m_shell.Comp().GetSyllableFilterCount(false), 1);
  EXPECT_EQ(m_shell.Backspace(), 0x67);
  EXPECT_EQ(m_shell.Comp().GetSyllableFilterCount(false), 0);
  EXPECT_EQ(m_shell.Codes(), u"nihao");
  EXPECT_EQ(CodeOperationKind(m_shell.Buffer().LastOperation()), CODE_KIND_CODES);

  // Down to nothing: the composition is cleared.
  for (int i = 0; i < 4; ++i) (void)m_shell.Backspace();
  EXPECT_EQ(m_shell.Codes(), u"n");
  EXPECT_EQ(m_shell.Backspace(), 0x47);
  EXPECT_EQ(m_shell.Codes(), u"");
  EXPECT_EQ(m_shell.View().candidateRunLength, 0u);
  // With nothing typed a backspace does nothing.
  EXPECT_EQ(m_shell.Backspace(), 0);
}

TEST_F(ShellKeysTest, AnInvalidPositionIsForgottenWithItsCode) {
  m_shell.Words(u"ni", {u"ni"});
  ASSERT_EQ(Type(m_shell, u"ni"), 0x67);
  ASSERT_EQ(m_shell.Run(), (Words{u"ni"}));
  ASSERT_EQ(Type(m_shell, u"x"), 0x67);
  m_shell.InvalidMask() = u64{1} << 2;  // the renderers marked the x invalid
  ASSERT_EQ(m_shell.RefreshCandidates(), 0x67);
  EXPECT_EQ(m_shell.Converted().back(), u"nix");  // the x before it was marked
  const size_t conversions = m_shell.Converted().size();
  ASSERT_EQ(Type(m_shell, u"y"), 0x67);
  EXPECT_EQ(m_shell.Converted().size(), conversions);  // nothing converts
  (void)m_shell.Backspace();
  EXPECT_EQ(m_shell.Converted().size(), conversions);
  (void)m_shell.Backspace();
  EXPECT_EQ(m_shell.InvalidMask(), 0u);
  EXPECT_EQ(m_shell.Converted().back(), u"ni");
  EXPECT_EQ(m_shell.Run(), (Words{u"ni"}));
}

TEST_F(ShellKeysTest, TheCoordinatesOfOpenCodesReachTheirPositions) {
  m_shell.Words(u"nihao", {u"ni"});
  const std::u16string keys = u"nihao";
  for (size_t i = 0; i < keys.size(); ++i)
    (void)m_shell.Compose(keys[i], keys[i], 0, static_cast<i16>(100 + i), static_cast<i16>(200 + i));
  ASSERT_TRUE(m_shell.Choose(0, 2));
  (void)m_shell.Compose('m', 'm', 0, 105, 205);
  ASSERT_EQ(m_shell.Converted().back(), u"haom");
  const auto& points = m_shell.ConvertedPoints().back();
  for (int pos = 2; pos <= 5; ++pos) {
    SCOPED_TRACE("position " + std::to_string(pos));
    EXPECT_EQ(points[static_cast<size_t>(pos)].first, 100 + pos);
    EXPECT_EQ(points[static_cast<size_t>(pos)].second, 200 + pos);
    EXPECT_EQ(m_shell.Comp().GetAbscissa(pos, true), 100 + pos);
  }
  // A key typed with coordinates after the segment keeps its half-commit.
  EXPECT_EQ(m_shell.Comp().GetCommittedCount(), 1u);
}

TEST_F(ShellKeysTest, SlidePointsWithNegativeCoordinatesAreNotPassedOn) {
  const struct {
    const char* name;
    i16 x, y;
    bool down, up, last;
    size_t passed;
    e_SlideAddPointState state;
    std::u16string codes;
  } rows[] = {
      {"a first point", 10, 20, true, false, false, 1, SLIDE_POINT_DOWN, u"n"},
      {"a first point left of the keys", -1, 20, true, false, false, 0, SLIDE_POINT_DOWN, u"n"},
      {"a first point above the keys", 10, -5, true, false, false, 0, SLIDE_POINT_DOWN, u"n"},
      {"a move", 10, 20, false, false, false, 1, SLIDE_POINT_MOVE, u""},
      {"the last point", 10, 20, false, true, false, 1, SLIDE_POINT_UP, u""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    t_cannedShell s;
    (void)s.AddSlideInputPoint('n', row.x, row.y, row.down, row.up, row.last);
    ASSERT_EQ(s.SlidePoints().size(), row.passed);
    if (row.passed) {
      EXPECT_EQ(s.SlidePoints()[0].second, row.state);
    }
    EXPECT_EQ(s.Codes(), row.codes);
    if (!row.codes.empty()) {
      EXPECT_EQ(s.Buffer().SlideFlags()[0], 1);
    }
  }
  // A slide code deleted by backspace is marked for the information natives.
  t_cannedShell s;
  (void)s.AddSlideInputPoint('n', -1, -1, true, false, false);
  EXPECT_EQ(s.AddSlideInputPoint('i', 3, 4, true, true, true), 0x67);
  ASSERT_EQ(s.Codes(), u"ni");
  (void)s.Backspace();
  EXPECT_EQ(s.Codes(), u"n");
  EXPECT_EQ(s.BackspaceSlideMark(), 4);
}

TEST_F(ShellKeysTest, FloatBackspaceDropsTheFilterTheFloatWindowShows) {
  EXPECT_EQ(m_shell.Compose(t_cannedShell::e_keyFloatBackspace, 0u, 0u), -1) << "pinyin input";
  ASSERT_EQ(m_shell.SetInputType(INPUT_ENGLISH), 0);
  (void)Type(m_shell, u"abc");
  m_shell.Buffer().SetFloatWindowShown(true);
  EXPECT_EQ(m_shell.Compose(t_cannedShell::e_keyFloatBackspace, 0u, 0u), -1) << "no float mark";
  m_shell.Buffer().SetFloatMark(0);
  EXPECT_EQ(m_shell.Compose(t_cannedShell::e_keyFloatBackspace, 0u, 0u), -1) << "no filter past the mark";
  ASSERT_TRUE(m_shell.PickFilter(2));
  EXPECT_EQ(m_shell.Compose(t_cannedShell::e_keyFloatBackspace, 0u, 0u), 0x67);
  EXPECT_EQ(m_shell.Comp().GetSyllableFilterCount(false), 0);
  EXPECT_EQ(m_shell.Codes(), u"abc");
}

TEST_F(ShellKeysTest, CapsLockMarksOnlyTheLettersTypedWhileItIsOn) {
  ASSERT_EQ(m_shell.SetInputType(INPUT_ENGLISH), 0);
  (void)Type(m_shell, u"ab");
  ASSERT_EQ(m_shell.SetParameter(t_cannedShell::e_settingCapsLock, 1), 0);
  (void)Type(m_shell, u"cd");
  ASSERT_EQ(m_shell.SetParameter(t_cannedShell::e_settingCapsLock, 0), 0);
  (void)Type(m_shell, u"e");
  (void)m_shell.Compose('f', 'f', t_cannedShell::sc_uUpperCaseKey);
  EXPECT_EQ(m_shell.Codes(), u"abcdef");
  EXPECT_EQ(m_shell.CapsMask(), 0b101100u);
  EXPECT_TRUE(m_shell.Comp().GetCaps(5, true));
  EXPECT_FALSE(m_shell.Comp().GetCaps(2, true));

  // A deleted position takes the caps-lock state again.
  ASSERT_EQ(m_shell.SetParameter(t_cannedShell::e_settingCapsLock, 1), 0);
  (void)m_shell.Backspace();
  (void)m_shell.Backspace();
  EXPECT_EQ(m_shell.Codes(), u"abcd");
  EXPECT_EQ(m_shell.CapsMask(), ~u64{0} << 4 | 0b1100u);
  // "0" and "1" are kept as typed.
  (void)Type(m_shell, u"1");
  EXPECT_EQ(m_shell.Comp().GetInputMode(4, true), KEYBOARD_STATE_KEEP);
}

TEST_F(ShellKeysTest, StrokeInputShowsTheStrokesUntilAnotherKeyIsTyped) {
  ASSERT_EQ(m_shell.SetInputType(INPUT_STROKE), 0);
  const struct {
    char16_t key;
    int strokeRawStart;
    u16 candidates;
  } steps[] = {{u'1', -1, 0}, {u'2', -1, 0}, {u'a', 2, 1}, {u'3', 2, 1}};
  for (const auto& step : steps) {
    SCOPED_TRACE(std::string("after ") + static_cast<char>(step.key));
    EXPECT_EQ(m_shell.Compose(step.key, step.key, 0), 0x67);
    EXPECT_EQ(m_shell.StrokeRawStart(), step.strokeRawStart);
    EXPECT_EQ(m_shell.View().candidateCount, step.candidates);
    EXPECT_EQ(m_shell.View().codeCount, 0);
  }
  // Once the other key is gone the strokes are shown again.
  (void)m_shell.Backspace();
  (void)m_shell.Backspace();
  EXPECT_EQ(m_shell.Codes(), u"12");
  EXPECT_EQ(m_shell.StrokeRawStart(), -1);
  EXPECT_EQ(m_shell.View().candidateCount, 0);
  // A page of candidates ends the raw views (a key other than a stroke key
  // is never converted).
  m_shell.Words(u"123", {u"x"});
  (void)Type(m_shell, u"3");
  EXPECT_EQ(m_shell.StrokeRawStart(), -1);
  EXPECT_EQ(m_shell.Run(), (Words{u"x"}));
}

TEST_F(ShellKeysTest, AFailedActivationKeepsTheTypeBefore) {
  m_shell.ActiveAnswers()[INPUT_STROKE] = false;
  m_shell.Activated().clear();
  EXPECT_EQ(m_shell.SetInputType(INPUT_STROKE), -1);
  EXPECT_EQ(m_shell.GetInputType(), INPUT_PINYIN);
  // The engine is made to convert the type kept again.
  EXPECT_EQ(m_shell.Activated(), (std::vector<InputType>{INPUT_STROKE, INPUT_PINYIN}));
  EXPECT_EQ(t_parameters::GetInstance()->GetInputType(), INPUT_PINYIN);
  EXPECT_EQ(m_shell.SetSuperKeyboardState(INPUT_ENGLISH, true), 0);
  EXPECT_EQ(m_shell.GetInputType(), INPUT_ENGLISH);
  m_shell.ActiveAnswers()[INPUT_PINYIN] = false;
  EXPECT_EQ(m_shell.SetSuperKeyboardState(INPUT_PINYIN, true), -1);
  EXPECT_EQ(m_shell.GetInputType(), INPUT_ENGLISH);
  EXPECT_EQ(m_shell.SetSuperKeyboardState(3, true), 0);
}

TEST_F(ShellKeysTest, EditModeInsertsAtTheCursor) {
  (void)Type(m_shell, u"nhao");
  ASSERT_EQ(m_shell.SetParameter(t_cannedShell::e_settingEditMode, 1), 0);
  EXPECT_EQ(m_shell.MoveCursor(-3), 0x80);
  EXPECT_EQ(m_shell.Compose('i', 'i', 0), 0x67);
  EXPECT_EQ(m_shell.Codes(), u"nihao");
  // An apostrophe right before another one is taken back.
  (void)m_shell.Compose('\'', '\'', 0);
  ASSERT_EQ(m_shell.Codes(), u"ni'hao");
  (void)m_shell.MoveCursor(-1);
  (void)m_shell.Compose('\'', '\'', 0);
  EXPECT_EQ(m_shell.Codes(), u"ni'hao");
  // Backspace deletes before the cursor; two apostrophes never meet.
  (void)m_shell.MoveCursor(1);
  ASSERT_EQ(m_shell.Buffer().Cursor(), 3u);
  EXPECT_EQ(m_shell.Backspace(), 0x67);
  EXPECT_EQ(m_shell.Codes(), u"nihao");
}

TEST_F(ShellKeysTest, TheLengthQueriesAndReset) {
  m_shell.Words(u"nihao", {u"ni"});
  (void)Type(m_shell, u"nihao");
  ASSERT_TRUE(m_shell.Choose(0, 2));
  EXPECT_EQ(m_shell.GetCommittedLength(), 2);
  EXPECT_EQ(m_shell.GetUnCommittedLength(), 3);
  m_shell.Reset();
  EXPECT_EQ(m_shell.Codes(), u"");
  EXPECT_EQ(m_shell.GetCommittedLength(), 0);
  EXPECT_EQ(m_shell.View().resultFlags, 0u);
  EXPECT_EQ(m_shell.PageState(), (t_cannedShell::t_pageState{0, 0, 0, 0}));
  EXPECT_EQ(m_shell.Refresh(t_cannedShell::e_refreshConvert), 0);
}

TEST_F(ShellKeysTest, FullJianSpacesTheInvalidMarks) {
  (void)Type(m_shell, u"abcd");
  m_shell.InvalidMask() = 0b1010;
  EXPECT_EQ(m_shell.SetParameter(t_cannedShell::e_settingFullJian, 1), 0);
  EXPECT_TRUE(m_shell.FullJianOn());
  EXPECT_EQ(m_shell.Codes(), u"a'b'c'd");
  EXPECT_EQ(m_shell.InvalidMask(), 0b1000100u);
  EXPECT_EQ(m_shell.SetParameter(t_cannedShell::e_settingFullJian, 0), 0);
  EXPECT_EQ(m_shell.Codes(), u"abcd");
  EXPECT_EQ(m_shell.InvalidMask(), 0b1010u);
  // An odd position holds an apostrophe under full-jian input: its mark has no letter to go to.
  m_shell.InvalidMask() = u64{1} << 63 | 1;
  (void)m_shell.SetParameter(t_cannedShell::e_settingFullJian, 0);
  EXPECT_EQ(m_shell.InvalidMask(), 1u);
}

}  // namespace
