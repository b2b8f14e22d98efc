// Conversion quality of typed pinyin over a data folder, through the input
// session the natives drive: each line typed key by key from an empty
// composition, its first candidate read off the page.
//   sentence_eval <data folder> [options] [file]
// Reads one sentence a line from file (or standard input): pinyin, either
// syllables separated by spaces (typed with apostrophes between them) or
// typed without separators, optionally followed by a TAB and the reference
// text. Prints the first candidate of each line ("pinyin<TAB>candidate",
// and with a reference also the reference and the edits), then, when
// references were given, the character accuracy (1 - edits / reference
// characters) and the exact-line rate.
//   --limit N   only the first N lines
//   --quiet     only the summary
//   --floor X   exit with 1 when the character accuracy is below X
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "testsupport/sentence_eval.h"
#include "testsupport/small_data_session.h"

namespace {

int Usage(const char* self) {
  std::fprintf(stderr, "usage: %s <data folder> [--limit N] [--quiet] [--floor X] [file]\n", self);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage(argv[0]);
  const std::string folder = argv[1];
  long limit = 0;
  bool quiet = false;
  double floor = -1;
  std::string file;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--limit" && i + 1 < argc) {
      limit = std::strtol(argv[++i], nullptr, 10);
    } else if (a == "--floor" && i + 1 < argc) {
      floor = std::strtod(argv[++i], nullptr);
    } else if (a == "--quiet") {
      quiet = true;
    } else if (file.empty() && a.rfind("--", 0) != 0) {
      file = a;
    } else {
      return Usage(argv[0]);
    }
  }
  t_folderSession session("vd_sentence_eval");
  std::string error;
  if (!session.Open(folder, &error)) {
    std::fprintf(stderr, "sentence_eval: %s\n", error.c_str());
    return 1;
  }
  std::ifstream in;
  if (!file.empty()) {
    in.open(file);
    if (!in) {
      std::fprintf(stderr, "sentence_eval: cannot read %s\n", file.c_str());
      return 1;
    }
  }
  t_viewedSession& shell = session.Session();
  const t_evalTotals t = EvalLines([&shell](const std::u16string& typed) { return shell.FirstOfTyped(typed); },
                                   file.empty() ? std::cin : in, quiet ? nullptr : &std::cout, limit);
  if (t.scored > 0) {
    std::printf("lines %ld, characters %ld, edits %ld, character accuracy %.4f, exact lines %.4f, refused %ld\n",
                t.scored, t.chars, t.edits, t.Accuracy(), t.ExactRate(), t.refused);
  }
  if (floor >= 0 && (t.scored == 0 || t.Accuracy() < floor)) {
    std::fprintf(stderr, "sentence_eval: character accuracy %.4f below the floor %.4f\n", t.Accuracy(), floor);
    return 1;
  }
  return 0;
}
