/*
 * Swaps the buffer's codes for a transformed text and later swaps them back, adjusted by what was
 * typed or deleted in between. Activate records how many codes its text counts as; Restore
 * compares the current count with that number, corrects the saved copy through the overridable
 * AppendCodes or RemoveCodes, and writes it back.
 */
#include "engine/transformation_composer.h"

#include <algorithm>

// Virtual calls made from here reach this class's own versions, because the derived part is
// already destroyed.
TransformationComposer::~TransformationComposer() { (void)Restore(); }

bool TransformationComposer::Save(u16 code, const t_codeTouch& touch) {
  // The restored codes must fit the buffer again.
  if (m_savedCount >= kMaxSaved) return false;
  m_savedText[m_savedCount] = code;
  m_savedTouch[m_savedCount] = touch;
  ++m_savedCount;
  return true;
}

int TransformationComposer::Activate() {
  if (m_active) return CODE_OK;
  m_savedCount = 0;
  std::fill(m_savedText, m_savedText + kSavedSlots, u16{0});
  std::fill(m_savedTouch, m_savedTouch + kSavedSlots, t_codeTouch{});
  const u32 n = m_buffer.CodeCount();
  for (u32 i = 0; i < n; ++i) (void)Save(m_buffer.Codes()[i], m_buffer.TouchAt(i));
  // Counting from 0 makes Restore take everything counted then as newly typed.
  if (n == 0) {
    m_activeCount = 0;
    m_active = true;
    return CODE_OK;
  }
  u16 text[kSavedSlots] = {};
  t_codeTouch touch[kSavedSlots] = {};
  u32 length = 0;
  m_activeCount = GetText(text, touch, length);
  if (m_activeCount == 0) return CODE_REFUSED;
  const int result = m_buffer.SetCodes(text, length, touch);
  m_active = result == CODE_OK;
  return result;
}

int TransformationComposer::Restore() {
  if (!m_active) return CODE_OK;
  const u32 now = GetCodeCount();
  // With 3 codes counted at activation, 2 now drop one saved code and 5 now take in the last two.
  if (now < m_activeCount) RemoveCodes(m_activeCount - now);
  if (now > m_activeCount) AppendCodes(now - m_activeCount);
  const int result = m_buffer.SetCodes(m_savedText, m_savedCount, m_savedTouch);
  m_active = result != CODE_OK;
  return result;
}

void TransformationComposer::AppendCodes(u32 n) {
  const u32 count = m_buffer.CodeCount();
  n = std::min(n, count);
  for (u32 i = count - n; i < count; ++i)
    if (!Save(m_buffer.Codes()[i], m_buffer.TouchAt(i))) break;
}

void TransformationComposer::RemoveCodes(u32 n) {
  for (; n > 0 && m_savedCount > 0; --n) {
    m_savedText[--m_savedCount] = 0;
    m_savedTouch[m_savedCount] = {};
    // One step can drop two units: removing 1 from a'b leaves a.
    if (m_savedCount > 0 && m_savedText[m_savedCount - 1] == InputCodeBuffer::kApostrophe) {
      m_savedText[--m_savedCount] = 0;
      m_savedTouch[m_savedCount] = {};
    }
  }
}

u32 TransformationComposer::GetCodeCount() const { return m_buffer.CodeCount(); }

u32 TransformationComposer::GetText(u16 (&out)[kSavedSlots], t_codeTouch (&touch)[kSavedSlots],
                                    u32& length) const {
  for (u32 i = 0; i < m_savedCount; ++i) {
    out[i] = Lower(m_savedText[i]);
    touch[i] = m_savedTouch[i];
  }
  out[m_savedCount] = 0;
  length = m_savedCount;
  return m_savedCount;
}
