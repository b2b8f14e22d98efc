#include "engine/full_jian_composer.h"

#include <algorithm>

// The base destructor would count codes the base way ("a'b'c" as five), so
// the restore must happen here.
FullJianComposer::~FullJianComposer() { (void)Restore(); }

void FullJianComposer::AppendCodes(u32 n) {
  const u32 end = (m_buffer.CodeCount() + 1) & ~1u;
  const u32 start = end - 2 * std::min(n, end / 2);
  const u16* codes = m_buffer.Codes();
  for (u32 i = start; i < end && i < InputCodeBuffer::kCodeSlots && codes[i] != 0; ++i)
    if (!Save(Lower(codes[i]), m_buffer.TouchAt(i))) break;
}

void FullJianComposer::RemoveCodes(u32 n) {
  for (; n > 0 && m_savedCount > 0; --n) {
    while (m_savedCount > 0 && m_savedText[m_savedCount - 1] == InputCodeBuffer::kApostrophe) {
      m_savedText[--m_savedCount] = 0;
      m_savedTouch[m_savedCount] = {};
    }
    TransformationComposer::RemoveCodes(1);
  }
}

u32 FullJianComposer::GetCodeCount() const { return (m_buffer.CodeCount() + 1) / 2; }

u32 FullJianComposer::GetText(u16 (&out)[kSavedSlots], t_codeTouch (&touch)[kSavedSlots], u32& length) const {
  length = 0;
  if (m_savedCount > kMaxLetters) return 0;
  const t_codeTouch separator{0, 0, InputCodeBuffer::kApostrophe, 0};
  for (u32 i = 0; i < m_savedCount; ++i) {
    if (m_savedText[i] == InputCodeBuffer::kApostrophe) continue;
    out[length] = m_savedText[i];
    touch[length++] = m_savedTouch[i];
    out[length] = InputCodeBuffer::kApostrophe;
    touch[length++] = separator;
  }
  if (length > 0) --length;
  out[length] = 0;
  touch[length] = {};
  return (length + 1) / 2;
}
