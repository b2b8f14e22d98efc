// Writes two small sample cell dictionaries into a folder, for trying the
// extension-dictionary build by hand. They share some words, so that a build
// of both shows folded candidates with two labels.
//   make_sample_qdix <output folder>
#include <cstdio>
#include <string>
#include <vector>

#include "testsupport/qdix_writer.h"

namespace {

struct t_sampleFile {
  const char* name;
  u16 fileId;
  std::u16string category;
  std::vector<t_qdixSampleWord> words;
};

const std::vector<t_sampleFile>& SampleFiles() {
  static const std::vector<t_sampleFile> files = {
      {"travel.qdix", 1, u"旅游",
       {{"bei jing", u"北京", 120}, {"shang hai", u"上海", 90}, {"chang cheng", u"长城", 40},
        {"gu gong", u"故宫", 35}, {"xi hu", u"西湖", 30}, {"huang shan", u"黄山", 25}}},
      {"city.qdix", 2, u"城市",
       {{"bei jing", u"北京", 100}, {"shang hai", u"上海", 95}, {"shen zhen", u"深圳", 70},
        {"guang zhou", u"广州", 60}, {"hang zhou", u"杭州", 50}, {"cheng du", u"成都", 45}}},
  };
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  // An option is never taken for a folder to write into.
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  std::string folder = argv[1];
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  for (const t_sampleFile& f : SampleFiles()) {
    const std::string path = folder + "/" + f.name;
    std::string error;
    if (!WriteSampleQdixFile(path, f.words, f.fileId, f.category, &error)) {
      std::fprintf(stderr, "%s: %s\n", f.name, error.c_str());
      return 1;
    }
    std::printf("%s: %zu words\n", path.c_str(), f.words.size());
  }
  return 0;
}
