#include "engine/composer_switch.h"

int ToggleTransformation(i_composerShell& shell, bool on) {
  InputCodeBuffer& buffer = shell.CodeBuffer();
  while (buffer.Edit(CODE_EDIT_UNCHOOSE, 0) == CODE_OK) {
  }
  buffer.ClearHistory();
  if (TransformationComposer* composer = shell.Composer().Get()) {
    const int result = on ? composer->Activate() : composer->Restore();
    if (result != CODE_OK) return result;
  }
  if (!on) {
    const u32 n = buffer.CodeCount();
    if (n == 0) {
      shell.SetApostropheGuard(false);
    } else if (buffer.Codes()[n - 1] == InputCodeBuffer::kApostrophe) {
      shell.SetApostropheGuard(true);
      (void)buffer.PopCode();
    }
  }
  return CODE_OK;
}

int ToggleFullJian(i_composerShell& shell, bool on) {
  shell.SetSelectedIndex(-1);
  if (on) {
    shell.Composer().MakeFullJian(shell.CodeBuffer(), shell.KeyboardType());
    shell.SetApostropheGuard(true);
  }
  const int result = ToggleTransformation(shell, on);
  if (result == CODE_OK) shell.SetFullJianOn(on);
  if (!on) shell.Composer().Delete();
  if (on) shell.SetApostropheGuard(shell.CodeBuffer().CodeCount() < InputCodeBuffer::kMaxCodes - 1);
  return result;
}
