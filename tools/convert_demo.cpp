// Types lines of pinyin key by key (as a keyboard sends them) into the input
// session the natives drive, over a data folder, and prints the first
// candidates of the page it shows.
//   convert_demo <data folder> [--count N] [--page2 | --pages N] [file]
// Reads one input a line from file (or standard input); prints
// "input<TAB>candidate candidate ..." a line, and with --page2 a second line
// "input<TAB>page 2: ..." for the next page (--pages N: the first N pages,
// each on its own line).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "testsupport/sentence_eval.h"
#include "testsupport/small_data_session.h"
#include "testsupport/utf8_text.h"

namespace {

int Usage(const char* self) {
  std::fprintf(stderr, "usage: %s <data folder> [--count N] [--page2 | --pages N] [file]\n", self);
  return 2;
}

void Print(const std::string& input, const char* label, const std::vector<std::u16string>& words, long count) {
  std::string line = input + "\t" + label;
  long k = 0;
  for (const std::u16string& w : words) {
    if (k++ >= count) break;
    line += (k > 1 ? " " : "") + EncodeUtf8(w);
  }
  std::printf("%s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage(argv[0]);
  const std::string folder = argv[1];
  long count = 5;
  long pages = 1;
  std::string file;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--count" && i + 1 < argc) {
      count = std::strtol(argv[++i], nullptr, 10);
      if (count < 1) return Usage(argv[0]);
    } else if (a == "--page2") {
      pages = 2;
    } else if (a == "--pages" && i + 1 < argc) {
      pages = std::strtol(argv[++i], nullptr, 10);
      if (pages < 1) return Usage(argv[0]);
    } else if (file.empty() && a.rfind("--", 0) != 0) {
      file = a;
    } else {
      return Usage(argv[0]);
    }
  }
  t_folderSession session("vd_convert_demo");
  std::string error;
  if (!session.Open(folder, &error)) {
    std::fprintf(stderr, "convert_demo: %s\n", error.c_str());
    return 1;
  }
  std::ifstream in;
  if (!file.empty()) {
    in.open(file);
    if (!in) {
      std::fprintf(stderr, "convert_demo: cannot read %s\n", file.c_str());
      return 1;
    }
  }
  t_viewedSession& shell = session.Session();
  std::istream& src = file.empty() ? std::cin : in;
  std::string line;
  while (std::getline(src, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::u16string typed = TypedInput(line);
    if (typed.empty()) continue;
    (void)shell.FirstOfTyped(typed);
    Print(line, "", shell.Run(), count);
    for (long k = 2; k <= pages; ++k) {
      (void)shell.PageDown();
      Print(line, ("page " + std::to_string(k) + ": ").c_str(), shell.Run(), count);
    }
  }
  return 0;
}
