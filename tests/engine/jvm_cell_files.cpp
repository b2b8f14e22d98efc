// Writes the cell-dictionary files of the JVM cell-build test into a folder:
// a.qdix and b.qdix, and b2.qdix, which is b.qdix without 你壕.
// Usage: jvm_cell_files <folder>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/qdix_writer.h"

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const struct {
    const char* name;
    u16 fileId;
    std::vector<t_qdixSampleWord> words;
  } files[] = {
      {"a.qdix", 1, {{"ni hao", u"泥壕"}}},
      {"b.qdix", 2, {{"zhong guo", u"忠果"}, {"ni hao", u"你壕"}}},
      {"b2.qdix", 2, {{"zhong guo", u"忠果"}}},
  };
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return 1;
  for (const auto& f : files) {
    std::string error;
    if (!WriteSampleQdixFile(folder + "/" + f.name, f.words, f.fileId, u"sample", &error)) {
      std::fprintf(stderr, "%s: %s\n", f.name, error.c_str());
      return 1;
    }
  }
  return 0;
}
