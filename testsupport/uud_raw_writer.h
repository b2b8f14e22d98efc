// Writer of raw exchange-file bytes (celldict/uud_layout.h) for tests, fuzz
// targets and benchmarks: the mark, the head, the chosen line ends and any
// units at all, so that malformed files (overlong fields, bad units, a
// missing line end, an odd trailing byte) are built here and never checked in.
#pragma once

#include <string>
#include <vector>

#include "runtime/types.h"

struct t_uudRawDesc {
  bool mark = true;                                   // the byte-order mark
  std::u16string headLine = u"FormatVersion=v1.0";    // without its line end
  std::u16string headEnd = u"\n\n";                   // after the head line
  std::vector<std::u16string> lines;                  // records or comments, without line ends
  std::u16string lineEnd = u"\n";                     // after each line
  bool lastLineEnd = true;                            // false: the last line has none
  bool oddTrailingByte = false;                       // one byte more at the end
};

// The file's bytes, UTF-16LE.
std::vector<u8> WriteUudRaw(const t_uudRawDesc& desc);
// pinyin TAB words TAB frequency.
std::u16string UudRecord(const std::u16string& pinyin, const std::u16string& words, const std::u16string& freq);
// n copies of unit.
std::u16string UudRepeat(char16_t unit, int n);
// The units of an ASCII text.
std::u16string UudAscii(const std::string& s);
