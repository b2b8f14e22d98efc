// Writer of cell-dictionary files (.qdix, celldict/qdix_layout.h) for the
// tests, the fuzz seeds, the benchmarks and tools.
//
// t_qdixDesc lays out exactly the records it is given, section by section.
// Every length and count the file stores is computed from the records unless
// a knob sets it: a knob writes its value in place of the computed one, as
// the field's own width takes it, so that any length can be made to lie.
// SampleQdixDesc turns a small word list (pinyin spelled in letters) into a
// well-formed description.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "celldict/qdix_layout.h"
#include "runtime/types.h"

struct t_qdixPyEntry {
  u16 index = 0;
  std::u16string name;
  std::optional<i32> nameBytes;  // the stored i16 byte length
};

struct t_qdixWord {
  std::u16string text;
  u16 flag = 0;        // extra bytes 4-5
  float weight = 0;    // extra bytes 6-9
  // The extra bytes; empty: the 10 bytes made of flag and weight.
  std::vector<u8> extra;
  std::optional<i32> textBytes;   // the stored i16 byte length
  std::optional<i32> extraBytes;  // the stored u16 extra length
};

struct t_qdixGroup {
  std::vector<u16> pyIds;
  std::vector<t_qdixWord> words;
  std::optional<i32> wordCount;  // the stored u16
  std::optional<i32> pyBytes;    // the stored i16
};

struct t_qdixExtRecord {
  u8 kind = 1;                   // n_qdixLayout::c_nPyKindLetters: letters
  std::vector<u16> pinyin;       // ids, or letters for kind 0
  std::u16string text;
  std::array<u8, n_qdixLayout::c_nAttrSize> attr{};
  std::optional<i32> total;      // the stored i16 total
  std::optional<i32> pyBytes;    // the stored u16 lengths
  std::optional<i32> textBytes;

  void SetFlag(u16 f);
  void SetWeight(float w);
};

struct t_qdixAttached {
  std::u16string key;
  std::vector<std::pair<std::u16string, std::u16string>> pairs;   // first, second
  std::vector<std::pair<std::u16string, std::u16string>> pairs2;  // third, fourth
  std::optional<i32> total;  // the stored i16 total
  std::optional<i32> inner;  // the stored u16 inner length
  std::optional<i32> p;      // the stored u8 counts
  std::optional<i32> q;
};

struct t_qdixDelWord {
  std::u16string text;
  std::optional<i32> units;  // the stored u16 unit count
};

struct t_qdixDesc {
  u32 signature = n_qdixLayout::e_signatureC;
  u16 fileId = 1;
  u32 contentVersion = 0;
  std::u16string name = u"sample";
  std::u16string category = u"sample";  // written whole, without a terminator when it fills the field
  std::vector<t_qdixPyEntry> pyTable;
  std::optional<u32> pyTableCount;
  std::vector<t_qdixGroup> groups;
  std::vector<t_qdixExtRecord> extRecords;
  std::vector<t_qdixAttached> attached;
  std::vector<t_qdixDelWord> delWords;
  // Header counts; unset: the records' own numbers.
  std::optional<i32> groupWordCount;
  std::optional<i32> extCount;
  std::optional<i32> attachedCount;
  std::optional<i32> delWordCount;
  // Raw i32 header fields written last (any offset of the header).
  std::vector<std::pair<size_t, i32>> headerI32;
};

struct t_qdixImage {
  std::vector<u8> bytes;
  // Where the sections start, for tests that cut or damage them.
  size_t pyTableOffset = 0;
  size_t groupsOffset = 0;
  size_t extOffset = 0;
  size_t attachedOffset = 0;
  size_t delOffset = 0;
};

// Lays the file out. false, with a reason in error, when a string or a
// record does not fit the widths of its fields and no knob says what to store.
bool WriteQdixImage(const t_qdixDesc& desc, t_qdixImage& out, std::string* error = nullptr);

// One word of a sample list: its pinyin in letters, syllables separated by
// spaces ("ni hao").
struct t_qdixSampleWord {
  std::string pinyin;
  std::u16string text;
  float weight = 0;
};

// A well-formed description of the words: one group per distinct pinyin (in
// first-seen order), a pinyin table of the syllables used. Spellings that
// are no syllable are left out (error says which when given).
t_qdixDesc SampleQdixDesc(const std::vector<t_qdixSampleWord>& words, u16 fileId, const std::u16string& category,
                          std::string* error = nullptr);

// The file of SampleQdixDesc's words written at path (created or replaced).
// false, with a reason in error, when a word is refused or the file cannot
// be written.
bool WriteSampleQdixFile(const std::string& path, const std::vector<t_qdixSampleWord>& words, u16 fileId,
                         const std::u16string& category, std::string* error = nullptr);
