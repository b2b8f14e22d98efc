// Layouts of the two word-buffer images that cross to the Java side and back:
// the 1840-byte word buffer (exported by GetWordData, learnt back by
// learnWord([B)) and the 416-byte base word buffer (learnBaseFormatWord and
// GetWordData(out)). Both are read and written field by field by
// engine/word_buffer.cpp and engine/base_word_buffer.cpp; tests and the fuzz
// target take every offset from here. docs/formats/word_buffer.md describes
// them in prose.
//
// All numbers are little-endian; the images hold no pointer and do not depend
// on the compiler's struct layout or on the width of pointers.
#pragma once

#include "runtime/types.h"

namespace n_wordBufferLayout {

constexpr size_t c_nImageSize = 1840;

// Rooms.
constexpr int c_nWordUnits = 64;            // word units, a terminator after them
constexpr int c_nWordAreaUnits = c_nWordUnits + 1;
constexpr int c_nIdBytes = 510;             // 255 syllable ids
constexpr int c_nIdUnits = c_nIdBytes / 2;
constexpr int c_nAppends = 66;              // appends one word is built from
constexpr int c_nPinyinBytes = 510;         // display pinyin, 16-bit units
constexpr int c_nPinyinUnits = c_nPinyinBytes / 2;
constexpr int c_nEndBytes = 512;            // 256 end positions of 16 bits
constexpr int c_nEndUnits = c_nEndBytes / 2;

// Fields. The gaps at 778, 786 and 813 are zero.
constexpr size_t c_nOffWordLength = 0;        // u16 units
constexpr size_t c_nOffWord = 2;              // u16 x 65
constexpr size_t c_nOffIdByteLength = 132;    // u16 bytes
constexpr size_t c_nOffIds = 134;             // u16 x 255
constexpr size_t c_nOffAppendLengths = 644;   // u8 x 66: characters of each append
constexpr size_t c_nOffAppendIdLengths = 710; // u8 x 66: id bytes of each append
constexpr size_t c_nOffHasCorrection = 776;   // u8
constexpr size_t c_nOffHasFuzzy = 777;        // u8
constexpr size_t c_nOffMatchBits = 780;       // u32
constexpr size_t c_nOffLearnable = 784;       // u8
constexpr size_t c_nOffCandFlag = 785;        // u8
constexpr size_t c_nOffAppendCount = 788;     // u32
constexpr size_t c_nOffIndexInResult = 792;   // i32
constexpr size_t c_nOffType = 796;            // u32
constexpr size_t c_nOffInputType = 800;       // u32
constexpr size_t c_nOffBigramId = 804;        // i32
constexpr size_t c_nOffReserved = 808;        // u32
constexpr size_t c_nOffHasLegend = 812;       // u8
constexpr size_t c_nOffPinyinByteLength = 814;  // u16 bytes
constexpr size_t c_nOffPinyin = 816;            // u16 x 255
constexpr size_t c_nOffEndByteLength = 1326;    // u16 bytes
constexpr size_t c_nOffEnds = 1328;             // u16 x 256

static_assert(c_nOffWord + 2 * c_nWordAreaUnits == c_nOffIdByteLength, "word area");
static_assert(c_nOffIds + c_nIdBytes == c_nOffAppendLengths, "id area");
static_assert(c_nOffAppendLengths + c_nAppends == c_nOffAppendIdLengths, "append lengths");
static_assert(c_nOffAppendIdLengths + c_nAppends == c_nOffHasCorrection, "append id lengths");
static_assert(c_nOffMatchBits % 4 == 0 && c_nOffAppendCount % 4 == 0, "32-bit fields on 4-byte bounds");
static_assert(c_nOffPinyin + c_nPinyinBytes == c_nOffEndByteLength, "pinyin area");
static_assert(c_nOffEnds + c_nEndBytes == c_nImageSize, "the end positions close the image");

// The length fields a reader checks: {offset, limit in bytes or units, must
// be even}. Verification loops over this table and the tests damage it row
// by row.
enum e_lengthField : int {
  e_lengthWord,    // units
  e_lengthIds,     // bytes
  e_lengthPinyin,  // bytes
  e_lengthEnds,    // bytes
  e_lengthFieldCount,
};
struct t_lengthField {
  size_t m_nOffset;
  e_lengthField m_eField;
  u32 m_nLimit;
  bool m_bEven;
};
constexpr t_lengthField c_aLengthFields[e_lengthFieldCount] = {
    {c_nOffWordLength, e_lengthWord, c_nWordUnits, false},
    {c_nOffIdByteLength, e_lengthIds, c_nIdBytes, true},
    {c_nOffPinyinByteLength, e_lengthPinyin, c_nPinyinBytes, true},
    {c_nOffEndByteLength, e_lengthEnds, c_nEndBytes, true},
};
constexpr bool LengthFieldsInOrder() {
  for (int i = 0; i < e_lengthFieldCount; ++i)
    if (c_aLengthFields[i].m_eField != i) return false;
  return true;
}
static_assert(LengthFieldsInOrder(), "row i of the length table is field i");

}  // namespace n_wordBufferLayout

namespace n_baseWordBufferLayout {

constexpr size_t c_nImageSize = 416;

// A header of eight 32-bit words, then three areas of 128 bytes.
constexpr size_t c_nOffInputType = 0;     // u32 InputType
constexpr size_t c_nOffDictType = 4;      // u32 EDictType
constexpr size_t c_nOffKeyboardType = 8;  // u32 EKeyboardType; 7 (none) when cleared
constexpr size_t c_nOffFlags = 12;        // u32, bits below
constexpr size_t c_nOffHeaderReserved = 16;  // four u32, zero
constexpr size_t c_nHeaderSize = 32;
constexpr size_t c_nAreaSize = 128;
constexpr size_t c_nOffPinyin = c_nHeaderSize;                // u16 bytes, then the ids
constexpr size_t c_nOffWord = c_nHeaderSize + c_nAreaSize;    // u16 bytes, then the text
constexpr size_t c_nOffSpare = c_nHeaderSize + 2 * c_nAreaSize;  // zero
static_assert(c_nOffSpare + c_nAreaSize == c_nImageSize, "three areas close the image");

// A string's byte length is below 126: with its prefix it fits its area.
constexpr u32 c_nMaxStringBytes = 124;
static_assert(c_nMaxStringBytes + 2 <= c_nAreaSize, "a string fits its area");

enum e_flag : u32 {
  e_flagAbbreviated = 0x1,  // typed as an abbreviation (match bits 0x2 or 0x20)
  e_flagInitials = 0x2,     // typed as initials (match bit 0x20)
  e_flagCandFlag = 0x4,     // the candidate's flag bit 0
  e_flagMarked = 0x8,       // the caller's mark
};

}  // namespace n_baseWordBufferLayout
