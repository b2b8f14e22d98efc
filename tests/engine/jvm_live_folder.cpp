// Writes a small system data folder from the word list below with the sample
// tables' writers, for the live native table, the end-to-end typing test and
// the terminal demo's test: "ni" and "hao" have more candidates than a page
// holds, and "nihao" several five-letter words, so that paging and choosing
// a word that is not first both have something to act on. The tables the
// list cannot make (English words, strokes, ...) are left out.
// Beside them, word_image.properties gives the exported word image's size
// and where its word starts. Usage: jvm_live_folder <folder>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dict/syllable_table.h"
#include "engine/word_buffer_layout.h"
#include "testsupport/sample_data.h"

namespace {

u16 Py(const char* s) { return static_cast<u16>(FindPinyinSyllable(s, static_cast<int>(std::strlen(s)))); }

bool WriteFile(const std::string& path, const std::vector<u8>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  (void)mkdir(folder.c_str(), 0755);
  const struct {
    const char16_t* word;
    std::vector<const char*> readings;
    u64 weight;
  } words[] = {
      {u"你好", {"ni", "hao"}, 9000}, {u"拟好", {"ni", "hao"}, 2500}, {u"泥号", {"ni", "hao"}, 1200},
      {u"你", {"ni"}, 8000},          {u"泥", {"ni"}, 3000},           {u"尼", {"ni"}, 2900},
      {u"拟", {"ni"}, 2800},          {u"逆", {"ni"}, 2700},           {u"腻", {"ni"}, 2600},
      {u"妮", {"ni"}, 2400},          {u"倪", {"ni"}, 2300},           {u"匿", {"ni"}, 2200},
      {u"溺", {"ni"}, 2100},          {u"霓", {"ni"}, 2000},           {u"昵", {"ni"}, 1900},
      {u"好", {"hao"}, 7000},         {u"号", {"hao"}, 6000},          {u"毫", {"hao"}, 1500},
      {u"豪", {"hao"}, 1400},         {u"耗", {"hao"}, 1300},          {u"浩", {"hao"}, 1100},
      {u"你们", {"ni", "men"}, 5000}, {u"们", {"men"}, 1000},          {u"中国", {"zhong", "guo"}, 6000},
      {u"中", {"zhong"}, 5000},       {u"国", {"guo"}, 4000},
  };
  t_sampleSources src;
  for (const auto& w : words) {
    t_sampleEntry e;
    e.word = w.word;
    for (const char* r : w.readings) e.pyIds.push_back(Py(r));
    e.weight = w.weight;
    src.totalWeight += w.weight;
    src.entries.push_back(e);
  }
  t_sampleStats stats;
  int written = 0;
  for (const t_sampleTable& t : SampleTables()) {
    std::vector<u8> bytes;
    std::string why;
    if (!t.write(src, bytes, stats, &why) || bytes.empty()) continue;
    if (!WriteFile(folder + "/" + t.fileName, bytes)) {
      std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), t.fileName);
      return 1;
    }
    ++written;
  }
  // The exported word image's shape, for the Java tests that cut and damage it.
  const std::string shape = "base_image_size=" + std::to_string(n_baseWordBufferLayout::c_nImageSize) +
                            "\nbase_word_offset=" + std::to_string(n_baseWordBufferLayout::c_nOffWord) + "\n";
  if (!WriteFile(folder + "/word_image.properties", std::vector<u8>(shape.begin(), shape.end()))) {
    std::fprintf(stderr, "cannot write %s/word_image.properties\n", folder.c_str());
    return 1;
  }
  std::printf("%d tables written to %s\n", written, folder.c_str());
  return written > 0 ? 0 : 1;
}
