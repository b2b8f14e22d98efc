// Layouts of the character and reading tables, one namespace per image:
// lumo_ui.bin (character codes by reading), lumo_tb.bin (character index),
// lumo_sw_sys.bin (single characters by reading), lumo_shw.bin (single-
// character associations) and rand.bin (hash numbers). Shared by their
// readers (dict/lumo_ui.cpp, dict/table_unicode_index.cpp,
// dict/single_word_sys.cpp, dict/single_word_associate.cpp,
// dict/rand_data_reader.cpp), their writer (testsupport/char_tables_writer.cpp),
// the tests and the fuzz target. docs/formats/lumo_ui.md, lumo_tb.md,
// lumo_sw_sys.md, lumo_shw.md and rand.md describe them in prose.
//
// All numbers are little-endian.
#pragma once

#include <cstddef>

#include "runtime/types.h"

// lumo_ui.bin: a 16-byte header, P u16 ends, C u16 characters.
namespace n_uiLayout {
constexpr size_t c_nHeaderSize = 16;
constexpr size_t c_nOffPyCount = 8;     // u32 P
constexpr size_t c_nOffCodeCount = 12;  // u32 C
// end[p] is one past the last code of pinyin id p; the codes of p are
// [end[p - 1], end[p]) with end[-1] = 0, and end[P - 1] = C.
constexpr size_t c_nOffEnds = 16;
}  // namespace n_uiLayout

// lumo_tb.bin: 8 bytes not read, one u16 per code point U+4E00 to U+9FBA,
// then the list table of u16 pairs to the end of the file.
namespace n_tbLayout {
constexpr u16 c_nFirstChar = 0x4E00;
constexpr u16 c_nLastChar = 0x9FBA;
constexpr size_t c_nCharCount = c_nLastChar - c_nFirstChar + 1;  // 20,923
constexpr size_t c_nOffIndex = 8;
constexpr size_t c_nOffLists = c_nOffIndex + 2 * c_nCharCount;  // 41,854
// Index value v: 0 none; 1 .. 32767 the index v + 16384; from 32768 on the
// character has several, listed from pair v & 0x7FFF.
constexpr u16 c_nListBit = 0x8000;
constexpr u16 c_nListMask = 0x7FFF;
constexpr u16 c_nIndexBase = 16384;
// The one character that has an index without an entry.
constexpr u16 c_nSpecialChar = 0x554A;
constexpr u16 c_nSpecialIndex = 16384;
// Pair: u16 index - 16384, u16 pinyin id in bits 0-11; the first pair's
// second unit holds the number of pairs in bits 12-15.
constexpr size_t c_nPairSize = 4;
constexpr u16 c_nPairPyMask = 0x0FFF;
constexpr int c_nPairCountShift = 12;
constexpr int c_nMaxPairs = 15;
// Letters and digits take indexes after a caller's base: a-z (either case)
// 0-25, digits 26-35 (the digit's code - 22).
constexpr int c_nDigitOffset = 22;
}  // namespace n_tbLayout

// lumo_sw_sys.bin: u32 not read, u32 version, u32 not read, u32 N, N + 1 u16
// start indexes, then 3-byte entries (u16 character, u8 information).
namespace n_swSysLayout {
constexpr size_t c_nHeaderSize = 16;
constexpr size_t c_nOffVersion = 4;
constexpr size_t c_nOffPyCount = 12;
constexpr size_t c_nOffStarts = 16;
constexpr size_t c_nEntrySize = 3;
constexpr size_t c_nEntryOffChar = 0;
constexpr size_t c_nEntryOffInfo = 2;
constexpr u8 c_nStrokeMask = 0x7;  // first stroke 1 to 6, other values none
constexpr u8 c_nMaxStroke = 6;
constexpr u32 c_nVersionDivisor = 10000000;
constexpr u32 c_nVersionMajor = 60;
}  // namespace n_swSysLayout

// lumo_shw.bin: one u8 count per code point U+4E00 to U+9F9F, then a hashed
// key table (dict/hash_key_layout.h) keyed by the character itself whose
// value is the u32 offset (from the table's start) of the character's list of
// u32 system word ids.
namespace n_shwLayout {
constexpr u16 c_nFirstChar = 0x4E00;
constexpr u16 c_nLastChar = 0x9F9F;
constexpr size_t c_nCountTableSize = c_nLastChar - c_nFirstChar + 1;  // 20,896
constexpr size_t c_nOffTable = c_nCountTableSize;
constexpr u32 c_nValueSize = 4;
constexpr size_t c_nWordIdSize = 4;
}  // namespace n_shwLayout

// rand.bin: u32 values to the end of the file.
namespace n_randLayout {
constexpr size_t c_nValueSize = 4;
}  // namespace n_randLayout
