/*
 * Redirects the core log to a temporary folder for one scope and reads its lines back as ASCII.
 * The log instance is destroyed before each change of folders.
 */
#include "testsupport/core_log_reader.h"

#include <fstream>
#include <iterator>

#include "runtime/core_log.h"

t_coreLogFolder::t_coreLogFolder() : m_folder(m_dir.Folder()) {
  const char* folders[] = {m_folder.c_str()};
  t_newLog::DestroyInstance();
  m_bSet = m_dir.IsValid() && t_newLog::SetCandidateFolders(folders, 1) == 1;
}

t_coreLogFolder::~t_coreLogFolder() {
  t_newLog::DestroyInstance();
  t_newLog::UseBuiltInFolders();
}

std::string t_coreLogFolder::Text() const {
  std::ifstream in(m_folder + "/CoreLog.log", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string text;
  // Starts behind the two leading bytes. The pair 41 00 gives 'A', 2D 4E gives '?'.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) text.push_back(bytes[i + 1] == 0 ? bytes[i] : '?');
  return text;
}
