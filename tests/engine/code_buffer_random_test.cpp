// Random operation sequences over the code buffer and the composer switches,
// with a fixed seed: every step keeps the invariants, and every refusal
// leaves the buffer as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/composer_switch.h"
#include "tests/engine/code_buffer_support.h"

namespace {

using namespace codebuf;

struct t_shell final : i_composerShell {
  InputCodeBuffer buffer;
  ComposerSlot slot;
  bool guard = false;
  int selected = -1;
  bool fullJian = false;
  InputCodeBuffer& CodeBuffer() override { return buffer; }
  ComposerSlot& Composer() override { return slot; }
  EKeyboardType KeyboardType() const override { return KEYBOARD_26KEY; }
  void SetApostropheGuard(bool on) override { guard = on; }
  void SetSelectedIndex(int index) override { selected = index; }
  void SetFullJianOn(bool on) override { fullJian = on; }
};

class t_random {
 public:
  explicit t_random(u32 seed) : m_engine(seed) {}
  int In(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_engine); }
  u16 Code() { return In(0, 5) == 0 ? InputCodeBuffer::kApostrophe : static_cast<u16>('a' + In(0, 25)); }
  t_codeTouch Touch() {
    return {static_cast<i16>(In(-500, 500)), static_cast<i16>(In(-500, 500)), Code(), static_cast<u16>(In(0, 1))};
  }

 private:
  std::mt19937 m_engine;
};

TEST(CodeBufferRandom, InvariantsHoldAndRefusalsChangeNothing) {
  t_random rnd(20261231);
  for (int sequence = 0; sequence < 120; ++sequence) {
    auto shell = std::make_unique<t_shell>();
    InputCodeBuffer& b = shell->buffer;
    for (int step = 0; step < 200; ++step) {
      const std::string before = Describe(b);
      const u32 lengthBefore = b.ChosenLength() + b.OpenCount();
      const u32 cursorBefore = b.Cursor();
      const std::u16string codesBefore = CodesOf(b), chosenBefore = ChosenOf(b);
      const int kind = rnd.In(0, 15);
      SCOPED_TRACE("sequence " + std::to_string(sequence) + " step " + std::to_string(step) + " kind " +
                   std::to_string(kind));
      int result = 0;
      bool promisesNoChangeOnRefusal = true;
      switch (kind) {
        case 0:
          result = b.AppendCode(rnd.Code(), rnd.Touch());
          break;
        case 1: {
          std::u16string t;
          for (int i = rnd.In(0, 4); i > 0; --i) t += rnd.Code();
          result = b.AppendCodes(t.data(), static_cast<u32>(t.size()));
          break;
        }
        case 2:
          // Often somewhere inside, where insertion un-chooses.
          if (rnd.In(0, 1)) b.Edit(CODE_EDIT_MOVE_TO, rnd.In(0, static_cast<int>(lengthBefore)));
          result = b.InsertCode(rnd.Code(), static_cast<i16>(rnd.In(-9, 9)), 0);
          promisesNoChangeOnRefusal = false;
          break;
        case 3: {
          const u32 n = static_cast<u32>(rnd.In(1, 3));
          const u16 text[] = {u'甲', u'乙', u'丙'};
          u16 ids[3], counts[3];
          for (u32 i = 0; i < n; ++i) ids[i] = static_cast<u16>(rnd.In(1, 400)), counts[i] = static_cast<u16>(rnd.In(0, 4));
          result = b.AppendChosen(text, n, ids, counts, static_cast<u32>(rnd.In(0, static_cast<int>(b.OpenCount()) + 1)));
          break;
        }
        case 4:
          result = b.AppendChosen(u"丁戊", static_cast<u32>(rnd.In(1, 2)), nullptr, nullptr, 0);
          break;
        case 5:
          result = b.PopCode();
          break;
        case 6: {
          const int delta = rnd.In(-8, 8);
          result = b.MoveCursor(delta);
          EXPECT_EQ(static_cast<int>(b.Cursor()) - static_cast<int>(cursorBefore), result);
          promisesNoChangeOnRefusal = false;
          break;
        }
        case 7: {
          if (rnd.In(0, 1)) b.Edit(CODE_EDIT_MOVE_TO, rnd.In(0, static_cast<int>(lengthBefore)));
          const int n = rnd.In(-6, 6);
          result = b.DeleteCodes(n);
          EXPECT_LE(std::abs(result), std::abs(n));
          EXPECT_TRUE(result == 0 || (result > 0) == (n > 0));
          EXPECT_EQ(b.ChosenLength() + b.OpenCount(), lengthBefore - static_cast<u32>(std::abs(result)));
          promisesNoChangeOnRefusal = false;
          break;
        }
        case 8: {
          const int op = rnd.In(0, 10);
          const int arg = rnd.In(0, 3) == 0 ? rnd.In(-2, 70) : rnd.Code();
          result = b.Edit(op, arg);
          promisesNoChangeOnRefusal = op != CODE_EDIT_MOVE_TO;
          break;
        }
        case 9: {
          std::u16string t;
          for (int i = rnd.In(0, 64); i > 0; --i) t += rnd.In(0, 40) == 0 ? u'\0' : rnd.Code();
          result = b.SetCodes(t.data(), static_cast<u32>(t.size()));
          // Refused or not, the history is emptied.
          EXPECT_EQ(b.HistoryCount(), 0u);
          EXPECT_EQ(b.LastOperation(), 0u);
          if (result == CODE_REFUSED) {
            EXPECT_EQ(CodesOf(b), codesBefore);
            EXPECT_EQ(ChosenOf(b), chosenBefore);
          }
          promisesNoChangeOnRefusal = false;
          break;
        }
        case 10:
          if (rnd.In(0, 9) == 0) b.Reset();
          promisesNoChangeOnRefusal = false;
          break;
        case 11:
          result = ToggleFullJian(*shell, rnd.In(0, 1) == 1);
          promisesNoChangeOnRefusal = false;
          break;
        case 12:
          result = ToggleTransformation(*shell, rnd.In(0, 1) == 1);
          promisesNoChangeOnRefusal = false;
          break;
        case 13:
          shell->slot.Delete();
          promisesNoChangeOnRefusal = false;
          break;
        case 14:
          b.SetFloatWindowShown(rnd.In(0, 1) == 1);
          b.SetEditMode(rnd.In(0, 1) == 1);
          promisesNoChangeOnRefusal = false;
          break;
        default:
          result = b.UnchooseAtCursor();
          promisesNoChangeOnRefusal = false;
          break;
      }
      if (promisesNoChangeOnRefusal && result == CODE_REFUSED) {
        EXPECT_EQ(Describe(b), before);
      }
      ASSERT_TRUE(Invariants(b));
      u16 view[InputCodeBuffer::kChosenSlots + InputCodeBuffer::kCodeSlots];
      ASSERT_EQ(b.GetCommittedAndRestText(view, sizeof view / sizeof view[0]),
                static_cast<int>(b.ChosenLength() + b.OpenCount()));
    }
  }
}

}  // namespace
