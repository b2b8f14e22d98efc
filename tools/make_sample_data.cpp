// Builds the sample data folder from open data.
//   make_sample_data <output folder> [path of pinyin_simp.dict.yaml [corpus counts folder]]
// Writes each table of the sample set into the folder (created when missing)
// and prints what was read, skipped and written. With the counts folder
// (build/corpus/counts, written by scripts/fetch_corpus.py) the frequencies
// mix in the counted words, the word-pair, prediction and trigger tables are
// written from the counted pairs, and the address table from the public
// suffix list beside them.
#include <cstdio>
#include <string>

#include <sys/stat.h>

#include "testsupport/memory_dict_provider.h"
#include "testsupport/sample_bh.h"
#include "testsupport/sample_data.h"

namespace {

// Creates the missing folders of a path from the outermost inwards, because mkdir makes only one
// level at a time. For "a/b" it handles "a" at i = 1 and "a/b" at i = 3, the end of the string.
// Folders made before a failure are left in place.
bool MakeFolders(const std::string& path) {
  // Starting at 1 keeps the leading slash of an absolute path from giving an empty first part:
  // "/a/b" yields "/a" and then "/a/b".
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      const std::string part = path.substr(0, i);
      struct stat st;
      if (stat(part.c_str(), &st) == 0) {
        // An existing folder is accepted, so the tool can be run again on the same output. stat
        // follows symbolic links, so a link to a folder passes too, while a plain file of that
        // name stops the run.
        if (!S_ISDIR(st.st_mode)) return false;
      } else if (mkdir(part.c_str(), 0755) != 0) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

// The whole set is built in memory first, then the folder is made, then the files are written, and
// the report comes last. Wrong arguments give exit status 2 and a failed step gives 1. Skipped
// input is only counted in the report and does not change the status.
int main(int argc, char** argv) {
  // An option is never taken for a folder to write into.
  if (argc < 2 || argc > 4 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: %s <output folder> [pinyin_simp.dict.yaml [corpus counts folder]]\n", argv[0]);
    return 2;
  }
  // Trailing slashes are dropped so that the joined paths have a single one: "out//" becomes
  // "out". The size test in the loop keeps "/" itself from becoming empty.
  std::string folder = argv[1];
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // The optional arguments go by position, so a counts folder can only be given together with a
  // dictionary path.
  const std::string dictPath = argc >= 3 ? argv[2] : c_szPinyinSimpDictPath;
  const std::string corpusFolder = argc == 4 ? argv[3] : "";
  // Maps each file name to its full contents. The names are joined directly to the output folder
  // when written, and the map's order makes the writing order the same on each run.
  std::map<std::string, std::vector<u8>> files;
  t_sampleStats stats;
  std::string error;
  // A failed build returns before the output folder is created or any table is written to it.
  if (!BuildSampleData(dictPath, files, stats, &error, corpusFolder)) {
    std::fprintf(stderr, "make_sample_data: %s\n", error.c_str());
    return 1;
  }
  if (!MakeFolders(folder)) {
    std::fprintf(stderr, "make_sample_data: cannot create %s\n", folder.c_str());
    return 1;
  }
  // Stops at the first file that cannot be written. Files written before it stay, so a failed run
  // can leave a mix of new and older tables in the folder.
  for (const auto& [name, bytes] : files) {
    if (!WriteWholeFile(folder + "/" + name, bytes)) {
      std::fprintf(stderr, "make_sample_data: cannot write %s/%s\n", folder.c_str(), name.c_str());
      return 1;
    }
  }
  std::printf("source: %s (rime-data-pinyin-simp, Apache-2.0)\n", dictPath.c_str());
  // The casts make each argument match %llu whatever integer type the counter has; printf does not
  // convert its arguments, and a mismatch is undefined behaviour. A counter added to the report
  // needs the same cast.
  std::printf("lines %llu, entries kept %llu, readings spelled lve/nve %llu\n",
              static_cast<unsigned long long>(stats.lines), static_cast<unsigned long long>(stats.entries),
              static_cast<unsigned long long>(stats.remappedReadings));
  std::printf("skipped: syllable not in the table %llu, outside 16-bit range %llu, bad length %llu, malformed %llu\n",
              static_cast<unsigned long long>(stats.unknownSyllable), static_cast<unsigned long long>(stats.nonBmp),
              static_cast<unsigned long long>(stats.badLength), static_cast<unsigned long long>(stats.malformed));
  for (const auto& [s, n] : stats.unknownSpellings)
    std::printf("  unknown syllable %s: %llu\n", s.c_str(), static_cast<unsigned long long>(n));
  std::printf("left out for a traditional-only character (opencc): %llu entries\n",
              static_cast<unsigned long long>(stats.traditionalEntries));
  std::printf("characters %llu, words %llu\n", static_cast<unsigned long long>(stats.chars),
              static_cast<unsigned long long>(stats.words));
  std::printf("first strokes: %s (rime-data-stroke, LGPL-3)\n", c_szStrokeDictPath);
  std::printf("single-character associations: %llu characters, %llu words\n",
              static_cast<unsigned long long>(stats.associationChars),
              static_cast<unsigned long long>(stats.associationWords));
  std::printf("input strings: %llu\n", static_cast<unsigned long long>(stats.inputStrings));
  // The 127 is plain text in this message and is also written out as c_nMaxIds in
  // tools/lookup.cpp, so neither follows by itself if the tree's limit changes.
  std::printf("left out of the syllable tree (beyond the 127 most frequent of a reading): %llu word ids\n",
              static_cast<unsigned long long>(stats.treeDroppedIds));
  std::printf("source: %s (rime-data-emoji, LGPL-3), lines %llu, malformed %llu\n", c_szEmojiWordPath,
              static_cast<unsigned long long>(stats.emojiLines), static_cast<unsigned long long>(stats.emojiMalformed));
  // The two adjacent literals are joined into one format string, whose three %llu take the three
  // counters in the order given below.
  std::printf("emoticon entries %llu (kaomoji of the tool's own included), entries without a reading %llu,"
              " character readings %llu\n",
              static_cast<unsigned long long>(stats.emojiEntries), static_cast<unsigned long long>(stats.emojiNoReading),
              static_cast<unsigned long long>(stats.charReadings));
  std::printf("English words %llu (scowl, sizes 10 to 70: graded levels, no measured frequencies)\n",
              static_cast<unsigned long long>(stats.englishWords));
  std::printf("tones: %s (unicode-data, Unicode licence): %llu characters, %llu readings without a tone\n",
              c_szUnihanReadingsPath, static_cast<unsigned long long>(stats.toneChars),
              static_cast<unsigned long long>(stats.untonedReadings));
  std::printf("traditional: %s (opencc, Apache-2.0): %llu characters (%llu of several forms), %llu words, %llu reverse pairs\n",
              c_szOpenccFolder, static_cast<unsigned long long>(stats.tradChars),
              static_cast<unsigned long long>(stats.tradVariantChars), static_cast<unsigned long long>(stats.tradWords),
              static_cast<unsigned long long>(stats.tradReversePairs));
  // These figures are printed only when a counts folder was given; a run without one leaves the
  // section out instead of showing zeros.
  if (!corpusFolder.empty()) {
    std::printf("corpus counts: %s (the open text of scripts/corpus_packages.txt)\n", corpusFolder.c_str());
    std::printf("distinct words %llu, distinct pairs %llu; words with uuids %llu, beyond 16-bit uuids %llu\n",
                static_cast<unsigned long long>(stats.corpusWords), static_cast<unsigned long long>(stats.corpusPairs),
                static_cast<unsigned long long>(stats.uuidWords), static_cast<unsigned long long>(stats.uuidlessWords));
    std::printf("word pairs stored %llu (saturated scores %llu); left out: unknown word %llu, run end %llu\n",
                static_cast<unsigned long long>(stats.pairsStored), static_cast<unsigned long long>(stats.pairsSaturated),
                static_cast<unsigned long long>(stats.pairsUnknownWord),
                static_cast<unsigned long long>(stats.pairsAtRunEnd));
    std::printf("prediction keys %llu, trigger keys %llu\n", static_cast<unsigned long long>(stats.predictionKeys),
                static_cast<unsigned long long>(stats.triggerKeys));
    // The suffix list is looked for inside the counts folder, so its path can only be put together
    // within this branch.
    std::printf("addresses: %s/%s (publicsuffix, MPL-2.0): %llu suffixes, %llu domains\n", corpusFolder.c_str(),
                c_szPublicSuffixFile, static_cast<unsigned long long>(stats.publicSuffixes),
                static_cast<unsigned long long>(stats.publicDomains));
  }
  // The sizes come from the statistics of the build, not from the disk. The lines can still say
  // "wrote" because a failed write has already returned above.
  for (const auto& [name, size] : stats.fileBytes)
    std::printf("wrote %s/%s (%llu bytes)\n", folder.c_str(), name.c_str(), static_cast<unsigned long long>(size));
  return 0;
}
