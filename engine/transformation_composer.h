// A composer replaces the codes of the input code buffer for a while by a
// transformed text and, when it ends, puts the earlier codes back together
// with whatever was typed meanwhile. This class holds the mechanics; a
// derived class says how the text is transformed and how the codes typed
// since are counted and taken back.
//
// The touch data of every code (raw key, coordinates, slide flag) is saved
// and restored with it, so that switching a composer on and off loses none.
#pragma once

#include "engine/input_code_buffer.h"
#include "runtime/hybrid.h"
#include "runtime/types.h"

class TransformationComposer {
 public:
  static constexpr u32 kSavedSlots = InputCodeBuffer::kCodeSlots;

  // The buffer is the shell's and outlives the composer.
  TransformationComposer(InputCodeBuffer& buffer, EKeyboardType keyboardType)
      : m_buffer(buffer), m_keyboardType(keyboardType) {}
  // Restores the saved codes when still active. A derived class restores
  // through its own operations in its destructor, before this one runs.
  virtual ~TransformationComposer();
  TransformationComposer(const TransformationComposer&) = delete;
  TransformationComposer& operator=(const TransformationComposer&) = delete;

  // Saves the buffer's codes and puts the transformed text in their place
  // (chosen segments are dropped with the rest of the buffer: the switches
  // un-choose them first).
  // 0 when already active or when no code is held (the composer is then
  // active); -1 when there is no transformed text (not active); else the
  // buffer's answer to taking the text, active exactly when it took it.
  int Activate();
  // Puts the saved codes back, first taking in the codes typed since
  // activation (or dropping those deleted). 0 when not active; else the
  // buffer's answer, the composer staying active only when it was refused.
  int Restore();

  // Takes the buffer's last n codes into the saved text, up to 63 saved units.
  virtual void AppendCodes(u32 n);
  // Drops n codes from the end of the saved text; an apostrophe right before
  // a dropped code goes with it.
  virtual void RemoveCodes(u32 n);
  // The buffer's codes as this composer counts them.
  virtual u32 GetCodeCount() const;
  // Writes the transformed text of the saved codes with its touch data and
  // its length in units; returns its count as GetCodeCount counts codes (0:
  // nothing to show).
  virtual u32 GetText(u16 (&out)[kSavedSlots], t_codeTouch (&touch)[kSavedSlots], u32& length) const;

  bool IsActive() const { return m_active; }
  u32 ActiveCount() const { return m_activeCount; }
  u32 SavedCount() const { return m_savedCount; }
  const u16* SavedText() const { return m_savedText; }
  EKeyboardType KeyboardType() const { return m_keyboardType; }
  void SetKeyboardType(EKeyboardType keyboardType) { m_keyboardType = keyboardType; }

 protected:
  static constexpr u32 kMaxSaved = InputCodeBuffer::kMaxCodes;
  static u16 Lower(u16 c) { return c >= 'A' && c <= 'Z' ? static_cast<u16>(c + ('a' - 'A')) : c; }
  // Appends one unit to the saved text; false (nothing saved) when it is full.
  bool Save(u16 code, const t_codeTouch& touch);

  InputCodeBuffer& m_buffer;
  u32 m_activeCount = 0;
  u32 m_savedCount = 0;
  u16 m_savedText[kSavedSlots] = {};
  t_codeTouch m_savedTouch[kSavedSlots] = {};
  bool m_active = false;
  EKeyboardType m_keyboardType;
};
