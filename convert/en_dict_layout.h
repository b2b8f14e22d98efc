// Layout of sys_en.bin, the English word trie, shared by its reader
// (convert/en_dict.cpp), its writer (testsupport/en_dict_writer.cpp), the
// tests and the fuzz target. docs/formats/sys_en.md describes it in prose.
//
// All numbers are little-endian. A word is the letters on its trie path plus
// the suffix of its word record: the trie holds the first D letters of every
// word, the rest of a longer word lies in a suffix block under level D - 1.
#pragma once

#include "runtime/types.h"

namespace n_enDictLayout {

// Header (16 bytes); the root node follows it.
constexpr size_t c_nHeaderSize = 16;
constexpr size_t c_nOffReserved0 = 0;  // u32, kept, not read
constexpr size_t c_nOffReserved1 = 4;  // u32, kept, not read
constexpr size_t c_nOffDepth = 8;      // u32 D: letters held by the trie levels
constexpr size_t c_nOffReserved2 = 12; // u32, not read
constexpr size_t c_nOffRoot = c_nHeaderSize;

// Depths the reader accepts. The search keeps one frame and one path letter
// per level, so D is bounded.
constexpr u32 c_nMinDepth = 1;
constexpr u32 c_nMaxDepth = 16;

// Node at a level below D: u8 head, n child entries of 4 bytes (ascending by
// letter), then, when a word ends here, one word record.
constexpr size_t c_nNodeHeadSize = 1;
constexpr u8 c_nNodeWordEnd = 0x80;
constexpr u8 c_nNodeChildMask = 0x7F;
constexpr u32 c_nMaxChildren = c_nNodeChildMask;

// Child entry (u32): bits 0-17 the child's offset from the start of the
// node, bits 18-24 the weight code v (weight 0.9^v), bits 25-31 the letter.
constexpr size_t c_nChildEntrySize = 4;
constexpr u32 c_nChildOffsetBits = 18;
constexpr u32 c_nChildOffsetMask = (u32{1} << c_nChildOffsetBits) - 1;
constexpr u32 c_nChildWeightShift = 18;
constexpr u32 c_nChildWeightMask = 0x7F;
constexpr u32 c_nChildLetterShift = 25;
constexpr u32 c_nChildLetterMask = 0x7F;
constexpr float c_fChildWeightBase = 0.9f;

constexpr u32 ChildOffset(u32 entry) { return entry & c_nChildOffsetMask; }
constexpr u32 ChildWeightCode(u32 entry) { return (entry >> c_nChildWeightShift) & c_nChildWeightMask; }
constexpr u32 ChildLetter(u32 entry) { return (entry >> c_nChildLetterShift) & c_nChildLetterMask; }
constexpr u32 MakeChildEntry(u32 offset, u32 weightCode, u32 letter) {
  return (offset & c_nChildOffsetMask) | ((weightCode & c_nChildWeightMask) << c_nChildWeightShift) |
         ((letter & c_nChildLetterMask) << c_nChildLetterShift);
}

// Suffix block (what an entry of a level D - 1 node leads to): u8 m, then m
// word records, ordered by suffix (bytes unsigned, a prefix before its
// extensions), so that records sharing leading letters lie together.
constexpr size_t c_nBlockHeadSize = 1;
constexpr u32 c_nMaxBlockRecords = 0xFF;

// Word record: u16 head (bits 0-11 the frequency code f, smaller is more
// frequent; bits 12-15 the suffix length L), then the L suffix letters.
constexpr size_t c_nRecordHeadSize = 2;
constexpr u32 c_nFreqMask = 0xFFF;
constexpr u32 c_nSuffixShift = 12;
constexpr u32 c_nMaxSuffix = 15;
constexpr float c_fRecordWeightBase = 0.985f;

constexpr u32 RecordFreq(u16 head) { return head & c_nFreqMask; }
constexpr u32 RecordSuffixLength(u16 head) { return static_cast<u32>(head) >> c_nSuffixShift; }
constexpr u16 MakeRecordHead(u32 freq, u32 suffixLength) {
  return static_cast<u16>((freq & c_nFreqMask) | ((suffixLength & 0xF) << c_nSuffixShift));
}

// Letters on the path and in suffixes are 7-bit character codes other than 0.
constexpr u32 c_nMaxLetter = 0x7F;

// Longest word the trie can hold.
constexpr u32 c_nMaxWordLength = c_nMaxDepth + c_nMaxSuffix;

}  // namespace n_enDictLayout
