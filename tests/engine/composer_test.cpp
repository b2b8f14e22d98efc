#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/composer_switch.h"
#include "engine/full_jian_composer.h"
#include "engine/transformation_composer.h"
#include "tests/engine/code_buffer_support.h"

namespace {

using namespace codebuf;

// The shell as switching sees it.
struct t_fakeShell final : i_composerShell {
  InputCodeBuffer buffer;
  ComposerSlot slot;
  EKeyboardType keyboard = KEYBOARD_26KEY;
  bool guard = false;
  int selected = 4;
  bool fullJian = false;

  InputCodeBuffer& CodeBuffer() override { return buffer; }
  ComposerSlot& Composer() override { return slot; }
  EKeyboardType KeyboardType() const override { return keyboard; }
  void SetApostropheGuard(bool on) override { guard = on; }
  void SetSelectedIndex(int index) override { selected = index; }
  void SetFullJianOn(bool on) override { fullJian = on; }
};

// The touch data of codes typed by Type, checked after they came back.
void ExpectTypedTouch(const InputCodeBuffer& b) {
  for (u32 i = 0; i < b.CodeCount(); ++i) {
    SCOPED_TRACE("code " + std::to_string(i));
    const t_codeTouch want = TouchFor(i, b.Codes()[i]);
    EXPECT_EQ(b.TouchAt(i).x, want.x);
    EXPECT_EQ(b.TouchAt(i).y, want.y);
    EXPECT_EQ(b.TouchAt(i).rawKey, want.rawKey);
    EXPECT_EQ(b.TouchAt(i).slideFlag, want.slideFlag);
  }
}

TEST(FullJianComposer, LettersBecomeOneLetterSyllablesAndComeBack) {
  InputCodeBuffer b;
  Type(b, u"abc");
  {
    FullJianComposer c(b, KEYBOARD_26KEY);
    ASSERT_EQ(c.Activate(), CODE_OK);
    EXPECT_TRUE(c.IsActive());
    EXPECT_EQ(c.ActiveCount(), 3u);
    EXPECT_EQ(CodesOf(b), u"a'b'c");
    EXPECT_EQ(b.HistoryCount(), 0u);
    // Letters keep their touch data; separators are apostrophes typed as themselves.
    EXPECT_EQ(b.TouchAt(2).x, TouchFor(1, u'b').x);
    EXPECT_EQ(b.TouchAt(1).rawKey, InputCodeBuffer::kApostrophe);
    EXPECT_EQ(b.TouchAt(1).x, 0);
    EXPECT_EQ(c.Activate(), CODE_OK);  // already active: nothing
    EXPECT_EQ(CodesOf(b), u"a'b'c");

    ASSERT_EQ(c.Restore(), CODE_OK);
    EXPECT_FALSE(c.IsActive());
    EXPECT_EQ(CodesOf(b), u"abc");
    ExpectTypedTouch(b);
    EXPECT_EQ(c.Restore(), CODE_OK);  // not active: nothing
  }
  EXPECT_EQ(CodesOf(b), u"abc");
}

TEST(FullJianComposer, CodesTypedOrDeletedMeanwhileAreTakenBack) {
  const struct {
    const char* name;
    std::u16string initial;
    std::u16string typed;  // appended under the composer
    u32 popped;            // then dropped from the end
    std::u16string restored;
  } rows[] = {
      {"one letter with its separator", u"abc", u"'d", 0, u"abcd"},
      {"two letters", u"abc", u"'d'e", 0, u"abcd'e"},
      {"a letter deleted with its separator", u"abc", u"", 2, u"ab"},
      {"everything deleted", u"abc", u"", 5, u""},
      {"nothing changed", u"abc", u"", 0, u"abc"},
      {"everything deleted after a trailing apostrophe", u"abc'", u"", 5, u""},
      {"the last letter deleted after a trailing apostrophe", u"abc'", u"", 2, u"ab"},
      {"everything deleted after two apostrophes in a row", u"ab''c", u"", 5, u""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    InputCodeBuffer b;
    Type(b, row.initial);
    FullJianComposer c(b, KEYBOARD_26KEY);
    ASSERT_EQ(c.Activate(), CODE_OK);
    ASSERT_EQ(c.ActiveCount(), 3u);
    Type(b, row.typed);
    for (u32 i = 0; i < row.popped; ++i) ASSERT_EQ(b.PopCode(), CODE_POPPED);
    ASSERT_EQ(c.Restore(), CODE_OK);
    EXPECT_EQ(CodesOf(b), row.restored);
    EXPECT_TRUE(Invariants(b));
  }
}

TEST(FullJianComposer, TouchDataOfCodesTypedMeanwhileComesBack) {
  InputCodeBuffer b;
  Type(b, u"abc");
  FullJianComposer c(b, KEYBOARD_26KEY);
  ASSERT_EQ(c.Activate(), CODE_OK);
  ASSERT_EQ(b.AppendCode(u'\'', {}), CODE_OK);
  ASSERT_EQ(b.AppendCode(u'd', {41, 42, u'D', 1}), CODE_OK);
  ASSERT_EQ(c.Restore(), CODE_OK);
  ASSERT_EQ(CodesOf(b), u"abcd");
  EXPECT_EQ(b.TouchAt(3).x, 41);
  EXPECT_EQ(b.TouchAt(3).rawKey, u'D');
  EXPECT_EQ(b.TouchAt(3).slideFlag, 1);
  EXPECT_EQ(b.TouchAt(0).x, TouchFor(0, u'a').x);
}

TEST(FullJianComposer, ThirtyTwoSavedCodesGiveNoTextAndKeepTheCodes) {
  InputCodeBuffer b;
  Type(b, std::u16string(32, u'q'));
  const std::string before = Describe(b);
  FullJianComposer c(b, KEYBOARD_26KEY);
  u16 text[TransformationComposer::kSavedSlots] = {u'~'};
  t_codeTouch touch[TransformationComposer::kSavedSlots] = {};
  u32 length = 99;
  ASSERT_EQ(c.Activate(), CODE_REFUSED);
  EXPECT_FALSE(c.IsActive());
  EXPECT_EQ(c.GetText(text, touch, length), 0u);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(text[0], u'~');  // nothing written
  EXPECT_EQ(Describe(b), before);

  InputCodeBuffer b31;
  Type(b31, std::u16string(31, u'q'));
  FullJianComposer c31(b31, KEYBOARD_26KEY);
  EXPECT_EQ(c31.Activate(), CODE_OK);
  EXPECT_EQ(b31.CodeCount(), 61u);
}

TEST(FullJianComposer, ActivatingWithNoCodesPutsBackWhateverWasTyped) {
  InputCodeBuffer b;
  FullJianComposer c(b, KEYBOARD_26KEY);
  ASSERT_EQ(c.Activate(), CODE_OK);
  EXPECT_TRUE(c.IsActive());
  EXPECT_EQ(c.ActiveCount(), 0u);
  Type(b, u"a'b");
  ASSERT_EQ(c.Restore(), CODE_OK);
  EXPECT_EQ(CodesOf(b), u"a'b");
  ExpectTypedTouch(b);
}

TEST(FullJianComposer, DeletingAnActiveComposerRestoresByItsOwnCounting) {
  InputCodeBuffer b;
  Type(b, u"abc");
  ComposerSlot slot;
  ASSERT_EQ(slot.MakeFullJian(b, KEYBOARD_26KEY).Activate(), CODE_OK);
  ASSERT_EQ(CodesOf(b), u"a'b'c");
  slot.Delete();
  EXPECT_EQ(slot.Get(), nullptr);
  EXPECT_EQ(CodesOf(b), u"abc");  // not "abc'c", as counting five codes would give
  ExpectTypedTouch(b);
}

TEST(FullJianComposer, SavedTextStaysWithinTheBuffer) {
  // One letter and 30 apostrophes give the text "a"; the buffer then fills to
  // 63 units and the codes taken back would pass 63 saved units.
  InputCodeBuffer b;
  Type(b, u"a" + std::u16string(30, u'\''));
  FullJianComposer c(b, KEYBOARD_26KEY);
  ASSERT_EQ(c.Activate(), CODE_OK);
  ASSERT_EQ(CodesOf(b), u"a");
  Type(b, std::u16string(62, u'z'));
  ASSERT_EQ(c.Restore(), CODE_OK);
  EXPECT_EQ(c.SavedCount(), InputCodeBuffer::kMaxCodes);
  EXPECT_EQ(b.CodeCount(), InputCodeBuffer::kMaxCodes);
  EXPECT_TRUE(Invariants(b));
}

TEST(TransformationComposer, TheBaseLowerCasesAndCountsCodes) {
  InputCodeBuffer b;
  Type(b, u"ABc");
  TransformationComposer c(b, KEYBOARD_26KEY);
  ASSERT_EQ(c.Activate(), CODE_OK);
  EXPECT_EQ(c.ActiveCount(), 3u);
  EXPECT_EQ(CodesOf(b), u"abc");
  EXPECT_EQ(b.TouchAt(0).rawKey, u'A');
  Type(b, u"'d");
  ASSERT_EQ(c.Restore(), CODE_OK);
  EXPECT_EQ(CodesOf(b), u"ABc'd");
  ExpectTypedTouch(b);
  // Taking in more codes than fit leaves the saved text at 63 units.
  InputCodeBuffer big;
  Type(big, std::u16string(40, u'k'));
  TransformationComposer bc(big, KEYBOARD_26KEY);
  ASSERT_EQ(bc.Activate(), CODE_OK);
  bc.AppendCodes(40);
  EXPECT_EQ(bc.SavedCount(), InputCodeBuffer::kMaxCodes);
  EXPECT_EQ(bc.Restore(), CODE_OK);
  EXPECT_EQ(big.CodeCount(), InputCodeBuffer::kMaxCodes);
  // Removing takes an apostrophe before a removed code with it.
  InputCodeBuffer r;
  Type(r, u"ab'c");
  TransformationComposer rc(r, KEYBOARD_26KEY);
  ASSERT_EQ(rc.Activate(), CODE_OK);
  rc.RemoveCodes(1);
  EXPECT_EQ(std::u16string(rc.SavedText()), u"ab");
  rc.RemoveCodes(9);
  EXPECT_EQ(rc.SavedCount(), 0u);
}

TEST(ComposerSwitch, FullJianOnTwiceThenOffGivesTheCodesBackWithTheirTouchData) {
  auto shell = std::make_unique<t_fakeShell>();
  Type(shell->buffer, u"abc");
  ASSERT_EQ(ToggleFullJian(*shell, true), CODE_OK);
  EXPECT_EQ(CodesOf(shell->buffer), u"a'b'c");
  ASSERT_EQ(ToggleFullJian(*shell, true), CODE_OK);
  EXPECT_EQ(CodesOf(shell->buffer), u"a'b'c");
  EXPECT_TRUE(shell->fullJian);
  ASSERT_EQ(ToggleFullJian(*shell, false), CODE_OK);
  EXPECT_FALSE(shell->fullJian);
  EXPECT_EQ(shell->slot.Get(), nullptr);
  EXPECT_EQ(CodesOf(shell->buffer), u"abc");
  ExpectTypedTouch(shell->buffer);
  EXPECT_TRUE(Invariants(shell->buffer));
}

TEST(ComposerSwitch, FullJianOnUnchoosesAndSetsTheShellsState) {
  auto shell = std::make_unique<t_fakeShell>();
  shell->keyboard = KEYBOARD_9KEY;
  ChooseZhongguo(shell->buffer);
  ASSERT_EQ(ToggleFullJian(*shell, true), CODE_OK);
  EXPECT_EQ(shell->selected, -1);
  EXPECT_TRUE(shell->fullJian);
  EXPECT_TRUE(shell->guard);  // fewer than 62 codes
  EXPECT_EQ(shell->buffer.SegmentCount(), 0u);
  EXPECT_EQ(CodesOf(shell->buffer), u"z'h'o'n'g'g'u'o'a'b'c");
  ASSERT_NE(shell->slot.Get(), nullptr);
  EXPECT_EQ(shell->slot.Get()->KeyboardType(), KEYBOARD_9KEY);
  shell->slot.SetKeyboardType(KEYBOARD_26KEY);
  EXPECT_EQ(shell->slot.Get()->KeyboardType(), KEYBOARD_26KEY);
}

TEST(ComposerSwitch, FullJianRefusedKeepsTheCodesAndTheFlag) {
  auto shell = std::make_unique<t_fakeShell>();
  Type(shell->buffer, std::u16string(32, u'q'));
  EXPECT_EQ(ToggleFullJian(*shell, true), CODE_REFUSED);
  EXPECT_FALSE(shell->fullJian);
  EXPECT_EQ(CodesOf(shell->buffer), std::u16string(32, u'q'));
  EXPECT_TRUE(shell->guard);
}

TEST(ComposerSwitch, SwitchingOffMendsATrailingApostrophe) {
  const struct {
    const char* name;
    std::u16string codes;
    bool guardBefore;
    std::u16string codesAfter;
    bool guardAfter;
  } rows[] = {
      {"no code clears the guard", u"", true, u"", false},
      {"a trailing apostrophe is dropped and guarded", u"ab'", false, u"ab", true},
      {"a letter last leaves the guard", u"ab", true, u"ab", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto shell = std::make_unique<t_fakeShell>();
    Type(shell->buffer, row.codes);
    shell->guard = row.guardBefore;
    EXPECT_EQ(ToggleTransformation(*shell, false), CODE_OK);
    EXPECT_EQ(CodesOf(shell->buffer), row.codesAfter);
    EXPECT_EQ(shell->guard, row.guardAfter);
    EXPECT_EQ(shell->buffer.HistoryCount(), 0u);
  }
}

}  // namespace
