// The user-dictionary exchange file: UTF-16LE text with a head line and one
// word record a line. Reader and writer: celldict/uud_file.h; writer of raw
// test bytes: testsupport/uud_raw_writer.h; conversions to and from the user
// dictionaries: celldict/uud_exchange.h. Prose: docs/formats/exchange.md.
#pragma once

#include "runtime/hybrid.h"
#include "runtime/types.h"

namespace n_uudLayout {

// ---- Units ------------------------------------------------------------------
constexpr int c_nUnitBytes = 2;
constexpr u16 c_nBom = 0xFEFF;
constexpr u16 c_nLineFeed = 0x000A;
constexpr u16 c_nCarriageReturn = 0x000D;
constexpr u16 c_nTab = 0x0009;  // separates the three fields of a record
constexpr u16 c_nComment = '#';  // first unit of a comment line
constexpr u16 c_nOpenBracket = '[';
constexpr u16 c_nCloseBracket = ']';
constexpr u16 c_nHeadSeparator = '=';

// ---- Head ---------------------------------------------------------------------
// "FormatVersion=" "v1.0", then two line feeds: 42 bytes with the mark.
constexpr char16_t c_szHeadKey[] = u"FormatVersion=";
constexpr char16_t c_szVersion[] = u"v1.0";
constexpr int c_nHeadKeyUnits = 14;
constexpr int c_nVersionUnits = 4;
constexpr int c_nHeadLineEnds = 2;
constexpr int c_nHeadBytes = c_nUnitBytes * (1 + c_nHeadKeyUnits + c_nVersionUnits + c_nHeadLineEnds);
static_assert(c_nHeadBytes == 42, "the writer's head");
static_assert(sizeof(c_szHeadKey) / 2 == c_nHeadKeyUnits + 1 && sizeof(c_szVersion) / 2 == c_nVersionUnits + 1,
              "head texts");

// ---- Record -------------------------------------------------------------------
constexpr int c_nFieldCount = 3;           // pinyin string, words, frequency
constexpr int c_nMaxLineUnits = 510;       // before the line end
constexpr int c_nFieldCapacity = 256;      // reader: 255 units of pinyin or words and a terminator
constexpr int c_nMaxFieldUnits = c_nFieldCapacity - 1;
constexpr int c_nMaxFreqDigits = 19;       // reader
constexpr int c_nVersionCapacity = 256;    // reader: units of the version kept, terminator included
constexpr int c_nWriterMaxPyUnits = 254;   // writer: the whole pinyin string
constexpr int c_nWriterMaxWordUnits = 254; // writer
// Bytes of a file the reader takes at most: the largest user dictionary
// written out (about 100,000 records of a few dozen units) fits many times;
// a larger file is refused before any line is read, so that an import cannot
// keep the session busy for minutes.
constexpr long long c_nMaxFileBytes = 16ll << 20;

// Kinds of pinyin-string element.
enum e_UUDPyStrType {
  e_uudPyNone = 0,
  e_uudPyChinese = 1,    // a syllable between brackets
  e_uudPyCharactor = 2,  // a run of plain units (letters, digits)
};

// Kinds of line, as GetRecordType tells them.
enum e_UUDRecordType {
  e_uudRecordNone = 0,     // before any record
  e_uudRecordWord = 1,
  e_uudRecordComment = 2,
};

// ---- Pinyin ids of plain units ------------------------------------------------------
// a-z (and, on import, A-Z) are letter ids, 0-9 digit ids; syllables lie below.
constexpr u16 c_nLetterIdFirst = c_nLetterIdBase;        // 'a'
constexpr u16 c_nLetterIdLast = c_nLetterIdBase + 25;    // 'z'
constexpr u16 c_nDigitIdFirst = c_nDigitIdBase;          // '0'
constexpr u16 c_nDigitIdLast = c_nDigitIdBase + 9;       // '9'

// ---- Folder listing -----------------------------------------------------------------
constexpr int c_nFinderMaxNames = 100;
constexpr int c_nFinderNameBytes = 512;

// ---- Conversions --------------------------------------------------------------------
constexpr int c_nImportMaxIds = 31;         // ids of one imported pinyin string
constexpr int c_nImportMaxWordUnits = 64;   // longer imported words are skipped
constexpr int c_nExportWordCapacity = c_nWriterMaxWordUnits + 1;
constexpr int c_nPathCapacity = 512;        // a narrowed path (bytes) or a joined one (units), terminator included
constexpr int c_nMaxFreq = 0xFFFF;          // a stored frequency

}  // namespace n_uudLayout
