// Writes a small system data folder from the word list below with the sample
// tables' writers, for the live native table, the end-to-end typing test and
// the terminal demo's test: "ni" and "hao" have more candidates than a page
// holds, and "nihao" several five-letter words, so that paging and choosing
// a word that is not first both have something to act on. The tables the
// list cannot make (English words, strokes, ...) are left out.
// Beside them, word_image.properties gives the exported word image's size
// and where its word starts. Usage: jvm_live_folder <folder>
#include <string>
#include <vector>

#include "engine/word_buffer_layout.h"
#include "testsupport/small_data_folder.h"

int main(int argc, char** argv) {
  // The exported word image's shape, for the Java tests that cut and damage it.
  const std::string shape = "base_image_size=" + std::to_string(n_baseWordBufferLayout::c_nImageSize) +
                            "\nbase_word_offset=" + std::to_string(n_baseWordBufferLayout::c_nOffWord) + "\n";
  return SmallDataFolderTool(argc, argv, {
      {u"你好", {"ni", "hao"}, 9000}, {u"拟好", {"ni", "hao"}, 2500}, {u"泥号", {"ni", "hao"}, 1200},
      {u"你", {"ni"}, 8000},          {u"泥", {"ni"}, 3000},           {u"尼", {"ni"}, 2900},
      {u"拟", {"ni"}, 2800},          {u"逆", {"ni"}, 2700},           {u"腻", {"ni"}, 2600},
      {u"妮", {"ni"}, 2400},          {u"倪", {"ni"}, 2300},           {u"匿", {"ni"}, 2200},
      {u"溺", {"ni"}, 2100},          {u"霓", {"ni"}, 2000},           {u"昵", {"ni"}, 1900},
      {u"好", {"hao"}, 7000},         {u"号", {"hao"}, 6000},          {u"毫", {"hao"}, 1500},
      {u"豪", {"hao"}, 1400},         {u"耗", {"hao"}, 1300},          {u"浩", {"hao"}, 1100},
      {u"你们", {"ni", "men"}, 5000}, {u"们", {"men"}, 1000},          {u"中国", {"zhong", "guo"}, 6000},
      {u"中", {"zhong"}, 5000},       {u"国", {"guo"}, 4000},
  }, {{"word_image.properties", std::vector<u8>(shape.begin(), shape.end())}});
}
