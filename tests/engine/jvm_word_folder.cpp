// Writes a small system data folder from the word list below with the sample
// tables' writers, for the JVM tests that type through the natives: the
// tables the list cannot make (English words, strokes, ...) are left out,
// pinyin input needs the rest. Usage: jvm_word_folder <folder>
#include <string>
#include <vector>

#include "testsupport/small_data_folder.h"

int main(int argc, char** argv) {
  return SmallDataFolderTool(argc, argv, {
      {u"你好", {"ni", "hao"}, 9000}, {u"你", {"ni"}, 8000},          {u"泥", {"ni"}, 300},
      {u"好", {"hao"}, 7000},         {u"号", {"hao"}, 2000},          {u"你们", {"ni", "men"}, 5000},
      {u"们", {"men"}, 1000},         {u"中国", {"zhong", "guo"}, 6000}, {u"中", {"zhong"}, 5000},
      {u"国", {"guo"}, 4000},
  });
}
