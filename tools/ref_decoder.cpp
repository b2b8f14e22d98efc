// The reference beside whole-sentence conversion: a plain word-pair decoder
// (testsupport/word_pair_decoder.h) over the same dictionary and corpus
// counts the sample data is built from.
//   ref_decoder <corpus counts folder> [options] [file]
// Reads "pinyin<TAB>reference" lines from file (or standard input), as
// tools/sentence_eval does, and prints the same summary line.
//   --dict PATH  pinyin_simp.dict.yaml (default: the installed one)
//   --unigram    leave the word pairs out (the unigram-only figure)
//   --no-boundaries  leave the sentence start and end pairs out
//   --limit N    only the first N lines
//   --quiet      only the summary
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "testsupport/sample_data.h"
#include "testsupport/word_pair_decoder.h"

namespace {

int Usage(const char* self) {
  std::fprintf(stderr, "usage: %s <corpus counts folder> [--dict PATH] [--unigram] [--no-boundaries] [--limit N] [--quiet] [file]\n", self);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage(argv[0]);
  const std::string counts = argv[1];
  std::string dict = c_szPinyinSimpDictPath;
  std::string file;
  bool unigram = false, quiet = false, boundaries = true;
  long limit = 0;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--dict" && i + 1 < argc) {
      dict = argv[++i];
    } else if (a == "--limit" && i + 1 < argc) {
      limit = std::strtol(argv[++i], nullptr, 10);
    } else if (a == "--unigram") {
      unigram = true;
    } else if (a == "--no-boundaries") {
      boundaries = false;
    } else if (a == "--quiet") {
      quiet = true;
    } else if (file.empty() && a.rfind("--", 0) != 0) {
      file = a;
    } else {
      return Usage(argv[0]);
    }
  }
  std::string error;
  const std::unique_ptr<t_wordPairDecoder> decoder = t_wordPairDecoder::Load(dict, counts, &error);
  if (!decoder) {
    std::fprintf(stderr, "ref_decoder: %s\n", error.c_str());
    return 1;
  }
  decoder->SetUnigramOnly(unigram);
  decoder->SetBoundaries(boundaries);
  std::ifstream in;
  if (!file.empty()) {
    in.open(file);
    if (!in) {
      std::fprintf(stderr, "ref_decoder: cannot read %s\n", file.c_str());
      return 1;
    }
  }
  const t_evalTotals t = EvalReferenceLines(*decoder, file.empty() ? std::cin : in, quiet ? nullptr : &std::cout, limit);
  if (t.scored > 0) {
    std::printf("lines %ld, characters %ld, edits %ld, character accuracy %.4f, exact lines %.4f, refused %ld\n",
                t.scored, t.chars, t.edits, t.Accuracy(), t.ExactRate(), t.refused);
  }
  return 0;
}
