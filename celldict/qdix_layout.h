// Layout of a cell-dictionary file (.qdix), shared by its reader
// (celldict/qdx_parser.cpp), its writer (testsupport/qdix_writer.cpp), the
// tests and the fuzz target. docs/formats/qdix.md describes the format in prose.
//
// The files are downloaded: every length and count read here is checked
// against the bytes that remain before it is used. Little-endian throughout;
// text is UTF-16LE.
#pragma once

#include "runtime/types.h"

namespace n_qdixLayout {

// File header.
constexpr size_t c_nHeaderSize = 0x1540;  // 5440
constexpr size_t c_nOffLead = 0;               // i32, must be non-negative
constexpr size_t c_nOffSignature = 4;          // u32
constexpr size_t c_nOffFormatVersion = 8;      // u32, not interpreted
constexpr size_t c_nOffFileId = 28;            // u16 stored with every word of the file
constexpr size_t c_nOffExtCount = 92;          // i32 extended word records
constexpr size_t c_nOffAttachedCount = 104;    // i32 attached records
constexpr size_t c_nOffDelWordCount = 116;     // i32 deleted-word records
constexpr size_t c_nOffContentVersion = 284;   // u32, reported for the hot-cell dictionary
constexpr size_t c_nOffBudgetWords = 288;      // i32 words, summed into the older cell build's budget
constexpr size_t c_nOffGroupWordCount = 292;   // i32 words of the grouped section
constexpr size_t c_nOffBudgetBytes = 296;      // i32 bytes, summed into the older cell build's budget
constexpr size_t c_nOffGroupCodeBytes = 300;   // i32 character-code bytes those words need, two a syllable
constexpr size_t c_nOffName = 304;             // u16[260]
constexpr size_t c_nOffCategory = 824;         // u16[260]
constexpr size_t c_nOffDescription = 1344;     // u16[1024]
constexpr size_t c_nOffExamples = 3392;        // u16[1024]
constexpr int c_nNameUnits = 260;
constexpr int c_nCategoryUnits = 260;
constexpr int c_nDescriptionUnits = 1024;
constexpr int c_nExampleUnits = 1024;

// Every i32 of the header that must not be negative, counts included.
constexpr size_t c_aNonNegativeFields[] = {c_nOffLead, c_nOffExtCount, 96, 100, c_nOffAttachedCount, 108, 112,
                                           c_nOffDelWordCount, c_nOffBudgetWords, c_nOffGroupWordCount,
                                           c_nOffBudgetBytes, c_nOffGroupCodeBytes};

enum e_signature : u32 {
  e_signatureA = 0x01514458,
  e_signatureB = 0x01514449,
  e_signatureC = 0x01516DD2,
};

// 1. Pinyin table: u32 entry count, then per entry u16 index (not used),
//    i16 name byte length, the name's units.
constexpr size_t c_nPyEntryHeadSize = 4;
// The reader's name scratch holds 16 bytes with the terminator; longer names
// are passed over and their slot marked e_noSyllable.
constexpr int c_nMaxPyNameUnits = 7;
// Slots of the pinyin map, by position in the table.
constexpr int c_nPyMapSlots = 450;

// 2. Grouped words. Group head: u16 word count w, i16 pinyin byte length,
//    the ids; then w words: i16 word byte length, the units, u16 extra byte
//    length e, e extra bytes.
constexpr size_t c_nGroupHeadSize = 4;
constexpr int c_nMaxGroupPyIds = 521;
constexpr int c_nMaxWordUnits = 256;
// Of the extra bytes only the first c_nExtraReadSize count; the rest is skipped.
constexpr size_t c_nExtraReadSize = 10;
constexpr size_t c_nExtraOffFlag = 4;    // u16: the first two attribute bytes
constexpr size_t c_nExtraOffWeight = 6;  // IEEE single-precision weight

// 3. Extended records: a head of c_nExtHeadSize bytes (i16 total length,
//    head included; u8 pinyin kind; the 14 attribute bytes), then an lstr
//    pinyin and an lstr word, both inside the total.
constexpr size_t c_nExtHeadSize = 17;
constexpr size_t c_nExtOffTotal = 0;
constexpr size_t c_nExtOffKind = 2;
constexpr size_t c_nExtOffAttr = 3;
// Pinyin kind 0: the units are letters, each turned into c + c_nLetterIdBase.
constexpr u8 c_nPyKindLetters = 0;
constexpr int c_nLetterIdBase = 316;

// 4. Attached records: i16 total length (the whole record), u16 length after
//    the first 4 bytes (total - 4), u8 pair count p, u8 pair count q, the key
//    lstr, then p first, p second, q third and q fourth lstrs.
constexpr size_t c_nAttachedHeadSize = 6;
constexpr size_t c_nAttOffTotal = 0;
constexpr size_t c_nAttOffInner = 2;
constexpr size_t c_nAttOffP = 4;
constexpr size_t c_nAttOffQ = 5;
constexpr size_t c_nAttOffKey = 6;
constexpr size_t c_nAttInnerBias = 4;  // the inner length counts from byte 4
constexpr int c_nMaxAttachedTotal = 32767;
constexpr int c_nMaxAttachedPairs = 255;

// 5. Deleted words: u16 unit count n, then n units.
constexpr size_t c_nDelWordHeadSize = 2;
constexpr int c_nMaxDelWordUnits = 32767;  // 2n must fit the lstr's u16 length

// Fewest bytes one record of each section takes; the header counts are checked
// against the file size with these before anything is read behind them.
constexpr u64 c_nMinGroupedWordSize = 4;  // length and extra length, empty word
constexpr u64 c_nMinExtRecordSize = c_nExtHeadSize + 2 + 2;
constexpr u64 c_nMinAttachedSize = c_nAttachedHeadSize + 2;
constexpr u64 c_nMinDelWordSize = c_nDelWordHeadSize;
constexpr u64 c_nPyTableCountSize = 4;

// Attribute bytes handed out with every word.
constexpr size_t c_nAttrSize = 14;
constexpr size_t c_nAttrOffFlag = 0;     // u16
constexpr size_t c_nAttrOffWeight = 10;  // single-precision weight
// Category units kept in a source record (no terminator when all are used).
constexpr int c_nLabelCategoryUnits = 16;

// Weights are whole, non-negative and convertible to i32: the largest single-
// precision value below 2^31.
constexpr float c_fMaxWeight = 2147483520.0f;

}  // namespace n_qdixLayout
