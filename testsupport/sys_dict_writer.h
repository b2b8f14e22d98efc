// Writer of lumo_sys.bin, the system dictionary image (dict/sys_dict_layout.h),
// for the tests, the fuzz seeds, the benchmarks and the sample-data tool.
//
// Two levels:
// - t_sysDictImageDesc lays out exactly the records it is given: the single-
//   character table in record-number order and each word in the section of
//   its group, width class and length, in the order given;
// - t_sysDictBuilder takes words as text with their pinyin ids, frequency and
//   flag, finds or adds the single-character records their characters need,
//   numbers the characters by frequency and chooses the width classes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "runtime/types.h"

// One single-character record.
struct t_sysDictWriterChar {
  u16 code = 0;
  u16 pyId = 0;
  u32 validity = 1;  // 0: an unused record (still usable inside words)
  u32 freq = 0;
  u8 flag = 0;       // full 7-bit layout
  u32 firstStroke = 0;
  u32 uuid = 0;
  int aca = -1;      // -1: absent
  int sca = -1;      // -1: absent
};

// One word record.
struct t_sysDictWriterWord {
  std::vector<u32> chars;  // record numbers in the single-character table
  u32 freq = 0;
  u8 flag = 0;             // full layout; bit 0x10 makes the uuid stored
  u32 uuid = 0;
  int aca = -1;
  int sca = -1;
  int group = 0;
  int widthClass = -1;     // -1: the narrowest class that holds every record number
};

struct t_sysDictImageDesc {
  u32 version = 600000001;
  u16 headerSize = 40;
  u16 groupCount = 1;
  u16 widthClassCount = 3;
  u16 lengthCount = 9;
  std::vector<u32> groupValues;  // missing ones are written as 0
  std::vector<u32> bitsPerChar = {8, 12, 16};
  u8 freqWidth = 11;
  u8 flagWidth = 7;
  u8 charRecordSize = 0;  // 0: the smallest that holds every field
  u8 codeWidth = 16;
  u8 pyIdWidth = 9;
  u8 validityWidth = 1;
  u8 firstStrokeWidth = 3;
  u8 uuidWidth = 0;
  u8 acaPresenceWidth = 0;
  u8 acaValueWidth = 0;
  u8 scaPresenceWidth = 0;
  u8 scaValueWidth = 0;
  u32 singleSpare = 0;
  std::vector<t_sysDictWriterChar> chars;
  std::vector<t_sysDictWriterWord> words;
};

struct t_sysDictImage {
  std::vector<u8> bytes;
  std::vector<u32> charIds;  // pinyin-form id of each single-character record
  std::vector<u32> wordIds;  // pinyin-form id of each word, in the order given
  // Where the parts start, for tests that damage them.
  size_t descriptorsOffset = 0;
  size_t sectionsOffset = 0;
  size_t singleTableOffset = 0;
};

// Lays the records out. false, with a reason in error, when a count or width
// exceeds the format's limits or a value does not fit its field.
bool WriteSysDictImage(const t_sysDictImageDesc& layout, t_sysDictImage& out, std::string* error = nullptr);

// Words as text.
class t_sysDictBuilder {
 public:
  // A single character with one reading, and its uuid (0: none).
  void AddChar(u16 code, u16 pyId, u32 freq, u8 flag = 0, u32 uuid = 0);
  // A word of 2 to 10 characters, one pinyin id per character. A character
  // reading that was not added as a character gets an unused record. A uuid
  // other than 0 is stored, and sets the flag that says so. An sca of 0 or
  // more is stored (the layout needs sca widths).
  void AddWord(const std::u16string& text, const std::vector<u16>& pyIds, u32 freq, u8 flag = 0, u32 uuid = 0,
               int sca = -1);

  // Writes the image into out with the layout of base (its chars and words
  // are replaced). Characters are numbered by ascending frequency field, so
  // frequent ones take the narrow width classes; the widest class is made
  // wide enough for the table. wordIds are in AddWord order, charIds in
  // AddChar order (the records made for words follow).
  bool Write(const t_sysDictImageDesc& base, t_sysDictImage& out, std::string* error = nullptr) const;

  // The first stroke (1 to 5) every record of the character carries, the
  // records made for words included; 0 (none) when not given.
  void SetFirstStroke(u16 code, u8 stroke) { m_firstStrokes[code] = stroke; }

  size_t CharCount() const { return m_chars.size(); }
  size_t WordCount() const { return m_words.size(); }

 private:
  struct t_char {
    u16 code;
    u16 pyId;
    u32 freq;
    u8 flag;
    bool valid;
    u32 uuid;
  };
  struct t_word {
    std::u16string text;
    std::vector<u16> pyIds;
    u32 freq;
    u8 flag;
    u32 uuid;
    int sca;
  };
  std::vector<t_char> m_chars;
  std::map<std::pair<u16, u16>, size_t> m_charIndex;  // (code, reading) -> m_chars
  std::vector<t_word> m_words;
  std::map<u16, u8> m_firstStrokes;
};
