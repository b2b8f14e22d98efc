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
// One byte each from here: field widths in bits, except the record size.
constexpr size_t c_nOffFreqWidth = 28;
constexpr size_t c_nOffFlagWidth = 29;
constexpr size_t c_nOffCharRecordSize = 30;  // bytes
constexpr size_t c_nOffCodeWidth = 31;
constexpr size_t c_nOffPyIdWidth = 32;
constexpr size_t c_nOffValidityWidth = 33;
constexpr size_t c_nOffFirstStrokeWidth = 34;
constexpr size_t c_nOffUuidWidth = 35;
constexpr size_t c_nOffAcaPresenceWidth = 36;
constexpr size_t c_nOffAcaValueWidth = 37;
constexpr size_t c_nOffScaPresenceWidth = 38;
constexpr size_t c_nOffScaValueWidth = 39;

// Version rule: version / 10,000,000 must equal 60.
constexpr u32 c_nVersionDivisor = 10000000;
constexpr u32 c_nVersionMajor = 60;

// After the header, without gaps: G u32 group values, W u32 bits per
// character, G x W x L descriptors of 8 bytes (u32 section size, u32 spare;
// group outermost, then width class, then length), u32 single-character
// table size, u32 spare, the sections' bytes in descriptor order, the
// single-character table.
constexpr size_t c_nDescriptorSize = 8;

// Limits the reader enforces.
constexpr int c_nMaxGroups = 2;
constexpr int c_nMaxWidthClasses = 3;
constexpr int c_nMaxLengths = 9;
constexpr int c_nMinWordLength = 2;
constexpr int c_nMaxWordLength = c_nMinWordLength + c_nMaxLengths - 1;  // 10
constexpr int c_nMaxFieldWidth = 32;
// Fields decoded into 16-bit or 8-bit members may not be wider than those.
constexpr int c_nMaxFreqWidth = 16;
constexpr int c_nMaxCodeWidth = 16;
constexpr int c_nMaxPyIdWidth = 16;
constexpr int c_nMaxByteFieldWidth = 8;  // first stroke, aca value, sca value
constexpr int c_nShortFlagWidth = 4;
constexpr int c_nFullFlagWidth = 7;

// The fixed slot table of the reader: slot = group x 27 + width class x 9 +
// (length - 2).
constexpr int c_nSlotCount = c_nMaxGroups * c_nMaxWidthClasses * c_nMaxLengths;  // 54
constexpr int SlotIndex(int group, int widthClass, int length) {
  return group * (c_nMaxWidthClasses * c_nMaxLengths) + widthClass * c_nMaxLengths + (length - c_nMinWordLength);
}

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
  return static_cast<u32>(group) | (static_cast<u32>(widthClass) << 1) |
         (static_cast<u32>(length - c_nMinWordLength) << 3) | ((bytePos & c_nBytePosMask) << c_nBytePosShift) |
         (static_cast<u32>(bitPos) << c_nBitPosShift);
}
constexpr u32 MakeSingleCharId(u32 bytePos) { return ((bytePos & c_nBytePosMask) << c_nBytePosShift) | c_nSingleCharMark; }

}  // namespace n_sysDictLayout
