#include "testsupport/small_data_session.h"

#include "runtime/parameters.h"

std::vector<std::u16string> t_viewedSession::Run() const {
  std::vector<std::u16string> out;
  for (u32 i = 0; i < m_view.candidateRunLength;) {
    const u32 n = m_view.candidateRun[i];
    out.emplace_back(reinterpret_cast<const char16_t*>(m_view.candidateRun + i + 1), n);
    i += n + 1;
  }
  return out;
}

std::u16string t_viewedSession::Composing() const {
  return std::u16string(reinterpret_cast<const char16_t*>(m_view.composingText), m_view.composingLength);
}

t_pinyinSwitch SwitchToPinyin26(VordaInputShellImpl& session) {
  const int inputType = session.SetInputType(INPUT_PINYIN);
  const int keyboardType = session.SetKeyboardType(KEYBOARD_26KEY);
  return {inputType, keyboardType};
}
