// Layout of the typing statistics inputstatic.dat (user folder), shared by
// its reader and writer (adapt/input_statistics.cpp), the test writer
// (testsupport/input_statistics_writer.cpp), the tests and the fuzz target.
// docs/formats/inputstatic.md describes it. All numbers are little-endian.
#pragma once

#include "runtime/types.h"

namespace n_inputStatisticsLayout {

// A time: u32 high half, then u32 low half, of milliseconds.
constexpr size_t c_nTimeSize = 8;
// An item: words typed, a reserved word (written 0), best one-minute speed.
constexpr size_t c_nItemWords = 3;
constexpr size_t c_nItemSize = 4 * c_nItemWords;
constexpr size_t c_nOffItemWords = 0;
constexpr size_t c_nOffItemReserved = 4;
constexpr size_t c_nOffItemBest = 8;

constexpr u32 c_nSeconds = 60;   // slots of the second ring
constexpr u32 c_nHours = 720;    // slots of the hour ring: 30 days

constexpr size_t c_nOffFirstTime = 0;
constexpr size_t c_nOffLastTime = 8;
constexpr size_t c_nOffHistory = 16;
constexpr size_t c_nOffMarker = 28;
constexpr size_t c_nOffSecondCount = 32;
constexpr size_t c_nOffSeconds = 36;  // newest first
constexpr size_t c_nOffHourCount = c_nOffSeconds + 4 * c_nSeconds;
constexpr size_t c_nOffHours = c_nOffHourCount + 4;  // newest first
constexpr size_t c_nFileSize = c_nOffHours + c_nItemSize * c_nHours;
static_assert(c_nFileSize == 8920, "the statistics file is 8,920 bytes");

constexpr u32 c_nMarker = 20130122;

// Ring slot i (0 the oldest) is stored at position (count - 1 - i).
constexpr size_t SecondOffset(u32 slot) { return c_nOffSeconds + 4 * size_t{c_nSeconds - 1 - slot}; }
constexpr size_t HourOffset(u32 slot) { return c_nOffHours + c_nItemSize * size_t{c_nHours - 1 - slot}; }

constexpr u64 c_nMsPerSecond = 1000;
constexpr u64 c_nMsPerHour = 3600000;

}  // namespace n_inputStatisticsLayout
