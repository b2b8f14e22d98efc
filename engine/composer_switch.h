// Switching a composer on and off in the input shell. The shell owns one
// composer slot and implements i_composerShell; its ToggleTransformation and
// ToggleFullJian forward to the functions here, which touch nothing of the
// shell beyond that interface.
#pragma once

#include <optional>

#include "engine/full_jian_composer.h"
#include "engine/input_code_buffer.h"
#include "runtime/hybrid.h"

// The shell's composer: at most one, kept in place (switching makes no heap
// allocation).
class ComposerSlot {
 public:
  ComposerSlot() = default;
  ComposerSlot(const ComposerSlot&) = delete;
  ComposerSlot& operator=(const ComposerSlot&) = delete;

  // The composer, or null when none exists.
  TransformationComposer* Get() { return m_fullJian ? &*m_fullJian : nullptr; }
  // Deletes the composer; an active one restores the saved codes first.
  void Delete() { m_fullJian.reset(); }
  // Deletes any composer and makes a full-jian one on the buffer.
  FullJianComposer& MakeFullJian(InputCodeBuffer& buffer, EKeyboardType keyboardType) {
    m_fullJian.reset();
    return m_fullJian.emplace(buffer, keyboardType);
  }
  // The shell keeps the composer's keyboard equal to its own.
  void SetKeyboardType(EKeyboardType keyboardType) {
    if (m_fullJian) m_fullJian->SetKeyboardType(keyboardType);
  }

 private:
  std::optional<FullJianComposer> m_fullJian;
};

// What switching needs of the shell.
class i_composerShell {
 public:
  virtual InputCodeBuffer& CodeBuffer() = 0;
  virtual ComposerSlot& Composer() = 0;
  virtual EKeyboardType KeyboardType() const = 0;
  // Set while the last code is an apostrophe, so that another is refused.
  virtual void SetApostropheGuard(bool on) = 0;
  // The syllable-bar element chosen last; -1 for none.
  virtual void SetSelectedIndex(int index) = 0;
  virtual void SetFullJianOn(bool on) = 0;

 protected:
  ~i_composerShell() = default;
};

// Un-chooses every chosen segment (newest first) and empties the buffer's
// history; then a composer, when one exists, activates (on) or restores
// (off), and a non-zero answer of it is returned at once. Switching off then
// clears the apostrophe guard when no code is held, or, when the last code
// is an apostrophe, drops it and sets the guard. Returns 0 otherwise.
int ToggleTransformation(i_composerShell& shell, bool on);

// Clears the selected index. On: replaces any composer (restoring it) by a
// full-jian one and sets the apostrophe guard. Then ToggleTransformation;
// when it answered 0 the full-jian flag takes on. Off: the composer is
// deleted. On: the guard is set while fewer than 62 codes are held. Returns
// the answer of ToggleTransformation.
int ToggleFullJian(i_composerShell& shell, bool on);
