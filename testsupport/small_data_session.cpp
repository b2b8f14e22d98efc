/*
 * Opens an input session over served data files and reads its view back as strings for tests and
 * tools. Typing goes through Compose one unit at a time, and the candidate run is decoded from the
 * view afterwards. The folder session owns the temporary user folder, the served files and the
 * session, and takes them down in the reverse order.
 */
#include "testsupport/small_data_session.h"

#include <algorithm>

#include "runtime/parameters.h"
#include "testsupport/small_data_folder.h"
#include "testsupport/temp_dir.h"

std::vector<std::u16string> t_viewedSession::Run() const {
  std::vector<std::u16string> out;
  for (u32 i = 0; i < m_view.candidateRunLength;) {
    // The run is a chain of a length and that many units: 2 a b 1 c is read at 0 and 3, and ends
    // at 5.
    const u32 n = m_view.candidateRun[i];
    out.emplace_back(reinterpret_cast<const char16_t*>(m_view.candidateRun + i + 1), n);
    i += n + 1;
  }
  return out;
}

std::u16string t_viewedSession::Composing() const {
  return std::u16string(reinterpret_cast<const char16_t*>(m_view.composingText), m_view.composingLength);
}

int t_viewedSession::Type(const std::u16string& text, u32 flags) {
  int r = 0;
  for (char16_t c : text) r = Compose(c, c, flags);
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

std::u16string t_viewedSession::FirstOfTyped(const std::u16string& text) {
  Reset();
  (void)Type(text);
  const std::vector<std::u16string> run = Run();
  return run.empty() ? std::u16string() : run[0];
}

// Defined here so that the header needs neither the temporary folder nor the served one. The
// served files are declared last and so go first.
struct t_folderSession::t_parts {
  explicit t_parts(const char* prefix) : user(prefix) {}
  t_tempDir user;
  t_servedDataFolder served;
};

// The session pointer stays null until Open has passed its folder checks, so Session() may be used
// only after that.
t_folderSession::t_folderSession(const char* userPrefix) : m_p(new t_parts(userPrefix)) {}

t_folderSession::~t_folderSession() {
  // The session goes before the files it reads.
  if (m_pSession) m_pSession->Release();
  m_pSession.reset();
}

bool t_folderSession::Open(const std::string& folder, std::string* error) {
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (!m_p->user.IsValid()) return fail("no temporary user folder");
  if (m_p->served.Provider().LoadFolder(folder) == 0) return fail("no data files in " + folder);
  m_pSession = NewServedSession(m_p->user.Path16(""));
  const t_pinyinSwitch started = SwitchToPinyin26(*m_pSession);
  // The session is kept even when this fails, and the destructor still releases it.
  if (started.inputType != 0 || started.keyboardType != 0) return fail("pinyin input does not start over " + folder);
  // The word pairs, as a host switches them on.
  (void)m_pSession->SetParameter(VordaInputShellImpl::e_settingBigram, 1);
  return true;
}
