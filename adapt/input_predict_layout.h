// Layouts of the next-letter prediction tables: the system table lumo_ip.bin
// (system folder, read-only), the user table lumo_ipusr.bin (user folder) and
// the writable block "mem_user_ipusr" that holds the user table in memory.
// Shared by the reader and writer (adapt/input_predict.cpp), the test writer
// (testsupport/input_predict_writer.cpp), the tests and the fuzz target.
// docs/formats/lumo_ip.md and docs/formats/lumo_ipusr.md describe them.
//
// All numbers little-endian, offsets from the first byte of the file.
#pragma once

#include <cstddef>

#include "runtime/mem_sharable.h"
#include "runtime/types.h"

namespace n_inputPredictLayout {

// Letter indexes: 'a'..'z' (either case) are 0..25; 26 stands for no letter,
// the start of a word.
constexpr int c_nLetters = 26;
constexpr int c_nNoLetter = 26;
constexpr u32 c_nDim = 27;  // entries along each of the three dimensions
constexpr u32 c_nEntries = c_nDim * c_nDim * c_nDim;
constexpr u32 c_nCountSize = 2;  // u16 counts
constexpr u32 c_nTableSize = c_nEntries * c_nCountSize;  // 39,366 bytes
constexpr u32 c_nMaxCount = 0xFFFF;  // counts stop here rather than wrap

// Byte offset of count (a, b, c) inside a table; every index in 0..26.
constexpr size_t EntryOffset(u32 a, u32 b, u32 c) { return ((a * c_nDim + b) * c_nDim + c) * c_nCountSize; }

// ---- lumo_ip.bin ----
namespace sys {
constexpr size_t c_nOffHeaderSize = 4;  // T: where the count table starts
constexpr size_t c_nOffDim = 16;        // n
constexpr size_t c_nOffTableSize = 20;  // L, in bytes
// The header reaches at least past its last field; the table may not start inside it.
constexpr u32 c_nMinHeaderSize = 24;
}  // namespace sys

// ---- lumo_ipusr.bin ----
namespace usr {
constexpr size_t c_nOffMagic = 0;
constexpr size_t c_nOffHeaderSize = 4;  // T
constexpr size_t c_nOffValue = 8;       // the value given when the table was made
constexpr size_t c_nOffOrder = 12;      // 3, the letters of one entry
constexpr size_t c_nOffDim = 16;        // n
constexpr size_t c_nOffChanged = 20;    // 0 as made; 1 once something was learnt
constexpr size_t c_nOffTableSize = 24;  // L
constexpr u32 c_nHeaderSize = 28;
constexpr int c_nHeaderWords = 7;
constexpr u32 c_nMagic = 0xFFEEDDCC;
constexpr u32 c_nOrder = 3;
constexpr u32 c_nUnchanged = 0;
constexpr u32 c_nChanged = 1;
// Room of the block after its head; a file image (header and table) must
// stay below it.
constexpr u32 c_nBlockRoom = 102400;
constexpr u32 c_nMaxImage = c_nBlockRoom - 1;  // 102,399
constexpr size_t c_nFreshFileSize = c_nHeaderSize + c_nTableSize;  // 39,394
}  // namespace usr

// ---- the block "mem_user_ipusr" ----
// The head of every writable block (t_shareMem::kHeaderArea bytes): its
// first two words carry these stamps while the block holds a loaded image,
// so that a later opener takes the block's contents instead of the file.
namespace block {
constexpr size_t c_nHeadSize = t_shareMem::kHeaderArea;
constexpr size_t c_nOffStamp1 = 0;
constexpr size_t c_nOffStamp2 = 4;
constexpr u32 c_nStamp1 = 20130710;
constexpr u32 c_nStamp2 = 20071015;
}  // namespace block

// The four strength groups of a ranking, by the letter's share of the total
// weight in percent.
enum e_group : int {
  e_groupStrong = 0,  // 21 and more
  e_groupMiddle = 1,  // 6 to 20
  e_groupWeak = 2,    // 1 to 5
  e_groupRest = 3,    // 0, ranks from 6 on, and every letter after an early stop
  e_groupCount = 4,
};
constexpr u32 c_nStrongMin = 21;
constexpr u32 c_nMiddleMin = 6;
constexpr u32 c_nWeakMin = 1;
constexpr int c_nGroupedRanks = 6;  // ranks 0..5 are grouped by their share
constexpr u32 c_nUserWeight = 1024;  // one user count weighs this many system counts
constexpr u32 c_nDropDivisor = 10;   // a share below a tenth of the previous one stops the ranking

}  // namespace n_inputPredictLayout
