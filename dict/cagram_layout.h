// Layout of lumo_cagram.bin, the context n-gram table, shared by its reader
// (dict/cagram_dict.cpp), its writer (testsupport/cagram_writer.cpp), the tests
// and the fuzz target. docs/formats/lumo_cagram.md describes it.
//
// All numbers are little-endian. Context ids are 1 to C.
#pragma once

#include "runtime/types.h"

namespace n_cagramLayout {

// Header.
constexpr size_t c_nOffContextCount = 0;  // u32 C
constexpr size_t c_nOffPairCount = 4;     // u32 P
constexpr size_t c_nOffTripleCount = 8;   // u32 T
constexpr size_t c_nOffLengthTable = 16;  // 512 u16 list lengths
constexpr u32 c_nLengthCount = 512;
constexpr size_t c_nOffIndex = c_nOffLengthTable + 2 * c_nLengthCount;  // 1,040
constexpr size_t c_nHeaderSize = c_nOffIndex;

// Index entry of context id c at c_nOffIndex + (c - 1) x 12: three u32 list
// references, for pairs, triples and distance pairs.
constexpr size_t c_nIndexEntrySize = 12;
enum e_list : int { e_listPair, e_listTriple, e_listDistance, e_listCount };
constexpr size_t IndexRefOffset(u32 id, e_list list) {
  return c_nOffIndex + static_cast<size_t>(id - 1) * c_nIndexEntrySize + 4 * static_cast<size_t>(list);
}
// A list reference: bits 0-11 pick the list's length from the length table,
// bits 12-31 give its first entry. Twelve bits reach past the table's 512
// entries; such a reference names no list.
constexpr u32 c_nRefLengthMask = 0xFFF;
constexpr int c_nRefStartShift = 12;
constexpr u32 RefLengthIndex(u32 ref) { return ref & c_nRefLengthMask; }
constexpr u32 RefStart(u32 ref) { return ref >> c_nRefStartShift; }
constexpr u32 MakeRef(u32 lengthIndex, u32 start) { return (start << c_nRefStartShift) | (lengthIndex & c_nRefLengthMask); }

// Entries, after the index without gaps: P pair entries, T triple entries,
// then distance-pair entries to the end of the image.
constexpr size_t c_nPairEntrySize = 4;      // u16 second id, u16 value
constexpr size_t c_nTripleEntrySize = 6;    // u32 second << 16 | third, u16 value
constexpr size_t c_nDistanceEntrySize = 4;  // u16 second id, u16 value
constexpr size_t c_aEntrySize[e_listCount] = {c_nPairEntrySize, c_nTripleEntrySize, c_nDistanceEntrySize};
constexpr size_t c_aValueOffset[e_listCount] = {2, 4, 2};
constexpr u32 TripleKey(u32 second, u32 third) { return (second << 16) | (third & 0xFFFF); }

// A value: per keyboard a 3-bit class and a 3-bit strong set. Nine-key
// keyboard (type 0): class bits 0-2, strong bits 6-8; 26-key (type 1): class
// bits 3-5, strong bits 9-11.
constexpr u32 c_nKeyboardTypes = 2;
constexpr u32 ValueClass(u32 value, u32 keyboard) { return (value >> (3 * keyboard)) & 7; }
constexpr u32 ValueStrong(u32 value, u32 keyboard) { return (value >> (6 + 3 * keyboard)) & 7; }
constexpr u32 MakeValue(u32 keyboard, u32 cls, u32 strong) {
  return ((cls & 7) << (3 * keyboard)) | ((strong & 7) << (6 + 3 * keyboard));
}
// The bit set each class stands for.
constexpr u8 c_aClassLevels[8] = {0, 1, 3, 3, 5, 5, 7, 7};
constexpr u32 c_nLevelMask = 7;

// Answers of a hit: a match, and a strong match.
constexpr char c_nMatch = 1;
constexpr char c_nStrongMatch = 2;

}  // namespace n_cagramLayout
