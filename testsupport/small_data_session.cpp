#include "testsupport/small_data_session.h"

#include <algorithm>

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

int t_viewedSession::Type(const std::u16string& text) {
  int r = 0;
  for (char16_t c : text) r = Compose(c, c, 0);
  return r;
}

int t_viewedSession::Rank(const std::u16string& word) const {
  const std::vector<std::u16string> run = Run();
  const auto it = std::find(run.begin(), run.end(), word);
  return it == run.end() ? -1 : static_cast<int>(it - run.begin());
}

t_pinyinSwitch SwitchToPinyin26(VordaInputShellImpl& session) {
  const int inputType = session.SetInputType(INPUT_PINYIN);
  const int keyboardType = session.SetKeyboardType(KEYBOARD_26KEY);
  return {inputType, keyboardType};
}
