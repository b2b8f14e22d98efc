// Writer of lumo_qr.bin, the numeral, measure-word and date-pattern table
// (decode/qr_layout.h), from lists of quantifiers and date patterns. Used by
// the tests with small lists of their own and by the sample data.
#pragma once

#include <string>
#include <vector>

#include "runtime/types.h"

// The single quantifiers that may follow one syllable: pairs of units, the
// quantifier character first.
struct t_qrSingleDesc {
  u16 syllable = 0;
  std::vector<std::pair<u16, u16>> pairs;
  bool multiple = false;  // multi-syllable quantifiers may follow too
};
// A multi-syllable record of L = pyIds.size() syllables: L + 1 units of its
// own (the characters and a spare unit), then the pinyin ids it is sorted by.
struct t_qrMultiDesc {
  std::vector<u16> head;
  std::vector<u16> pyIds;
};
struct t_qrDateSegDesc {
  u16 min = 0, max = 0;
  u16 word = 0;   // unit word, 0 in a segment without one
  u16 pyId = 0;   // syllable of the unit word
  u16 pyLen = 0;  // letters of its pinyin
};
struct t_qrDateDesc {
  u16 freq = 0;
  bool showDirect = true;
  // Not complete: the last segment is written without its last two units
  // (the unit word of a pattern that starts with a number, the range of one
  // that starts with a word).
  bool complete = true;
  bool startsWithNum = true;
  std::vector<t_qrDateSegDesc> segs;
};
struct t_qrImageDesc {
  u32 syllableCount = 450;  // entries of the quantifier index
  std::vector<t_qrSingleDesc> singles;
  std::vector<t_qrMultiDesc> multis;
  std::vector<t_qrDateDesc> dates;
};

// false (with a reason) when a syllable is past the index or listed twice, a
// record's head is not L + 1 units, a pattern has no or more than 7
// segments, or an offset does not fit its field.
bool WriteQrImage(const t_qrImageDesc& desc, std::vector<u8>& out, std::string* error = nullptr);
