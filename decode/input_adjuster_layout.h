// Layout of lumo_cor.bin, the key correction model, shared by its reader
// (decode/input_adjuster.cpp) and its writer (testsupport/input_adjuster_writer.cpp).
// docs/formats/lumo_cor.md describes the format in prose.
//
// All numbers are little-endian.
#pragma once

#include "runtime/types.h"

namespace n_corLayout {

// Header: eighteen u32 words.
constexpr size_t c_nHeaderSize = 72;
constexpr size_t c_nOffHeaderWord = 0;   // stored, not interpreted
constexpr size_t c_nOffVersion = 4;
constexpr size_t c_nOffDataOffset = 8;   // from the start of the file
constexpr size_t c_nOffPyCount = 20;     // N, pinyin ids of the language model
constexpr size_t c_nOffHalfCapacity = 40;  // half the capacity of a result list
constexpr size_t c_nOffDotBias = 48;     // low 16 bits, signed

// The data blocks, in file order; each one's size word sits in the header.
enum e_corBlock : int {
  COR_BLOCK_RESERVED = 0,  // skipped
  COR_BLOCK_TRIGRAM,       // letter trigram bitmap
  COR_BLOCK_UNIGRAM,       // N u8
  COR_BLOCK_BIGRAM,        // N x N u8
  COR_BLOCK_IDS,           // substitution/insertion/deletion costs, 27^3 u8
  COR_BLOCK_X,             // transposition costs, 27^3 u8
  COR_BLOCK_DOT,           // dot products, 27^3 i16
  COR_BLOCK_CACHE26,       // 26-key correction cache, 5-byte records
  COR_BLOCK_CACHE9,        // nine-key correction cache, 5-byte records
  COR_BLOCK_FOURGRAM,      // digit fourgram bitmap
  COR_BLOCK_REVDIGIT,      // reverse digit bitmap
  COR_BLOCK_ERR9,          // nine-key error costs, u8 at 81a + 9b + c
  COR_BLOCK_COUNT
};
constexpr size_t c_aBlockSizeOffset[COR_BLOCK_COUNT] = {12, 16, 24, 28, 32, 36, 44, 52, 56, 60, 64, 68};

// Version rule: version / 10,000,000 in 40..60.
constexpr u32 c_nVersionDivisor = 10000000;
constexpr u32 c_nVersionMin = 40;
constexpr u32 c_nVersionMax = 60;

// A result list holds twice the stored half capacity, at most this many.
constexpr int c_nMaxResultCapacity = 10000;

// Letters 0..25, 26 for no letter; digits '2'..'9' are 0..7.
constexpr int c_nLetters = 26;
constexpr int c_nNoLetter = 26;
constexpr int c_nDigits = 8;
constexpr int c_nCells = 27;                                 // letters plus "none"
constexpr size_t c_nTripleTableEntries = 27 * 27 * 27;       // IDS, X and dot tables
constexpr size_t TripleIndex(int a, int b, int c) { return size_t(729) * a + size_t(27) * b + c; }
constexpr long Err9Index(int a, int b, int c) { return 81L * a + 9L * b + c; }

// Trigram bitmap: bit 676 first + 26 third + second, bit i in byte i / 8 at
// bit i % 8 (least significant first).
constexpr size_t c_nTrigramBits = 26 * 26 * 26;
constexpr size_t TrigramBit(int first, int second, int third) {
  return size_t(676) * first + size_t(26) * third + second;
}
// Fourgram bitmap: bit 512a + 64b + 8c + d.
constexpr size_t c_nFourgramBits = 8 * 8 * 8 * 8;
constexpr size_t FourgramBit(int a, int b, int c, int d) {
  return size_t(512) * a + size_t(64) * b + size_t(8) * c + d;
}

// Correction cache records.
constexpr size_t c_nCacheRecordSize = 5;
constexpr size_t c_nCacheOffKey = 0;    // u32: bits 0-1 kind, bits 2-31 key
constexpr size_t c_nCacheOffValue = 4;  // u8
constexpr int c_nCacheKeyShift = 2;
// 26-key: value bits 0-4 the letter - 96, bits 5-7 the position.
constexpr int c_nCache26LetterBits = 5;
constexpr int c_nCache26MinLen = 2;
constexpr int c_nCache26MaxLen = 6;
// Nine-key: value bits 0-2 the digit - '2', bits 3-7 the position.
constexpr int c_nCache9DigitBits = 3;
constexpr int c_nCache9MinLen = 2;
constexpr int c_nCache9MaxLen = 10;

// Key of a 26-key input of n letters: OR of (letter - 96) << (25 - 5i).
inline u32 Cache26Key(const u16* s, int n) {
  u32 k = 0;
  for (int i = 0; i < n; ++i) k |= static_cast<u32>(s[i] - 96) << (25 - 5 * i);
  return k;
}
// Key of a nine-key input of n digits '2'..'9': OR of (d - '2') << (27 - 3i),
// plus the last digit's number, or 1 when that number is 0.
inline u32 Cache9Key(const u16* s, int n) {
  u32 k = 0;
  for (int i = 0; i < n; ++i) k |= static_cast<u32>(s[i] - '2') << (27 - 3 * i);
  const u32 last = static_cast<u32>(s[n - 1] - '2');
  return k + (last ? last : 1);
}

}  // namespace n_corLayout
