// The score tables of a letter path: what a key's distance from the touch
// trace is worth, and the weight of a turning point by its distance. They are
// refilled every time key centres are installed. The letter path itself comes
// with the path search.
#pragma once

#include "runtime/types.h"

class t_slidePath {
 public:
  static constexpr int sc_nKeyDisTableSize = 70;  // key-distance units 0 to 69

  static i32 ms_aiKeyDisToScoreTable[sc_nKeyDisTableSize];
  static i32 ms_aiGdDisFactorTable[sc_nKeyDisTableSize];

  // Fills a table that falls from top at distance 0 to mid at 23 units and on
  // to 0 at 70 (integer steps, truncating).
  static void FillKeyDisTable(i32 (&table)[sc_nKeyDisTableSize], int mid, int top);
  // Both tables from the tuning constants.
  static void FillKeyDisTables();

  // The entry for d key-distance units; 0 outside 0 to 69.
  static int GetKeyDisScore(int d);
  static int GetGdDisFactor(int d);
};
