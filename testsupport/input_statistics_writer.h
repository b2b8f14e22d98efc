// Writer of the typing statistics file inputstatic.dat
// (adapt/input_statistics_layout.h) from the counts a test states.
#pragma once

#include <vector>

#include "adapt/input_statistics_layout.h"
#include "runtime/types.h"

struct t_inputStatisticsDesc {
  u64 first = 0;  // milliseconds
  u64 last = 0;
  u32 total = 0;
  u32 best = 0;
  // Oldest first, as the queries answer them.
  std::vector<u32> seconds = std::vector<u32>(n_inputStatisticsLayout::c_nSeconds, 0);
  std::vector<u32> hourWords = std::vector<u32>(n_inputStatisticsLayout::c_nHours, 0);
  std::vector<u32> hourBest = std::vector<u32>(n_inputStatisticsLayout::c_nHours, 0);
  u32 marker = n_inputStatisticsLayout::c_nMarker;
  u32 secondCount = n_inputStatisticsLayout::c_nSeconds;
  u32 hourCount = n_inputStatisticsLayout::c_nHours;
};
std::vector<u8> WriteInputStatisticsFile(const t_inputStatisticsDesc& desc);
