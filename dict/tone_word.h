// Stateless conversions used when the Java side learns or deletes picture and
// emoticon words: plain pinyin with apostrophes to pinyin ids, the reading of
// a word chosen through the system dictionary, and the four-hex-digit form of
// a picture id.
//
// Id strings are length-prefixed (runtime/lstring.h): a u16 byte length, then
// one u16 pinyin id a syllable. Every output takes its capacity.
#pragma once

#include "runtime/types.h"

class t_pyTree;

class t_toneWord {
 public:
  static constexpr int c_nMaxWordChars = 64;
  static constexpr int c_nMaxReadingsPerChar = 10;
  static constexpr int c_nMaxCombinations = 49;
  static constexpr int c_nMaxNodeWords = 256;
  static constexpr u16 c_nNoFreq = 0xFFFF;

  // Four lowercase hexadecimal digits of id, most significant first, and a
  // terminating 0: out needs 5 units.
  static void convPicIdToHexStr(u16 id, u16 (&out)[5]);
  // '0' to '9' and 'a' to 'f' only.
  static bool GetDigitValue(u16 c, u16& value);
  // The value of the first four units of text; false at the first unit that
  // is not such a digit (a terminator included).
  static bool convHexStrToPicId(const u16* text, u16& id);

  // Copies in, a to z made upper case, into out (capacity units, terminator
  // included; a longer text is cut). Answers the length written.
  static int ToUpper(const u16* in, u16* out, int capacity);
  // Copies in, A to Z made lower case, into out as ToUpper; answers whether
  // any letter changed.
  static bool ToLowerIfIsUppered(const u16* in, u16* out, int capacity);

  // The id of a part of length units that starts with a letter or digit: an
  // uppercase letter code + 348, a digit code + 391 (length 1 only counts its
  // first unit); a lowercase part the id of the whole syllable it spells. false
  // for other first units and for a lowercase part that spells no syllable.
  static bool IsSingleLetterOrNumber(const t_pyTree& tree, const u16* text, int length, int& id);
  // Splits text at apostrophes (a run counts as one) and appends one id a part
  // to the id string pyString (capacity bytes, prefix included): a one-unit
  // part through IsSingleLetterOrNumber, a longer one as a whole syllable.
  // false, pyString as it was, for an empty text or part (a leading
  // apostrophe), a part that names no id, or no room.
  static bool convTonePlainToPys(const t_pyTree& tree, const u16* text, u8* pyString, int capacity);
  static bool convTonePlainToPys(const u16* text, u8* pyString, int capacity);

  // Whether word (as many units as pyString has ids) is a system word read as
  // pyString: the first of at most 256 word ids of the syllable tree's node
  // whose text equals it gives freq its frequency field; else freq 0xFFFF.
  static bool IsSysDictWord(const u8* pyString, const u16* word, u16& freq);
  // The reading of the zero-terminated word as an id string into pyString
  // (capacity bytes): a word of one reading a character answers it at once;
  // otherwise the combination of readings (at most 49) that the system
  // dictionary has with the smallest frequency field, the first of equal
  // ones. false, pyString empty when it has room, for a word of 0 or more
  // than 64 characters, a character without a reading, more than 49
  // combinations, no combination in the dictionary or no room.
  static bool GetWordTone(const u16* word, u8* pyString, int capacity);
};
