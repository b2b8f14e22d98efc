// Layout of an instant-message record, the run of 16-bit units the app pushes
// through learnInstantMsgWord, shared by the store (adapt/instant_msg.cpp), the
// test writer (testsupport/instant_msg_writer.cpp), the tests and the fuzz
// target. docs/formats/instant_msg.md describes it with the store's file.
//
// Unit positions count from the record's first unit. K is the length of the
// first field, M the length of the key; the fields after the key sit at
// fixed distances from K + M.
#pragma once

#include "runtime/types.h"

namespace n_instantMsgLayout {

constexpr int c_nOffCount = 0;     // N: the units after this one
constexpr int c_nOffTextLen = 1;   // K
constexpr int c_nOffText = 2;      // field 1, K units, not interpreted
constexpr int KeyLenOffset(int k) { return k + 2; }  // M
constexpr int KeyOffset(int k) { return k + 3; }
constexpr int TypeLenOffset(int k, int m) { return k + m + 3; }
constexpr int TypeOffset(int k, int m) { return k + m + 4; }
constexpr int StartLenOffset(int k, int m) { return k + m + 5; }
constexpr int StartYearOffset(int k, int m) { return k + m + 6; }
constexpr int StartMonthDayOffset(int k, int m) { return k + m + 7; }
constexpr int EndLenOffset(int k, int m) { return k + m + 8; }
constexpr int EndYearOffset(int k, int m) { return k + m + 9; }
constexpr int EndMonthDayOffset(int k, int m) { return k + m + 10; }
constexpr int ContentLenOffset(int k, int m) { return k + m + 11; }  // C
constexpr int ContentOffset(int k, int m) { return k + m + 12; }
// N = K + M + C + c_nFixedUnits.
constexpr int c_nFixedUnits = 11;
constexpr int RecordCount(int k, int m, int c) { return k + m + c + c_nFixedUnits; }

// Lengths are read with their top bit cleared.
constexpr u16 c_nLengthMask = 0x7FFF;
constexpr int c_nMaxKeyUnits = 24;
constexpr u16 c_nTypeLen = 1;
constexpr u16 c_nDateLen = 2;
// Messages shown beside a candidate carry exactly this many units.
constexpr int c_nCandContentUnits = 6;

// A date pair (year, month x 100 + day) stands for year x 10000 + month x 100 + day.
constexpr u32 c_nYearScale = 10000;
constexpr u32 c_nMonthScale = 100;
constexpr u32 DateOf(u16 year, u16 monthDay) { return u32{year} * c_nYearScale + monthDay; }

}  // namespace n_instantMsgLayout

// When a message answers: beside its word as a candidate, when the word is
// selected, or both.
enum InstanMsgTrigerType : int {
  e_imTriggerCand = 1,
  e_imTriggerSelect = 2,
  e_imTriggerBoth = 3,
};
