// Layout of lumo_sys.bin, the system dictionary image, shared by its reader
// (dict/sys_dict.cpp) and its writer (testsupport/sys_dict_writer.cpp).
// docs/formats/lumo_sys.md describes the format in prose.
//
// All numbers are little-endian. Bit fields are packed least significant bit
// first: a field of width w starting at bit p of byte b takes bits p..7 of b
// as its lowest bits and continues into the following bytes.
#pragma once

#include "runtime/types.h"

namespace n_sysDictLayout {

// Header (40 bytes).
constexpr size_t c_nHeaderSize = 40;
constexpr size_t c_nOffVersion = 4;          // u32
constexpr size_t c_nOffHeaderSize = 8;       // u16, must be 40
constexpr size_t c_nOffGroupCount = 10;      // u16 G
constexpr size_t c_nOffWidthClassCount = 12; // u16 W
constexpr size_t c_nOffLengthCount = 14;     // u16 L: word lengths 2 .. L + 1
// One byte each from 28 to 39: the widths of the record fields in bits, and
// the single-character record size in bytes. Verification loops over this
// table, the writer fills the header from it and the tests damage it by row.
enum e_widthField : int {
  e_fieldFreq,
  e_fieldFlag,
  e_fieldRecordSize,  // bytes, not bits
  e_fieldCode,
  e_fieldPyId,
  e_fieldValidity,
  e_fieldFirstStroke,
  e_fieldUuid,
  e_fieldAcaPresence,
  e_fieldAcaValue,
  e_fieldScaPresence,
  e_fieldScaValue,
  e_fieldCount,
};
struct t_widthField {
  size_t m_nOffset;
  e_widthField m_eField;
  u32 m_nLimit;  // the largest value the reader takes
};
// Fields decoded into 16-bit or 8-bit members may not be wider than those;
// every other width is at most 32 bits.
constexpr u32 c_nMaxFieldWidth = 32;
constexpr u32 c_nMaxByteFieldWidth = 8;
constexpr u32 c_nFullFlagWidth = 7;
constexpr u32 c_nShortFlagWidth = 4;
constexpr u32 c_nMaxRecordSize = 255;
constexpr t_widthField c_aWidthFields[e_fieldCount] = {
    {28, e_fieldFreq, 16},
    {29, e_fieldFlag, c_nFullFlagWidth},  // and only 4 or 7: one converter each
    {30, e_fieldRecordSize, c_nMaxRecordSize},
    {31, e_fieldCode, 16},
    {32, e_fieldPyId, 16},
    {33, e_fieldValidity, c_nMaxFieldWidth},
    {34, e_fieldFirstStroke, c_nMaxByteFieldWidth},
    {35, e_fieldUuid, c_nMaxFieldWidth},
    {36, e_fieldAcaPresence, c_nMaxFieldWidth},
    {37, e_fieldAcaValue, c_nMaxByteFieldWidth},
    {38, e_fieldScaPresence, c_nMaxFieldWidth},
    {39, e_fieldScaValue, c_nMaxByteFieldWidth},
};
constexpr bool WidthFieldsInOrder() {
  for (int i = 0; i < e_fieldCount; ++i)
    if (c_aWidthFields[i].m_eField != i || c_aWidthFields[i].m_nOffset != c_aWidthFields[0].m_nOffset + i) return false;
  return true;
}
static_assert(WidthFieldsInOrder(), "row i of the width table is field i, at byte 28 + i");
constexpr size_t WidthFieldOffset(e_widthField f) { return c_aWidthFields[f].m_nOffset; }

// Version rule: version / 10,000,000 must equal 60.
constexpr u32 c_nVersionDivisor = 10000000;
constexpr u32 c_nVersionMajor = 60;

// After the header, without gaps: G u32 group values, W u32 bits per
// character, G x W x L descriptors of 8 bytes (u32 section size, u32 spare;
// group outermost, then width class, then length), u32 single-character
// table size, u32 spare, the sections' bytes in descriptor order, the
// single-character table.
constexpr size_t c_nGroupValueSize = 4;
constexpr size_t c_nBitsPerCharSize = 4;
constexpr size_t c_nDescriptorSize = 8;
constexpr size_t c_nTableSizeFieldSize = 8;  // u32 table size, u32 spare
constexpr size_t BitsPerCharOffset(int groups, int widthClass) {
  return c_nHeaderSize + c_nGroupValueSize * static_cast<size_t>(groups) +
         c_nBitsPerCharSize * static_cast<size_t>(widthClass);
}

// Limits the reader enforces.
constexpr int c_nMaxGroups = 2;
constexpr int c_nMaxWidthClasses = 3;
constexpr int c_nMaxLengths = 9;
constexpr int c_nMinWordLength = 2;
constexpr int c_nMaxWordLength = c_nMinWordLength + c_nMaxLengths - 1;  // 10

// A section's place in file (descriptor) order and back, for an image of W
// width classes and L lengths.
struct t_sectionKey {
  int m_nGroup;
  int m_nWidthClass;
  int m_nLength;
};
constexpr t_sectionKey SectionOfFileIndex(int index, int widthClasses, int lengths) {
  return {index / (lengths * widthClasses), (index / lengths) % widthClasses, index % lengths + c_nMinWordLength};
}
constexpr int FileIndexOfSection(int group, int widthClass, int length, int widthClasses, int lengths) {
  return (group * widthClasses + widthClass) * lengths + (length - c_nMinWordLength);
}

// The fixed slot table of the reader: slot = group x 27 + width class x 9 +
// (length - 2).
constexpr int c_nSlotCount = c_nMaxGroups * c_nMaxWidthClasses * c_nMaxLengths;  // 54
constexpr int SlotIndex(int group, int widthClass, int length) {
  return group * (c_nMaxWidthClasses * c_nMaxLengths) + widthClass * c_nMaxLengths + (length - c_nMinWordLength);
}

// A character record names a character when the low byte of its validity is set.
constexpr u32 c_nValidityMask = 0xFF;

// Flags in the full 7-bit layout.
constexpr u8 c_nFlagHasUuid = 0x10;
constexpr u8 c_nFlagRare = 0x20;
// Short (4-bit) layout: bit 0 stays, bits 1-3 become bits 4-6.
constexpr u32 ShortFlagToFull(u32 v) { return (v >> 1) * 16 + (v & 1); }

// System word id, pinyin form.
//   word:   bit 0 group, bits 1-2 width class, bits 3-6 length - 2,
//           bits 7-28 byte position in the section, bits 29-31 bit position.
//   single: bits 0-6 all ones, bits 7-28 byte position in the single-
//           character table (record number x record size), bits 29-31 zero.
constexpr u32 c_nSingleCharMark = 127;
constexpr int c_nBytePosShift = 7;
constexpr u32 c_nBytePosMask = 0x3FFFFF;  // 22 bits
constexpr int c_nBitPosShift = 29;
constexpr u32 c_nGroupMask = 1;
constexpr int c_nWidthClassShift = 1;
constexpr u32 c_nWidthClassMask = 3;
constexpr int c_nLengthShift = 3;
constexpr u32 c_nLengthMask = 15;
constexpr u32 c_nNoWord = 0xFFFFFFFF;
constexpr u32 c_nSpecialId1 = 0xFFFFFFFE;  // uuid 1
constexpr u32 c_nSpecialId2 = 0xFFFFFFFD;  // uuid 2
// Stroke form: bits 0-28 the position in the concatenation of all sections
// (single characters: total section size + byte position in the table).
constexpr u32 c_nStrokePosMask = 0x1FFFFFFF;

// Largest section and single-character table an id can address, and the
// largest total of both the stroke form can address.
constexpr u64 c_nMaxSectionSize = u64{1} << 22;
constexpr u64 c_nMaxStrokeSpace = u64{1} << 29;

constexpr u32 MakeWordId(int group, int widthClass, int length, u32 bytePos, int bitPos) {
  return static_cast<u32>(group) | (static_cast<u32>(widthClass) << c_nWidthClassShift) |
         (static_cast<u32>(length - c_nMinWordLength) << c_nLengthShift) |
         ((bytePos & c_nBytePosMask) << c_nBytePosShift) |
         (static_cast<u32>(bitPos) << c_nBitPosShift);
}
constexpr u32 MakeSingleCharId(u32 bytePos) { return ((bytePos & c_nBytePosMask) << c_nBytePosShift) | c_nSingleCharMark; }
constexpr int IdBitPos(u32 id) { return static_cast<int>(id >> c_nBitPosShift); }

// Answers of the queries for an id that names no record.
constexpr u16 c_nNoLength = 0xFFFF;  // GetSysWordLen
constexpr u16 c_nNoFreq = 0xFFFF;    // GetSysWordFreq
constexpr u16 c_nNoPyId = 0xFFFF;    // GetSingleWordPyID

}  // namespace n_sysDictLayout
