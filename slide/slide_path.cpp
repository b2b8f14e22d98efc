#include "slide/slide_path.h"

#include "slide/slide_const.h"

i32 t_slidePath::ms_aiKeyDisToScoreTable[t_slidePath::sc_nKeyDisTableSize];
i32 t_slidePath::ms_aiGdDisFactorTable[t_slidePath::sc_nKeyDisTableSize];

void t_slidePath::FillKeyDisTable(i32 (&table)[sc_nKeyDisTableSize], int mid, int top) {
  constexpr int c_nBend = 23;
  for (int i = 0; i < c_nBend; ++i) table[i] = top + i * (mid - top) / c_nBend;
  for (int i = c_nBend; i < sc_nKeyDisTableSize; ++i) {
    table[i] = mid * (sc_nKeyDisTableSize - i) / (sc_nKeyDisTableSize - c_nBend);
  }
}

void t_slidePath::FillKeyDisTables() {
  FillKeyDisTable(ms_aiKeyDisToScoreTable, t_slideConst::ms_cnKeyDisMidScore, t_slideConst::ms_cnKeyDisMaxScore);
  FillKeyDisTable(ms_aiGdDisFactorTable, t_slideConst::ms_cnGdDisMidFactor, t_slideConst::ms_cnGdDisMaxFactor);
}

int t_slidePath::GetKeyDisScore(int d) {
  return d >= 0 && d < sc_nKeyDisTableSize ? ms_aiKeyDisToScoreTable[d] : 0;
}

int t_slidePath::GetGdDisFactor(int d) {
  return d >= 0 && d < sc_nKeyDisTableSize ? ms_aiGdDisFactorTable[d] : 0;
}
