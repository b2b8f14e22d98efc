// The sample data folder, built from open data: the words, readings and
// weights of Debian's rime-data-pinyin-simp (pinyin_simp.dict.yaml,
// Apache-2.0); the emoji of Chinese words of Debian's rime-data-emoji
// (opencc/emoji_word.txt, LGPL-3), read with the readings of the first; the
// strokes of Debian's rime-data-stroke (stroke.dict.yaml, LGPL-3, see
// testsupport/sample_bh.h); the English words of scowl's graded lists
// (testsupport/en_sample_data.h); and, when they are given, the word and
// word-pair counts of the open Chinese text of a fixed list of Debian
// packages (counted once by scripts/fetch_corpus.py into
// build/corpus/counts), with the public suffix list of Debian's
// publicsuffix (MPL-2.0) fetched beside them. The kaomoji are a small table
// of the sample data's own. Each data file is made by one table writer from the loaded sources;
// adding a table is adding one entry to SampleTables(), named by its slot.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "runtime/types.h"
#include "testsupport/open_data_sources.h"

constexpr const char* c_szPinyinSimpDictPath = "/usr/share/rime-data/pinyin_simp.dict.yaml";
constexpr const char* c_szEmojiWordPath = "/usr/share/rime-data/opencc/emoji_word.txt";
// Version stamped into the sample images.
constexpr u32 c_nSampleVersion = 600000001;

// One dictionary line whose readings all map onto the engine's syllables.
struct t_sampleEntry {
  std::u16string word;
  std::vector<u16> pyIds;
  u64 weight = 0;
};

// A word with the emoji shown for it (UTF-16, surrogate pairs kept).
struct t_sampleEmoji {
  std::u16string word;
  std::vector<std::u16string> emoji;
};

// Counts of the segmented text: words.tsv (word TAB count) and pairs.tsv
// (left TAB right TAB count), where a run's start is the left word "<s>" and
// its end the right word "</s>".
constexpr const char* c_szCorpusStart = "<s>";
constexpr const char* c_szCorpusEnd = "</s>";
struct t_corpusPair {
  std::u16string left;   // empty: the start of a run
  std::u16string right;  // empty: the end of a run
  u64 count = 0;
};
struct t_corpusCounts {
  std::map<std::u16string, u64> words;
  u64 totalWords = 0;
  std::vector<t_corpusPair> pairs;
};

struct t_sampleSources {
  std::vector<t_sampleEntry> entries;
  u64 totalWeight = 0;
  std::vector<t_sampleEmoji> emoji;
  t_openSources open;  // opencc tables and Unihan tones
  // Each character's first stroke, 1 to 5, from rime-data-stroke.
  std::map<u16, u8> firstStrokes;
  // With counts, the frequencies mix the dictionary's weights 1:1 with the
  // counts, words get uuids and the word-pair table is written.
  bool hasCorpus = false;
  t_corpusCounts corpus;
  // From the public suffix list of Debian's publicsuffix (MPL-2.0), fetched
  // beside the counts: the top-level suffixes of its ICANN part and the
  // registrable domains its private part names, the most named first. Empty
  // without it: the address table is then one of made-up example.* hosts.
  std::vector<std::string> publicSuffixes;
  std::vector<std::string> publicDomains;
};

constexpr const char* c_szPublicSuffixFile = "public_suffix_list.dat";
// Reads the public suffix list at path into out; false when it cannot be
// read or lacks its two parts.
bool LoadPublicSuffixes(const std::string& path, t_sampleSources& out, std::string* error = nullptr);

// Reads words.tsv and pairs.tsv of folder; false when either is missing or
// malformed.
bool LoadCorpusCounts(const std::string& folder, t_corpusCounts& out, std::string* error = nullptr);

struct t_sampleStats {
  u64 lines = 0;
  u64 entries = 0;
  u64 malformed = 0;
  u64 unknownSyllable = 0;   // entries skipped for a reading not in the syllable table
  std::map<std::string, u64> unknownSpellings;
  u64 remappedReadings = 0;  // lue/nue spelled lve/nve
  u64 nonBmp = 0;            // a character outside the 16-bit range
  u64 badLength = 0;         // reading count differs from the characters, or over 10 characters
  u64 treeDroppedIds = 0;    // word ids the syllable tree left out: beyond the 127 most frequent of a reading
  u64 traditionalEntries = 0;  // entries left out for a traditional-only character
  u64 chars = 0;
  u64 words = 0;
  u64 emojiLines = 0;
  u64 emojiMalformed = 0;
  u64 emojiEntries = 0;    // emoticon entries written, kaomoji included
  u64 emojiNoReading = 0;  // entries whose word the dictionary gives no reading for
  u64 charReadings = 0;    // character readings in the code table
  u64 englishWords = 0;     // sys_en.bin, from scowl's graded lists
  u64 toneChars = 0;       // characters of lumo_sw_ts.bin
  u64 untonedReadings = 0;  // readings Unihan gives no tone for, written unmarked
  u64 tradChars = 0;       // characters of trid.bin, of which
  u64 tradVariantChars = 0;  // with several forms
  u64 tradWords = 0;       // words whose conversion differs from their characters'
  u64 tradReversePairs = 0;
  std::map<std::string, u64> fileBytes;
  // With corpus counts.
  u64 corpusWords = 0;        // distinct words counted
  u64 corpusPairs = 0;        // distinct pairs counted
  u64 uuidWords = 0;          // distinct dictionary words given a uuid
  u64 uuidlessWords = 0;      // beyond the 16-bit uuids a right record holds
  u64 pairsStored = 0;
  u64 pairsUnknownWord = 0;   // a word outside the dictionary, or without a uuid
  u64 pairsAtRunEnd = 0;      // the end of a run names no word
  u64 pairsSaturated = 0;     // scores beyond the end levels
  u64 associationChars = 0;   // characters of lumo_shw.bin with words
  u64 associationWords = 0;
  u64 predictionKeys = 0;     // words of lumo_pred.bin with followers
  u64 triggerKeys = 0;        // of lumo_asso_trigger.bin
  u64 inputStrings = 0;       // lines of lumo_InputStr.bin
  u64 publicSuffixes = 0;     // of lumo_um.bin, from publicsuffix
  u64 publicDomains = 0;
};

// Reads the dictionary file. false when it cannot be read or has no header end.
bool LoadPinyinSimpDict(const std::string& path, t_sampleSources& out, t_sampleStats& stats, std::string* error = nullptr);

// A weight's cost on the correction model's scale (c_dScoreCostUnit): the
// integer part of ln(p) / -0.0755682 with p = max(weight, 0.5) / total,
// capped at 2047. The stroke scores and the emoticon values take it.
u16 SampleWeightToFreq(u64 weight, u64 total);
// The same for a probability: ln(p) / -0.0755682, capped at 2047.
u16 SampleProbabilityToFreq(double p);

// The system dictionary's frequency field: the integer part of
// ln(p) / -c_dWordCostUnit, capped at what the field holds.
constexpr u8 c_nSampleFreqWidth = 11;
constexpr u16 c_nSampleMaxFreq = (1u << c_nSampleFreqWidth) - 1;
u16 SampleWordFreq(double p);
// Units added to every word-pair score and the table's default.
constexpr double c_dSamplePairOffset = -200;

// The first uuid the sample words take: 1 and 2 are the special ids, 2 the
// sentence start that a run of text follows.
constexpr u32 c_nSampleSentenceStartUuid = 2;
constexpr u32 c_nSampleFirstWordUuid = 3;

// The association tables: words kept a character reading in lumo_shw.bin,
// its hash buckets, followers kept a word in lumo_pred.bin and
// lumo_asso_trigger.bin (as many as the association page asks for), the
// fewest times a pair must have been counted, and the 10-bit weight's top.
constexpr size_t c_nSampleAssociationsPerReading = 10;
constexpr u32 c_nSampleAssociationBuckets = 4096;
constexpr size_t c_nSampleFollowersPerWord = 10;
constexpr u64 c_nSampleMinFollowerCount = 2;
constexpr u64 c_nPredWeightMax = 1023;
// Domains of lumo_um.bin, and the longest address word ("www." and a domain).
constexpr size_t c_nSampleAddressDomains = 200;
constexpr size_t c_nSampleAddressUnits = 63;

struct t_sampleTable {
  const char* fileName;
  bool (*write)(const t_sampleSources& src, std::vector<u8>& out, t_sampleStats& stats, std::string* error);
};
const std::vector<t_sampleTable>& SampleTables();

// Reads the emoji word list: word, a tab, then the word again and its emoji,
// separated by spaces. false when it cannot be read.
bool LoadEmojiWords(const std::string& path, t_sampleSources& out, t_sampleStats& stats,
                    std::string* error = nullptr);

class t_memoryDictProvider;
// Serves the sample data folder at folder through provider when it holds at
// least minFiles data files (tools/make_sample_data wrote it), else builds
// the sample data in memory from the installed open data and serves that.
// false when neither can be had.
bool ServeSampleData(t_memoryDictProvider& provider, const std::string& folder, int minFiles);

// Loads the sources and runs every table writer; files maps file names to
// bytes. A table the sources cannot make (the word-pair table without corpus
// counts) writes no bytes and is left out. corpusFolder empty: no counts.
bool BuildSampleData(const std::string& dictPath, std::map<std::string, std::vector<u8>>& files,
                     t_sampleStats& stats, std::string* error = nullptr, const std::string& corpusFolder = "",
                     const std::string& emojiPath = c_szEmojiWordPath);
