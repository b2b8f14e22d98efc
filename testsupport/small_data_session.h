// The real input session (core engine and input manager) over the data a
// t_servedDataFolder serves, with its views in reach of a test. The folder
// itself is written by testsupport/small_data_folder.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/vorda_input_shell_impl.h"

// The session's system folder: the provider serves its files whatever the
// name, so any fixed path will do.
constexpr const char16_t* c_szServedSysFolder = u"/sys";

// The session with the candidate run and the composing text readable.
class t_viewedSession : public VordaInputShellImpl {
 public:
  using VordaInputShellImpl::VordaInputShellImpl;
  // The words of the candidate run, in order.
  std::vector<std::u16string> Run() const;
  std::u16string Composing() const;
  u16 CandidateCount() const { return m_view.candidateCount; }
  // Composes each unit of text as its own key (with the keyboard state of
  // flags, e_KeyboardState); the last key's answer.
  int Type(const std::u16string& text, u32 flags = 0);
  // Where word stands on the first page; -1 when it is not there.
  int Rank(const std::u16string& word) const;
  // The composition cleared, text typed key by key: the first candidate of
  // the page (empty when there is none).
  std::u16string FirstOfTyped(const std::u16string& text);
};

// The session over the served folder, its user files in userFolder. Shell is
// VordaInputShellImpl or a test's subclass of it.
template <class Shell = t_viewedSession>
std::unique_ptr<Shell> NewServedSession(const std::u16string& userFolder) {
  return std::make_unique<Shell>(reinterpret_cast<const u16*>(c_szServedSysFolder),
                                 reinterpret_cast<const u16*>(userFolder.c_str()));
}

// What switching to pinyin on the 26-key board answered, each 0 when it took.
struct t_pinyinSwitch {
  int inputType;
  int keyboardType;
};
t_pinyinSwitch SwitchToPinyin26(VordaInputShellImpl& session);

// The session over the data files of a folder on disk, served from memory
// as the tests serve theirs, switched to pinyin on the 26-key board with the
// word pairs on (as a host starts it), its user files in a temporary folder
// of its own: what the tools type through.
class t_folderSession {
 public:
  explicit t_folderSession(const char* userPrefix);
  ~t_folderSession();
  t_folderSession(const t_folderSession&) = delete;
  t_folderSession& operator=(const t_folderSession&) = delete;
  // false (and why) when the folder holds no data files or pinyin input
  // does not start over them.
  bool Open(const std::string& folder, std::string* error);
  t_viewedSession& Session() { return *m_pSession; }

 private:
  struct t_parts;
  std::unique_ptr<t_parts> m_p;
  std::unique_ptr<t_viewedSession> m_pSession;
};
