// Layout of the web-address and e-mail suffix data file "lumo_um.bin" and of
// the learnt e-mail suffix file "lumo_umusr.bin" (docs/formats/lumo_um.md).
#pragma once

#include "runtime/types.h"

namespace n_urlMailLayout {

// ---- lumo_um.bin (system folder), every word a little-endian u32 ----------
constexpr u32 c_nOffWord0 = 0;         // stored, not interpreted
constexpr u32 c_nOffDataOffset = 4;    // byte offset of the data area
constexpr u32 c_nOffWord2 = 8;         // stored, not interpreted
constexpr u32 c_nOffWordKey = 12;      // XOR key of the text bytes
constexpr u32 c_nOffHasFreq = 16;      // non-zero: records end with a frequency byte
constexpr u32 c_nOffUrlHeaderWords = 20;  // words of the web-address section header
constexpr u32 c_nOffUrlSection = 24;   // web-address section header
constexpr u32 c_nFileHeaderBytes = 24;
// A section header: total bytes, counts A-D (u32 words), size E (bytes).
constexpr u32 c_nSectionWords = 6;
constexpr u32 c_nSectionBytes = 4 * c_nSectionWords;
constexpr u32 c_nSecTotal = 0;
constexpr u32 c_nSecCountA = 4;
constexpr u32 c_nSecCountB = 8;
constexpr u32 c_nSecCountC = 12;
constexpr u32 c_nSecCountD = 16;
constexpr u32 c_nSecSizeE = 20;

// A record of block E: length n (u8), n text bytes, then (with the frequency
// flag) a frequency byte. Records longer than this are never read.
constexpr u32 c_nMaxTextUnits = 63;

// ---- lumo_umusr.bin (user folder) and its working block --------------------
constexpr u32 c_nUsrOffWord0 = 0;
constexpr u32 c_nUsrOffHeaderSize = 4;  // 28
constexpr u32 c_nUsrOffWord2 = 8;
constexpr u32 c_nUsrOffWordKey = 12;
constexpr u32 c_nUsrOffCountC = 16;
constexpr u32 c_nUsrOffCountD = 20;
constexpr u32 c_nUsrOffSizeE = 24;
constexpr u32 c_nUsrHeaderBytes = 28;
constexpr u32 c_nUsrSlots = 1024;  // u32 slots of each index block
constexpr u32 c_nUsrOffBlockC = 28;
constexpr u32 c_nUsrOffBlockD = c_nUsrOffBlockC + 4 * c_nUsrSlots;  // 4124
constexpr u32 c_nUsrOffBlockE = c_nUsrOffBlockD + 4 * c_nUsrSlots;  // 8220
constexpr u32 c_nUsrImageBytes = 51200;
constexpr u32 c_nUsrRecordArea = c_nUsrImageBytes - c_nUsrOffBlockE;  // 42980
// The writable block: the shared header area, then the image.
constexpr u32 c_nUsrBlockMarker0 = 20130710;
constexpr u32 c_nUsrBlockMarker1 = 20071015;
// Learnt words above this count are trimmed by 256 at the next save.
constexpr u32 c_nUsrTrimAbove = 1000;
constexpr u32 c_nUsrTrimCount = 256;
constexpr u8 c_nUsrMaxFreq = 254;

}  // namespace n_urlMailLayout
