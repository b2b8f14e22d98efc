#include "testsupport/temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "runtime/str16.h"

t_tempDir::t_tempDir(const std::string& prefix) {
  std::string tmpl = "/tmp/" + prefix + "_XXXXXX";
  if (mkdtemp(tmpl.data())) m_path = tmpl;
}

t_tempDir::~t_tempDir() {
  if (!IsValid()) return;
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

std::u16string t_tempDir::Path16(const std::string& name) const {
  const std::string path = Path(name);
  std::vector<u16> out(path.size() + 1);
  if (!WidenPathUtf8(path.c_str(), out.data(), out.size())) return {};
  return out.data();
}

bool t_tempDir::Put(const std::string& name, const std::string& bytes) const {
  std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  return static_cast<bool>(out);
}

std::string t_tempDir::Get(const std::string& name) const {
  std::ifstream in(Path(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool t_tempDir::Exists(const std::string& name) const {
  std::error_code ignored;
  return std::filesystem::exists(Path(name), ignored);
}

std::string t_tempDir::LatestRefusedCopy(const std::string& name) const {
  std::string latest = name + ".bad";
  for (int k = 1; Exists(name + ".bad." + std::to_string(k)); ++k) latest = name + ".bad." + std::to_string(k);
  return latest;
}
